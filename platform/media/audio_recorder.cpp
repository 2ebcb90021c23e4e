/*
 * Records one microphone clip at a time and reports the stages through resultCallback by number: 1
 * started, 2 stopped, 3 failed, 4 finished without a transcript. SetAppInfo makes the Java plugins
 * and Start subscribes to the speech event. StartRecord fills recordedClip, StopRecord takes it
 * out, and after a short wait FinishStop turns it into WAV. From there it goes to the speech
 * plugin, whose answer returns through OnIFlyCallBack, or to the MP3 encoder. The waiting work
 * holds only a weak link to alive_, so Shutdown cancels it.
 */
#include "platform/media/audio_recorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/bus/event_manager.h"
#include "core/host/lua_static_tools.h"
#include "engine/android/host_activity.h"
#include "engine/assets/asset_store.h"
#include "engine/audio/microphone.h"
#include "engine/audio/wav.h"
#include "engine/base/base64.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/runtime/main_thread.h"
#include "engine/runtime/time.h"
#include "platform/media/speech_answer.h"
#include "platform/media/xfyun_records.h"

namespace vorne {

namespace {

constexpr const char* kPermissionFailed = "检查权限失败：";

std::string Dump(const nlohmann::ordered_json& j, int indent = -1) {
    // Script texts need not be valid UTF-8; a bad sequence must not throw out of a result.
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ConfigJson(const XunFeiConfig& c) {
    nlohmann::ordered_json j;
    j["APPID"] = c.APPID;
    j["APISecret"] = c.APISecret;
    j["APIKey"] = c.APIKey;
    j["Host"] = c.Host;
    j["TargetPath"] = c.TargetPath;
    return Dump(j);
}

// A script number for an error text, without converting what no integer holds.
std::string NumberText(double v) {
    if (!std::isfinite(v)) return "non-finite";
    // The shortest exact form of a double needs at most 24 characters, as in
    // -2.2250738585072014e-308. to_chars writes no end mark, so the string is built from the
    // range.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// Start and Shutdown both build the callback here, so the one given to UnRegist names the same
// object and method as the one registered.
EventCallback SpeechAnswerCallback(AudioRecorder* self) {
    return EventCallback::Of<&AudioRecorder::OnIFlyCallBack>(self, "AudioRecorder.OnIFlyCallBack");
}

void UnloadClip(const engine::Ref<engine::AudioClip>& clip) {
    if (auto* c = clip.get()) engine::AssetStore::Unload(c);
}

}  // namespace

AudioRecorder::AudioRecorder() : alive_(std::make_shared<AudioRecorder*>(this)) {}

AudioRecorder::~AudioRecorder() { Shutdown(); }

// Can run more than once, as the destructor calls it again: each step checks or clears its own
// state. Dropping alive_ makes a waiting stop unload its clip instead of calling into this object.
void AudioRecorder::Shutdown() {
    if (subscribed_) EventManager::UnRegist(EventEnum::onIFlyCallBack, SpeechAnswerCallback(this));
    subscribed_ = false;
    alive_.reset();
    if (isRecording) engine::Microphone::End(deviceName);
    isRecording = false;
}

std::string AudioRecorder::Redact(std::string text) const {
    for (const auto& secret : secrets_) {
        // The search goes on 3 characters further, past the new asterisks; a secret that itself
        // consists of asterisks would otherwise be found again without end.
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    return text;
}

void AudioRecorder::SetAppInfo(const std::string& appId, const std::string& apiSecret, const std::string& apiKey,
                               const std::string& host, const std::string& path, bool useVoiceSDK_) {
    useVoiceSDK = useVoiceSDK_;
    // The keys are kept only to blot them out of error texts; the JSON escape of each too,
    // since errors may quote the configuration.
    secrets_.clear();
    for (const std::string* s : {&apiSecret, &apiKey}) {
        // An empty text is found at every position, so Redact would keep inserting asterisks and
        // not finish.
        if (s->empty()) continue;
        secrets_.push_back(*s);
        std::string quoted = Dump(nlohmann::json(*s));
        // Cuts the outer quotes off the JSON form. A key a"b becomes a\"b and is kept as a second
        // pattern; a key that needs no escape gives the same text and is not added twice.
        quoted = quoted.substr(1, quoted.size() - 2);
        if (quoted != *s) secrets_.push_back(std::move(quoted));
    }
    try {
        playerClass = std::make_shared<engine::JavaClass>(engine::kAndroidPlayerClass);
        activity = LuaStaticTools::GetAndroidJavaObject(*playerClass, std::string(engine::kHostActivityField));
        speechPlugin = engine::JavaObject::New(engine::HostJavaClassName("XunFeiAudioActivity"), activity);
        mediaPlugin = engine::JavaObject::New(engine::HostJavaClassName("AndroidMediaPlayer"), activity);
        const std::string config = ConfigJson({appId, apiSecret, apiKey, host, path});
        if (useVoiceSDK) LuaStaticTools::AndroidSDKCall(speechPlugin, "initSDK", config);
    } catch (const engine::JavaException& e) {
        // The Java type is handled first and thrown again as itself, so callers can still tell it
        // from other failures.
        throw engine::JavaException(Redact(e.what()));
    } catch (const std::exception& e) {
        throw engine::Exception(Redact(e.what()));
    }
}

void AudioRecorder::SetResultCallback(VoiceResultCallback callback) { resultCallback = std::move(callback); }

void AudioRecorder::Report(int code, const std::string& text, const std::optional<std::vector<std::uint8_t>>& data) {
    if (resultCallback) resultCallback(code, text, data);
}

void AudioRecorder::ReportRecordError(const std::string& why) {
    engine::Log::Error(engine::Format("AudioRecorder: {0}", why));
    nlohmann::ordered_json j;
    j["error"] = why;
    Report(3, Dump(j), std::nullopt);
}

void AudioRecorder::StartRecord(double duration, const std::string& notTranslate, double /*frameSize*/,
                                double sampleRate) {
    bTranslate = notTranslate.empty();
    if (isRecording) return;
    const auto mics = engine::Microphone::devices();
    if (mics.empty()) return;
    // Script numbers are checked before any integer conversion: NaN, infinities and sizes no
    // clip can hold are refused with a result the scripts can see.
    constexpr double kMaxMs = engine::Microphone::kMaxSeconds * 1000.0;
    // The limit lies one second above the maximum because the conversion below drops the fraction:
    // 1999 ms records 1 second, and kMaxMs + 999 still gives kMaxSeconds.
    if (!std::isfinite(duration) || duration < 1000.0 || duration >= kMaxMs + 1000.0) {
        ReportRecordError(engine::Format("a recording of {0} ms is not possible (1000 to {1} ms)", NumberText(duration),
                                         static_cast<long long>(kMaxMs)));
        return;
    }
    if (!std::isfinite(sampleRate) || sampleRate < engine::Microphone::kMinFrequency ||
        sampleRate >= engine::Microphone::kMaxFrequency + 1.0) {
        ReportRecordError("the sample rate is not one the microphone takes");
        return;
    }
    const int seconds = static_cast<int>(duration / 1000.0);
    const int rate = static_cast<int>(sampleRate);
    // Asked before the microphone starts, so a rate that the encoder refuses costs no recording.
    if (!Mp3Writer::Accepts(1, rate, LAMEPreset::ABR_16)) {
        ReportRecordError(engine::Format("the MP3 encoder does not take a sample rate of {0} Hz", rate));
        return;
    }
    deviceName = mics.front();
    engine::AudioClip* clip = engine::Microphone::Start(deviceName, false, seconds, rate);
    if (!clip) {
        ReportRecordError("the microphone did not start");
        return;
    }
    recordedClip = engine::Ref<engine::AudioClip>(clip);
    recordStart_ = engine::Time::unscaledElapsed();
    recordSeconds_ = seconds;
    // Set before the report, so a callback that calls StopRecord at once finds the recording
    // running.
    isRecording = true;
    Report(1, "", std::nullopt);
}

void AudioRecorder::StopRecord(bool cancel) {
    if (!isRecording) return;
    engine::Microphone::End(deviceName);
    isRecording = false;
    // Time past the end of the clip does not count: a 5 second clip stopped after 7 seconds gives
    // 5000 ms.
    const double heard = std::clamp(static_cast<double>(engine::Time::unscaledElapsed()) - recordStart_, 0.0,
                                    static_cast<double>(recordSeconds_));
    const double durationMs = std::round(heard * 1000.0);
    engine::Ref<engine::AudioClip> clip = std::exchange(recordedClip, {});
    if (cancel) {
        UnloadClip(clip);
        nlohmann::ordered_json j;
        j["duration"] = static_cast<long long>(durationMs);
        j["cancel"] = true;
        Report(2, Dump(j, 2), std::nullopt);
        return;
    }
    // The clip and the choice to transcribe belong to this stop; a StartRecord in the next
    // 100 ms starts another message and does not change them.
    WaitThenFinish(alive_, std::move(clip), bTranslate, durationMs,
                   engine::Time::unscaledElapsed() + kStopDelaySeconds);
}

void AudioRecorder::WaitThenFinish(std::weak_ptr<AudioRecorder*> self, engine::Ref<engine::AudioClip> clip,
                                   bool translate, double durationMs, float due) {
    // Posts itself again until due is reached, so the main thread is not blocked by the wait. The
    // closure is mutable because self and clip are moved on to the next post.
    engine::MainThread::Post([self = std::move(self), clip = std::move(clip), translate, durationMs, due]() mutable {
        // The lock keeps the shared pointer cell alive, not the recorder; it tells only whether
        // Shutdown has run.
        const auto alive = self.lock();
        if (!alive) {
            UnloadClip(clip);
            return;
        }
        if (engine::Time::unscaledElapsed() < due) {
            WaitThenFinish(std::move(self), std::move(clip), translate, durationMs, due);
            return;
        }
        (*alive)->FinishStop(std::move(clip), translate, durationMs);
    });
}

void AudioRecorder::FinishStop(engine::Ref<engine::AudioClip> clip, bool translate, double durationMs) {
    if (!clip.get()) {
        // The clip went (assets unloaded) while the stop waited: say so instead of converting nothing.
        ReportRecordError("the recording's clip is gone");
        return;
    }
    std::vector<std::uint8_t> wav = BuildWav(clip.get());
    UnloadClip(clip);
    nlohmann::ordered_json j;
    // Stays a double, so 1500 ms is written as 1500.0, while a cancelled stop writes 1500.
    j["duration"] = durationMs;
    j["cancel"] = false;
    Report(2, Dump(j, 2), std::nullopt);
    // The transcript arrives later through OnIFlyCallBack, so no code 4 follows from here on this
    // path.
    if (translate && useVoiceSDK && speechPlugin) {
        try {
            LuaStaticTools::AndroidSDKCall(speechPlugin, "runeAsrFile", engine::Base64Encode(wav));
        } catch (const engine::JavaException& e) {
            throw engine::JavaException(Redact(e.what()));  // the engine logs it
        }
        return;
    }
    RecordTxt.clear();
    nlohmann::ordered_json content;
    content["voiceContent"] = RecordTxt;
    Report(4, Dump(content), WaveToMP3(wav));
}

std::vector<std::uint8_t> AudioRecorder::BuildWav(const engine::AudioClip* clip) {
    if (!clip) return {};
    return engine::BuildWav16(clip->data(), clip->channels(), clip->frequency());
}

std::optional<std::vector<std::uint8_t>> AudioRecorder::WaveToMP3(const std::optional<std::vector<std::uint8_t>>& waveData,
                                                                  LAMEPreset preset) {
    if (!waveData || waveData->empty()) return std::nullopt;
    return WaveToMp3(*waveData, preset);
}

// The answer is parsed before the callback is checked, so a malformed one throws even with no
// callback set. The callback gets the full text, not a parsed part, and any audio as MP3.
void AudioRecorder::OnIFlyCallBack(const EventArg& arg) {
    const std::string* given = arg.As<std::string>();
    const std::string text = given ? *given : arg.ToString();
    SpeechAnswer answer = ReadSpeechAnswer(text);  // a malformed answer throws; the bus logs it
    if (!resultCallback) return;
    std::optional<std::vector<std::uint8_t>> data = std::move(answer.audio);
    if (data && !data->empty()) data = WaveToMP3(data);
    Report(answer.code, text, data);
}

void AudioRecorder::PlayVoice(const std::string& url) {
    if (mediaPlugin) LuaStaticTools::AndroidSDKCall(mediaPlugin, "playMP3", url);
}

void AudioRecorder::StopPlayVoice() {
    if (mediaPlugin) LuaStaticTools::AndroidSDKCall(mediaPlugin, "stopMP3", "");
}

bool AudioRecorder::IsPlayingVoice() {
    if (!mediaPlugin) return false;
    const auto answer = LuaStaticTools::AndroidSDKCall(mediaPlugin, "isPlaying", "");
    // Only the exact answer "1" counts as playing; no answer means false.
    return answer && *answer == "1";
}

// Makes alive_ again after a Shutdown, without which later stops would be discarded. subscribed_
// keeps a second call from registering twice.
void AudioRecorder::Start() {
    if (!alive_) alive_ = std::make_shared<AudioRecorder*>(this);
    if (subscribed_) return;
    EventManager::Regist(EventEnum::onIFlyCallBack, SpeechAnswerCallback(this));
    subscribed_ = true;
}

void AudioRecorder::Update() {}

// Gives -1 when there is no plugin or the call fails. A missing answer becomes an empty text and
// throws instead, as does an answer that is not wholly digits with an optional minus, such as " 1"
// or "+1".
int AudioRecorder::GetMicrophonePermission() {
    std::string answer = "-1";
    if (speechPlugin) {
        try {
            answer = LuaStaticTools::AndroidSDKCall(speechPlugin, "hasRecordAudioPermission", "").value_or("");
        } catch (const std::exception& e) {
            engine::Log::Error(kPermissionFailed + Redact(e.what()));
            answer = "-1";
        }
    }
    int value = 0;
    const char* end = answer.data() + answer.size();
    const auto [ptr, ec] = std::from_chars(answer.data(), end, value);
    if (ec != std::errc() || ptr != end || answer.empty())
        throw engine::FormatError(engine::Format("the microphone permission answer '{0}' is not an integer", Redact(answer)));
    return value;
}

// The outcome is not returned, and failures are logged instead of thrown; GetMicrophonePermission
// asks for the state.
void AudioRecorder::RequestRecordAudioPermission() {
    if (!speechPlugin) return;
    try {
        LuaStaticTools::AndroidSDKCall(speechPlugin, "requestRecordAudioPermission", "");
    } catch (const std::exception& e) {
        engine::Log::Error(kPermissionFailed + Redact(e.what()));
    }
}

}  // namespace vorne
