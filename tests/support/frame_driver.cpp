/*
 * Steps an engine player by hand on the calling thread, either a set number of frames or until a
 * condition holds.
 */
#include "tests/support/frame_driver.h"

#include <chrono>
#include <thread>

#include "engine/runtime/main_thread.h"

namespace vorne_test {

bool StepUntil(engine::Player& player, const std::function<bool()>& done, int maxFrames, float dt) {
    // The condition is asked before the limit, so it gets a last look after the final frame, and
    // with maxFrames 0 it is still asked once.
    for (int frames = 0; !done(); ++frames) {
        if (frames >= maxFrames) return false;
        if (frames > 0) std::this_thread::sleep_for(std::chrono::microseconds(250));
        player.Step(dt);
    }
    return true;
}

FrameDriver::FrameDriver() : player_(std::make_unique<engine::Player>()) {
    engine::MainThread::BindCurrentThread();
    auto source = std::make_unique<engine::ScriptedInputSource>();
    // The pointer is taken before the move. The player then owns the source.
    input_ = source.get();
    player_->SetInputSource(std::move(source));
}

FrameDriver::~FrameDriver() = default;

void FrameDriver::Step(float dt) { player_->Step(Pick(dt)); }

void FrameDriver::Steps(int frames, float dt) {
    for (int i = 0; i < frames; ++i) player_->Step(Pick(dt));
}

bool FrameDriver::StepUntil(const std::function<bool()>& done, int maxFrames) {
    return vorne_test::StepUntil(*player_, done, maxFrames, frame_seconds_);
}

}  // namespace vorne_test
