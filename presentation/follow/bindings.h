#pragma once
// Script surface of presentation/follow (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterFollowManager(script::Env& env);           // Native.FollowManager
void RegisterEnumTransformFollowType(script::Env& env); // Native.EnumTransformFollowType
void RegisterTransformFollowManager(script::Env& env);  // Native.TransformFollowManager
void RegisterLineRendererManager(script::Env& env);     // Native.LineRendererManager
void RegisterMyLineRender(script::Env& env);            // Native.MyLineRender
void RegisterSceneUIManager(script::Env& env);          // Native.SceneUIManager

}  // namespace vorne
