/*
 * Scripts the speech plug-in: Java calls arrive through the bridge handlers and answers leave as
 * native messages. A recognition call builds its answer text at once and queues it with a frame
 * delay; the frame hook later takes the due ones and sends them. All handlers and accessors share
 * one state behind one mutex, so options, calls and counters belong to the fake as a whole and not
 * to a single plug-in object. Registration must come before a plug-in object is constructed.
 */
#include "engine/android/fakes/speech_plugin.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/android/fakes/due_answers.h"
#include "engine/android/host_activity.h"
#include "engine/android/java_bridge.h"
#include "engine/base/base64.h"
#include "engine/runtime/player.h"

namespace engine::fakes {

namespace {

// The text is final when queued, so later option changes do not alter it.
struct Answer {
    std::string text;
    int framesLeft = 0;
};

struct SpeechState {
    std::mutex mutex;
    SpeechPluginOptions options;
    std::deque<Answer> answers;
    std::vector<SpeechPluginCall> calls;
    int hook = 0;
    int objects = 0;
    bool initialised = false;
    int sent = 0;
};

SpeechState& State() {
    static auto* state = new SpeechState();  // answers may still be due during exit
    return *state;
}

// Due answers are taken under the lock but sent after it is released, so this mutex is never held
// while calling into the bridge.
void OnFrame() {
    auto& s = State();
    std::vector<Answer> due;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        due = TakeDueAnswers(s.answers);
        s.sent += static_cast<int>(due.size());
    }
    for (auto& a : due) JavaBridge::SendToObject(kSpeechAnswerObject, kSpeechAnswerMethod, std::move(a.text));
}

// Runs with the state mutex held by the caller. A scripted answer function must therefore not call
// this file's accessors or QueueSpeechAnswer: the mutex is not recursive.
std::string AnswerFor(const SpeechPluginOptions& o, const std::string& base64) {
    const auto wav = Base64Decode(base64);
    if (o.answer) return o.answer(wav ? std::vector<unsigned char>(wav->begin(), wav->end()) : std::vector<unsigned char>{});
    nlohmann::ordered_json j;
    j["Code"] = o.answerCode;
    j["text"] = o.transcript;
    if (o.echoAudio) j["base64Data"] = base64;
    // Compact output in insertion order, by default {"Code":4,"text":"你好","base64Data":"..."}. The
    // replace handler substitutes invalid UTF-8, where the default one would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The caller holds the state mutex.
void Record(SpeechState& s, std::string method, std::string argument) {
    s.calls.push_back({std::move(method), std::move(argument)});
}

JavaClassHandlers Handlers() {
    JavaClassHandlers h;
    h.construct = [](JavaObject&, JavaArgs args) {
        // Checked before the state is touched, so a refused construction neither counts as an
        // object nor resets the initialised flag.
        if (!JavaArg<JavaObjectPtr>(args, 0)) throw JavaException("XunFeiAudioActivity needs the host activity");
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.objects;
        s.initialised = false;
    };
    h.methods["initSDK"] = [](JavaObject&, JavaArgs args) -> JavaValue {
        const auto config = JavaArg<std::string>(args, 0);
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Recorded ahead of the failure checks, so refused calls show up in the list too.
        Record(s, "initSDK", {});
        if (s.options.failInit) throw JavaException("initSDK: the speech service refused the configuration");
        // A configuration that is not the expected JSON object fails as the SDK would.
        const auto parsed = nlohmann::json::parse(config, nullptr, false);
        // With exceptions off, malformed text parses to a discarded value, which is not an object,
        // so it is refused here just like [] or {}. Only the presence of the key counts, not its
        // value.
        if (!parsed.is_object() || !parsed.contains("APPID")) throw JavaException("initSDK: the configuration is not valid");
        s.initialised = true;
        return std::monostate{};
    };
    h.methods["runeAsrFile"] = [](JavaObject&, JavaArgs args) -> JavaValue {
        const auto base64 = JavaArg<std::string>(args, 0);
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        Record(s, "runeAsrFile", base64);
        if (s.options.failRecognise) throw JavaException("runeAsrFile: the speech service is not reachable");
        // A negative latency counts as 0. If the scripted answer function throws, nothing is
        // queued, though the call stays recorded.
        s.answers.push_back({AnswerFor(s.options, base64), std::max(0, s.options.answerLatencyFrames)});
        return std::monostate{};
    };
    h.methods["hasRecordAudioPermission"] = [](JavaObject&, JavaArgs args) -> JavaValue {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        Record(s, "hasRecordAudioPermission", JavaArg<std::string>(args, 0));
        if (s.options.failPermissionQuery) throw JavaException("SecurityException: the permission state is unknown");
        return s.options.permissionAnswer;
    };
    h.methods["requestRecordAudioPermission"] = [](JavaObject&, JavaArgs args) -> JavaValue {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        Record(s, "requestRecordAudioPermission", JavaArg<std::string>(args, 0));
        if (s.options.failPermissionRequest) throw JavaException("SecurityException: the request was refused");
        return std::monostate{};
    };
    return h;
}

}  // namespace

void RegisterSpeechPluginFake(SpeechPluginOptions options) {
    // Drops an earlier registration first, so that two frame hooks never run side by side and the
    // counters start from zero.
    UnregisterSpeechPluginFake();
    auto& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.options = std::move(options);
    }
    JavaBridge::RegisterClass(HostJavaClassName(kSpeechPluginClass), Handlers());
    const int hook = Player::AddPhaseHook(Phase::Animation, OnFrame);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hook = hook;
}

void UnregisterSpeechPluginFake() {
    auto& s = State();
    int hook = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Zero stands for "no hook", which makes a repeated call harmless.
        hook = std::exchange(s.hook, 0);
        s.answers.clear();
        s.calls.clear();
        s.objects = 0;
        s.initialised = false;
        s.sent = 0;
        s.options = {};
    }
    // Called outside the lock because OnFrame, the hook itself, takes the same mutex.
    if (hook) Player::RemovePhaseHook(hook);
    JavaBridge::UnregisterClass(HostJavaClassName(kSpeechPluginClass));
}

void SetSpeechPluginOptions(SpeechPluginOptions options) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.options = std::move(options);
}

// Needs no plug-in object or recognition call and adds nothing to the recorded calls, but the
// answer does count as sent.
void QueueSpeechAnswer(std::string text, int afterFrames) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.answers.push_back({std::move(text), std::max(0, afterFrames)});
}

std::vector<SpeechPluginCall> SpeechPluginCalls() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

void ClearSpeechPluginCalls() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

int SpeechPluginObjectsMade() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.objects;
}

bool SpeechPluginInitialised() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.initialised;
}

int SpeechAnswersSent() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.sent;
}

}  // namespace engine::fakes
