#pragma once
// Script surface of platform/media (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterIVoice(script::Env& env);          // Native.IVoice
void RegisterAudioRecorder(script::Env& env);   // Native.AudioRecorder
void RegisterVoiceAgent(script::Env& env);      // Native.VoiceAgent

}  // namespace vorne
