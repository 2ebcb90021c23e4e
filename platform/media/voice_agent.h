#pragma once
// VoiceAgent: the scene component the scripts record and play voice messages with. It forwards
// every operation to its voice service (a new AudioRecorder per component). When it starts it
// hands the service its result callback (once: a callback set later never reaches the service)
// and starts the service; when it is destroyed the service leaves the bus.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/scene_object.h"
#include "platform/media/i_voice.h"
#include "script/state/function.h"

namespace vorne {

class VoiceAgent : public engine::Cloneable<VoiceAgent> {
public:
    enum class ResultCode : int {
        NoPermission = 0,
        StartRecord = 1,
        StopRecord = 2,
        RecordError = 3,
        Sucess = 4,
        Error = 5,
        StartPlay = 6,
        StopPlay = 7,
        PausePlay = 8,
        ResumePlay = 9,
        PermissionState = 10,
        PlayState = 11,
    };

    VoiceAgent();
    // A copy gets a service of its own.
    VoiceAgent(const VoiceAgent& other);

    std::shared_ptr<IVoice> voice;
    // (int code, string text, byte array data or nil)
    script::Function resultCallback;

    void SetAppInfo(const std::string& appId, const std::string& apiSecret, const std::string& apiKey,
                    const std::string& host, const std::string& path, bool useVoiceSDK);
    void StartRecord(double duration, const std::string& notTranslate, double frameSize, double sampleRate);
    void StopRecord(bool cancel);
    void PlayVoice(const std::string& url);
    void StopPlayVoice();
    bool IsPlayingVoice();
    int GetMicrophonePermission();
    void RequestRecordAudioPermission();
    void SetAudioTotalFrames(int num);

    // The script callback as the service's callback type (empty for an empty delegate).
    static VoiceResultCallback ToResultCallback(script::Function f);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace vorne
