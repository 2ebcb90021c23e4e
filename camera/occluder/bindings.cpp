// Script surface of the occluder fading and the small camera components.
#include "camera/occluder/bindings.h"

#include "camera/occluder/camera_collider.h"
#include "camera/occluder/camera_control.h"
#include "camera/occluder/main_role_camera.h"
#include "camera/occluder/sysn_camera_position.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

// Scripts get the player reference and both triggers, so they can start a fade themselves. The
// material lists, the hit lists and the stored camera pose are not bound, because Update relies on
// them agreeing with each other.
void RegisterCameraCollider(script::Env& env) {
    using C = CameraCollider;
    script::AllowAddComponent<C>();
    script::Class<C>(env, "CameraCollider")
        .Base<engine::LiveComponent>()
        .Field("mainPlayer", &C::mainPlayer)
        .Field("cutoff", &C::cutoff)
        .Method("TriggerEnter", &C::TriggerEnter)
        .Method("TriggerExit", &C::TriggerExit);
}

// Binds data and no methods. The quoted names are what scripts look up, so they must keep their
// exact spelling, underscores included, even if a C++ member is renamed.
void RegisterCameraControl(script::Env& env) {
    using C = CameraControl;
    script::AllowAddComponent<C>();
    script::Class<C>(env, "CameraControl")
        .Base<engine::LiveComponent>()
        .Field("_desireDistance", &C::_desireDistance)
        .Field("_distance", &C::_distance)
        .Field("_DistanceSmoothTime", &C::_DistanceSmoothTime)
        .Field("_farDistance", &C::_farDistance)
        .Field("_heightOffset", &C::_heightOffset)
        .Field("_mouseWheelSensityvity", &C::_mouseWheelSensityvity)
        .Field("_mouseX", &C::_mouseX)
        .Field("_mouseXSensitivity", &C::_mouseXSensitivity)
        .Field("_mouseY", &C::_mouseY)
        .Field("_mouseYSensitivity", &C::_mouseYSensitivity)
        .Field("_nearDistance", &C::_nearDistance)
        .Field("_target", &C::_target);
}

// Scripts can set the three offsets and also call UpdateCamera themselves.
void RegisterMainRoleCamera(script::Env& env) {
    using C = MainRoleCamera;
    script::AllowAddComponent<C>();
    script::Class<C>(env, "MainRoleCamera")
        .Base<engine::LiveComponent>()
        .Field("offsetZ", &C::offsetZ)
        .Field("offsetX", &C::offsetX)
        .Field("offsetY", &C::offsetY)
        .Method("UpdateCamera", &C::UpdateCamera);
}

// No fields or methods of its own are bound: beyond adding the component, scripts get what the
// LiveComponent base offers.
void RegisterSysnCameraPosition(script::Env& env) {
    script::AllowAddComponent<SysnCameraPosition>();
    script::Class<SysnCameraPosition>(env, "SysnCameraPosition").Base<engine::LiveComponent>();
}

}  // namespace vorne
