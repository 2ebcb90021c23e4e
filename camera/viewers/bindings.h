#pragma once
// Script surface of camera/viewers (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterCreateRoleCameraViewer(script::Env& env);      // Native.CreateRoleCameraViewer
void RegisterCreateRoleCameraViewerArgs(script::Env& env);  // Native.CreateRoleCameraViewer.Args
void RegisterFashionCameraViewer(script::Env& env);         // Native.FashionCameraViewer
void RegisterFashionCameraViewerArgs(script::Env& env);     // Native.FashionCameraViewer.Args

}  // namespace vorne
