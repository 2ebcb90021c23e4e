#pragma once
// The frame driver. One frame, in this fixed order:
//   1. time advances (scaled, unscaled, frame count); input takes this frame's events;
//   2. zero or more fixed steps of Time::fixedStepTime(): FixedUpdate, then the Physics hooks;
//   3. Start of components enabled since the last frame;
//   4. Update of enabled components, in creation order;
//   5. routines waiting for the next frame, for time or for an operation; then the main-thread queue;
//   6. the Animation hooks (animators, timelines, tweens, skeletons);
//   7. LateUpdate;
//   8. the UILayout hooks, then the UIGraphic hooks (mesh rebuild with modifiers);
//   9. the Render hooks (cameras and pipeline passes are recorded);
//  10. routines waiting for the end of the frame, then deferred destruction (and a pending scene load).
// An exception escaping any hook is logged through Log::Exception and the frame goes on with the
// next component or hook. Main thread only, except Application::Quit().
//
// The Player owns the world's lifetime: when it ends, every scene object is destroyed (OnDeactivated,
// OnDestroy), routines and queued main-thread work are dropped and time starts over.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/input/input_source.h"

namespace engine {

class LiveComponent;

// Shutdown hooks run when a player ends, after its scene objects are destroyed: facilities that
// keep state outside the scene (running tweens) drop it there.
enum class Phase { Physics, Animation, UILayout, UIGraphic, Render, Shutdown };

class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The live player, or null.
    static Player* current();

    // One frame with this delta in seconds (scaled by Time::scale()). Negative or
    // non-finite deltas count as 0. Frames after quit do nothing.
    void Step(float deltaTime);
    // Paces real time at Application::targetFrameRate() (30 when unset or <= 0) until quit or
    // until maxFrames frames ran (< 0: no limit). Returns the frames run.
    int Run(int maxFrames = -1);

    // Application notices, delivered at once to every enabled component on an active object.
    void Pause(bool paused);
    void Focus(bool focused);
    // Delivers OnApplicationQuit once, saves the preferences and stops the player; later frames do
    // nothing. Application::Quit() requests it for the end of the current frame.
    void Quit();
    bool hasQuit() const noexcept { return quit_; }
    bool inFrame() const noexcept { return in_frame_; }

    // The input source asked in phase 1 (owned by the player); null means no input.
    InputSource* SetInputSource(std::unique_ptr<InputSource> source);
    InputSource* inputSource() const noexcept { return input_.get(); }

    // Facilities register what runs in their phase; hooks of a phase run in registration order.
    // Physics hooks run once per fixed step. Returns a token for RemovePhaseHook.
    static int AddPhaseHook(Phase phase, std::function<void()> hook);
    static void RemovePhaseHook(int token);

private:
    void RunFixedSteps();
    static void CallEach(void (LiveComponent::*hook)());

    std::unique_ptr<InputSource> input_;
    std::vector<InputEvent> events_;
    double fixed_accumulator_ = 0.0;
    double fixed_time_ = 0.0;
    bool quit_ = false;
    bool in_frame_ = false;
};

// Removes its phase hook when it goes out of scope.
class ScopedPhaseHook {
public:
    ScopedPhaseHook() = default;
    ScopedPhaseHook(Phase phase, std::function<void()> hook) : token_(Player::AddPhaseHook(phase, std::move(hook))) {}
    ~ScopedPhaseHook() { Reset(); }
    ScopedPhaseHook(ScopedPhaseHook&& o) noexcept : token_(o.token_) { o.token_ = 0; }
    ScopedPhaseHook& operator=(ScopedPhaseHook&& o) noexcept {
        if (this != &o) {
            Reset();
            token_ = o.token_;
            o.token_ = 0;
        }
        return *this;
    }
    void Reset() {
        if (token_) Player::RemovePhaseHook(token_);
        token_ = 0;
    }

private:
    int token_ = 0;
};

}  // namespace engine
