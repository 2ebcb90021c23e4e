#pragma once
// Script surface of the free camera: the component with its state and mode operations, and its
// speed-table row.
namespace script {
class Env;
}

namespace vorne {

void RegisterCMCameraFree(script::Env& env);
void RegisterAutoNavRotateSpeedData(script::Env& env);

}  // namespace vorne
