#pragma once
// Script surface of the object, effect and camera operations (effects_bindings.cpp): one
// registrar per type; registrars.cpp runs them. CommonUtil has none: the scripts do not see it.
namespace script {
class Env;
}

namespace vorne {

void RegisterGameTool(script::Env& env);        // Native.GameTool
void RegisterGameObjectUtil(script::Env& env);  // Native.GameObjectUtil
void RegisterCameraUtil(script::Env& env);      // Native.CameraUtil

}  // namespace vorne
