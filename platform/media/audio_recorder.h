#pragma once
// AudioRecorder: the voice service. It records from the first microphone into a clip, builds a
// 16-bit WAV from it when a recording stops, and either hands the WAV to the speech plug-in for
// transcription (the answer comes back on the bus, event onIFlyCallBack) or encodes it as MP3
// for the scripts. Playback goes to the media plug-in. Every result reaches the one result
// callback. Main thread only.
//
// A normal stop converts the clip 100 ms later (frame clock, main thread); the stop keeps the clip
// and the transcription choice it was made with, so a recording started in between is a new one.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"
#include "engine/assets/audio_clip.h"
#include "engine/object/object.h"
#include "platform/media/i_voice.h"
#include "platform/media/mp3_writer.h"

namespace vorne {

class EventArg;

class AudioRecorder : public IVoice {
public:
    enum class MicPermissionCode : int { Refuse = 0, Allows = 1, NotDetermined = 2 };

    // Seconds between a normal stop and the WAV building.
    static constexpr float kStopDelaySeconds = 0.1f;

    AudioRecorder();
    ~AudioRecorder() override;
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    void SetAppInfo(const std::string& appId, const std::string& apiSecret, const std::string& apiKey,
                    const std::string& host, const std::string& path, bool useVoiceSDK) override;
    void StartRecord(double duration, const std::string& notTranslate, double frameSize, double sampleRate) override;
    void StopRecord(bool cancel) override;
    void SetResultCallback(VoiceResultCallback callback) override;
    void PlayVoice(const std::string& url) override;
    void StopPlayVoice() override;
    void Start() override;
    void Update() override;
    int GetMicrophonePermission() override;
    void RequestRecordAudioPermission() override;
    bool IsPlayingVoice() override;
    void Shutdown() override;

    // The clip as a 16-bit WAV: its full length, samples clamped to [-1, 1]. Empty for no clip.
    static std::vector<std::uint8_t> BuildWav(const engine::AudioClip* clip);
    // Null for null or empty input and whenever encoding fails, without a message.
    static std::optional<std::vector<std::uint8_t>> WaveToMP3(const std::optional<std::vector<std::uint8_t>>& waveData,
                                                              LAMEPreset preset = LAMEPreset::ABR_16);

    // The speech answer of the bus (event onIFlyCallBack).
    void OnIFlyCallBack(const EventArg& arg);

    // State the operations use (read by tests and the script surface).
    bool useVoiceSDK = true;
    std::string RecordTxt;
    std::string deviceName;
    engine::Ref<engine::AudioClip> recordedClip;
    bool isRecording = false;
    bool bTranslate = false;
    VoiceResultCallback resultCallback;
    std::shared_ptr<engine::JavaClass> playerClass;
    engine::JavaObjectPtr activity;
    engine::JavaObjectPtr speechPlugin;
    engine::JavaObjectPtr mediaPlugin;

private:
    void Report(int code, const std::string& text, const std::optional<std::vector<std::uint8_t>>& data);
    void ReportRecordError(const std::string& why);
    // Runs the rest of a normal stop once the delay has passed.
    void FinishStop(engine::Ref<engine::AudioClip> clip, bool translate, double durationMs);
    static void WaitThenFinish(std::weak_ptr<AudioRecorder*> self, engine::Ref<engine::AudioClip> clip, bool translate,
                               double durationMs, float due);
    // The texts of errors and log lines with the service's keys blotted out.
    std::string Redact(std::string text) const;

    bool subscribed_ = false;
    double recordStart_ = 0;
    int recordSeconds_ = 0;
    std::vector<std::string> secrets_;
    // Pending stops hold it weakly: once the service is shut down or gone they do nothing.
    std::shared_ptr<AudioRecorder*> alive_;
};

}  // namespace vorne
