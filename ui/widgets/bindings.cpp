// Script surface of the input widgets and of the UI coordinate utilities.
#include "ui/widgets/bindings.h"

#include <array>
#include <string>

#include "engine/base/exception.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/engine/pointer_values.h"
#include "ui/widgets/drag_element.h"
#include "ui/widgets/joy_stick_input.h"
#include "ui/widgets/ui_gyroscope.h"
#include "ui/widgets/ui_slider.h"
#include "ui/widgets/ui_utility.h"

namespace vorne {

namespace {

using engine::Camera;
using engine::RectTransform;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::ui::Canvas;
using engine::ui::PointerEvent;

// Graphics reach the scripts as their own kinds (images, texts): any component that is one.
const engine::ui::Graphic* GraphicOf(const engine::Component* c) {
    // A null component stays null instead of raising an error. CalculateObjectBoundsOnGraphic
    // answers a null graphic with default bounds, so a script may pass nothing here.
    if (!c) return nullptr;
    auto* g = dynamic_cast<const engine::ui::Graphic*>(c);
    // Thrown rather than returning null, because a null would turn a wrong argument into default
    // bounds and the script would not notice its mistake.
    if (!g) throw engine::ArgumentError("UIUtility: '" + c->name() + "' is not a graphic");
    return g;
}

}  // namespace

// Start fills thisRaycast only when its own search found a scroll view. FindScrollRect sets
// anotherScrollRect alone, so a script that calls it later, or assigns the view itself, also has
// to set thisRaycast if the image should stop catching the pointer during drags.
void RegisterDragElement(script::Env& env) {
    script::AllowAddComponent<DragElement>();
    script::Class<DragElement>(env, "DragElement")
        .Base<engine::LiveComponent>()
        .Field("anotherScrollRect", &DragElement::anotherScrollRect)
        .Field("thisRaycast", &DragElement::thisRaycast)
        .Method("FindScrollRect", &DragElement::FindScrollRect);
}

// The rectangle can be written field by field or through SetCheckPos. Update expects sx <= ex and
// sy <= ey; with swapped corners no touch is ever accepted. isClick, fingerID and state are the
// live tracking state of Update: a script that sets isClick to false during a hold drops the
// finger without an OnPointerUpEvent call.
void RegisterJoyStickInput(script::Env& env) {
    using J = JoyStickInput;
    script::AllowAddComponent<J>();
    script::Class<J>(env, "JoyStickInput")
        .Base<engine::LiveComponent>()
        .Field("sx", &J::sx)
        .Field("sy", &J::sy)
        .Field("ex", &J::ex)
        .Field("ey", &J::ey)
        .Field("OnPointerDownEvent", &J::OnPointerDownEvent)
        .Field("OnDragEvent", &J::OnDragEvent)
        .Field("OnPointerUpEvent", &J::OnPointerUpEvent)
        .Field("isClick", &J::isClick)
        .Field("fingerID", &J::fingerID)
        .Field("state", &J::state)
        .Method("SetCheckPos", &J::SetCheckPos);
}

void RegisterUISlider(script::Env& env) {
    script::AllowAddComponent<UISlider>();
    // The three callbacks are plain members, but value goes through a getter and a setter, so a
    // write from a script runs set_value instead of storing a number directly.
    script::Class<UISlider>(env, "UISlider")
        .Base<engine::LiveComponent>()
        .Field("OnDragEvent", &UISlider::OnDragEvent)
        .Field("OnClickUpEvent", &UISlider::OnClickUpEvent)
        .Field("OnClickDownEvent", &UISlider::OnClickDownEvent)
        .Property("value", [](const UISlider& s) { return s.value(); }, [](UISlider& s, float v) { s.set_value(v); });
}

// Binds static functions only, so unlike the other registrars it names no base and does not call
// AllowAddComponent. IsPointerContainsTarget and IsPointerOverTarget have two C++ overloads each;
// the lambdas pick one, where a bare member address would be ambiguous. Both forms of
// IsPointerContainsTarget take three arguments, so they differ by argument type and not by count.
void RegisterUIUtility(script::Env& env) {
    using U = UIUtility;
    script::Class<UIUtility>(env, "UIUtility")
        .StaticMethod("WorldToScreenSize", [](Vector3 size, const Camera* cam) { return U::WorldToScreenSize(size, cam); })
        .StaticMethod("ScreenToCanvasPoint", [](const Canvas* c, Vector2 p) { return U::ScreenToCanvasPoint(c, p); })
        .StaticMethod("CanvasToScreenPoint", [](const Canvas* c, Vector2 p) { return U::CanvasToScreenPoint(c, p); })
        .StaticMethod("CanvasToScreenSize", [](const Canvas* c, Vector2 s) { return U::CanvasToScreenSize(c, s); })
        .StaticMethod("ScreenToCanvasSize", [](const Canvas* c, Vector2 s) { return U::ScreenToCanvasSize(c, s); })
        .StaticMethod("CanvasToWorldSize", [](const Canvas* c, Vector2 s) { return U::CanvasToWorldSize(c, s); })
        .StaticMethod("WorldToCanvasSize",
                      [](const Canvas* c, Vector3 s, const Camera* cam) { return U::WorldToCanvasSize(c, s, cam); })
        .StaticMethod("WorldToCanvasPoint",
                      [](const Canvas* c, Vector3 p, const Camera* cam) { return U::WorldToCanvasPoint(c, p, cam); })
        .StaticMethod("WorldToCanvasLocalPoint",
                      [](const Canvas* c, Vector3 p, const Camera* cam, const Transform* child) {
                          // The result is in the local space of child, while WorldToCanvasPoint
                          // above answers in the canvas's own space.
                          return U::WorldToCanvasLocalPoint(c, p, cam, child);
                      })
        .StaticMethod("CornersToRect",
                      [](Vector3 a, Vector3 b, Vector3 c, Vector3 d) { return U::CornersToRect({a, b, c, d}); })
        .StaticMethod("ClampOnRect", &U::ClampOnRect)
        .StaticMethod("ClampOnRectWithAspect", &U::ClampOnRectWithAspect)
        .StaticMethod("CalculateRelativeRectTransformsBounds", &U::CalculateRelativeRectTransformsBounds)
        .StaticMethod("GetWorldBounds", &U::GetWorldBounds)
        .StaticMethod("CalculateObjectBoundsOnGraphic",
                      [](const engine::Component* graphic, const Transform* target, bool testCollider,
                         bool ignoreChild, const Camera* cam) {
                          // GraphicOf runs before the utility is entered, so a wrong component
                          // fails before anything is measured. Keep the two flags in order, since
                          // swapping them would still compile: testCollider matters only when
                          // world bounds are used, ignoreChild only when rectangles are measured.
                          return U::CalculateObjectBoundsOnGraphic(GraphicOf(graphic), target, testCollider,
                                                                   ignoreChild, cam);
                      })
        .StaticMethod("FindFirstRaycast",
                      [](const script::List<engine::ui::PointerHit>& results) { return U::FindFirstRaycast(results.items); })
        .StaticMethod("IsPointerContainsTarget",
                      [](const PointerEvent& e, const SceneObject* target, int depth) {
                          // Here depth is the index of the last hit looked at: 0 checks the first
                          // hit, 2 the first three, and a negative value all of them.
                          return U::IsPointerContainsTarget(e, target, depth);
                      })
        .StaticMethod("IsPointerContainsTarget",
                      [](int id, Vector2 p, const SceneObject* target) { return U::IsPointerContainsTarget(id, p, target); })
        .StaticMethod("FindRaycastTarget", &U::FindRaycastTarget)
        .StaticMethod("IsPointerContainsAndFindTarget",
                      [](const PointerEvent& e, const SceneObject* target, int depth, SceneObject*& found) {
                          // found is an output and is written even when the function returns
                          // false. Its depth counts from 1, unlike in IsPointerContainsTarget: 1
                          // picks the first hit, and 0 or less leaves found null.
                          return U::IsPointerContainsAndFindTarget(e, target, depth, found);
                      })
        .StaticMethod("IsPointerOverTarget",
                      [](const PointerEvent& e, const SceneObject* target) { return U::IsPointerOverTarget(e, target); })
        .StaticMethod("IsPointerOverTarget",
                      [](int id, Vector2 p, const SceneObject* target) { return U::IsPointerOverTarget(id, p, target); })
        .StaticMethod("PassPointerClickEventToTarget", &U::PassPointerClickEventToTarget)
        .StaticMethod("PassPointerUpEventToTarget", &U::PassPointerUpEventToTarget)
        .StaticMethod("PassPointerDownEventToTarget", &U::PassPointerDownEventToTarget)
        .StaticMethod("PassBeginDragEventToTarget", &U::PassBeginDragEventToTarget)
        .StaticMethod("PassDragEventToTarget", &U::PassDragEventToTarget)
        .StaticMethod("PassEndDragEventToTarget", &U::PassEndDragEventToTarget)
        .StaticMethod("WrapEventData", &U::WrapEventData)
        .StaticMethod("RestoreEventData", &U::RestoreEventData)
        .StaticMethod("CopyEventDataProperties", &U::CopyEventDataProperties);
}

// speed and both distances start at 0, which holds the element at its local origin until they are
// set. Update measures each frame's turn against _lastBGAngles, so a script that writes this field
// changes how far the element moves in the next frame.
void RegisterUIGyroscope(script::Env& env) {
    script::AllowAddComponent<UIGyroscope>();
    script::Class<UIGyroscope>(env, "UIGyroscope")
        .Base<engine::LiveComponent>()
        .Field("speed", &UIGyroscope::speed)
        .Field("maxDistanceX", &UIGyroscope::maxDistanceX)
        .Field("maxDistanceY", &UIGyroscope::maxDistanceY)
        .Field("_lastBGAngles", &UIGyroscope::_lastBGAngles)
        .StaticMethod("GetGyro2VorneEulerAngles", &UIGyroscope::GetGyro2VorneEulerAngles)
        .Method("ClampPos", &UIGyroscope::ClampPos);
}

}  // namespace vorne
