// Animator state behaviours reporting to AnimatorLuaManager and the scripts' callbacks, and the
// idle-phase keeper of two layers.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/state_hash.h"
#include "engine/base/log.h"
#include "presentation/animator/animator_lua_manager.h"
#include "presentation/animator/animator_state_behaviours.h"
#include "tests/animator/animator_fixture.h"
#include "tests/support/lua_cases.h"

namespace {

using vorne::AnimatorLuaManager;

// Builds the text expected from a recorder called with an animator's instance id and a state's
// hash, in the form "name:id,hash".
std::string Report(const std::string& name, const engine::Animator* a, const char* state) {
    return name + ":" + std::to_string(a->instanceId()) + "," + std::to_string(engine::StateHash(state));
}

// Fixture for behaviours that report through the shared AnimatorLuaManager. Tests set callbacks on
// the manager, move the animator between states and compare the recorded calls in order.
class StateCallbacksTest : public vorne_test::AnimatorFixture {
protected:
    // Idle (default) and Attack, each carrying the given behaviours.
    engine::Animator* Fighter(bool loopingAttack = false) {
        // The list order gives the state indices used below: 0 is Idle and 1 is Attack. Both clips
        // last one second, so step times can be read as normalized time.
        engine::StateController* c = Controller({{"Idle", Clip("idle", 1, true)}, {"Attack", Clip("attack", 1, loopingAttack)}});
        for (int s = 0; s < 2; ++s) {
            c->AddBehaviour(0, s, std::make_shared<vorne::AnimateEnter>());
            c->AddBehaviour(0, s, std::make_shared<vorne::AnimateExist>());
        }
        // Only Attack carries this behaviour, so time spent in Idle adds no "update" call. It is
        // added after the enter and exit behaviours, which matters for the failing callback test.
        c->AddBehaviour(0, 1, std::make_shared<vorne::AttackFinish>());
        engine::Animator* a = Unit(c);
        // Runs before a test sets its callbacks, so nothing from starting up in Idle is recorded.
        a->Step(0);
        return a;
    }
    // As a member of the derived class this reference is dropped before the base destructor's body
    // calls Release. That call in turn comes before the script environment in the base is
    // destroyed.
    std::shared_ptr<AnimatorLuaManager> manager = AnimatorLuaManager::Instance();
};

// At 0.4 and 0.8 the clip is not through and nothing is reported. The steps to 1.2 and 1.6 report
// once each and leaving adds a third call. In the second half Attack is left at 0.2, so leaving
// gives the only call.
TEST_F(StateCallbacksTest, AttackFinishReportsEveryUpdateAtTheEndAndOnLeaving) {
    engine::Animator* a = Fighter();
    manager->UpdateFightState = scripts.Recorder("update");
    a->Play("Attack");
    a->Step(0.4f);  // entered
    a->Step(0.4f);  // 0.8: not through yet
    EXPECT_TRUE(scripts.Calls().empty());
    a->Step(0.4f);  // through (held at 1)
    a->Step(0.4f);
    a->Play("Idle");
    a->Step(0.1f);  // left
    std::string r = Report("update", a, "Attack");
    EXPECT_EQ(scripts.Calls(), (std::vector<std::string>{r, r, r}));

    scripts.Clear();
    a->Play("Attack");
    a->Step(0.2f);
    a->Play("Idle");
    a->Step(0.1f);
    EXPECT_EQ(scripts.Calls(), (std::vector<std::string>{r})) << "leaving reports even before the end";
}

// Normalized time runs 0.6, 1.2, 1.8, 2.4. Every update from 1 on reports, not one per loop, which
// makes three calls; the state is never left, so none comes from leaving.
TEST_F(StateCallbacksTest, ALoopingAttackReportsEveryUpdateAfterTheFirstLoop) {
    engine::Animator* a = Fighter(/*loopingAttack=*/true);
    manager->UpdateFightState = scripts.Recorder("update");
    a->Play("Attack");
    a->Step(0.6f);
    a->Step(0.6f);  // 1.2
    a->Step(0.6f);  // 1.8
    a->Step(0.6f);  // 2.4
    EXPECT_EQ(scripts.Calls().size(), 3u);
}

TEST_F(StateCallbacksTest, EnterAndExitReachTheRegisteredCallbacks) {
    engine::Animator* a = Fighter();
    scripts.env().RunChunk("owner = { name = 'fsm' }", "owner");
    // The owner table is handed to the function as its first argument, which is how "fsm" gets
    // into the recorded text.
    manager->RegisterEnter(scripts.env().Global().Get<script::Table>("owner"),
                           scripts.Function("function(self, id, hash) calls[#calls + 1] = self.name .. ':' .. id .. ',' .. hash end"));
    manager->StateExist = scripts.Recorder("exit");
    manager->StateEnter = scripts.Recorder("never");
    a->Play("Attack");
    a->Step(0.1f);
    // The exit of the old state comes before the enter of the new one. The recorder put in
    // StateEnter stays silent, since entering goes to the pair given to RegisterEnter.
    EXPECT_EQ(scripts.Calls(), (std::vector<std::string>{Report("exit", a, "Idle"), Report("fsm", a, "Attack")}));

    // Unset callbacks are skipped.
    scripts.Clear();
    manager->StateExist = script::Function();
    // A null table with a null function unregisters the pair. UpdateFightState is not set in this
    // test either, so leaving Attack records nothing.
    manager->RegisterEnter(script::Table(), script::Function());
    a->Play("Idle");
    a->Step(0.1f);
    EXPECT_TRUE(scripts.Calls().empty());
}

// The exit callback fails on both state changes. On the second one Attack's exit behaviour fails
// before AttackFinish gets its turn, and the "update" call must still arrive.
TEST_F(StateCallbacksTest, AFailingCallbackFailsOnlyThatUpdate) {
    engine::Animator* a = Fighter();
    manager->StateExist = scripts.Function("function() error('exit broke') end");
    manager->UpdateFightState = scripts.Recorder("update");
    engine::LogCapture log;
    a->Play("Attack");
    a->Step(0.1f);
    EXPECT_TRUE(log.Contains("exit broke"));
    a->Play("Idle");
    a->Step(0.1f);
    EXPECT_EQ(scripts.Calls(), (std::vector<std::string>{Report("update", a, "Attack")}))
        << "the next behaviour of the same state still reported";
}

// Patches UpdateState from Lua, calls it, removes the patch with nil and calls it again. The
// animator is not stepped meanwhile, so "seen" holds just the two direct calls.
TEST_F(StateCallbacksTest, ScriptsReachTheManagerByReflectionAndPatchIt) {
    engine::Animator* a = Fighter();
    scripts.env().Global().Set("unit", a);
    vorne_test::ExpectLuaCases(scripts.env(), R"(
        local M = Native.AnimatorLuaManager
        seen = {}
        M.Instance.UpdateFightState = function(id, hash) seen[#seen + 1] = 'built-in' end
        Native.hotpatch(M, "UpdateState", function(self, id, hash) seen[#seen + 1] = 'patched ' .. tostring(id == unit.instanceId) end)
        M.Instance:UpdateState(unit.instanceId, 5)
        Native.hotpatch(M, "UpdateState", nil)
        M.Instance:UpdateState(1, 5)
        info = Native.reflect(M, "type")
    )",
                                {{"the patch ran first", "seen[1] == 'patched true'", "seen[1]"},
                                 {"the built-in body runs once unpatched", "seen[2] == 'built-in' and #seen == 2"},
                                 {"reflection only", "info.reflectionOnly == true"}});
}

// ---- the idle-phase keeper

class FixedIdleTest : public vorne_test::AnimatorFixture {
protected:
    // Base, Upper and Lower layers; the two upper ones play looping idles whose speeds their
    // multipliers scale, each carrying the keeper when asked.
    engine::Animator* TwoIdles(bool keep, int layers = 3, const char* upperState = "Idle") {
        // Layer 0 is only a base; the keeper compares layers 1 and 2. Each of those has its idle
        // at state index 0 and Wave at index 1.
        engine::StateController* c = engine::StateController::Create("Idler");
        c->AddLayer("Base");
        c->AddState(0, "Stand", Clip("stand", 1, true));
        c->AddFloat("multiSpeed1", 1);
        c->AddFloat("multiSpeed2", 1);
        const char* names[] = {"Upper", "Lower"};
        // The count includes Base, so 2 builds Upper alone. It must not exceed 3, because there
        // are only two names for the layers above Base.
        for (int l = 1; l < layers; ++l) {
            c->AddLayer(names[l - 1]);
            c->AddState(l, l == 1 ? upperState : "Idle", Clip("idle", 1, true));
            c->AddState(l, "Wave", Clip("wave", 1, true));
            // Only the idle state is scaled by the multiplier, so a multiplier of 0 freezes that
            // idle in place.
            c->SetSpeedParameter(l, 0, l == 1 ? "multiSpeed1" : "multiSpeed2");
            // Both layers share the one keeper object, which tests can also call directly.
            if (keep) c->AddBehaviour(l, 0, keeper);
        }
        engine::Animator* a = Unit(c);
        a->Step(0);
        return a;
    }
    std::shared_ptr<vorne::FixedIdelState> keeper = std::make_shared<vorne::FixedIdelState>();
};

// Layer 1 starts 0.2 ahead. After the first 0.05 step it is held at 2.35 while layer 2 is at 2.15.
// Three more steps bring layer 2 to 2.30, still behind, and the next one to 2.35, where both run
// again.
TEST_F(FixedIdleTest, TheLayerAheadWaitsUntilTheOtherCatchesUp) {
    engine::Animator* a = TwoIdles(true);
    a->Play("Idle", 1, 2.3f);
    a->Play("Idle", 2, 2.1f);
    a->Step(0);
    a->Step(0.05f);
    EXPECT_FLOAT_EQ(a->GetFloat("multiSpeed1"), 0.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("multiSpeed2"), 1.0f);
    float held = a->currentState(1).normalizedTime;
    for (int i = 0; i < 3; ++i) a->Step(0.05f);
    EXPECT_FLOAT_EQ(a->currentState(1).normalizedTime, held) << "layer 1 waits";
    EXPECT_LT(a->currentState(2).normalizedTime, held);
    a->Step(0.05f);  // layer 2 arrives
    EXPECT_FLOAT_EQ(a->GetFloat("multiSpeed1"), 1.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("multiSpeed2"), 1.0f);
    a->Step(0.25f);
    EXPECT_NEAR(a->currentState(1).normalizedTime, a->currentState(2).normalizedTime, 1e-4);
}

// Calls the keeper once per row on an animator that does not carry it, so each result comes from
// that single call.
TEST_F(FixedIdleTest, EachCaseSetsWhatItShould) {
    struct Case {
        const char* label;
        float t1, t2;
        int layer;          // the layer whose state carries the keeper
        float in1, in2;     // multipliers before
        float out1, out2;   // and after
        const char* wave = nullptr;  // a layer playing another state: "upper" / "lower"
    };
    // A layer is halted only when it carries the keeper and is ahead. With equal times, the keeper
    // on layer 2 turns multipliers 0 and 1 into 1 and 1, while on layer 1 the same input stays 0
    // and 1.
    const Case cases[] = {
        {"layer 1 ahead waits", 2.3f, 2.1f, 1, 1, 1, 0, 1},
        {"layer 2 ahead waits", 0.2f, 0.5f, 2, 1, 1, 1, 0},
        {"in phase on layer 2 releases both", 0.5f, 0.5f, 2, 0, 1, 1, 1},
        {"in phase on layer 1 leaves them", 0.5f, 0.5f, 1, 0, 1, 0, 1},
        {"in phase and running leaves them", 0.5f, 0.5f, 2, 1, 1, 1, 1},
        {"layer 1 not idle", 2.3f, 2.1f, 2, 1, 1, 1, 1, "upper"},
        {"layer 2 not idle", 2.3f, 2.1f, 1, 1, 1, 1, 1, "lower"},
    };
    for (const Case& c : cases) {
        engine::Animator* a = TwoIdles(false);
        // For the "not idle" rows the named layer plays Wave at the same time value, so the state
        // is the only reason the keeper leaves the multipliers alone.
        a->Play(c.wave && std::string(c.wave) == "upper" ? "Wave" : "Idle", 1, c.t1);
        a->Play(c.wave && std::string(c.wave) == "lower" ? "Wave" : "Idle", 2, c.t2);
        a->Step(0);
        // Set after the step, and no step follows, so the keeper sees exactly the times and
        // multipliers of the row.
        a->SetFloat("multiSpeed1", c.in1);
        a->SetFloat("multiSpeed2", c.in2);
        keeper->OnStateUpdated(*a, a->currentState(c.layer));
        EXPECT_FLOAT_EQ(a->GetFloat("multiSpeed1"), c.out1) << c.label;
        EXPECT_FLOAT_EQ(a->GetFloat("multiSpeed2"), c.out2) << c.label;
    }
}

// The keeper sits on layer 1 but there is no layer 2 to compare with. Three steps of 0.1 take the
// idle from 2.3 to 2.6, which needs its multiplier to stay at 1.
TEST_F(FixedIdleTest, AnimatorsWithoutTheSecondIdleLayerAreLeftAlone) {
    engine::Animator* a = TwoIdles(true, /*layers=*/2);
    a->Play("Idle", 1, 2.3f);
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) a->Step(0.1f);
    EXPECT_FLOAT_EQ(a->GetFloat("multiSpeed1"), 1.0f);
    EXPECT_NEAR(a->currentState(1).normalizedTime, 2.6f, 1e-4) << "layer 1 keeps playing";
    EXPECT_EQ(log.Count(), 0u) << "no reads of a layer that does not exist";
}

}  // namespace
