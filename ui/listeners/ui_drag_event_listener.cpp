/*
 * Turns the three drag phases into script callbacks. Get returns the object's listener and adds
 * one if there is none, so repeated calls share a component; OnPointer then stores each event and
 * calls the callback set for its kind.
 */
#include "ui/listeners/ui_drag_event_listener.h"

namespace vorne {

using engine::ui::KindBit;
using engine::ui::PointerEvent;
using engine::ui::PointerKind;

UIDragEventListener* UIDragEventListener::Get(engine::SceneObject* go) {
    if (!go || go->IsDestroyed()) return nullptr;
    if (auto* l = go->GetComponent<UIDragEventListener>()) return l;
    return go->AddComponent<UIDragEventListener>();
}

std::uint32_t UIDragEventListener::pointerKinds() const {
    return KindBit(PointerKind::BeginDrag) | KindBit(PointerKind::Drag) | KindBit(PointerKind::EndDrag);
}

void UIDragEventListener::OnPointer(PointerKind kind, PointerEvent& event) {
    // Stored before the callbacks run, so a script reading _pointEventData inside one sees the
    // event being handled.
    _pointEventData = event;
    engine::SceneObject* self = sceneObject();
    switch (kind) {
        case PointerKind::BeginDrag:
            if (_onBeginDrag) _onBeginDrag.Call(self);
            break;
        case PointerKind::Drag:
            if (_onDrag) _onDrag.Call(self, event.delta.x, event.delta.y);
            break;
        case PointerKind::EndDrag:
            if (_onDragOut) _onDragOut.Call(self);
            break;
        default:
            break;
    }
}

}  // namespace vorne
