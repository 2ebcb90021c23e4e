/*
 * Imitates a photo and camera plug-in whose requests answer later with native messages, while its
 * permission queries answer at once. A request goes through Answering, which logs it and queues an
 * answer; OnFrame, hooked to the Animation phase, sends the answers that are due. Enter is the
 * common entry of the methods, where a failure chosen in the options is thrown. All of it shares
 * one PluginState behind a mutex. SetCanShowCrop belongs to the host activity, so it is added
 * there and not to the plug-in class.
 */
#include "engine/android/fakes/photo_plugin.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include "engine/android/fakes/due_answers.h"
#include "engine/android/fakes/host_activity_fake.h"
#include "engine/android/host_activity.h"
#include "engine/runtime/player.h"

namespace engine::fakes {

namespace {

using Answer = DueAnswer;

struct PluginState {
    std::mutex mutex;
    PhotoPluginOptions options;
    std::deque<Answer> answers;
    std::vector<PhotoPluginCall> calls;
    bool showsCrop = false;
    int hook = 0;
    int sent = 0;
};

PluginState& State() {
    static auto* state = new PluginState();  // answers may be asked for during exit
    return *state;
}

// Records the call; throws when the options say this call fails.
void Enter(PluginState& s, const std::string& method, JavaArgs args) {
    // Logged before the failure check, so a failing call still appears in the record. The caller
    // must hold the mutex.
    s.calls.push_back({method, std::vector<JavaValue>(args.begin(), args.end())});
    if (s.options.failing.count(method))
        throw JavaException("java.lang.IllegalStateException: " + method + " failed on this device");
}

// Answers are collected under the lock but sent after it is released, so a receiver may call the
// plug-in again from its callback without blocking on the same mutex.
void OnFrame() {
    auto& s = State();
    std::vector<Answer> due;
    std::string object;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The receiver is read at sending time, so changed options redirect answers that are
        // already waiting.
        object = s.options.answerObject;
        due = TakeDueAnswers(s.answers);
        // The count rises before the messages go out, so a receiver that asks for it already sees
        // this frame's whole batch.
        s.sent += static_cast<int>(due.size());
    }
    for (auto& a : due) JavaBridge::SendToObject(object, std::move(a.method), std::move(a.text));
}

// A void call that answers later with a native message.
JavaValue Answering(const std::string& method, JavaArgs args, std::string PhotoPluginOptions::*text,
                    const char* answer) {
    // The text is copied from the options now, so a later change of options does not alter this
    // answer. If Enter throws, nothing is queued. A latency of 2 goes 2, 1, 0 over two frames and
    // is sent in the third; negative values count as 0.
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Enter(s, method, args);
    s.answers.push_back({answer, s.options.*text, std::max(0, s.options.answerLatencyFrames)});
    return {};
}

// Answers at once from the chosen option field and queues nothing. The cast gives the JavaValue a
// 32-bit integer.
JavaValue Query(const std::string& method, JavaArgs args, int PhotoPluginOptions::*value) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Enter(s, method, args);
    return static_cast<std::int32_t>(s.options.*value);
}

}  // namespace

void RegisterPhotoPluginFake(PhotoPluginOptions options) {
    // Clears the options, the queue and an earlier hook, so registering twice does not leave two
    // hooks running OnFrame.
    UnregisterPhotoPluginFake();
    auto& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.options = std::move(options);
        s.hook = Player::AddPhaseHook(Phase::Animation, OnFrame);
    }
    JavaClassHandlers plugin;
    plugin.construct = [](JavaObject&, JavaArgs args) {
        auto& st = State();
        std::lock_guard<std::mutex> lock(st.mutex);
        // Constructions are logged under "<init>", including those that throw just below.
        st.calls.push_back({"<init>", std::vector<JavaValue>(args.begin(), args.end())});
        if (st.options.failConstruction) throw JavaException("java.lang.RuntimeException: the photo plug-in did not start");
        if (JavaArg<JavaObjectPtr>(args, 0) == nullptr) throw JavaException("java.lang.NullPointerException: activity");
    };
    plugin.methods["OpenPhoto"] = [](JavaObject&, JavaArgs a) {
        // Both ways of picking a picture answer through the same callback and differ only in which
        // option supplies the text.
        return Answering("OpenPhoto", a, &PhotoPluginOptions::selectionText, "IPhotoSelectCallBack");
    };
    plugin.methods["OpenCamera"] = [](JavaObject&, JavaArgs a) {
        return Answering("OpenCamera", a, &PhotoPluginOptions::cameraText, "IPhotoSelectCallBack");
    };
    plugin.methods["RequestPhotoPermission"] = [](JavaObject&, JavaArgs a) {
        // The two permission requests share both the option text and the callback, so their
        // answers look alike to the receiver.
        return Answering("RequestPhotoPermission", a, &PhotoPluginOptions::permissionText, "IPermissionCallBack");
    };
    plugin.methods["RequestCameraPermission"] = [](JavaObject&, JavaArgs a) {
        return Answering("RequestCameraPermission", a, &PhotoPluginOptions::permissionText, "IPermissionCallBack");
    };
    plugin.methods["GetPhotoPermission"] = [](JavaObject&, JavaArgs a) {
        return Query("GetPhotoPermission", a, &PhotoPluginOptions::photoPermission);
    };
    plugin.methods["GetCameraPermission"] = [](JavaObject&, JavaArgs a) {
        return Query("GetCameraPermission", a, &PhotoPluginOptions::cameraPermission);
    };
    JavaBridge::RegisterClass(HostJavaClassName(kPhotoPluginSimpleName), std::move(plugin));
    // Called with this file's mutex released. The activity logs the call in its own record before
    // running the handler, so the call appears there and in PhotoPluginCalls.
    SetHostActivityMethod("SetCanShowCrop", [](JavaObject&, JavaArgs args) -> JavaValue {
        auto& st = State();
        std::lock_guard<std::mutex> lock(st.mutex);
        // A failure chosen for this method throws here, before the flag changes.
        Enter(st, "SetCanShowCrop", args);
        st.showsCrop = JavaArg<bool>(args, 0);
        return {};
    });
}

void UnregisterPhotoPluginFake() {
    auto& s = State();
    int hook = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Swapping in 0 makes a repeated call skip the hook removal, which happens below without
        // the mutex held.
        hook = std::exchange(s.hook, 0);
        s.answers.clear();
        s.calls.clear();
        s.showsCrop = false;
        s.sent = 0;
        s.options = {};
    }
    if (hook) Player::RemovePhaseHook(hook);
    JavaBridge::UnregisterClass(HostJavaClassName(kPhotoPluginSimpleName));
}

// Replaces the options as a whole but keeps the waiting answers, the call record and the crop
// flag, so a test can change behaviour midway.
void SetPhotoPluginOptions(PhotoPluginOptions options) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.options = std::move(options);
}

std::vector<PhotoPluginCall> PhotoPluginCalls() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

bool PhotoPluginShowsCrop() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.showsCrop;
}

int PhotoPluginAnswersSent() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.sent;
}

}  // namespace engine::fakes
