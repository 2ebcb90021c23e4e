#pragma once
// Script surface of camera/orbit (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterThirdCamera(script::Env& env);    // Native.ThirdCamera
void RegisterDefaultArgs2D(script::Env& env);  // Native.ThirdCamera.DefaultArgs2D
void RegisterDefaultArgs3D(script::Env& env);  // Native.ThirdCamera.DefaultArgs3D

}  // namespace vorne
