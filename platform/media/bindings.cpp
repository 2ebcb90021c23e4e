// Script surface of the voice service and its component.
#include "platform/media/bindings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/audio_recorder.h"
#include "platform/media/i_voice.h"
#include "platform/media/voice_agent.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace vorne {

namespace {
using Bytes = std::vector<std::uint8_t>;
}

// SetResultCallback goes through a lambda because the service takes a std::function, not a script
// function; VoiceAgent::ToResultCallback does the wrapping and turns an empty script function into
// an empty callback. The other entries bind the virtual methods directly, so a call from a script
// lands in the implementation behind the interface. Shutdown is left out of this list:
// VoiceAgent::OnDestroy calls it.
void RegisterIVoice(script::Env& env) {
    script::Class<IVoice>(env, "IVoice")
        .Method("SetAppInfo", &IVoice::SetAppInfo)
        .Method("StartRecord", &IVoice::StartRecord)
        .Method("StopRecord", &IVoice::StopRecord)
        .Method("SetResultCallback",
                [](IVoice& v, script::Function f) { v.SetResultCallback(VoiceAgent::ToResultCallback(std::move(f))); })
        .Method("PlayVoice", &IVoice::PlayVoice)
        .Method("StopPlayVoice", &IVoice::StopPlayVoice)
        .Method("Start", &IVoice::Start)
        .Method("Update", &IVoice::Update)
        .Method("GetMicrophonePermission", &IVoice::GetMicrophonePermission)
        .Method("RequestRecordAudioPermission", &IVoice::RequestRecordAudioPermission)
        .Method("IsPlayingVoice", &IVoice::IsPlayingVoice);
}

void RegisterAudioRecorder(script::Env& env) {
    using A = AudioRecorder;
    // The enum numbers are written out by hand and must stay equal to
    // AudioRecorder::MicPermissionCode, since GetMicrophonePermission returns a plain int.
    script::Class<A>(env, "AudioRecorder")
        .Base<IVoice>()
        .Constructor<>()
        .StaticMethod("WaveToMP3",
                      [](std::optional<Bytes> waveData, int preset) {
                          // The script's number becomes the preset unchanged: 16 is ABR_16, 128 is
                          // ABR_128. The C++ default argument plays no part here, as the lambda
                          // always passes a preset on.
                          return A::WaveToMP3(waveData, static_cast<LAMEPreset>(preset));
                      })
        .Enum("MicPermissionCode", {{"Refuse", 0}, {"Allows", 1}, {"NotDetermined", 2}});
}

void RegisterVoiceAgent(script::Env& env) {
    using V = VoiceAgent;
    script::AllowAddComponent<V>();
    // VoiceAgent::Start reads resultCallback once, so a script has to set the field before the
    // component starts. The ResultCode names are the keys scripts use and the numbers repeat
    // VoiceAgent::ResultCode; change both places together and keep the spelling.
    script::Class<V>(env, "VoiceAgent")
        .Base<engine::LiveComponent>()
        .Field("voice", &V::voice)
        .Field("resultCallback", &V::resultCallback)
        .Method("SetAppInfo", &V::SetAppInfo)
        .Method("StartRecord", &V::StartRecord)
        .Method("StopRecord", &V::StopRecord)
        .Method("PlayVoice", &V::PlayVoice)
        .Method("StopPlayVoice", &V::StopPlayVoice)
        .Method("IsPlayingVoice", &V::IsPlayingVoice)
        .Method("GetMicrophonePermission", &V::GetMicrophonePermission)
        .Method("RequestRecordAudioPermission", &V::RequestRecordAudioPermission)
        .Method("SetAudioTotalFrames", &V::SetAudioTotalFrames)
        .Enum("ResultCode", {{"NoPermission", 0}, {"StartRecord", 1}, {"StopRecord", 2}, {"RecordError", 3},
                             {"Sucess", 4}, {"Error", 5}, {"StartPlay", 6}, {"StopPlay", 7}, {"PausePlay", 8},
                             {"ResumePlay", 9}, {"PermissionState", 10}, {"PlayState", 11}});
}

}  // namespace vorne
