// Script surface of the head-up followers, transform followers, tethers and scene-UI fading.
#include "presentation/follow/bindings.h"

#include "presentation/follow/follow_manager.h"
#include "presentation/follow/line_renderer_manager.h"
#include "presentation/follow/scene_ui_manager.h"
#include "presentation/follow/transform_follow_manager.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

namespace {
// The table of Native.EnumTransformFollowType: its values only.
struct EnumTransformFollowTypeValues {};
}  // namespace

// The functions are bound as statics, so scripts need no instance. The quoted names are what
// scripts use: a C++ method can be renamed freely as long as its string stays. LateUpdate is not
// exposed, since Init hooks it to the late-update event. _maxFreeCount is bound by address, and is
// the same variable that RemoveFollow passes to the record book.
void RegisterFollowManager(script::Env& env) {
    using M = FollowManager;
    script::Class<M>(env, "FollowManager")
        .StaticField("_maxFreeCount", &M::_maxFreeCount)
        .StaticMethod("Init", &M::Init)
        .StaticMethod("AddFollow", &M::AddFollow)
        .StaticMethod("RemoveFollow", &M::RemoveFollow)
        .StaticMethod("SetOffset", &M::SetOffset)
        .StaticMethod("SetIsRotate", &M::SetIsRotate)
        .StaticMethod("SetIsFollowFace", &M::SetIsFollowFace)
        .StaticMethod("SetMoveLerpTimes", &M::SetMoveLerpTimes)
        .StaticMethod("SetFollowFaceLerpTimes", &M::SetFollowFaceLerpTimes);
}

// Each enumerator is cast to int, so scripts handle plain numbers. The empty struct serves as the
// class type for the table. An enumerator added in C++ stays unknown to scripts until it gets a
// line here.
void RegisterEnumTransformFollowType(script::Env& env) {
    using E = EnumTransformFollowType;
    script::Class<EnumTransformFollowTypeValues>(env, "EnumTransformFollowType")
        .StaticProperty("None", [] { return static_cast<int>(E::None); })
        .StaticProperty("OnlyAngle", [] { return static_cast<int>(E::OnlyAngle); })
        .StaticProperty("AngleAndScale", [] { return static_cast<int>(E::AngleAndScale); });
}

// The lambda puts off the call to M::Instance() until a script reads the property, so registration
// itself does not ask for the manager. Assigning MainCamera goes through set_MainCamera and does
// not write a field directly.
void RegisterTransformFollowManager(script::Env& env) {
    using M = TransformFollowManager;
    script::Class<M>(env, "TransformFollowManager")
        .StaticProperty("Instance", [] { return M::Instance(); })
        .Property("MainCamera", &M::MainCamera, &M::set_MainCamera)
        .Method("AddFollowVo", &M::AddFollowVo)
        .Method("RecoverFollowVo", &M::RecoverFollowVo)
        .Method("SetFollowState", &M::SetFollowState)
        .Method("SetOffest", &M::SetOffest)
        .Method("SetGameConstParam", &M::SetGameConstParam)
        .Method("LateUpdate", &M::LateUpdate);
}

// Static like FollowManager, but with its own _maxFreeCount, so the two limits are set separately.
void RegisterLineRendererManager(script::Env& env) {
    using M = LineRendererManager;
    script::Class<M>(env, "LineRendererManager")
        .StaticField("_maxFreeCount", &M::_maxFreeCount)
        .StaticMethod("Init", &M::Init)
        .StaticMethod("AddLineRenderer", &M::AddLineRenderer)
        .StaticMethod("RemoveLineRenderer", &M::RemoveLineRenderer)
        .StaticMethod("ChangeFollow", &M::ChangeFollow)
        .StaticMethod("ChangeTarget", &M::ChangeTarget);
}

void RegisterMyLineRender(script::Env& env) {
    using C = MyLineRender;
    // This is the one type here bound as a component, so it is also opted in to AddComponent,
    // apart from the class table below.
    script::AllowAddComponent<C>();
    script::Class<C>(env, "MyLineRender")
        .Base<engine::LiveComponent>()
        .Field("deltaAttack", &C::deltaAttack)
        .Field("deltaDeffer", &C::deltaDeffer)
        .Method("UpdatePoint", &C::UpdatePoint);
}

// As with TransformFollowManager, the methods are called on Instance, and LateUpdate is among
// those a script can call.
void RegisterSceneUIManager(script::Env& env) {
    using M = SceneUIManager;
    script::Class<M>(env, "SceneUIManager")
        .StaticProperty("Instance", [] { return M::Instance(); })
        .Method("SetMaxHideAngel", &M::SetMaxHideAngel)
        .Method("AddRoleMain", &M::AddRoleMain)
        .Method("RemoveRoleMain", &M::RemoveRoleMain)
        .Method("AddSceneUIDis", &M::AddSceneUIDis)
        .Method("RemoveSceneUIDis", &M::RemoveSceneUIDis)
        .Method("LateUpdate", &M::LateUpdate);
}

}  // namespace vorne
