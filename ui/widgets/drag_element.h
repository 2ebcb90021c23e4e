#pragma once
// DragElement: an element inside a scroll view that passes its drags on to the nearest scroll
// view above it, so that dragging on the element still scrolls the list. While it drags, its own
// image stops catching the pointer. Without a scroll view above it (or without an image) the
// missing part is simply skipped. Main thread only.
#include <cstdint>

#include "engine/object/scene_object.h"
#include "engine/ui/pointer_event.h"

namespace engine::ui {
class Image;
class ScrollView;
}  // namespace engine::ui

namespace vorne {

class DragElement : public engine::Cloneable<DragElement>, public engine::ui::PointerReceiver {
public:
    engine::Ref<engine::ui::ScrollView> anotherScrollRect;
    engine::Ref<engine::ui::Image> thisRaycast;

    // Searches upwards from go's parent for a scroll view and keeps the first found (none: null).
    void FindScrollRect(engine::SceneObject* go);

    std::uint32_t pointerKinds() const override;
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;
    void Start() override;
};

}  // namespace vorne
