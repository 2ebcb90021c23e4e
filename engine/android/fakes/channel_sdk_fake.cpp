/*
 * Stands in for a channel SDK that sends messages to a listener object without being called. The
 * state sits in one SdkState behind a mutex, and a hook on the Animation phase runs OnFrame, which
 * handles the initialisation answer first and then the queued answers that are due. Registering
 * empties the queue, so answers must be queued after it.
 */
#include "engine/android/fakes/channel_sdk_fake.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include "engine/android/fakes/due_answers.h"
#include "engine/android/java_bridge.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/player.h"

namespace engine::fakes {

namespace {

using Answer = DueAnswer;

struct SdkState {
    std::mutex mutex;
    ChannelSdkOptions options;
    std::deque<Answer> answers;
    int hook = 0;
    bool initSent = false;
    int initCountdown = -1;  // -1: the listener has not appeared yet
    int sent = 0;
};

SdkState& State() {
    // Allocated once and never deleted, so the state stays usable during static destruction.
    static auto* state = new SdkState();
    return *state;
}

// The caller holds the mutex, which guards the counter.
void Send(SdkState& s, const std::string& method, const std::string& text) {
    ++s.sent;
    JavaBridge::SendToObject(kChannelListenerObject, method, text);
}

void OnFrame() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.options.answerInit && !s.initSent) {
        // The countdown starts in the frame that first finds the listener, and that same frame
        // already counts. With a latency of 1 it goes from 1 to 0 here and the answer leaves in
        // the next frame; with 0 it leaves at once.
        if (s.initCountdown < 0 && SceneObject::Find(kChannelListenerObject)) {
            s.initCountdown = std::max(0, s.options.initLatencyFrames);
        }
        if (s.initCountdown == 0) {
            s.initSent = true;
            Send(s, "InitCallback", s.options.initAnswer);
        } else if (s.initCountdown > 0) {
            --s.initCountdown;
        }
    }
    for (const Answer& a : TakeDueAnswers(s.answers)) Send(s, a.method, a.text);
}

}  // namespace

void RegisterChannelSdkFake(ChannelSdkOptions options) {
    // Must come before the lock below, because unregistering takes the same mutex, which is not
    // recursive.
    UnregisterChannelSdkFake();
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.options = std::move(options);
    s.hook = Player::AddPhaseHook(Phase::Animation, OnFrame);
}

void UnregisterChannelSdkFake() {
    auto& s = State();
    int hook = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Taking the id out under the lock lets the hook be removed after the mutex is released,
        // and makes a second call do nothing with hooks.
        hook = std::exchange(s.hook, 0);
        s.answers.clear();
        s.initSent = false;
        s.initCountdown = -1;
        s.sent = 0;
        s.options = {};
    }
    if (hook) Player::RemovePhaseHook(hook);
}

bool ChannelSdkFakeRegistered() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.hook != 0;
}

void QueueChannelSdkAnswer(std::string method, std::string text, int afterFrames) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.answers.push_back({std::move(method), std::move(text), std::max(0, afterFrames)});
}

int ChannelSdkAnswersSent() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.sent;
}

}  // namespace engine::fakes
