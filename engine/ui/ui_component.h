#pragma once
// Base of the UI toolkit's components: the frame hooks of a LiveComponent plus the notices a
// RectTransform sends to the components on its object.
#include "engine/object/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class LayoutSource;
class LayoutDriver;

class UiComponent : public LiveComponent {
public:
    UiComponent();
    ~UiComponent() override;

    // The object's RectTransform, or null when the object has a plain Transform.
    RectTransform* rectTransform() const noexcept;

    // The element's rectangle changed size.
    virtual void OnRectResized() {}
    // The object's parent changed (so its canvas, mask or layout group may have changed).
    virtual void OnParentChanged() {}
    // A child joined or left, changed its sibling order or flipped activeInTree.
    virtual void OnChildrenChanged() {}

    // The layout roles of this component (null when it has none); cheaper than casting.
    virtual LayoutSource* layoutSource() { return nullptr; }
    virtual LayoutDriver* layoutDriver() { return nullptr; }

protected:
    UiComponent(const UiComponent& other);
};

// A new UI object with a RectTransform under `parent` (a root when null), local values kept.
SceneObject* CreateElement(std::string name, Transform* parent = nullptr);

}  // namespace engine::ui
