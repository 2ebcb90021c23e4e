// Script surface of the rig cameras. The scripts reach the switchable cameras through the
// manager (GetCMCamera hands out the camera component itself, so its own operations are at
// hand); enumerations are integers (Native.CameraType.Bag, Native.CMCameraBag.ViewType.Rank).
#include "camera/rig/bindings.h"

#include <map>

#include "camera/free/cm_camera_free.h"
#include "camera/rig/camera_shake.h"
#include "camera/rig/cm_camera_bag.h"
#include "camera/rig/cm_camera_closeup.h"
#include "camera/rig/cm_camera_fashion.h"
#include "camera/rig/cm_camera_impulse.h"
#include "camera/rig/cm_camera_manager.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace script {
// The trait is specialised ahead of the registrations because C++ needs an explicit specialisation
// declared before anything instantiates the template for the same type. Moved below
// RegisterCMCameraFashion, it could come too late for GetArgs, which returns an Args.
template <>
struct IsValueType<vorne::CMCameraFashion::Args> : std::true_type {};
}  // namespace script

namespace vorne {

namespace {
// The table of Native.CameraType: its values only.
struct CameraTypeValues {};
}  // namespace

// CameraTypeValues is an empty tag that only gives the table a C++ type. Each getter casts the
// enumerator itself, so the numbers the scripts read follow the C++ enum without a second list to
// maintain.
void RegisterCameraType(script::Env& env) {
    script::Class<CameraTypeValues>(env, "CameraType")
        .StaticProperty("None", [] { return static_cast<int>(CameraType::None); })
        .StaticProperty("Free", [] { return static_cast<int>(CameraType::Free); })
        .StaticProperty("Bag", [] { return static_cast<int>(CameraType::Bag); })
        .StaticProperty("Fashion", [] { return static_cast<int>(CameraType::Fashion); })
        .StaticProperty("Closeup", [] { return static_cast<int>(CameraType::Closeup); });
}

// Instance is wrapped in a lambda that asks for the manager when it runs, so no pointer is
// captured at registration. The properties mainPlayer and CameraHandNode are given a getter alone,
// while secondTarget also has a setter.
void RegisterCMCameraManager(script::Env& env) {
    using M = CMCameraManager;
    script::Class<M>(env, "CMCameraManager")
        .Base<engine::LiveComponent>()
        .StaticProperty("Instance", [] { return M::Instance(); })
        .Field("orvaneBrain", &M::orvaneBrain)
        .Field("cmCameraImpulse", &M::cmCameraImpulse)
        .Field("cmCameraDic", &M::cmCameraDic)
        .Field("cmCameraFree", &M::cmCameraFree)
        .Field("cmCameraBag", &M::cmCameraBag)
        .Field("followTarget_3rd", &M::followTarget_3rd)
        .Field("followOffsetY", &M::followOffsetY)
        .Method("GetCameraType", &M::GetCameraType)
        .Property("secondTarget", &M::secondTarget, &M::set_secondTarget)
        .Property("mainPlayer", &M::mainPlayer)
        .Property("CameraHandNode", &M::CameraHandNode)
        .Method("InitMainPlayer", &M::InitMainPlayer)
        .Method("UpdateOffesetY", &M::UpdateOffesetY)
        .Method("GetCMCamera",
                [](M& m, CameraType type) -> engine::Component* {
                    m.GetCMCamera(type);  // raises the missing entry
                    // The lookup above is made for its failure only and its result is dropped. The
                    // value handed out comes from CameraComponent, because the scripts need the
                    // component and not the lookup's own return type.
                    return m.CameraComponent(type);
                })
        .Method("SwitchSceneCamera", &M::SwitchSceneCamera)
        .Method("EnableCamera", &M::EnableCamera)
        .StaticMethod("ClampAngle", &M::ClampAngle)
        .Method("StartImpulse", &M::StartImpulse)
        .Method("ResetImpulse", &M::ResetImpulse);
}

// The numbers for ViewType are written out by hand and must stay equal to CMCameraBag::ViewType.
// Update reads the offsets of the current view in each frame that has a follow target, so a script
// can tune them while the screen is open.
void RegisterCMCameraBag(script::Env& env) {
    using B = CMCameraBag;
    script::Class<B>(env, "CMCameraBag")
        .Base<engine::LiveComponent>()
        .Enum("ViewType", {{"Bag", 1}, {"Rank", 2}})
        .Field("bagXOffset", &B::bagXOffset)
        .Field("bagYOffset", &B::bagYOffset)
        .Field("rankXOffset", &B::rankXOffset)
        .Field("rankYOffset", &B::rankYOffset)
        .Field("bagCameraAnglesYOffset", &B::bagCameraAnglesYOffset)
        .Field("rankCameraAnglesYOffset", &B::rankCameraAnglesYOffset)
        .Method("SetEnable", &B::SetEnable)
        .Method("SetViewType", &B::SetViewType)
        .Property("orvane3rdPersonFollow", &B::orvane3rdPersonFollow);
}

// SetTrackName and SetTimeName just store their strings; SetTrackInfo is what starts a flight. The
// three float fields are the ones the timeline animates through SetAnimatedFloat, so a value
// written by a script lasts only until a curve writes the same field.
void RegisterCMCameraCloseup(script::Env& env) {
    using C = CMCameraCloseup;
    script::Class<C>(env, "CMCameraCloseup")
        .Base<engine::LiveComponent>()
        .StaticProperty("Instance", [] { return C::Instance(); })
        .Method("SetTrackName", &C::SetTrackName)
        .Method("SetTimeName", &C::SetTimeName)
        .Method("SetEnable", &C::SetEnable)
        .Method("SetTrackInfo", &C::SetTrackInfo)
        .Field("m_PathPosition", &C::m_PathPosition)
        .Field("m_FieldOfView", &C::m_FieldOfView)
        .Field("m_dutch", &C::m_dutch);
}

// A new Args starts with size 5. GetArgs returns its row by value, so changing the fields of a
// result does not alter the row kept in argsList.
void RegisterCMCameraFashionArgs(script::Env& env) {
    using A = CMCameraFashion::Args;
    script::Class<A>(env, "CMCameraFashion.Args")
        .Constructor<>()
        .Field("size", &A::size)
        .Field("positionOffset", &A::positionOffset)
        .Field("euler", &A::euler);
}

// PartType repeats the C++ enum by hand, and its values also select rows, since GetArgs reads row
// value - 1. For a type without a row GetArgs throws, while SetPart logs an error and changes
// nothing. Activation sets isManualRotate back to false, so a script has to set it after enabling
// the camera.
void RegisterCMCameraFashion(script::Env& env) {
    using F = CMCameraFashion;
    script::Class<F>(env, "CMCameraFashion")
        .Base<engine::LiveComponent>()
        .Enum("PartType", {{"Suit", 1}, {"Headwear", 2}, {"Hair", 3}, {"Body", 4}, {"Back", 5}, {"Weapon", 6}})
        .Field("magnifySpeed", &F::magnifySpeed)
        .Field("isManualRotate", &F::isManualRotate)
        .Method("SetEnable", &F::SetEnable)
        .Method("SetPart", &F::SetPart)
        .Method("GetArgs", &F::GetArgs);
}

// While a series runs, count is the number of groups left and falls as they end. A new holdTime
// applies from the next group, because the current one runs down its own copy; a new
// defaultVelocity applies to the next event.
void RegisterCMCameraImpulse(script::Env& env) {
    using I = CMCameraImpulse;
    script::Class<I>(env, "CMCameraImpulse")
        .Base<engine::LiveComponent>()
        .Field("Active", &I::Active)
        .Field("defaultVelocity", &I::defaultVelocity)
        .Field("count", &I::count)
        .Field("holdTime", &I::holdTime)
        .Method("StartImpulse", &I::StartImpulse)
        .Method("ResetImpulse", &I::ResetImpulse);
}

// The virtualCamera field has to be filled before Start, as the base field of view is read only in
// OnCreated and Start. Setting isShake makes Update run StartShake3 each frame. Reset also clears
// NeedReverse, so a reversing shake sets it after Reset, not before.
void RegisterCameraShake(script::Env& env) {
    using S = CameraShake;
    script::AllowAddComponent<CameraShake>();
    script::Class<S>(env, "CameraShake")
        .Base<engine::LiveComponent>()
        .Method("Reset", &S::Reset)
        .Method("StartShake3", &S::StartShake3)
        .Method("StartShake2", &S::StartShake2)
        .Field("ShakeTime", &S::ShakeTime)
        .Field("ShakeSize", &S::ShakeSize)
        .Field("ShakeTimes", &S::ShakeTimes)
        .Field("HoldOnTime", &S::HoldOnTime)
        .Field("NeedReverse", &S::NeedReverse)
        .Field("virtualCamera", &S::virtualCamera)
        .Field("isShake", &S::isShake);
}

}  // namespace vorne
