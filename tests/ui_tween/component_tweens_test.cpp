// The component tweens: stepping (delay, once, loop, ping-pong, reverse), the jumps, the finish
// callbacks and what each member drives.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/property_ids.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "ui/tween/component_tweens.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using vorne::TweenModeType;

// Steps tweens by hand and compares the driven value with plain linear arithmetic, so most tests
// need no frames at all. Mover supplies a fresh position tween, Play or Reverse starts it, and
// Step moves it on by a given time. Finish callbacks are Lua functions that count in a script
// global, which Finished reads back. Later tests let enabling and real frames drive a tween, then
// check the alpha, colour, fill, size and material variants through their jumps.
class ComponentTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorne::RegisterShellBindings(env);
        // done counts its calls, so a second finish shows as 2; boom raises an error to test how a
        // failing callback is handled.
        env.RunChunk("finished = 0; function done() finished = finished + 1 end; function boom() error('boom') end", "fixture");
    }
    script::Function Fn(const char* name) { return env.Global().Get<script::Function>(name); }
    int Finished() { return env.Global().Get<int>("finished"); }

    // A position tween from (0,0,0) to (10,0,0) over 1 s that does not start by itself.
    vorne::TweenPosition* Mover(float duration = 1.0f, TweenModeType mode = TweenModeType::Once) {
        SceneObject* go = SceneObject::Create("mover");
        auto* t = go->AddComponent<vorne::TweenPosition>();
        t->Target = {10, 0, 0};
        t->Duration = duration;
        t->ModelType = mode;
        return t;
    }
    static float X(vorne::TweenBase* t) { return t->transform()->localPosition().x; }

    vorne_test::FrameDriver frames;
    script::Env env;
};

TEST_F(ComponentTweenTest, OnceRunsToTheTargetAndFinishesOnce) {
    auto* t = Mover();
    t->Play(Fn("done"));
    EXPECT_FLOAT_EQ(X(t), 0.0f);  // the start snap
    t->Step(0.25f);
    EXPECT_FLOAT_EQ(X(t), 2.5f);
    t->Step(0.0f);  // a frame of no time at the start or midway is not an arrival
    EXPECT_EQ(Finished(), 0);
    // The total is now 1.25 s for a tween of 1 s. The position must stop at 10 rather than run on
    // to 12.5.
    t->Step(1.0f);
    EXPECT_FLOAT_EQ(X(t), 10.0f);
    EXPECT_TRUE(t->IsOver);
    EXPECT_FALSE(t->IsPlaying);
    // Steps after the end must not raise the callback again, which the count of 1 below confirms.
    t->Step(1.0f);
    EXPECT_EQ(Finished(), 1);
}

TEST_F(ComponentTweenTest, AZeroStepRightAfterPlayDoesNotFinish) {
    auto* t = Mover();
    t->Play(Fn("done"));
    t->Step(0.0f);
    EXPECT_FALSE(t->IsOver);
    EXPECT_EQ(Finished(), 0);
    // A reversed tween begins at the target, the place where a forward one ends, so being at an
    // end is not enough to be over.
    auto* back = Mover();
    back->Reverse(Fn("done"));
    back->Step(0.0f);
    EXPECT_FALSE(back->IsOver);
    EXPECT_EQ(Finished(), 0);
}

TEST_F(ComponentTweenTest, DurationsOfZeroNegativeOrNaNFinishOnTheFirstStep) {
    for (float d : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        auto* t = Mover(d);
        t->Play(Fn("done"));
        // Progress reads 1 before any step for these durations, so no division by zero or NaN
        // reaches the position.
        EXPECT_FLOAT_EQ(t->Progress(), 1.0f) << d;
        t->Step(0.016f);
        EXPECT_FLOAT_EQ(X(t), 10.0f) << d;
        EXPECT_TRUE(t->IsOver) << d;
    }
    // The tweens share one counter: three durations, one finish each.
    EXPECT_EQ(Finished(), 3);
}

TEST_F(ComponentTweenTest, TheFrameThatCompletesTheDelayAppliesNothing) {
    auto* t = Mover();
    t->Delay = 0.5f;
    t->Play();
    t->Step(0.2f);
    t->Step(0.2f);
    t->Step(0.2f);  // the delay completes here
    // Three steps make 0.6 s against a delay of 0.5. The counter stops at the delay and the extra
    // 0.1 s is dropped, so the next step of 0.2 gives 2, not 3.
    EXPECT_FLOAT_EQ(t->CurDelay, 0.5f);
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    t->Step(0.2f);
    EXPECT_FLOAT_EQ(X(t), 2.0f);
}

TEST_F(ComponentTweenTest, ReverseRunsFromTheTargetAndFinishesAtTheSource) {
    auto* t = Mover();
    t->Reverse(Fn("done"));
    EXPECT_FLOAT_EQ(X(t), 10.0f);
    t->Step(0.5f);
    EXPECT_FLOAT_EQ(X(t), 5.0f);
    // The two steps add up to 1.1 s; the overshoot is held at the source instead of going below 0.
    t->Step(0.6f);
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    EXPECT_EQ(Finished(), 1);
}

TEST_F(ComponentTweenTest, PingPongTurnsAtEachEndAndNeverFinishes) {
    auto* t = Mover(1.0f, TweenModeType::PingPong);
    t->Play(Fn("done"));
    t->Step(1.0f);
    EXPECT_EQ(t->ReverseVal, -1);
    // The turn happened exactly at the target, so 0.25 s back from 10 gives 7.5.
    t->Step(0.25f);
    EXPECT_FLOAT_EQ(X(t), 7.5f);
    // Just 0.75 s were left to the source. The other 0.25 s is not carried into the new direction,
    // which is why the position is 0 and not 2.5.
    t->Step(1.0f);
    EXPECT_EQ(t->ReverseVal, 1);
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    EXPECT_EQ(Finished(), 0);
    EXPECT_TRUE(t->IsPlaying);
}

TEST_F(ComponentTweenTest, ALoopStartedInReverseRestartsFromTheSource) {
    auto* t = Mover(1.0f, TweenModeType::Loop);
    t->Reverse(Fn("done"));
    t->Step(1.0f);  // reaches the source: restarts forwards, dropping the callback
    EXPECT_EQ(t->ReverseVal, 1);
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    t->Step(0.5f);
    EXPECT_FLOAT_EQ(X(t), 5.0f);
    // This completes a forward pass. The restart has already dropped the callback, so the count
    // stays at 0 here too.
    t->Step(0.5f);
    EXPECT_EQ(Finished(), 0);
    EXPECT_TRUE(t->FinishEvent.IsNull());
}

TEST_F(ComponentTweenTest, SetProgressValueHoldsUntilPlay) {
    auto* t = Mover();
    t->SetProgressValue(0.5f);
    EXPECT_FLOAT_EQ(X(t), 5.0f);
    // SetProgressValue leaves the tween paused, so this step changes nothing.
    t->Step(0.3f);
    EXPECT_FLOAT_EQ(X(t), 5.0f);
    EXPECT_TRUE(t->IsPause);
    t->Play();
    t->Step(0.3f);
    // Play starts over from the source: 0.3 s gives 3, where going on from the held halfway point
    // would give 8.
    EXPECT_FLOAT_EQ(X(t), 3.0f);
}

TEST_F(ComponentTweenTest, AFailingCallbackIsLoggedAndTheTemplateEventStillRuns) {
    engine::LogCapture log;
    auto* t = Mover();
    int raised = 0;
    t->VorneFinishEvent.Add([&] { ++raised; });
    t->Play(Fn("boom"));
    // A single step past the end finishes the tween. The script error is caught and logged inside
    // it, so it neither reaches the test nor stops the second event.
    t->Step(2.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
    EXPECT_EQ(raised, 1);
}

TEST_F(ComponentTweenTest, PlayOnActiveStartsWhenEnabledAndFramesStepIt) {
    SceneObject* go = SceneObject::Create("spinner");
    auto* t = go->AddComponent<vorne::TweenScale>();
    t->Source = {1, 1, 1};
    t->Target = {3, 3, 3};
    t->Duration = 0.5f;
    t->set_enabled(false);
    // Source and Target were set after AddComponent had enabled the tween, so it is switched off
    // and on to start again with the new values.
    t->set_enabled(true);  // plays, snapping to the source
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
    // Sixty frames of 1/60 s make a full second, twice the duration, so rounding in the frame
    // times cannot leave it short of the end.
    frames.Steps(60, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 3.0f);
    EXPECT_TRUE(t->IsOver);

    SceneObject* idle = SceneObject::Create("idle");
    auto* waiting = idle->AddComponent<vorne::TweenScale>();
    waiting->IsPlayOnActive = false;
    // Adding the component had already started it, too early for the cleared IsPlayOnActive to
    // prevent. Over ends that run before Target changes.
    waiting->Over();
    waiting->Target = {5, 5, 5};
    const float held = idle->transform()->localScale().x;  // the start snap of the first enabling
    frames.Steps(3);
    EXPECT_FLOAT_EQ(idle->transform()->localScale().x, held);
}

TEST_F(ComponentTweenTest, AlphaThroughTheCanvasGroupAddsOneWhenMissing) {
    SceneObject* panel = engine::ui::CreateElement("panel");
    SceneObject* child = engine::ui::CreateElement("child", panel->transform());
    auto* picture = child->AddComponent<engine::ui::Image>();
    auto* t = panel->AddComponent<vorne::UITweenAlpha>();
    t->ImageOnly = false;
    t->EffectChild = true;
    // Init comes after the two switches because it acts on them: it picks the canvas group and
    // gathers the graphics.
    t->Init();
    auto* group = panel->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    t->Play();
    t->Step(1.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(picture->color().a, 1.0f);  // the group fades, not the graphics
    // The child's image is the one graphic found; it is listed although its own colour is left
    // alone.
    EXPECT_EQ(t->ListGraphic().size(), 1u);
}

TEST_F(ComponentTweenTest, GraphicTweensKeepTheirColourAndSkipDestroyedGraphics) {
    SceneObject* panel = engine::ui::CreateElement("panel");
    auto* a = engine::ui::CreateElement("a", panel->transform())->AddComponent<engine::ui::Image>();
    auto* b = engine::ui::CreateElement("b", panel->transform())->AddComponent<engine::ui::Image>();
    a->set_color({0.2f, 0.4f, 0.6f, 1.0f});
    auto* alpha = panel->AddComponent<vorne::UITweenAlpha>();
    alpha->EffectChild = true;
    alpha->Init();
    ASSERT_EQ(alpha->ListGraphic().size(), 2u);
    // The graphic goes away after Init has listed it, so the list must drop the dead entry before
    // Step writes to it.
    engine::Object::DestroyNow(b->sceneObject());
    EXPECT_EQ(alpha->ListGraphic().size(), 1u);
    alpha->Play();
    alpha->Step(0.5f);
    // Half the time of the canvas group test gives half its alpha, 0.25 against 0.5, on the same
    // default values.
    EXPECT_FLOAT_EQ(a->color().a, 0.25f);
    EXPECT_FLOAT_EQ(a->color().r, 0.2f);

    auto* colour = panel->AddComponent<vorne::UITweenColor>();
    colour->EffectChild = true;
    colour->Init();
    colour->source = {0, 0, 0, -1};
    colour->target = {2, 1, 0, 3};
    // Progress 1 gives the target itself: red 2 passes unchanged while alpha 3 is cut to 1.
    colour->SetToProgress(1.0f);
    EXPECT_FLOAT_EQ(a->color().r, 2.0f);  // colour channels are not clamped
    EXPECT_FLOAT_EQ(a->color().a, 1.0f);  // alpha is
}

TEST_F(ComponentTweenTest, FillSizeAndCutoffAreDrivenAndClamped) {
    SceneObject* bar = engine::ui::CreateElement("bar");
    auto* fill = bar->AddComponent<vorne::UITweenFillAmount>();
    ASSERT_NE(bar->GetComponent<engine::ui::Image>(), nullptr);  // added when missing
    fill->Source = -1.0f;
    fill->Target = 3.0f;
    // The range of 4 gives -1 + 0.1 * 4 = -0.6, held at 0. At 0.5 the same sum gives exactly 1.
    fill->SetToProgress(0.1f);
    EXPECT_FLOAT_EQ(bar->GetComponent<engine::ui::Image>()->fillAmount(), 0.0f);
    fill->SetToProgress(0.5f);
    EXPECT_FLOAT_EQ(bar->GetComponent<engine::ui::Image>()->fillAmount(), 1.0f);

    auto* size = bar->AddComponent<vorne::UITweenSize>();
    size->source = {10, 20, 99};
    size->target = {30, 40, 99};
    // Halfway gives (20, 30). The 99 in z has no counterpart in the two-component size and must
    // not disturb it.
    size->SetToProgress(0.5f);
    EXPECT_EQ(static_cast<engine::RectTransform*>(bar->transform())->sizeDelta(), engine::Vector2(20, 30));

    SceneObject* body = SceneObject::Create("body");
    auto* r = body->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterial(engine::Material::Create(engine::Shader::Find("Standard")));
    auto* cut = body->AddComponent<vorne::TweenRendererAlpha>();
    cut->Source = 0.0f;
    cut->Target = 2.0f;
    // 0.25 of the way to 2 is 0.5, still inside the range; the full 2 is held at 1. The value goes
    // to the renderer's own material, not the shared one it was given.
    cut->SetToProgress(0.25f);
    const int id = engine::PropertyIds::Of("_Cutoff");
    EXPECT_FLOAT_EQ(r->ownMaterial()->GetFloat(id), 0.5f);
    cut->SetToProgress(1.0f);
    EXPECT_FLOAT_EQ(r->ownMaterial()->GetFloat(id), 1.0f);
    ASSERT_EQ(cut->ListGraphic().size(), 1u);
}

TEST_F(ComponentTweenTest, ScriptsDriveTweensThroughTheSetters) {
    SceneObject* go = engine::ui::CreateElement("item");
    auto* t = go->AddComponent<vorne::UITweenPosition>();
    t->IsPlayOnActive = false;
    env.Global().Set("t", t);
    env.RunChunk(R"(
        Native.TweenUtil.SetPos(t, 1, 2, 3, 11, 12, 13)
        t.Duration = 1
        t:Play(done)
        t:SetToProgress(0.5))",
                 "script");
    // SetPos takes the start and then the end, so the midpoint of (1, 2, 3) and (11, 12, 13) is
    // (6, 7, 8).
    EXPECT_EQ(static_cast<engine::RectTransform*>(go->transform())->anchoredPosition3D(), Vector3(6, 7, 8));
    // SetToProgress left the tween playing, unlike SetProgressValue. One more second takes it past
    // the end and runs the script's callback once.
    t->Step(1.0f);
    EXPECT_EQ(Finished(), 1);
}

}  // namespace
