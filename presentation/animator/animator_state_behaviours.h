#pragma once
// The state behaviours the content's animator controllers attach to states. The first three
// report to AnimatorLuaManager::Instance() with the animator's engine instance id and the
// state's short-name hash; FixedIdelState keeps the idle animations of layers 1 and 2 in phase
// through the float parameters "multiSpeed1" and "multiSpeed2" (the content multiplies the two
// layers' idle speeds by them). One instance serves every animator playing the controller, so
// none keeps per-animator data. A callback that raises makes that update's behaviour fail (the
// animator logs it and goes on).
#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"

namespace vorne {

// Entering the state: AnimatorLuaManager::EnterState.
class AnimateEnter : public engine::StateBehaviour {
public:
    void OnStateEntered(engine::Animator& animator, const engine::StatePlayback& state) override;
};

// Leaving the state: AnimatorLuaManager::ExistState.
class AnimateExist : public engine::StateBehaviour {
public:
    void OnStateExited(engine::Animator& animator, const engine::StatePlayback& state) override;
};

// Every update once the clip has played through (normalised time 1 or more), and on leaving
// the state however far it got: AnimatorLuaManager::UpdateState.
class AttackFinish : public engine::StateBehaviour {
public:
    void OnStateUpdated(engine::Animator& animator, const engine::StatePlayback& state) override;
    void OnStateExited(engine::Animator& animator, const engine::StatePlayback& state) override;
};

// Every update of the state (entering does nothing): while layers 1 and 2 both play a state
// named "Idle", the layer that is ahead waits (its multiplier 0) until the other catches up;
// once in phase, the instance on layer 2 lets both run again. Animators with fewer than three
// layers, or without both parameters, are left alone.
class FixedIdelState : public engine::StateBehaviour {
public:
    static constexpr const char* kIdle = "Idle";
    static constexpr const char* kSpeed1 = "multiSpeed1";
    static constexpr const char* kSpeed2 = "multiSpeed2";
    static constexpr float kInPhase = 0.0001f;

    void OnStateUpdated(engine::Animator& animator, const engine::StatePlayback& state) override;
};

}  // namespace vorne
