// The unit mover's path build, steps, repairs and previews on a scripted nav surface, where every
// sample, path and edge answer is chosen by the test; and the nav queries of the helpers there.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "boot/registrars.h"
#include "engine/navmesh/nav_mesh.h"
#include "engine/navmesh/scripted_nav_surface.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/runtime/time.h"
#include "navigation/mover/nav_component.h"
#include "navigation/queries/nav_mesh_tool.h"
#include "navigation/queries/vorne_func_helper.h"
#include "script/state/env.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace vorne {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using engine::nav::NavMesh;
using engine::nav::NavPathStatus;
using engine::nav::ScriptedNavSurface;

constexpr float kStep = 0.02f;  // one fixed step per frame

// Gives each test a unit at the origin under a parent, with a scripted surface installed as the
// current nav mesh. Queued paths, samples, edges and raycasts are handed out in the order the code
// under test asks for them, and the fallbacks answer once a queue is empty. A test must therefore
// queue its answers in that same call order.
class NavComponentTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        frames.set_frameSeconds(kStep);
        fake = std::make_shared<ScriptedNavSurface>();
        // The surface has to be current before the first frame, because the agents place
        // themselves on it then.
        NavMesh::SetCurrent(fake);
        parent = SceneObject::Create("units");
        unit = SceneObject::Create("unit");
        // The parent matters to two tests: one destroys it to see what survives, and the script
        // test finds the unit as units/unit.
        unit->transform()->SetParent(parent->transform());
        nav = unit->AddComponent<NavComponent>();
        Frame();  // the agents start and place themselves
        // Starting up already asks the surface; dropping those records lets a test count its own
        // calls.
        Forget();
    }
    // The current nav mesh is global state, so without the reset this test's surface would stay
    // installed for the next one.
    void TearDown() override { NavMesh::Reset(); }

    // Clears the recorded calls and leaves queued answers and fallbacks as they are.
    void Forget() {
        fake->sampleCalls.clear();
        fake->pathCalls.clear();
        fake->edgeCalls.clear();
    }
    Vector3 At() const { return unit->transform()->position(); }
    // A scripted path with `count` corners from the unit (a probe's answer).
    ScriptedNavSurface::PathAnswer Probe(int count) {
        // Detour removal compares how many corners the probes have, so their positions are
        // arbitrary: Probe(3) has corners at z 0, 1 and 2.
        ScriptedNavSurface::PathAnswer p;
        for (int i = 0; i < count; ++i) p.corners.push_back(Vector3(0, 0, static_cast<float>(i)));
        return p;
    }

    // Shared with NavMesh, so that answers can still be queued and calls read after the surface is
    // installed.
    std::shared_ptr<ScriptedNavSurface> fake;
    SceneObject* parent = nullptr;
    SceneObject* unit = nullptr;
    NavComponent* nav = nullptr;
};

// The state after the first frame: the agent is on, yet the mover itself is stopped, and the robot
// shared by the movers already exists.
TEST_F(NavComponentTest, StartsWithItsDefaultsAndADisabledThenEnabledAgent) {
    EXPECT_TRUE(nav->navMeshAgent.alive());
    EXPECT_TRUE(nav->agentEnabled());
    EXPECT_FALSE(nav->navMeshAgent->autoRepath());
    EXPECT_TRUE(nav->isStopped());
    EXPECT_EQ(nav->currentPathPointIndex, 1);
    EXPECT_FLOAT_EQ(nav->aheadStop, 0.1f);
    ASSERT_NE(NavComponent::robot(), nullptr);
    EXPECT_EQ(NavComponent::robot()->name(), "Robot");
}

TEST_F(NavComponentTest, DetourRemovalDropsACornerWhoseProbeIsLongerThanALaterOne) {
    const Vector3 S(0, 0, 0), A(5, 0, 0), B(5, 0, 5), D(10, 0, 5);
    // The first answer is the path itself; the probes follow, one for each corner but the last.
    // The probe of A has 5 corners and that of the later B has 3, so A is dropped. The probe of S
    // has 2, fewer than either, so S stays.
    fake->paths.push_back({NavPathStatus::Complete, {S, A, B, D}});
    fake->paths.push_back(Probe(2));  // S
    fake->paths.push_back(Probe(5));  // A: a detour
    fake->paths.push_back(Probe(3));  // B
    nav->SetDestination(D);
    // D is there twice because the destination is added behind the path's own last corner.
    EXPECT_EQ(nav->corners, (std::vector<Vector3>{S, B, D, D}));
    EXPECT_FALSE(nav->isStopped());
    EXPECT_EQ(nav->previousPathPointIndex, 0);
    EXPECT_EQ(nav->currentPathPointIndex, 1);
    EXPECT_FLOAT_EQ(nav->pointDistance, Vector3::Distance(B, S));
    // This is the straight line from the unit to D, about 11.18, and not the walk over the
    // corners, which is 7.07 + 5 = 12.07.
    EXPECT_FLOAT_EQ(nav->remainingDistance, std::hypot(10.0f, 5.0f));
    EXPECT_EQ(fake->edgeCalls.size(), 3u) << "every corner but the last";
}

TEST_F(NavComponentTest, CornersNearAnEdgeArePushedAlongItsNormalWhenTheMeshIsThere) {
    // The limit for a push lies between 3 and 5. A pushed corner ends up 2 further along the edge
    // normal, and it is taken over if the mesh has a point close to it.
    struct Case {
        const char* what;
        float edgeDistance;
        bool meshThere;
        bool moved;
    } cases[] = {
        {"3 from the edge", 3, true, true},
        {"5 from the edge", 5, true, false},
        {"3 from the edge, nothing within 1 of the pushed point", 3, false, false},
    };
    for (const Case& c : cases) {
        const Vector3 S(0, 0, 0), A(5, 0, 0), D(10, 0, 0);
        fake->paths.push_back({NavPathStatus::Complete, {S, A, D}});
        fake->edges.push_back({});  // S: no edge
        // The edge point is put edgeDistance behind A against the normal, so its position and the
        // reported distance agree.
        fake->edges.push_back(ScriptedNavSurface::Edge(A + Vector3(0, 0, -c.edgeDistance), {0, 0, 1}, c.edgeDistance));
        // The first two samples of a call go to the destination and to the robot's warp. Both need
        // an explicit hit here, or the miss queued below would strike one of them instead of the
        // check of the pushed point.
        fake->samples.push_back(ScriptedNavSurface::SampleHit(D));  // the destination
        fake->samples.push_back(ScriptedNavSurface::SampleHit(At()));  // the robot's warp
        if (!c.meshThere) fake->samples.push_back(ScriptedNavSurface::SampleMiss());
        nav->SetDestination(D);
        const Vector3 expected = c.moved ? A + Vector3(0, 0, 2) : A;
        // S, A and D from the path, then the destination again.
        ASSERT_EQ(nav->corners.size(), 4u) << c.what;
        EXPECT_EQ(nav->corners[1], expected) << c.what;
        // Answers that one case leaves over would be handed to the next case and shift all of its
        // queries.
        fake->samples.clear();
        fake->edges.clear();
        fake->paths.clear();
    }
}

TEST_F(NavComponentTest, AFailedOrEmptyPathStopsTheUnit) {
    // Two kinds of failure are covered: a path with status Invalid, and one that claims to be
    // Complete but has no corners. Both must leave the corner list empty and the unit stopped.
    fake->paths.push_back({NavPathStatus::Invalid, {}});
    nav->SetDestination({10, 0, 0});
    EXPECT_TRUE(nav->corners.empty());
    EXPECT_TRUE(nav->isStopped());

    fake->paths.push_back({NavPathStatus::Complete, {}});
    nav->SetDestination({10, 0, 0});
    EXPECT_TRUE(nav->corners.empty());
    EXPECT_TRUE(nav->isStopped());
    // A step with an empty corner list must leave the unit where it is.
    Frame();
    EXPECT_EQ(At(), Vector3(0, 0, 0));
}

TEST_F(NavComponentTest, ADestinationOffTheMeshGivesNoPathAndStopsInTheNextStep) {
    // This miss meets the destination sample, so no corners are built. SetDestination still clears
    // the stopped flag, and the next step, finding nothing to walk, sets it again.
    fake->samples.push_back(ScriptedNavSurface::SampleMiss());
    unit->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    // The direction to its own position has zero length and gives no heading, so the 90 degree
    // turn set above has to survive.
    nav->SetDestination(At());  // also: looking at its own position keeps the rotation
    EXPECT_TRUE(nav->corners.empty());
    EXPECT_FALSE(nav->isStopped());
    EXPECT_NEAR(unit->transform()->euler().y, 90, 1e-3f);
    Frame();
    EXPECT_TRUE(nav->isStopped());
}

TEST_F(NavComponentTest, AOneCornerPathEndsWithItsCornerAndTheDestination) {
    const Vector3 D(3, 0, 0);
    // The path's single corner is also its last one, so no edge is looked up for it; the
    // destination is then added as usual.
    fake->paths.push_back({NavPathStatus::Complete, {D}});
    nav->SetDestination(D);
    EXPECT_EQ(nav->corners, (std::vector<Vector3>{D, D}));
    EXPECT_TRUE(fake->edgeCalls.empty());
}

TEST_F(NavComponentTest, NormalWalkingAtLowSpeedIsNotAStall) {
    nav->speed = 1;  // 0.02 a step: under the fixed 0.001 square of a naive test
    nav->SetDestination({0, 0, 10});
    const auto before = nav->corners.size();
    Frame(20);
    // remainCount counts the stalled steps. A step of 0.02 has a square of 0.0004, which a fixed
    // limit of 0.001 would take for standing still.
    EXPECT_EQ(nav->remainCount, 0);
    EXPECT_EQ(nav->corners.size(), before) << "no repair path was inserted";
    // At speed 1 each step covers kStep, so 20 steps reach z 0.4.
    EXPECT_NEAR(At().z, 20 * kStep, 1e-3f);
}

TEST_F(NavComponentTest, AStuckUnitGetsOneBoundedRepairBeforeItsCurrentCorner) {
    const Vector3 C(0, 0, 0.15f);  // within a step (0.2) but outside the arrival radius
    fake->paths.push_back({NavPathStatus::Complete, {At(), C}});
    nav->speed = 10;
    nav->SetDestination(C);
    // The start, C, and the destination once more, which is C again.
    ASSERT_EQ(nav->corners.size(), 3u);
    // Warps fail from here on (nothing to snap to): the unit cannot reach the corner.
    fake->sampleFallback = ScriptedNavSurface::SampleMiss();
    Frame(4);  // the first step sets lastPos; three stalled steps follow
    EXPECT_EQ(nav->remainCount, 3);
    EXPECT_EQ(nav->corners.size(), 3u);
    // The fourth stalled step triggers the repair. Its two corners, the unit's position and C, go
    // in at index 1, which makes 3 + 2 = 5.
    Frame();
    EXPECT_EQ(nav->remainCount, 4);
    ASSERT_EQ(nav->corners.size(), 5u) << "the repair path went in";
    EXPECT_EQ(nav->corners[1], At()) << "before the current corner, starting at the unit";
    EXPECT_EQ(nav->corners[2], C);
    // Sixty more stalled steps would be enough for many further repairs, each adding corners, if
    // nothing limited them.
    Frame(60);
    EXPECT_LE(nav->corners.size(), 5u) << "a unit that stays stuck does not pile up repairs";
}

TEST_F(NavComponentTest, SpeedOrFrameTimeZeroNeitherLoopsNorStalls) {
    // With a step length of zero, a preview that advances step by step would not get to its end,
    // and a unit that is not meant to move would look stuck. The previews return empty and the
    // stall count stays at 0 instead.
    nav->speed = 0;
    nav->SetDestination({0, 0, 5});
    const auto before = nav->corners.size();
    Frame(10);
    EXPECT_EQ(nav->corners.size(), before);
    EXPECT_EQ(nav->remainCount, 0);
    EXPECT_TRUE(nav->GetPath().empty());
    EXPECT_TRUE(nav->GetPathByPos({0, 0, 5}).empty());
}

TEST_F(NavComponentTest, PreviewsSampleOneStepApart) {
    nav->speed = 1;
    fake->paths.push_back({NavPathStatus::Complete, {At(), Vector3(0, 0, 50)}});
    nav->SetDestination({0, 0, 50});
    // The previews use the frame time for their spacing, so the numbers below hold for this value
    // alone.
    ASSERT_FLOAT_EQ(engine::Time::frameTime(), kStep);
    const auto path = nav->GetPath();
    // The preview of the current path begins at the unit and is capped at 15 points. The last one
    // is 14 steps on, at z 0.28, far short of the 50 that the path covers.
    ASSERT_EQ(path.size(), 15u);
    EXPECT_EQ(path[0], At());
    EXPECT_NEAR(path[14].z, 14 * kStep, 1e-4f);

    fake->paths.push_back({NavPathStatus::Complete, {At(), Vector3(1.01f, 0, 0)}});
    const auto byPos = nav->GetPathByPos({1.01f, 0, 0});
    // 50 whole steps of 0.02 reach 1.00, and the remaining 0.01 takes a 51st point. The first
    // point is one step away from the unit, not on it.
    ASSERT_EQ(byPos.size(), 51u) << "the corner at the unit adds nothing; no cap";
    EXPECT_NEAR(byPos[0].x, kStep, 1e-5f);
}

TEST_F(NavComponentTest, MoveLineFollowsTheStraightLineOrKeepsItsStateWhenUnreachable) {
    nav->MoveLine({0, 0, 4}, 3);
    EXPECT_EQ(nav->corners, (std::vector<Vector3>{At(), Vector3(0, 0, 4)}));
    EXPECT_FLOAT_EQ(nav->speed, 3);

    // An index of 7 is one that a fresh start would not leave behind, so finding it afterwards
    // shows that the failed call did not reset it. The corners are emptied all the same.
    nav->currentPathPointIndex = 7;
    fake->samples.push_back(ScriptedNavSurface::SampleMiss());
    nav->MoveLine({0, 0, 40}, 9);
    EXPECT_TRUE(nav->corners.empty());
    EXPECT_FLOAT_EQ(nav->speed, 3);
    EXPECT_EQ(nav->currentPathPointIndex, 7);
}

TEST_F(NavComponentTest, MoveLineStallTestIsNinetyPercentOfTheSquareOfAFixedStep) {
    // With speed 5 a move counts as stalled below sqrt(0.9) x 0.1 = 0.0949 a step; the step
    // length is set through speedMulti.
    struct Case {
        // 0.9 gives steps of 0.09, below the limit of 0.0949, and 1.0 gives 0.1, above it.
        float speedMulti;  // step = 0.1 x speedMulti
        bool warped;
    } cases[] = {{0.9f, true}, {1.0f, false}};
    for (const Case& c : cases) {
        unit->transform()->set_position({0, 0, 0});
        // With a last position this far off, the first step of a case cannot look like a stall
        // left by the case before.
        nav->lastPos = Vector3(1e30f, 0, 0);
        nav->remainCount = 0;
        nav->speed = 5;
        nav->speedMulti = c.speedMulti;
        nav->UpdateMoveLineCorner({Vector3(0, 0, 10)}, 0);
        Frame(5);
        // A stalled unit is put exactly on its corner, so the exact comparison works. A walking
        // unit has come about 0.5 in five steps.
        EXPECT_EQ(At().z == 10.0f, c.warped) << c.speedMulti << " z " << At().z;
        nav->Stop();
    }
}

TEST_F(NavComponentTest, MovelineIndexStopsAt255) {
    // All 300 points lie at the unit, so each call can finish one without any walking. The list
    // has to run empty although the counter stays at 255, so the end cannot depend on the counter.
    // The 301st call is the one on a list already used up.
    nav->UpdateMoveLineCorner(std::vector<Vector3>(300, At()), 0);
    for (int i = 0; i < 301; ++i) nav->MoveLineToTarget();
    EXPECT_EQ(nav->movelineIndex, 255);
    EXPECT_TRUE(nav->movelineCorners.empty());
    EXPECT_TRUE(nav->isStopped());
    EXPECT_FLOAT_EQ(nav->remainingDistance, 0);
}

TEST_F(NavComponentTest, MoveLineDestinationAppendsSampledPointsAndGuardsItsOwnPosition) {
    unit->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
    // The mover holds a rotation of its own beside the transform's, so both start at the same 45
    // degrees.
    nav->rotation = unit->transform()->rotation();
    nav->currentPathPointIndex = 4;
    // A target at the unit's own position gives no direction, so the rotation stays. The path
    // index is still reset and the point is still added to the list.
    nav->SetMoveLineDestination(At(), 2);
    EXPECT_EQ(Quaternion::Angle(nav->rotation, Quaternion::Euler(0, 45, 0)) < 1e-3f, true);
    EXPECT_EQ(nav->currentPathPointIndex, 0);
    nav->SetMoveLineDestination({0, 0, 3}, 2);
    // The point of the first call is still waiting, so the new one goes behind it.
    EXPECT_EQ(nav->movelineCorners, (std::vector<Vector3>{At(), Vector3(0, 0, 3)}));
    EXPECT_EQ(fake->sampleCalls.back().areaMask, 1);
    EXPECT_FLOAT_EQ(fake->sampleCalls.back().maxDistance, 10);
    EXPECT_FLOAT_EQ(nav->remainingDistance, 3);
    ASSERT_TRUE(StepUntil([&] { return nav->movelineCorners.empty(); }, 500));
    // The tolerance is just above the arrival distance of 0.1.
    EXPECT_NEAR(At().z, 3, 0.11f);
    // Both points were finished: the unit's own position and the one at z 3.
    EXPECT_EQ(nav->movelineIndex, 2);
}

TEST_F(NavComponentTest, TheSharedRobotOutlivesTheFirstUnitsParent) {
    SceneObject* robot = NavComponent::robot();
    ASSERT_NE(robot, nullptr);
    // The robot hangs under no parent. If it were a child of the first unit or of units,
    // destroying them would take it away from the other movers.
    EXPECT_EQ(robot->transform()->parent(), nullptr);
    // The fixture's unit goes down with its parent, so unit and nav must not be used from here on.
    engine::Object::DestroyNow(parent);
    EXPECT_EQ(NavComponent::robot(), robot);

    SceneObject* other = SceneObject::Create("other");
    auto* second = other->AddComponent<NavComponent>();
    // The second mover needs a frame to start its agent before it gets a destination.
    Frame();
    second->SetDestination({0, 0, 5});
    EXPECT_FALSE(second->corners.empty());

    engine::Object::DestroyNow(robot);
    second->SetDestination({0, 0, 6});
    EXPECT_NE(NavComponent::robot(), nullptr) << "made again on the next need";
    EXPECT_FALSE(second->corners.empty());
}

TEST_F(NavComponentTest, AnInstantiatedUnitKeepsOneAgentOfItsOwn) {
    // The unit already has an agent, which is copied along. The copy must take that one over
    // instead of adding another, and its reference must lead to its own agent, not to the
    // original's. No frame runs in between, so this holds right after the call.
    SceneObject* copy = engine::Instantiate(unit);
    auto* copied = copy->GetComponent<NavComponent>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copy->GetComponents<engine::nav::NavAgent>().size(), 1u);
    ASSERT_TRUE(copied->navMeshAgent.alive());
    EXPECT_EQ(copied->navMeshAgent->sceneObject(), copy);
}

TEST_F(NavComponentTest, AUnitWalksItsPathToTheEndAndStops) {
    nav->speed = 4;
    // The way is 5 long (3-4-5 triangle). At 0.08 a step that takes about 63 steps, well inside
    // the limit of 500.
    nav->SetDestination({3, 0, 4});
    ASSERT_TRUE(StepUntil([&] { return nav->isStopped(); }, 500));
    EXPECT_NEAR(At().x, 3, 0.11f);
    EXPECT_NEAR(At().z, 4, 0.11f);
    EXPECT_FALSE(nav->hasPath());
}

// ---- the helpers' nav queries on the scripted surface ------------------------------------------

TEST_F(NavComponentTest, LinePathStopsAtTheFirstBlockingPoint) {
    using Answer = ScriptedNavSurface::Answer;
    // The target is sampled first and a ray is cast to the point found. A blocked ray shortens the
    // line to the mesh point near the hit, as with the hit at 3.2 that ends at 3. A miss on either
    // sample gives no path at all.
    struct Case {
        const char* what;
        std::vector<Answer> samples;  // target, then blocking point
        std::vector<Answer> raycasts;
        bool found;
        Vector3 end;
    } cases[] = {
        {"clear line", {ScriptedNavSurface::SampleHit({0, 0, 8})}, {}, true, {0, 0, 8}},
        {"target too far from the mesh", {ScriptedNavSurface::SampleMiss()}, {}, false, {}},
        {"blocked", {ScriptedNavSurface::SampleHit({0, 0, 8}), ScriptedNavSurface::SampleHit({0, 0, 3})},
         {ScriptedNavSurface::Blocked({0, 0, 3.2f}, {0, 0, -1}, 3.2f)}, true, {0, 0, 3}},
        {"blocking point off the mesh", {ScriptedNavSurface::SampleHit({0, 0, 8}), ScriptedNavSurface::SampleMiss()},
         {ScriptedNavSurface::Blocked({0, 0, 3.2f}, {0, 0, -1}, 3.2f)}, false, {}},
    };
    for (const Case& c : cases) {
        fake->samples.assign(c.samples.begin(), c.samples.end());
        fake->raycasts.assign(c.raycasts.begin(), c.raycasts.end());
        fake->sampleCalls.clear();
        // The call asks for z 9 while the surface answers 8, so an end at 8 shows that the sampled
        // point is used and not the requested one.
        auto path = VorneFuncHelper::GetLinePath(0, 0, 0, 0, 0, 9, 1);
        ASSERT_EQ(path.has_value(), c.found) << c.what;
        EXPECT_FLOAT_EQ(fake->sampleCalls.front().maxDistance, 10) << c.what;
        if (path) EXPECT_EQ(path->corners().back(), c.end) << c.what;
    }
    fake->paths.push_back({NavPathStatus::Invalid, {}});
    EXPECT_FALSE(VorneFuncHelper::GetLinePath(0, 0, 0, 0, 0, 9, 1).has_value()) << "no path";
}

TEST_F(NavComponentTest, ClosestEdgePushesOnlyTheMiddleCornersOfALongPath) {
    const std::vector<Vector3> five{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    fake->paths.push_back({NavPathStatus::Complete, five});
    // Each queried corner gets the same edge answer, so the moved corners coincide at z -0.5 + 1 x
    // 1.5 = 1.0. Their own x is lost, since the new place is worked out from the edge point alone.
    fake->edgeFallback = ScriptedNavSurface::Edge({0, 0, -0.5f}, {0, 0, 1}, 0.5f);
    auto path = NavMeshTool::GetClosestEdge(unit->transform(), 4, 0, 0, 1.5f);
    ASSERT_EQ(path.cornerCount(), 5);
    EXPECT_EQ(path.corners()[0], five[0]);
    EXPECT_EQ(path.corners()[1], Vector3(0, 0, 1.0f)) << "edge point + normal x radius";
    EXPECT_EQ(path.corners()[2], Vector3(0, 0, 1.0f));
    EXPECT_EQ(path.corners()[3], five[3]) << "the last interior corner stays";
    EXPECT_EQ(path.corners()[4], five[4]);

    // With 2 corners there is no interior one, and with 3 the only interior corner is also the
    // last, which stays. No edge is looked up in either case.
    for (int n : {2, 3}) {
        std::vector<Vector3> shortPath(five.begin(), five.begin() + n);
        fake->paths.push_back({NavPathStatus::Complete, shortPath});
        fake->edgeCalls.clear();
        auto p = NavMeshTool::GetClosestEdge(unit->transform(), 4, 0, 0, 1.5f);
        EXPECT_EQ(p.corners(), shortPath) << n;
        EXPECT_TRUE(fake->edgeCalls.empty()) << n;
    }
    // A null transform is answered with an empty path.
    EXPECT_EQ(NavMeshTool::GetClosestEdge(nullptr, 1, 2, 3, 1).cornerCount(), 0);
}

TEST_F(NavComponentTest, SamplingPassesTheDistanceAndMaskThrough) {
    engine::nav::NavHit hit;
    fake->samples.push_back(ScriptedNavSurface::SampleHit({1, 2, 3}));
    EXPECT_TRUE(VorneFuncHelper::SamplePosition(1, 2, 3, hit, 7, 4));
    EXPECT_EQ(hit.position, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(fake->sampleCalls.back().maxDistance, 7);
    EXPECT_EQ(fake->sampleCalls.back().areaMask, 4);
    fake->samples.push_back(ScriptedNavSurface::SampleMiss());
    // The filter variant takes its mask from the filter, and its query is recorded even though it
    // misses.
    EXPECT_FALSE(VorneFuncHelper::SamplePositionFilter(1, 2, 3, hit, 7, engine::nav::NavQueryFilter(8)));
    EXPECT_EQ(fake->sampleCalls.back().areaMask, 8);
}

// ---- the script surface ------------------------------------------------------------------------

TEST_F(NavComponentTest, ScriptsDriveTheMover) {
    script::Env env;
    // The bindings have to be in place before the script runs, because it reaches the scene and
    // the mover through Native.
    RegisterShellBindings(env);
    // The script leaves its results in globals, which the expressions after it read. The path has
    // 3 corners because the destination is added behind the straight line's two.
    vorne_test::ExpectLuaCases(env, R"(
        go = Native.Engine.SceneObject.Find('units/unit')
        nav = go:GetComponent(Native.NavComponent)
        nav.speed = 2
        nav:SetDestination(Native.Engine.Vector3(0, 0, 3))
        corners = nav.path
        ok, hit = Native.VorneFuncHelper.SamplePosition(1, 0, 1, 5, -1)
        line = Native.VorneFuncHelper.GetLinePath(0, 0, 0, 0, 0, 4, -1)
        edged = Native.NavMeshTool.GetClosestEdge(go.transform, 0, 0, 4, 1)
    )", {
        {"component found", "nav ~= nil"},
        {"fields", "nav.speed == 2 and nav.aheadStop > 0.09 and nav.radius == 1"},
        {"a path", "nav.hasPath and #corners == 3", "#corners"},
        {"agent switch", "nav.enabled == true"},
        {"fixed answers", "nav.isDirty == false and nav.isOnNavMesh == true and #nav.pathCorners == 0"},
        {"sample hit", "ok and hit.position.x == 1"},
        {"line path", "line ~= nil and #line.corners == 2"},
        {"edge path", "edged ~= nil and #edged.corners == 2"},
        {"preview", "#nav:GetPath() > 0"},
    });
}

}  // namespace
}  // namespace vorne
