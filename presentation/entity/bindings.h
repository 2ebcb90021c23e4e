#pragma once
// Script surface of presentation/entity (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterEntityAttr(script::Env& env);           // Native.EntityAttr
void RegisterCameraVisibleCheck(script::Env& env);   // Native.CameraVisibleCheck
void RegisterFixedEffectRotation(script::Env& env);  // Native.FixedEffectRotation
void RegisterModelScale(script::Env& env);           // Native.ModelScale
void RegisterRenderCameraTool(script::Env& env);     // Native.RenderCameraTool (reflection only)

}  // namespace vorne
