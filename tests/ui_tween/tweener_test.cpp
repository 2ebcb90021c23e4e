// The eased tweeners: rates, delay, the three styles, the finished callbacks, the starters and
// the real-time clock.
#include <gtest/gtest.h>

#include <string>

#include "boot/registrars.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/property_ids.h"
#include "engine/render/shader.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "ui/tween/tweener.h"

namespace {

using engine::SceneObject;
using vorne::TweenCanvasGroupAlpha;
using vorne::Tweener;
using vorne::TweenStyle;

// Moves tweeners by calling Advance with a time step and a clock reading, so delay and duration
// follow numbers the test picks. Begin sets up or finishes a tweener, Advance moves its factor,
// and reaching the end applies the value, disables the component and runs the callbacks. Callbacks
// append names to a Lua table, and Log joins them so that one string shows both which ran and in
// what order. Only the real-time test replaces the engine's clock.
class TweenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorne::RegisterShellBindings(env);
        env.RunChunk(R"(
            log = {}
            function note(name) return function() log[#log + 1] = name end end)",
                     "fixture");
    }
    // Each call makes a new closure and passes it out through the global __f, which the next call
    // overwrites. The returned Function still refers to its own closure, so several notes can be
    // in use together.
    script::Function Note(const std::string& name) {
        env.RunChunk("__f = note('" + name + "')", "note");
        return env.Global().Get<script::Function>("__f");
    }
    std::string Log() {
        env.RunChunk("__s = table.concat(log, ',')", "log");
        return env.Global().Get<std::string>("__s");
    }
    // A canvas group tweener from 0 to 1 over `duration`, stepped by hand on scaled time.
    TweenCanvasGroupAlpha* Fader(float duration) {
        SceneObject* go = engine::ui::CreateElement("fader");
        // Points to the group of the latest fader only; a test that makes two cannot check the
        // first through it.
        group = go->AddComponent<engine::ui::CanvasGroup>();
        // Comes before Begin, which takes the current alpha as the start of the run.
        group->set_alpha(0.0f);
        auto* t = TweenCanvasGroupAlpha::Begin(*go, duration, 1.0f);
        t->ignoreTimeScale = false;
        return t;
    }

    vorne_test::FrameDriver frames;
    script::Env env;
    engine::ui::CanvasGroup* group = nullptr;
};

TEST_F(TweenerTest, BeginWithNoTimeAppliesTheEndAndFinishesInTheCall) {
    SceneObject* go = engine::ui::CreateElement("panel");
    auto* g = go->AddComponent<engine::ui::CanvasGroup>();
    g->set_alpha(1.0f);
    auto* t = TweenCanvasGroupAlpha::Begin(*go, 0.0f, 0.25f, Note("done"));
    EXPECT_FLOAT_EQ(g->alpha(), 0.25f);
    // The tweener is already finished when Begin returns, so it needs no frame and switches itself
    // off.
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(Log(), "done");
}

TEST_F(TweenerTest, ANegativeDurationJumpsWithoutTheCallbackOfThatCall) {
    SceneObject* go = engine::ui::CreateElement("panel");
    auto* g = go->AddComponent<engine::ui::CanvasGroup>();
    // Unlike a duration of zero, a negative one applies the end value without running the callback
    // handed to the same call.
    TweenCanvasGroupAlpha::Begin(*go, -1.0f, 0.75f, Note("skipped"));
    EXPECT_FLOAT_EQ(g->alpha(), 0.75f);
    EXPECT_EQ(Log(), "");
}

TEST_F(TweenerTest, AFreshTweenerStartsFromTheRealValue) {
    SceneObject* go = engine::ui::CreateElement("panel");
    auto* g = go->AddComponent<engine::ui::CanvasGroup>();
    g->set_alpha(0.8f);
    auto* t = TweenCanvasGroupAlpha::Begin(*go, 1.0f, 0.0f);
    t->ignoreTimeScale = false;
    t->Advance(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(g->alpha(), 0.8f);  // not a jump to 0 first
    // Halfway from 0.8 to 0 is 0.4; a start taken from a default instead of the group would give
    // another value.
    t->Advance(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(g->alpha(), 0.4f);

    SceneObject* body = SceneObject::Create("body");
    auto* r = body->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterial(engine::Material::Create(engine::Shader::Find("Standard")));
    const int cutoff = engine::PropertyIds::Of("_Cutoff");
    r->ownMaterial()->SetFloat(cutoff, 0.6f);
    auto* a = vorne::TweenAlpha::Begin(*body, 1.0f, 0.0f);
    // The start value is read from the renderer's own _Cutoff, so a fade on a mesh begins where
    // the material stands.
    EXPECT_FLOAT_EQ(a->_from, 0.6f);
}

TEST_F(TweenerTest, DelayThenOnceOverTheDuration) {
    auto* t = Fader(1.0f);
    t->delay = 0.5f;
    // Qualified because the static starters in the derived class hide the base class operation of
    // the same name.
    t->Tweener::Begin(1.0f);
    t->SetFinishedCallback(Note("done"));
    t->Advance(0.0f, 10.0f);  // starts: waits until 10.5
    t->Advance(0.25f, 10.25f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    // The wait ends exactly at 10.5, and this call's whole step of 0.25 counts towards the run.
    t->Advance(0.25f, 10.5f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    t->Advance(0.5f, 11.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.75f);
    EXPECT_EQ(Log(), "");
    // The steps since the delay now total 1.25, held at 1 before the value is applied.
    t->Advance(0.5f, 11.5f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(Log(), "done");
}

TEST_F(TweenerTest, StylesWrapAndReflect) {
    struct Case {
        const char* name;
        TweenStyle style;
        bool forward;
        float step;
        float factor;
        float rateSign;
    };
    const Case cases[] = {
        {"ping-pong above 1", TweenStyle::PingPong, true, 1.2f, 0.8f, -1.0f},
        {"ping-pong below 0", TweenStyle::PingPong, false, 1.3f, 0.3f, 1.0f},
        {"loop forwards", TweenStyle::Loop, true, 1.25f, 0.25f, 1.0f},
        {"loop backwards wraps too", TweenStyle::Loop, false, 0.25f, 0.75f, -1.0f},
    };
    for (const Case& c : cases) {
        auto* t = Fader(1.0f);
        t->style = c.style;
        // Ping-pong backwards starts from the top; the others from 0.
        t->set_tweenFactor(!c.forward && c.style == TweenStyle::PingPong ? 1.0f : 0.0f);
        // A negative rate is what makes a tweener run backwards; its size still comes from the
        // duration.
        if (!c.forward) t->mAmountPerDelta = -t->amountPerDelta();
        // The first call starts the clock without moving the factor, so the next step counts from
        // a known point.
        t->Advance(0.0f, 0.0f);
        // Ping-pong reflects: 1.2 becomes 2 - 1.2 = 0.8, and 1 - 1.3 = -0.3 becomes 0.3, each
        // turning the rate round. Loop keeps the fraction and the rate: 1.25 becomes 0.25, and
        // -0.25 becomes 0.75.
        t->Advance(c.step, c.step);
        EXPECT_NEAR(t->tweenFactor(), c.factor, 1e-5f) << c.name;
        EXPECT_EQ(t->amountPerDelta() > 0 ? 1.0f : -1.0f, c.rateSign) << c.name;
        EXPECT_TRUE(t->enabled()) << c.name;
    }
}

TEST_F(TweenerTest, CallbacksAreOneShotAndOnesAddedWhileRunningWaitForTheNextFinish) {
    auto* t = Fader(0.0f);
    env.Global().Set("t", static_cast<Tweener*>(t));
    env.RunChunk(R"(
        function first()
            log[#log + 1] = 'first:' .. tostring(Native.Tweener.Current == t)
            t:AddFinishedCallback(note('later'))
        end)",
                 "callbacks");
    t->AddFinishedCallback(env.Global().Get<script::Function>("first"));
    // Adding the same function twice keeps one entry, so first runs once below.
    t->AddFinishedCallback(env.Global().Get<script::Function>("first"));  // already there
    // first adds later while the callbacks are running. It must wait for the next round, or a
    // callback that adds another could keep one finish going for ever.
    t->CallbackAll();
    EXPECT_EQ(Log(), "first:true");
    EXPECT_EQ(Tweener::Current(), nullptr);
    // first has been used up and later takes its turn; the third call then finds nothing to run.
    t->CallbackAll();
    EXPECT_EQ(Log(), "first:true,later");
    t->CallbackAll();
    EXPECT_EQ(Log(), "first:true,later");
}

TEST_F(TweenerTest, NestedFinishesAndErrorsLeaveTheCallbacksSound) {
    auto* outer = Fader(1.0f);
    auto* inner = Fader(1.0f);
    env.Global().Set("inner", static_cast<Tweener*>(inner));
    env.RunChunk(R"(
        function finishInner()
            log[#log + 1] = 'outer'
            inner:Begin(0)
            log[#log + 1] = 'back:' .. tostring(Native.Tweener.Current ~= inner)
        end)",
                 "nested");
    outer->AddFinishedCallback(env.Global().Get<script::Function>("finishInner"));
    outer->AddFinishedCallback(Note("outer2"));
    inner->AddFinishedCallback(Note("inner"));
    outer->CallbackAll();
    EXPECT_EQ(Log(), "outer,inner,back:true,outer2");
    EXPECT_EQ(Tweener::Current(), nullptr);

    env.RunChunk("function fail() error('tween callback failed') end", "fail");
    outer->AddFinishedCallback(env.Global().Get<script::Function>("fail"));
    // The script error leaves CallbackAll, yet Current is cleared and the list emptied on the way
    // out, so the failed callback is not run again.
    EXPECT_ANY_THROW(outer->CallbackAll());
    EXPECT_EQ(Tweener::Current(), nullptr);
    EXPECT_TRUE(outer->_finishedCallbackMap.empty());
}

TEST_F(TweenerTest, RealTimeCountsAStallAsOneSecond) {
    engine::ManualClock clock;
    clock.Set(50.0);
    engine::Time::SetClockSource(&clock);
    // The first read creates the helper object and has no earlier reading to compare with, hence
    // 0.
    EXPECT_FLOAT_EQ(vorne::RealTime::deltaTime(), 0.0f);  // made by the first read
    ASSERT_NE(SceneObject::Find("_RealTime"), nullptr);
    clock.Set(50.1);
    frames.Step();
    EXPECT_NEAR(vorne::RealTime::deltaTime(), 0.1f, 1e-4f);
    // Three seconds pass between two frames, but the step is held at 1 so that a stall does not
    // throw tweeners to their end.
    clock.Set(53.1);
    frames.Step();
    EXPECT_FLOAT_EQ(vorne::RealTime::deltaTime(), 1.0f);
    // The clock is a local variable, so the engine must let go of it before the test returns.
    engine::Time::SetClockSource(nullptr);
}

TEST_F(TweenerTest, GetReusesGroupZeroAndScriptsCanStartTweeners) {
    SceneObject* go = engine::ui::CreateElement("panel");
    go->AddComponent<engine::ui::CanvasGroup>();
    auto* grouped = go->AddComponent<TweenCanvasGroupAlpha>();
    // Get looks for group 0, so this tweener no longer matches and a second one is added beside
    // it.
    grouped->tweenGroup = 3;
    auto* plain = TweenCanvasGroupAlpha::Get(*go);
    EXPECT_NE(plain, grouped);
    EXPECT_EQ(TweenCanvasGroupAlpha::Get(*go), plain);
    env.Global().Set("go", go);
    env.RunChunk(R"(
        local t = Native.TweenCanvasGroupAlpha.Begin(go, 0, 0.5, note('script'))
        assert(t.Value == 0.5)
        assert(t.direction == Native.AnimationOrTween.Direction.Forward)
        assert(Native.Tweener.Method.QuadInOut == 24)
        t:Begin(0)  -- the instance operation beside the starters
        assert(t.Value == 0.5))",
                 "script");
    // The later t:Begin(0) finishes again, but the callback was used up by the first finish and
    // appears once.
    EXPECT_EQ(Log(), "script");
}

}  // namespace
