#pragma once
// A live engine Player stepped by hand, with a scripted input source the test fills before each
// frame. The world is torn down when the driver goes (every object destroyed, time reset).
#include <memory>

#include "engine/input/input_source.h"
#include "engine/runtime/player.h"

namespace vorne_test {

class FrameDriver {
public:
    FrameDriver();
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    engine::Player& player() { return *player_; }
    engine::ScriptedInputSource& input() { return *input_; }
    // One frame of `dt` seconds (scaled by the time scale).
    void Step(float dt = 1.0f / 30.0f);
    void Steps(int frames, float dt = 1.0f / 30.0f);

private:
    std::unique_ptr<engine::Player> player_;
    engine::ScriptedInputSource* input_ = nullptr;
};

}  // namespace vorne_test
