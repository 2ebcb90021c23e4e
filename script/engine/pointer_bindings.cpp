// Native.Engine types of the UI event system that script helpers take or hand out: a pointer's
// event state (scripts may make one to test a screen point) and one raycast result.
#include <memory>

#include "engine/ui/pointer_event.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/engine/pointer_values.h"

namespace script {

using engine::ui::PointerEvent;
using engine::ui::PointerHit;

// Carries UI pointer state between the engine and scripts. A PointerHit describes one thing under
// the pointer and travels as a copy; a PointerEvent stays an object and holds two hits, currentHit
// and pressHit, beside its press, drag and click state. Scene objects sit behind handles that
// get() resolves on each read, so they are exposed as read-only properties, while the numbers,
// vectors and flags stored beside them are writable fields.
void RegisterPointerHit(Env& env) {
    Class<PointerHit>(env, "Engine.PointerHit")
        .Constructor<>()
        .Property("gameObject", [](const PointerHit& h) { return h.object.get(); })
        .Field("distance", &PointerHit::distance)
        .Field("worldPosition", &PointerHit::worldPosition)
        .Field("worldNormal", &PointerHit::worldNormal)
        .Field("screenPosition", &PointerHit::screenPosition)
        .Field("depth", &PointerHit::depth)
        .Field("sortingLayer", &PointerHit::sortingLayer)
        .Field("sortingOrder", &PointerHit::sortingOrder)
        .Field("index", &PointerHit::index)
        .Property("isValid", &PointerHit::valid);
}

void RegisterPointerEvent(Env& env) {
    // Some script names differ from the engine's: pressPosition is pressPoint, clickCount is
    // clicks and currentHit is hit. Scripts look these strings up at run time, so renaming an
    // engine member must leave the string alone.
    Class<PointerEvent>(env, "Engine.PointerEvent")
        .Constructor<>()
        .Field("pointerId", &PointerEvent::pointerId)
        .Field("position", &PointerEvent::position)
        .Field("delta", &PointerEvent::delta)
        .Field("pressPosition", &PointerEvent::pressPoint)
        .Field("clickCount", &PointerEvent::clicks)
        .Field("dragging", &PointerEvent::dragging)
        .Field("used", &PointerEvent::used)
        .Field("currentHit", &PointerEvent::hit)
        .Field("pressHit", &PointerEvent::pressHit)
        .Property("pressedObject", [](const PointerEvent& e) { return e.pressedObject.get(); })
        .Property("draggedObject", [](const PointerEvent& e) { return e.draggedObject.get(); })
        .Property("enteredObject", [](const PointerEvent& e) { return e.enteredObject.get(); });
}

}  // namespace script
