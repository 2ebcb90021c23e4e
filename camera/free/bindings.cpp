// Script surface of the free camera. The scripts reach it through the camera manager and call
// its state, mode and reset operations; the tuning fields are readable and writable; the two
// enumerations are integers (Native.CMCameraFree.State.AutoNav).
#include "camera/free/bindings.h"

#include <vector>

#include "camera/free/cm_camera_free.h"
#include "engine/rig/bodies.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

// A speed-table row travels by value, so the scripts hand whole tables of rows to the camera.
namespace script {
// Marks the row as a value type for the binding code, and has to stand ahead of both registrars:
// C++ requires an explicit specialization to be declared before the first use that would
// instantiate the trait, and in every source file with such a use. The registrars below then
// describe the row and the camera to one environment each time they are called. They keep no state
// of their own, so a script's later reads, writes and calls go straight to the camera object.
template <>
struct IsValueType<vorne::CMCameraFree::AutoNavRotateSpeedData> : std::true_type {};
}  // namespace script

namespace vorne {

// Matches the Registrar signature, so it can sit in the shell's list on either side of the
// camera's registrar. The whole surface is checked only after the list has run, which is why
// neither type has to be registered before the other.
void RegisterAutoNavRotateSpeedData(script::Env& env) {
    using R = CMCameraFree::AutoNavRotateSpeedData;
    // The dotted name places the row under the camera's script name. The quoted strings are what
    // scripts use, so a C++ member can be renamed freely as long as its string stays the same.
    script::Class<R>(env, "CMCameraFree.AutoNavRotateSpeedData")
        .Constructor<>()
        .Constructor<float, float>()
        .Field("angles", &R::angles)
        .Field("speed", &R::speed);
}

// Runs once per environment. Much of what it exposes feeds the late step directly, so scripts may
// write any number, even NaN; UpdateCamera therefore calls RepairGoals before and after its work.
// A newly exposed float that carries over between frames needs the same thought.
void RegisterCMCameraFree(script::Env& env) {
    using C = CMCameraFree;
    // Lets scripts add the camera to an object themselves. That works because OnCreated supplies a
    // virtual camera and third-person body where they are missing. The call takes no environment
    // yet is repeated for each one, so it must tolerate repetition.
    script::AllowAddComponent<CMCameraFree>();
    // Enum numbers are written by hand and must match the C++ enumerators, or a script's
    // SwitchState would pick another state. Properties given only a getter, such as CurState,
    // cannot be assigned; state changes go through SwitchState. Switches differ in reach:
    // canRotate false skips the state step too, while disableCameraZoom ignores pinches but lets a
    // pending zoom finish. mouseX and mouseY are zeroed on every rotation step. WrapAngle is
    // static in C++, but its lambda takes an unused camera so scripts call it on an instance: 190
    // gives -170, 370 gives 10.
    script::Class<C>(env, "CMCameraFree")
        .Base<engine::LiveComponent>()
        .Enum("State", {{"Normal", 0},
                        {"AutoNav", 1},
                        {"ResetCamera", 2},
                        {"SwitchTo2D", 3},
                        {"StartCollect", 4},
                        {"AutoNavManual", 5},
                        {"BossBattle", 6},
                        {"StartCollect2", 7},
                        {"ZoomAndRotation", 8}})
        .Enum("LerpCheck", {{"Down", -1}, {"Normal", 0}, {"Up", 1}, {"LerpPlay", 2}})
        // Scene data and tunings, in declaration order.
        .Field("joystickBounds", &C::joystickBounds)
        .Field("orvaneBrain", &C::orvaneBrain)
        .Field("lerpSpeed", &C::lerpSpeed)
        .Field("lerpTerm", &C::lerpTerm)
        .Field("lerpCheck", &C::lerpCheck)
        .Field("isNotAutoNav", &C::isNotAutoNav)
        .Field("isNotStopZoomAndRotation", &C::isNotStopZoomAndRotation)
        .Field("virtualCamera", &C::virtualCamera)
        .Field("topClamp_Free", &C::topClamp_Free)
        .Field("bottomClamp_Free", &C::bottomClamp_Free)
        .Field("rotationSpeedX", &C::rotationSpeedX)
        .Field("rotationSpeedY", &C::rotationSpeedY)
        .Field("cameraDistance_3D", &C::cameraDistance_3D)
        .Field("cameraDistance_2D", &C::cameraDistance_2D)
        .Field("cameraInitAngel_3D", &C::cameraInitAngel_3D)
        .Field("cameraInitAngel_2D", &C::cameraInitAngel_2D)
        .Field("collectDistance", &C::collectDistance)
        .Field("collectLerpSpeed", &C::collectLerpSpeed)
        .Field("collectAngle", &C::collectAngle)
        .Field("horizontalOffset", &C::horizontalOffset)
        .Field("cameraPoint", &C::cameraPoint)
        .Field("followType", &C::followType)
        .Field("shoulderOffset", &C::shoulderOffset)
        .Field("verticalArmLength", &C::verticalArmLength)
        .Field("preCollectDistance", &C::preCollectDistance)
        .Field("mouseX", &C::mouseX)
        .Field("mouseY", &C::mouseY)
        .Field("canRotate", &C::canRotate)
        .Field("canZoom", &C::canZoom)
        .Field("isLerpPosition", &C::isLerpPosition)
        .Field("isLerpRotation", &C::isLerpRotation)
        .Field("autoNavRotateSpeedList", &C::autoNavRotateSpeedList)
        .Field("autoNavRotatePitch", &C::autoNavRotatePitch)
        .Field("autoNavRotateOffsetAngels", &C::autoNavRotateOffsetAngels)
        .Field("resetCameraSpeed", &C::resetCameraSpeed)
        .Field("switch3DTo2DResetSpeed", &C::switch3DTo2DResetSpeed)
        .Field("bossCamerafSpeed", &C::bossCamerafSpeed)
        .Field("initRotationSpeed", &C::initRotationSpeed)
        .Field("trapCamerafSpeed", &C::trapCamerafSpeed)
        .Field("isTrap", &C::isTrap)
        .Field("initZoomCameraLerpSpeed", &C::initZoomCameraLerpSpeed)
        .Field("zoomCameraLerpSpeed", &C::zoomCameraLerpSpeed)
        .Field("rotationSpeed", &C::rotationSpeed)
        .Field("disableCameraRotation", &C::disableCameraRotation)
        .Field("disableCameraRotationX", &C::disableCameraRotationX)
        .Field("disableCameraRotationY", &C::disableCameraRotationY)
        .Field("disableCameraZoom", &C::disableCameraZoom)
        .Field("scrollSpeed", &C::scrollSpeed)
        .Field("minZoom", &C::minZoom)
        .Field("maxZoom", &C::maxZoom)
        // Properties.
        .Property("CurState", &C::CurState)
        .Property("YOffset", &C::YOffset, &C::set_YOffset)
        .Property("orvane3rdPersonFollow", &C::orvane3rdPersonFollow)
        .Property("OrvaneTargetYaw", &C::OrvaneTargetYaw, &C::set_OrvaneTargetYaw)
        .Property("OrvaneTargetPitch", &C::OrvaneTargetPitch, &C::set_OrvaneTargetPitch)
        .Property("ZommDistance", &C::ZommDistance, &C::set_ZommDistance)
        .Property("ZommSpeed", &C::ZommSpeed, &C::set_ZommSpeed)
        .Property("CameraInitAngel", &C::CameraInitAngel)
        .Property("CameraInitDistance", &C::CameraInitDistance)
        .Property("is3DMode", &C::is3DMode)
        .Property("IsNav", &C::IsNav, &C::set_IsNav)
        .Property("LockCameraPositionX", &C::LockCameraPositionX, &C::set_LockCameraPositionX)
        // Follow point, input and the late step.
        .Method("SetEnable", &C::SetEnable)
        .Method("ResetCamera", &C::ResetCamera)
        .Method("UpdateTarget", &C::UpdateTarget)
        .Method("UpdateCamera", &C::UpdateCamera)
        .Method("ClickUpdate", &C::ClickUpdate)
        .StaticMethod("ClampAngle", &C::ClampAngle)
        .Method("WrapAngle", [](C&, float angle) { return C::WrapAngle(angle); })
        // States.
        .Method("SwitchState", &C::SwitchState)
        .Method("Is3D", &C::Is3D)
        .Method("Switch3DMode", &C::Switch3DMode)
        .Method("ResetCameraParam2", &C::ResetCameraParam2)
        .Method("ResetCameraParam", &C::ResetCameraParam)
        .Method("LookRotation", &C::LookRotation)
        .Method("ResetCameraPitch", &C::ResetCameraPitch)
        .Method("ResetCameraDistance", &C::ResetCameraDistance)
        .Method("NeedStopCollect", &C::NeedStopCollect)
        .Method("ResetCameraLerp", &C::ResetCameraLerp)
        .Method("StopCameraLerp", &C::StopCameraLerp)
        .Method("EnableAutoNavMode", &C::EnableAutoNavMode)
        .Method("GetFixedAngleInBossBattle", &C::GetFixedAngleInBossBattle);
}

}  // namespace vorne
