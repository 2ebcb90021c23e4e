#pragma once
// Script surface of camera/occluder (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterCameraCollider(script::Env& env);      // Native.CameraCollider
void RegisterCameraControl(script::Env& env);       // Native.CameraControl
void RegisterMainRoleCamera(script::Env& env);      // Native.MainRoleCamera
void RegisterSysnCameraPosition(script::Env& env);  // Native.SysnCameraPosition

}  // namespace vorne
