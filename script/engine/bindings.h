#pragma once
// The engine's script surface, Native.Engine.*: one registrar per type, in one file per engine
// folder (object_bindings.cpp for engine/object, math_bindings.cpp for engine/math, ...).
// Every script::Env runs RegisterEngineTypes in its constructor, so every environment (the
// shell's, a test's, a tool's) has the engine surface; the shell's registrar list
// (boot/registrars.cpp) adds the shell's types on top. Registration order does not matter.
namespace script {

class Env;

// All of the below (bindings.cpp).
void RegisterEngineTypes(Env& env);

// engine/base
void RegisterDebug(Env& env);  // Native.Engine.Log: the engine log
// engine/math
void RegisterVector2(Env& env);
void RegisterVector3(Env& env);
void RegisterVector4(Env& env);
void RegisterQuaternion(Env& env);
void RegisterColor(Env& env);
void RegisterRect(Env& env);
// engine/object
void RegisterObject(Env& env);
void RegisterComponent(Env& env);
void RegisterLiveComponent(Env& env);
void RegisterGameObject(Env& env);
void RegisterTransform(Env& env);
// engine/runtime
void RegisterTime(Env& env);
// engine/device
void RegisterApplication(Env& env);
// engine/assets
void RegisterTextAsset(Env& env);
void RegisterTexture2D(Env& env);
void RegisterAudioClip(Env& env);
void RegisterAssetBundle(Env& env);
void RegisterBundleManifest(Env& env);
void RegisterBundleLoadOperation(Env& env);
// engine/web
void RegisterDownloadHandler(Env& env);
void RegisterDownloadHandlerBuffer(Env& env);
void RegisterDownloadHandlerScript(Env& env);
void RegisterDownloadHandlerAssetBundle(Env& env);
void RegisterDownloadHandlerTexture(Env& env);
void RegisterDownloadHandlerAudioClip(Env& env);
void RegisterWWWForm(Env& env);
void RegisterWebRequest(Env& env);
// engine/android
void RegisterJavaClass(Env& env);
void RegisterJavaObject(Env& env);

}  // namespace script
