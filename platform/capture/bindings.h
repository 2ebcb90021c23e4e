#pragma once
// Script surface of platform/capture (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterIPhoto(script::Env& env);          // Native.IPhoto
void RegisterPhtotoCamera(script::Env& env);    // Native.PhtotoCamera
void RegisterPhotoAgent(script::Env& env);      // Native.PhotoAgent
void RegisterCaptureRoutine(script::Env& env);  // Native.PhotoAgent.CaptureRoutine
void RegisterScreenshotTool(script::Env& env);  // Native.ScreenshotTool (reflection only)
void RegisterWebCamTool(script::Env& env);      // Native.WebCamTool (reflection only)

}  // namespace vorne
