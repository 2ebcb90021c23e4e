/*
 * Implements the base of UI components, with its lookup of the object's RectTransform, and creates
 * new scene objects that carry one.
 */
#include "engine/ui/ui_component.h"

#include "engine/ui/rebuild.h"

namespace engine::ui {

UiComponent::UiComponent() { detail::EnsureUiHooks(); }
// Any chain of copies starts at a component built by the default constructor, which has already
// called EnsureUiHooks.
UiComponent::UiComponent(const UiComponent& other) : LiveComponent(other) {}
UiComponent::~UiComponent() = default;

RectTransform* UiComponent::rectTransform() const noexcept { return dynamic_cast<RectTransform*>(transform()); }

SceneObject* CreateElement(std::string name, Transform* parent) {
    SceneObject* go = SceneObject::Create(std::move(name), std::make_unique<RectTransform>());
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

}  // namespace engine::ui
