/*
 * Hands the drags of an element on to a scroll view among its ancestors. Start looks the view up
 * and takes the element's own image only if there is one. OnPointer then forwards each event and
 * keeps the image out of pointer tests from the begin of a drag to its end.
 */
#include "ui/widgets/drag_element.h"

#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"

namespace vorne {

using engine::ui::KindBit;
using engine::ui::PointerEvent;
using engine::ui::PointerKind;

void DragElement::FindScrollRect(engine::SceneObject* go) {
    // Cleared first, so a null go or a failed search drops the earlier view instead of keeping it.
    anotherScrollRect = nullptr;
    if (!go) return;
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent()) {
        if (auto* view = t->sceneObject()->GetComponent<engine::ui::ScrollView>()) {
            anotherScrollRect = view;
            return;
        }
    }
}

void DragElement::Start() {
    FindScrollRect(sceneObject());
    if (anotherScrollRect) thisRaycast = GetComponent<engine::ui::Image>();
}

std::uint32_t DragElement::pointerKinds() const {
    return KindBit(PointerKind::BeginDrag) | KindBit(PointerKind::Drag) | KindBit(PointerKind::EndDrag);
}

void DragElement::OnPointer(PointerKind kind, PointerEvent& event) {
    engine::ui::ScrollView* view = anotherScrollRect.get();
    // Forwards without looking at the kind; pointerKinds is what limits this to the three drag
    // kinds.
    if (view) view->OnPointer(kind, event);
    engine::ui::Image* image = thisRaycast.get();
    if (!image) return;
    if (kind == PointerKind::BeginDrag) image->set_raycastTarget(false);
    if (kind == PointerKind::EndDrag) image->set_raycastTarget(true);
}

}  // namespace vorne
