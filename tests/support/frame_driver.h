#pragma once
// A live engine Player stepped by hand, with a scripted input source the test fills before each
// frame. The world is torn down when the driver goes (every object destroyed, time reset).
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/input/input_source.h"
#include "engine/runtime/player.h"

namespace vorne_test {

inline constexpr float kFrameSeconds = 1.0f / 30.0f;
// How many frames StepUntil runs before it gives up. It pauses briefly between frames, so this is
// also at least 20 s of wall time for work on other threads (servers, transfers) to finish.
inline constexpr int kStepUntilFrames = 80000;

// Steps frames of `dt` seconds until `done` holds (asked before every frame) or `maxFrames` frames
// ran; returns whether it held. Between frames the thread pauses briefly so that threads the test
// waits for get their turn; nothing else is timed.
bool StepUntil(engine::Player& player, const std::function<bool()>& done, int maxFrames = kStepUntilFrames,
               float dt = kFrameSeconds);

class FrameDriver {
public:
    FrameDriver();
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    engine::Player& player() { return *player_; }
    engine::ScriptedInputSource& input() { return *input_; }
    // The frame time Step, Steps and StepUntil use unless told otherwise.
    void set_frameSeconds(float dt) { frame_seconds_ = dt; }
    float frameSeconds() const { return frame_seconds_; }

    // One frame of `dt` seconds (scaled by the time scale); dt < 0 means frameSeconds().
    void Step(float dt = -1.0f);
    void Steps(int frames, float dt = -1.0f);
    bool StepUntil(const std::function<bool()>& done, int maxFrames = kStepUntilFrames);

private:
    float Pick(float dt) const { return dt < 0.0f ? frame_seconds_ : dt; }

    std::unique_ptr<engine::Player> player_;
    engine::ScriptedInputSource* input_ = nullptr;
    float frame_seconds_ = kFrameSeconds;
};

}  // namespace vorne_test

namespace vorne_test {

// Base of fixtures whose tests step a live player: Frame and StepUntil on its driver.
class SteppedTest : public ::testing::Test {
protected:
    void Frame(int n = 1) { frames.Steps(n); }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = kStepUntilFrames) {
        return frames.StepUntil(done, maxFrames);
    }
    // One finger: each call queues its event for the next frame and runs that frame.
    void Begin(float x, float y, int finger = 0) {
        frames.input().TouchBegan(finger, x, y);
        Frame();
    }
    void Move(float x, float y, int finger = 0) {
        frames.input().TouchMoved(finger, x, y);
        Frame();
    }
    void End(float x, float y, int finger = 0) {
        frames.input().TouchEnded(finger, x, y);
        Frame();
    }

    FrameDriver frames;
};

}  // namespace vorne_test
