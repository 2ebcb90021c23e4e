/*
 * Passes the component's calls on to its voice service and wraps the script callback for it. The
 * calls do nothing when the service pointer is null, which is possible because voice is a public
 * field that scripts can reach.
 */
#include "platform/media/voice_agent.h"

#include <utility>

#include "platform/media/audio_recorder.h"

namespace vorne {

VoiceAgent::VoiceAgent() : voice(std::make_shared<AudioRecorder>()) {}

// The copy takes over the script callback but not the service: with a shared one, destroying
// either component would shut down the voice of both.
VoiceAgent::VoiceAgent(const VoiceAgent& other)
    : engine::Cloneable<VoiceAgent>(other), voice(std::make_shared<AudioRecorder>()), resultCallback(other.resultCallback) {}

// The returned callback owns the script function, so it stays callable even if the component's
// field changes later.
VoiceResultCallback VoiceAgent::ToResultCallback(script::Function f) {
    if (!f) return {};
    return [f = std::move(f)](int code, const std::string& text, const std::optional<std::vector<std::uint8_t>>& data) {
        f.Call(code, text, data);
    };
}

void VoiceAgent::SetAppInfo(const std::string& appId, const std::string& apiSecret, const std::string& apiKey,
                            const std::string& host, const std::string& path, bool useVoiceSDK) {
    if (voice) voice->SetAppInfo(appId, apiSecret, apiKey, host, path, useVoiceSDK);
}

void VoiceAgent::StartRecord(double duration, const std::string& notTranslate, double frameSize, double sampleRate) {
    if (voice) voice->StartRecord(duration, notTranslate, frameSize, sampleRate);
}

void VoiceAgent::StopRecord(bool cancel) {
    if (voice) voice->StopRecord(cancel);
}

void VoiceAgent::PlayVoice(const std::string& url) {
    if (voice) voice->PlayVoice(url);
}

void VoiceAgent::StopPlayVoice() {
    if (voice) voice->StopPlayVoice();
}

bool VoiceAgent::IsPlayingVoice() { return voice ? voice->IsPlayingVoice() : false; }

// Without a service the answer is -1, which lies outside the MicPermissionCode values 0 to 2.
int VoiceAgent::GetMicrophonePermission() { return voice ? voice->GetMicrophonePermission() : -1; }

void VoiceAgent::RequestRecordAudioPermission() {
    if (voice) voice->RequestRecordAudioPermission();
}

void VoiceAgent::SetAudioTotalFrames(int /*num*/) {}

// The callback goes in before the service starts, so a result reported during its Start already
// has a receiver.
void VoiceAgent::Start() {
    if (!voice) return;
    voice->SetResultCallback(ToResultCallback(resultCallback));
    voice->Start();
}

void VoiceAgent::Update() {
    if (voice) voice->Update();
}

// The service is shut down but the pointer is kept, so anyone else who shares it still holds a
// live object.
void VoiceAgent::OnDestroy() {
    if (voice) voice->Shutdown();
}

}  // namespace vorne
