// Script surface of the touch orbit camera and its two framing rows.
#include "camera/orbit/bindings.h"

#include "camera/orbit/third_camera.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

// Publishes ThirdCamera to the scripts by chaining entries onto one class builder. The strings are
// the names that scripts use, so renaming a C++ member must leave its string alone. The enum
// numbers are written out by hand and have to match CameraState and StayingType in the header;
// UpdateBagView also takes its view as such a plain number, 1 or 2.
void RegisterThirdCamera(script::Env& env) {
    using C = ThirdCamera;
    script::AllowAddComponent<C>();
    // isFollowPlayer is a property rather than a field because assigning true also moves the
    // character to the origin and frames it anew through InitCamera. is3DMode has no setter, since
    // it is read from the stored preference. Fields such as distance, maxAngle and scrollSpeed are
    // overwritten by Start, so values meant to last have to be set after it.
    script::Class<C>(env, "ThirdCamera")
        .Base<engine::LiveComponent>()
        .Enum("CameraState", {{"Ready", 0}, {"Staying", 1}, {"Following", 2}, {"AutoNav", 3}, {"Virtual3D", 4},
                              {"Reset", 5}})
        .Enum("StayingType", {{"None", 0}, {"BagView", 1}, {"StageView", 2}})
        .Field("defaultArgs2d", &C::defaultArgs2d)
        .Field("defaultArgs3d", &C::defaultArgs3d)
        .Field("cameraState", &C::cameraState)
        .Field("stayingType", &C::stayingType)
        .Field("target", &C::target)
        .Field("distance", &C::distance)
        .Field("realDistance", &C::realDistance)
        .Field("maxDistance", &C::maxDistance)
        .Field("minDistance", &C::minDistance)
        .Field("maxAngle", &C::maxAngle)
        .Field("minAngle", &C::minAngle)
        .Field("scrollSpeed", &C::scrollSpeed)
        .Field("VerticalRotateSpeed", &C::VerticalRotateSpeed)
        .Field("HorizontalRotateSpeed", &C::HorizontalRotateSpeed)
        .Field("hitZoomInSpeed", &C::hitZoomInSpeed)
        .Field("hitZoomOutSpeed", &C::hitZoomOutSpeed)
        .Field("moveSpeed", &C::moveSpeed)
        .Field("initEular", &C::initEular)
        .Field("initOffsetPosition", &C::initOffsetPosition)
        .Field("autoNavMinAngle", &C::autoNavMinAngle)
        .Field("autoNavMaxAngle", &C::autoNavMaxAngle)
        .Field("autoNavSpeed1", &C::autoNavSpeed1)
        .Field("autoNavSpeed2", &C::autoNavSpeed2)
        .Field("resetCameraSpeed", &C::resetCameraSpeed)
        .Field("resetCameraAngle", &C::resetCameraAngle)
        .Field("virtualCameraAngle", &C::virtualCameraAngle)
        .Field("virtual3DSpeed", &C::virtual3DSpeed)
        .Method("SetActorCareer", &C::SetActorCareer)
        .Method("InitCamera", &C::InitCamera)
        .Method("InitPlayer", &C::InitPlayer)
        .Method("UpdateBagView", &C::UpdateBagView)
        .Method("CloseBagView", &C::CloseBagView)
        .Method("StartNavView", &C::StartNavView)
        .Method("StopNavView", &C::StopNavView)
        .Method("AutoNavMesh", &C::AutoNavMesh)
        .Method("ResetCamera", &C::ResetCamera)
        .Method("UpdateResetCamera", &C::UpdateResetCamera)
        .Method("Set3DCamera", &C::Set3DCamera)
        .Method("SetVirtual3DCamera", &C::SetVirtual3DCamera)
        .Method("UpdateVirtual3DCamera", &C::UpdateVirtual3DCamera)
        .Property("isFollowPlayer", &C::isFollowPlayer, &C::set_isFollowPlayer)
        .Property("is3DMode", &C::is3DMode);
}

// A row made by a script starts with distance 10 and yaw 0. It has no pitch because InitCamera
// takes the 2D pitch from virtualCameraAngle.
void RegisterDefaultArgs2D(script::Env& env) {
    using A = ThirdCamera::DefaultArgs2D;
    script::Class<A>(env, "ThirdCamera.DefaultArgs2D")
        .Constructor<>()
        .Field("distance", &A::distance)
        .Field("yaw", &A::yaw);
}

void RegisterDefaultArgs3D(script::Env& env) {
    using A = ThirdCamera::DefaultArgs3D;
    // Distance and yaw come from the base, so only pitch is added. InitCamera clamps it to
    // minAngle..maxAngle: with the limits from Start, the default 60 is used as it is, while 80
    // would become 70.
    script::Class<A>(env, "ThirdCamera.DefaultArgs3D")
        .Base<ThirdCamera::DefaultArgs2D>()
        .Constructor<>()
        .Field("pitch", &A::pitch);
}

}  // namespace vorne
