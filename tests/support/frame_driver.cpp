#include "tests/support/frame_driver.h"

#include "engine/runtime/main_thread.h"

namespace vorne_test {

FrameDriver::FrameDriver() : player_(std::make_unique<engine::Player>()) {
    engine::MainThread::BindCurrentThread();
    auto source = std::make_unique<engine::ScriptedInputSource>();
    input_ = source.get();
    player_->SetInputSource(std::move(source));
}

FrameDriver::~FrameDriver() = default;

void FrameDriver::Step(float dt) { player_->Step(dt); }

void FrameDriver::Steps(int frames, float dt) {
    for (int i = 0; i < frames; ++i) player_->Step(dt);
}

}  // namespace vorne_test
