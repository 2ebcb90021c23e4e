#pragma once
// IVoice: the voice service behind VoiceAgent (its one implementation is AudioRecorder). The
// operations are listed in the order of the service's slots; Shutdown is not one of them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorne {

// (result code, text, data): data is absent where a result carries no bytes.
using VoiceResultCallback =
    std::function<void(int code, const std::string& text, const std::optional<std::vector<std::uint8_t>>& data)>;

class IVoice {
public:
    virtual ~IVoice() = default;

    virtual void SetAppInfo(const std::string& appId, const std::string& apiSecret, const std::string& apiKey,
                            const std::string& host, const std::string& path, bool useVoiceSDK) = 0;
    // duration in milliseconds; notTranslate empty (or nil) means "transcribe"; frameSize unused;
    // sampleRate in Hz.
    virtual void StartRecord(double duration, const std::string& notTranslate, double frameSize, double sampleRate) = 0;
    virtual void StopRecord(bool cancel) = 0;
    virtual void SetResultCallback(VoiceResultCallback callback) = 0;
    virtual void PlayVoice(const std::string& url) = 0;
    virtual void StopPlayVoice() = 0;
    virtual void Start() = 0;
    virtual void Update() = 0;
    virtual int GetMicrophonePermission() = 0;
    virtual void RequestRecordAudioPermission() = 0;
    virtual bool IsPlayingVoice() = 0;

    // The owning component is going: leave the bus and drop work still pending, so nothing
    // calls into a service whose component is gone.
    virtual void Shutdown() {}
};

}  // namespace vorne
