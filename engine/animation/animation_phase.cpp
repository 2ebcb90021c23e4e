#include "engine/animation/animation_phase.h"

#include "engine/animation/animator.h"
#include "engine/animation/timeline_player.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine::detail {

void EnsureAnimationHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Hooks outlive players, so one registration serves every player of the process.
    Player::AddPhaseHook(Phase::Animation, [] {
        StepAnimators(Time::frameTime(), Time::unscaledFrameTime());
        StepTimelinePlayers(Time::frameTime(), Time::unscaledFrameTime());
    });
}

}  // namespace engine::detail
