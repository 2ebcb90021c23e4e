#pragma once
// Script surface of the rig cameras: the manager and its camera types, the bag, close-up and
// wardrobe cameras, the impulse emitter and the field-of-view shake.
namespace script {
class Env;
}

namespace vorne {

void RegisterCameraType(script::Env& env);
void RegisterCMCameraManager(script::Env& env);
void RegisterCMCameraBag(script::Env& env);
void RegisterCMCameraCloseup(script::Env& env);
void RegisterCMCameraFashion(script::Env& env);
void RegisterCMCameraFashionArgs(script::Env& env);
void RegisterCMCameraImpulse(script::Env& env);
void RegisterCameraShake(script::Env& env);

}  // namespace vorne
