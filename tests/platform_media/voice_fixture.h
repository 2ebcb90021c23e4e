#pragma once
// A voice component on a live player with every plug-in fake registered, a scripted microphone
// and the native-message road to the bus (the "SDKCallBack" object), with the results the
// service reports collected in order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/android/fakes/host_activity_fake.h"
#include "engine/android/fakes/media_player_plugin.h"
#include "engine/android/fakes/speech_plugin.h"
#include "engine/audio/microphone.h"
#include "engine/object/scene_object.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/voice_agent.h"
#include "platform/messages/sdk_call_back.h"
#include "tests/support/frame_driver.h"

namespace vorne_test {

// The service keys every voice test uses; none may ever reach the log.
inline constexpr const char* kVoiceApiSecret = "voice-secret-Zx81qT";
inline constexpr const char* kVoiceApiKey = "voice-key-Lm22pW";

struct VoiceResult {
    int code = -1;
    std::string text;
    std::optional<std::vector<std::uint8_t>> data;
};

class VoiceTest : public SteppedTest {
protected:
    VoiceTest() {
        frames.set_frameSeconds(0.1f);
        engine::fakes::RegisterHostActivityFake();
        engine::fakes::RegisterSpeechPluginFake();
        engine::fakes::RegisterMediaPlayerPluginFake();
        engine::Microphone::AddDevice({"Test microphone", 1, engine::ToneSource(440.0f, 0.5f)});
        router = engine::SceneObject::Create(vorne::SDKCallBack::kObjectName)->AddComponent<vorne::SDKCallBack>();
        agent = engine::SceneObject::Create("Voice")->AddComponent<vorne::VoiceAgent>();
        Frame();  // the component starts: the service subscribes to the bus
        Listen();
    }
    ~VoiceTest() override {
        engine::fakes::UnregisterSpeechPluginFake();
        engine::fakes::UnregisterMediaPlayerPluginFake();
        engine::fakes::UnregisterHostActivityFake();
        engine::Microphone::Reset();
    }

    vorne::AudioRecorder& recorder() { return *static_cast<vorne::AudioRecorder*>(agent->voice.get()); }
    void Listen() {
        recorder().SetResultCallback([this](int code, const std::string& text, const std::optional<std::vector<std::uint8_t>>& data) {
            results.push_back({code, text, data});
        });
    }
    void SetUpSdk(bool useVoiceSDK = true) {
        agent->SetAppInfo("app-1", kVoiceApiSecret, kVoiceApiKey, "iat-api.example", "/v2/iat", useVoiceSDK);
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& r : results) codes.push_back(r.code);
        return codes;
    }

    vorne::SDKCallBack* router = nullptr;
    vorne::VoiceAgent* agent = nullptr;
    std::vector<VoiceResult> results;
};

}  // namespace vorne_test
