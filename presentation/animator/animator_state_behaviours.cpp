/*
 * Passes state callbacks on to the script relay and, separately, brings two idle layers into step
 * by holding one of them still. The phase correction keeps its progress in the animator's own
 * float parameters, so each update can decide afresh from the two playback times.
 */
#include "presentation/animator/animator_state_behaviours.h"

#include <cmath>

#include "presentation/animator/animator_lua_manager.h"

namespace vorne {

void AnimateEnter::OnStateEntered(engine::Animator& animator, const engine::StatePlayback& state) {
    AnimatorLuaManager::Instance()->EnterState(animator.instanceId(), state.shortNameHash);
}

void AnimateExist::OnStateExited(engine::Animator& animator, const engine::StatePlayback& state) {
    AnimatorLuaManager::Instance()->ExistState(animator.instanceId(), state.shortNameHash);
}

void AttackFinish::OnStateUpdated(engine::Animator& animator, const engine::StatePlayback& state) {
    // This can fire on many updates in a row and once more on exit, so the script callback has to
    // tolerate repeats for one attack.
    if (state.normalizedTime >= 1.0f) AnimatorLuaManager::Instance()->UpdateState(animator.instanceId(), state.shortNameHash);
}

void AttackFinish::OnStateExited(engine::Animator& animator, const engine::StatePlayback& state) {
    AnimatorLuaManager::Instance()->UpdateState(animator.instanceId(), state.shortNameHash);
}

void FixedIdelState::OnStateUpdated(engine::Animator& animator, const engine::StatePlayback& state) {
    // Both idle layers must exist and both must be playing their idle state; the state that
    // carries this behaviour is one of them, but which one does not matter for the test.
    if (animator.layerCount() < 3) return;
    if (!animator.HasParameter(kSpeed1) || !animator.HasParameter(kSpeed2)) return;
    engine::StatePlayback first = animator.currentState(1);
    engine::StatePlayback second = animator.currentState(2);
    if (!first.IsName(kIdle) || !second.IsName(kIdle)) return;

    float t1 = first.normalizedTime, t2 = second.normalizedTime;
    if (std::fabs(t1 - t2) <= kInPhase) {
        // Both layers may carry this behaviour, so only the layer 2 instance releases the hold.
        // The test for a zero multiplier avoids rewriting the parameters on every update that is
        // already in phase.
        if (state.layer == 2 && (animator.GetFloat(kSpeed1) == 0.0f || animator.GetFloat(kSpeed2) == 0.0f)) {
            animator.SetFloat(kSpeed1, 1.0f);
            animator.SetFloat(kSpeed2, 1.0f);
        }
        return;
    }
    // With t1 = 0.50 and t2 = 0.30, layer 1 gets multiplier 0 and layer 2 gets 1, until the gap is
    // at most 0.0001.
    if (t1 > t2) {
        animator.SetFloat(kSpeed1, 0.0f);
        animator.SetFloat(kSpeed2, 1.0f);
    } else {
        animator.SetFloat(kSpeed1, 1.0f);
        animator.SetFloat(kSpeed2, 0.0f);
    }
}

}  // namespace vorne
