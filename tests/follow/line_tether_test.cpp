// Line tethers between two units (range collapse, no rewrite while still, the record pool) and
// the attacker-to-defender line component (both ends and the line renderer checked).
#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/object/object.h"
#include "engine/render/line_renderer.h"
#include "presentation/follow/line_renderer_manager.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/follow/follow_fixture.h"
#include "tests/support/lua_cases.h"

namespace follow_test {
namespace {

using L = vorne::LineRendererManager;
using vorne::MyLineRender;

// Builds tethers from a named unit with its own line renderer, leaving the tests to move or
// destroy the ends and read back the two points.
class TetherTest : public FollowTest {
protected:
    // The record has to be added before the ends are set, because ChangeFollow and ChangeTarget
    // ignore a transform without one. The heights 1 and 2 differ so that a test can tell which end
    // a point belongs to.
    Transform* Tether(const char* name, float range, Transform* from, Transform* to) {
        Transform* t = Unit(name);
        line = t->sceneObject()->AddComponent<engine::LineRenderer>();
        L::AddLineRenderer(t, range);
        L::ChangeFollow(t, from, 1);
        L::ChangeTarget(t, to, 2);
        return t;
    }
    // Points at the renderer of the latest Tether call only; a test with several tethers has to
    // keep the earlier ones itself.
    engine::LineRenderer* line = nullptr;
};

TEST_F(TetherTest, OutOfRangeTheLineCollapsesAndBackInRangeItIsDrawnAgain) {
    Transform* a = Unit("A");
    Transform* b = Unit("B", {5, 0, 0});
    Tether("Line", 10, a, b);
    // The renderer already has its two points after registration, before any frame has run.
    ASSERT_EQ(line->pointCount(), 2);
    Frame();
    EXPECT_VEC_NEAR(line->GetPoint(0), Vector3(0, 1, 0));
    EXPECT_VEC_NEAR(line->GetPoint(1), Vector3(5, 2, 0));
    // The distance 10.5 exceeds the range of 10, so both points end up at the follower's end; 9.5
    // further down is inside again.
    b->set_position({10.5f, 0, 0});
    Frame();
    EXPECT_VEC_NEAR(line->GetPoint(1), Vector3(0, 1, 0)) << "collapsed onto the follower's end";
    b->set_position({9.5f, 0, 0});
    Frame();
    EXPECT_VEC_NEAR(line->GetPoint(0), Vector3(0, 1, 0));
    EXPECT_VEC_NEAR(line->GetPoint(1), Vector3(9.5f, 2, 0));
}

TEST_F(TetherTest, ATetherWhoseUnitsStandStillIsNotRewritten) {
    Transform* a = Unit("A");
    Transform* b = Unit("B", {0, 0, 30});
    Tether("Line", 0, a, b);  // range 0: unlimited
    Frame();
    EXPECT_VEC_NEAR(line->GetPoint(1), Vector3(0, 2, 30));
    // These marker points stand in for the drawn ones. If the manager wrote the line again while
    // both units stand still, they would be overwritten within the next three frames.
    line->SetPoint(0, {7, 7, 7});
    line->SetPoint(1, {8, 8, 8});
    Frame(3);
    EXPECT_VEC_NEAR(line->GetPoint(0), Vector3(7, 7, 7));
    EXPECT_VEC_NEAR(line->GetPoint(1), Vector3(8, 8, 8));
}

TEST_F(TetherTest, RemovalClearsTheLineAndKeepsAtMostTheCap) {
    Transform* a = Unit("A");
    Transform* b = Unit("B", {1, 0, 0});
    L::_maxFreeCount = 2;
    Transform* lines[3];
    // After the loop, the line field refers to the third renderer, and that is the one checked
    // after the removals.
    for (int i = 0; i < 3; ++i) lines[i] = Tether("Line", 0, a, b);
    Frame();
    // Three removals against a cap of 2 leave two pooled records. Removal also resets the points,
    // so no old line stays on screen.
    for (Transform* t : lines) L::RemoveLineRenderer(t);
    EXPECT_VEC_NEAR(line->GetPoint(1), Vector3::zero());
    EXPECT_EQ(L::FreeCount(), 2u);
    L::ChangeFollow(lines[0], b, 0);  // no record: ignored
    EXPECT_EQ(L::LiveCount(), 0u);
}

TEST_F(TetherTest, LostUnitsOrALostLineSkipOnlyTheirTether) {
    Transform* a = Unit("A");
    Transform* b = Unit("B", {1, 0, 0});
    Transform* c = Unit("C", {0, 0, 1});
    Tether("Gone", 0, a, b);
    Transform* keep = Tether("Keep", 0, a, c);
    // Keeps hold of the second tether's renderer, the one whose target survives.
    engine::LineRenderer* kept = line;
    engine::LogCapture log;
    engine::Object::DestroyNow(b->sceneObject());
    // The move forces a redraw, which shows that the intact tether is still updated after the
    // broken one was met; two frames must log the loss only once.
    c->set_position({0, 0, 3});
    Frame(2);
    EXPECT_VEC_NEAR(kept->GetPoint(1), Vector3(0, 2, 3));
    EXPECT_EQ(Lines(log, "target unit of a tether was destroyed"), 1u);

    // Destroys just the renderer component; its object and both units live on, so this is a
    // different loss from the one above.
    engine::Object::DestroyNow(kept);
    // Moves the unit again so that the tether has something to redraw when it meets the missing
    // renderer.
    c->set_position({0, 0, 4});
    Frame();
    EXPECT_EQ(Lines(log, "line renderer of a tether was destroyed"), 1u);
    (void)keep;
}

TEST_F(TetherTest, TheLineComponentDrawsWhileBothEndsLive) {
    Transform* attacker = Unit("Attacker", {0, 0, 0});
    Transform* defender = Unit("Defender", {0, 0, 6});
    SceneObject* go = SceneObject::Create("Beam");
    // The renderer is added before the beam component, which must already hold it right after its
    // own creation.
    auto* renderer = go->AddComponent<engine::LineRenderer>();
    auto* beam = go->AddComponent<MyLineRender>();
    ASSERT_EQ(beam->lineRenderer.get(), renderer) << "the line on its own object";
    // Switched off first, so that the check below proves UpdatePoint switches the renderer on.
    renderer->set_enabled(false);
    // Each end is followed by its height: 1 over the attacker and 0.5 over the defender, giving
    // (0, 1, 0) and (0, 0.5, 6).
    beam->UpdatePoint(attacker, 1, defender, 0.5f);
    EXPECT_TRUE(renderer->enabled());
    Frame();
    EXPECT_VEC_NEAR(renderer->GetPoint(0), Vector3(0, 1, 0));
    EXPECT_VEC_NEAR(renderer->GetPoint(1), Vector3(0, 0.5f, 6));

    engine::LogCapture log;
    engine::Object::DestroyNow(defender->sceneObject());
    Frame(2);
    EXPECT_FALSE(renderer->enabled()) << "a lost defender hides the line";
    EXPECT_EQ(Lines(log, "defender of Beam was destroyed"), 1u);

    // New ends bring back a beam that was hidden by a loss, so the attacker's loss can be tested
    // on the same component.
    beam->UpdatePoint(attacker, 1, Unit("Other", {1, 0, 0}), 0);
    Frame();
    EXPECT_TRUE(renderer->enabled());
    engine::Object::DestroyNow(attacker->sceneObject());
    Frame();
    EXPECT_FALSE(renderer->enabled()) << "a lost attacker hides the line";

    // A component without a renderer must accept ends and run through frames, logging its
    // complaint once and not on each of the three.
    auto* bare = SceneObject::Create("Bare")->AddComponent<MyLineRender>();
    bare->UpdatePoint(Unit("X"), 0, Unit("Y"), 0);
    Frame(3);
    EXPECT_EQ(Lines(log, "Bare has no line renderer"), 1u);
}

TEST_F(TetherTest, ScriptsMakeAndMoveTethers) {
    script::Env env;
    vorne::RegisterShellBindings(env);
    Transform* t = Unit("Line");
    line = t->sceneObject()->AddComponent<engine::LineRenderer>();
    env.Global().Set("lineT", t);
    env.Global().Set("a", Unit("A"));
    env.Global().Set("b", Unit("B", {2, 0, 0}));
    // The chunk runs before the listed expressions are checked. Another test lowers the cap to 2,
    // so the 10 expected here relies on the managers being reset between tests.
    vorne_test::ExpectLuaCases(env, R"(
        local L = Native.LineRendererManager
        L.AddLineRenderer(lineT, 5)
        L.ChangeFollow(lineT, a, 0)
        L.ChangeTarget(lineT, b, 0)
    )", {
        {"the cap", "Native.LineRendererManager._maxFreeCount == 10"},
        {"the line component type", "Native.MyLineRender ~= nil"},
    });
    // Both heights are 0 and the distance 2 is within the range of 5, so the second point lies
    // exactly on B.
    Frame();
    EXPECT_VEC_NEAR(line->GetPoint(1), Vector3(2, 0, 0));
}

}  // namespace
}  // namespace follow_test
