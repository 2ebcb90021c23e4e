// The nav-mesh path queries (NavMeshUtil) and the ring obstacle, on a scripted surface (exact
// answers, counted calls) and on a baked mesh; and their script surface.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "boot/registrars.h"
#include "engine/base/exception.h"
#include "engine/navmesh/nav_mesh.h"
#include "engine/navmesh/nav_obstacle.h"
#include "engine/navmesh/scripted_nav_surface.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "navigation/queries/nav_mesh_ring_obstacle.h"
#include "navigation/queries/nav_mesh_util.h"
#include "script/state/env.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace vorne {
namespace {

using engine::SceneObject;
using engine::Vector3;
using engine::nav::NavMesh;
using engine::nav::NavPathStatus;
using engine::nav::ScriptedNavSurface;
using Points = std::vector<Vector3>;

::testing::AssertionResult Same(const Points& got, const Points& want, float tol = 1e-4f) {
    // Writes both lists out in full, so a failed comparison shows the actual points.
    auto text = [](const Points& ps) {
        std::string s;
        for (Vector3 p : ps) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ") ";
        return s;
    };
    // The sizes are compared first, which keeps the loop from reading past the end of the shorter
    // list. The tolerance applies to each axis on its own, not to the distance between the points.
    bool ok = got.size() == want.size();
    for (std::size_t i = 0; ok && i < got.size(); ++i)
        ok = std::fabs(got[i].x - want[i].x) <= tol && std::fabs(got[i].y - want[i].y) <= tol &&
             std::fabs(got[i].z - want[i].z) <= tol;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << text(got) << "want " << text(want);
}

void AddFloor(std::vector<Vector3>& t, float x0, float z0, float x1, float z1) {
    // The corners run so that (b - a) x (c - a) points along +y; both triangles share the diagonal
    // a to c and face upwards.
    Vector3 a{x0, 0, z0}, b{x0, 0, z1}, c{x1, 0, z1}, d{x1, 0, z0};
    t.insert(t.end(), {a, b, c, a, c, d});
}

void AddBox(std::vector<Vector3>& t, Vector3 lo, Vector3 hi) {
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) { t.insert(t.end(), {a, b, c, a, c, d}); };
    // Entries 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so p[i + 4]
    // lies straight above p[i].
    Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                    {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Top, bottom, then the four sides. Each face is listed so that its normal points out of the
    // box, which makes the top face up just as the floor does.
    quad(p[4], p[7], p[6], p[5]);
    quad(p[0], p[1], p[2], p[3]);
    quad(p[0], p[4], p[5], p[1]);
    quad(p[2], p[6], p[7], p[3]);
    quad(p[1], p[5], p[6], p[2]);
    quad(p[3], p[7], p[4], p[0]);
}

// Starts and ends without a nav mesh, so each test picks its own: Fake installs a scripted
// surface, while other tests bake triangles. The queries share one robot object that lives under
// GameLuach/Unit, so a test has to create that holder before it asks anything.
class NavQueriesTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override { NavMesh::Reset(); }
    void TearDown() override { NavMesh::Reset(); }

    static void MakeUnitHolder() {
        // The queries look the holder up by this path, so both names have to match it exactly.
        SceneObject* game = SceneObject::Create("GameLuach");
        SceneObject::Create("Unit")->transform()->SetParent(game->transform(), false);
    }
    // A scripted surface with the robot already made, and no calls recorded yet.
    std::shared_ptr<ScriptedNavSurface> Fake() {
        auto fake = std::make_shared<ScriptedNavSurface>();
        // The order matters: the surface and the holder must exist before the first query, because
        // that query creates the robot.
        NavMesh::SetCurrent(fake);
        MakeUnitHolder();
        // The height itself is not needed. The call makes the robot now, and clearing the samples
        // afterwards lets the tests read the first recorded sample as their own.
        NavMeshUtil::GetPosY({0, 0, 0});
        fake->sampleCalls.clear();
        return fake;
    }
    // A default answer means that the ray is not blocked.
    static ScriptedNavSurface::Answer Clear() { return {}; }
    // What counts is that the ray is blocked; the position and normal have no influence on the
    // expected results.
    static ScriptedNavSurface::Answer Wall() { return ScriptedNavSurface::Blocked({}, {-1, 0, 0}, 1); }
};

TEST_F(NavQueriesTest, WithoutTheUnitHolderEveryCallFails) {
    NavMesh::SetCurrent(std::make_shared<ScriptedNavSurface>());
    // Each of the three queries needs the robot, and the robot needs its holder, so each must
    // throw as long as the holder is absent.
    EXPECT_THROW(NavMeshUtil::GetPath({0, 0, 0}, {1, 0, 0}, false), engine::NullObjectError);
    EXPECT_THROW(NavMeshUtil::CanMoveToPos({1, 0, 0}), engine::NullObjectError);
    EXPECT_THROW(NavMeshUtil::GetPosY({1, 0, 0}), engine::NullObjectError);
    // The failed lookups are not remembered: once the holder exists, the next query succeeds.
    MakeUnitHolder();
    EXPECT_NO_THROW(NavMeshUtil::GetPosY({1, 0, 0}));
    ASSERT_NE(NavMeshUtil::robot(), nullptr);
    EXPECT_EQ(NavMeshUtil::robot()->name(), "Robot");
    EXPECT_EQ(NavMeshUtil::robot()->transform()->parent(), SceneObject::Find("GameLuach/Unit")->transform());
    // Gone with its scene object, made again on the next need.
    engine::Object::DestroyNow(NavMeshUtil::robot());
    // The accessor reports null for a destroyed robot instead of handing out a dangling pointer.
    EXPECT_EQ(NavMeshUtil::robot(), nullptr);
    NavMeshUtil::CanMoveToPos({1, 0, 0});
    EXPECT_NE(NavMeshUtil::robot(), nullptr);
}

TEST_F(NavQueriesTest, ReachAndMasksOfTheThreeQueries) {
    auto fake = Fake();
    EXPECT_TRUE(NavMeshUtil::CanMoveToPos({4, 0, 4}));
    ASSERT_EQ(fake->sampleCalls.size(), 1u);
    // Reachability looks 10 around the point in area mask 1, while a path looks 100 around its
    // destination in all areas. A point can therefore be a valid path destination and still count
    // as unreachable.
    EXPECT_EQ(fake->sampleCalls[0].maxDistance, 10);
    EXPECT_EQ(fake->sampleCalls[0].areaMask, 1);

    fake->sampleCalls.clear();
    NavMeshUtil::GetPath({0, 0, 0}, {4, 0, 4}, false);
    ASSERT_FALSE(fake->sampleCalls.empty());
    EXPECT_EQ(fake->sampleCalls[0].maxDistance, 100);
    EXPECT_EQ(fake->sampleCalls[0].areaMask, NavMesh::AllAreas);
    EXPECT_EQ(fake->pathCalls.back().b.x, 4);

    // Reachability is nothing more than whether this one sample hits; no path is calculated for
    // it.
    fake->samples.push_back(ScriptedNavSurface::SampleMiss());
    EXPECT_FALSE(NavMeshUtil::CanMoveToPos({4, 0, 4}));
}

TEST_F(NavQueriesTest, NoDestinationOrNoPathGivesAnEmptyResult) {
    auto fake = Fake();
    // The destination is the first thing GetPath samples. When that misses, it returns before
    // asking for a path, which is why the number of path calls must not change.
    fake->samples.push_back(ScriptedNavSurface::SampleMiss());
    const auto callsBefore = fake->pathCalls.size();
    EXPECT_TRUE(NavMeshUtil::GetPath({0, 0, 0}, {500, 0, 0}, true).empty());
    EXPECT_EQ(fake->pathCalls.size(), callsBefore);

    // A path without corners is an empty result, not a failure.
    fake->paths.push_back({NavPathStatus::Invalid, {}});
    Points got;
    EXPECT_NO_THROW(got = NavMeshUtil::GetPath({0, 0, 0}, {5, 0, 0}, true));
    EXPECT_TRUE(got.empty());
}

TEST_F(NavQueriesTest, RawCornersWithoutChecks) {
    auto fake = Fake();
    // These corners do not quite match the requested start and end, so equality shows that they
    // are passed on unchanged.
    const Points corners{{0.25f, 0, 0}, {3, 0, 1}, {4, 0, 5}, {6, 0, 6.5f}};
    fake->paths.push_back({NavPathStatus::Complete, corners});
    fake->edgeFallback = ScriptedNavSurface::Edge({3, 0, 0}, {0, 0, 1}, 1);  // near, but unused
    EXPECT_TRUE(Same(NavMeshUtil::GetPath({0, 0, 0}, {6, 0, 6}, false), corners));
    EXPECT_TRUE(fake->edgeCalls.empty());
    EXPECT_TRUE(fake->raycastCalls.empty());
}

// needCheck: inner corners are pushed off near edges, the list repaired and shortened.
TEST_F(NavQueriesTest, ShorteningCases) {
    // Shortening walks along the list from an anchor and remembers the last point it can see as
    // pending. When a ray is blocked, the pending point is emitted and the blocked point becomes
    // the next anchor, emitted as well. The end is added at the close, so it appears twice if it
    // had already become an anchor.
    const Vector3 S{1, 0, 1}, E{9, 0, 1};
    struct Case {
        const char* what;
        Points corners;
        std::vector<ScriptedNavSurface::Answer> raycasts;  // in call order; clear afterwards
        Points want;
    };
    const Case cases[] = {
        {"open corridor: start and end only", {S, {5, 0, 1}, E}, {}, {S, E}},
        // Repair casts (S,S) (S,A) (A,E) clear; shortening (S,A) clear, (S,E) blocked: A is emitted,
        // E becomes the anchor, and the closing E makes it twice.
        {"last point blocked: twice at the end", {S, {5, 0, 3}, E}, {Clear(), Clear(), Clear(), Clear(), Wall()},
         {S, {5, 0, 3}, E, E}},
        // The same with the pending point at the world origin: it is still a point.
        {"pending point at the origin is kept", {S, {0, 0, 0}, E}, {Clear(), Clear(), Clear(), Clear(), Wall()},
         {S, {0, 0, 0}, E, E}},
    };
    // Each case gets its own surface and its own robot, since unused ray answers would otherwise
    // carry over into the next case.
    for (const Case& c : cases) {
        auto fake = Fake();
        fake->paths.push_back({NavPathStatus::Complete, c.corners});
        for (const auto& r : c.raycasts) fake->raycasts.push_back(r);
        EXPECT_TRUE(Same(NavMeshUtil::GetPath(S, E, true), c.want)) << c.what;
        NavMesh::Reset();
        // Destroying the holder removes the robot with it; a holder left behind would make the
        // next lookup by name ambiguous.
        engine::Object::DestroyNow(SceneObject::Find("GameLuach"));
    }
}

TEST_F(NavQueriesTest, InnerCornersNearAnEdgeArePushedTwoUnits) {
    auto fake = Fake();
    const Vector3 S{0, 0, 0}, A{3, 0, 0}, B{6, 0, 0}, E{9, 0, 0};
    fake->paths.push_back({NavPathStatus::Complete, {S, A, B, E}});
    // Edges are asked for the inner corners alone, so the first answer belongs to A and the second
    // to B.
    fake->edges.push_back(ScriptedNavSurface::Edge({3, 0, -3}, {0, 0, 1}, 3));  // A: 3 away, pushed
    fake->edges.push_back(ScriptedNavSurface::Edge({6, 0, -5}, {0, 0, 1}, 5));  // B: 5 away, kept
    // Everything blocked, so every point is kept as an anchor; repair paths are straight.
    fake->raycastFallback = Wall();
    fake->pathFallback = ScriptedNavSurface::PathAnswer{NavPathStatus::Complete, {}};
    Points got = NavMeshUtil::GetPath(S, E, true);
    // The pushed corner is sampled within 1 of A + normal x 2 (the fake answers that point).
    const Vector3 pushed{3, 0, 2};
    EXPECT_TRUE(Same(got, {S, pushed, B, E, E}));
    // Two calls for four corners: the start and the end are not checked against edges.
    ASSERT_EQ(fake->edgeCalls.size(), 2u);
    // The destination and other points are sampled too, so the list is searched for the one sample
    // at z 2 with a reach of 1.
    bool sampledPush = false;
    for (const auto& call : fake->sampleCalls)
        sampledPush |= call.a.z == 2 && call.maxDistance == 1 && call.areaMask == NavMesh::AllAreas;
    EXPECT_TRUE(sampledPush);
}

TEST_F(NavQueriesTest, BlockedSegmentsGetTheInnerCornersOfAPath) {
    auto fake = Fake();
    const Vector3 S{0, 0, 0}, E{10, 0, 0}, B1{2, 0, 4}, B2{8, 0, 4};
    fake->paths.push_back({NavPathStatus::Complete, {S, E}});
    // Of this path only B1 and B2 are inserted, as S and E are in the list already.
    fake->paths.push_back({NavPathStatus::Complete, {S, B1, B2, E}});  // the repair path
    // The rays in order: repair casts S to S, clear, and S to E, blocked, which asks for the
    // second path. Shortening then casts S to B1, clear, and S to B2, blocked, so B1 is emitted
    // and B2 becomes the anchor. B2 to E is clear, and the closing E ends the list.
    for (auto r : {Clear(), Wall(), Clear(), Wall(), Clear()}) fake->raycasts.push_back(r);
    EXPECT_TRUE(Same(NavMeshUtil::GetPath(S, E, true), {S, B1, B2, E}));
    // The robot went back to the segment's start for the repair path.
    ASSERT_EQ(fake->pathCalls.size(), 2u);  // the main path, then the repair
    EXPECT_EQ(fake->pathCalls.back().a.x, S.x);
    EXPECT_EQ(fake->pathCalls.back().b.x, E.x);
}

// ---- on a baked mesh ---------------------------------------------------------------------------

class NavQueriesMeshTest : public NavQueriesTest {
protected:
    // Bakes a floor of 30 x 30 with a wall across most of it, and a separate island. The base
    // class runs first because its reset would otherwise throw the baked mesh away.
    void SetUp() override {
        NavQueriesTest::SetUp();
        std::vector<Vector3> t;
        AddFloor(t, -15, -15, 15, 15);
        // The wall is 1 thick and runs from z -15 to 5, so the two halves are joined only by the
        // gap between z 5 and 15.
        AddBox(t, {-0.5f, 0, -15}, {0.5f, 3, 5});
        // The island begins 15 beyond the floor's rim, so it can be sampled but not walked to.
        AddFloor(t, 30, -5, 40, 5);
        ASSERT_TRUE(NavMesh::Bake(t));
        MakeUnitHolder();
    }
};

TEST_F(NavQueriesMeshTest, PathsAroundTheWallAndStraightCorridors) {
    const Vector3 from{-5, 0, -5}, to{5, 0, -5};
    Points raw = NavMeshUtil::GetPath(from, to, false);
    // A straight line would cross the wall. Going round its end at z 5 takes at least one corner
    // between start and end.
    ASSERT_GE(raw.size(), 3u);
    EXPECT_NEAR(raw.front().x, -5, 0.3f);
    EXPECT_NEAR(raw.back().x, 5, 0.3f);
    Points checked = NavMeshUtil::GetPath(from, to, true);
    ASSERT_GE(checked.size(), 3u);
    EXPECT_NEAR(checked.front().x, raw.front().x, 1e-4f);
    EXPECT_NEAR(checked.back().x, raw.back().x, 1e-4f);
    // The bounds skip both ends, which lie at z -5. Each inner corner must be past the wall's end,
    // or shortening would have cut through the wall.
    for (std::size_t i = 1; i + 1 < checked.size(); ++i) EXPECT_GT(checked[i].z, 5.0f) << i;

    // At z 10 nothing stands between the two points, so shortening leaves just the start and the
    // end.
    Points straight = NavMeshUtil::GetPath({-10, 0, 10}, {10, 0, 10}, true);
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_NEAR(straight[0].x, -10, 0.3f);
    EXPECT_NEAR(straight[1].x, 10, 0.3f);

    // The nearest mesh is the island's corner at (40, 5), about 252 away and far outside the reach
    // of 100.
    EXPECT_TRUE(NavMeshUtil::GetPath(from, {200, 0, 200}, true).empty());
    // The island: sampled, reached partly.
    Points partial = NavMeshUtil::GetPath(from, {35, 0, 0}, false);
    ASSERT_FALSE(partial.empty());
    // The path stops at the rim of the main floor, at x 15 or just inside it, instead of coming
    // back empty.
    EXPECT_LT(partial.back().x, 15.1f);
}

TEST_F(NavQueriesMeshTest, HeightsAndReachability) {
    EXPECT_NEAR(NavMeshUtil::GetPosY({2, 3, 2}), 0.0f, 0.25f);
    // With no mesh in reach, the height that was passed in comes back unchanged.
    EXPECT_EQ(NavMeshUtil::GetPosY({100, 3, 100}), 3.0f);
    EXPECT_TRUE(NavMeshUtil::CanMoveToPos({5, 4, 5}));
    EXPECT_TRUE(NavMeshUtil::CanMoveToPos({22, 0, 0}));   // 7.5 beyond the rim
    // The nearest mesh is the island's corner, about 58 away, against a reach of 10.
    EXPECT_FALSE(NavMeshUtil::CanMoveToPos({60, 0, 60}));
}

// ---- the ring --------------------------------------------------------------------------------

TEST_F(NavQueriesTest, RingBuildsThirtySixSegmentsAndResizes) {
    SceneObject* holder = SceneObject::Create("Arena");
    // The holder is set away from the origin, so that segments placed around the world's centre
    // instead of the holder's would be noticed.
    holder->transform()->set_position({5, 0, -3});
    auto* ring = holder->AddComponent<NavMeshRingObstacle>();
    ASSERT_EQ(ring->templateList.size(), 36u);
    ASSERT_TRUE(ring->pool);
    EXPECT_EQ(ring->pool->name(), "Obstacle");
    EXPECT_EQ(ring->pool->transform()->parent(), holder->transform());
    EXPECT_EQ(ring->pool->transform()->localScale().x, 10);
    ASSERT_TRUE(ring->template_);
    // The template stays outside the pool and is a pattern rather than a part of the ring: it is
    // not drawn and has no box collider, but it does carry the carving obstacle.
    EXPECT_EQ(ring->template_->transform()->parent(), nullptr);
    EXPECT_FALSE(ring->template_->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(ring->template_->GetComponent<engine::BoxCollider>(), nullptr);
    ASSERT_NE(ring->template_->GetComponent<engine::nav::NavObstacle>(), nullptr);
    EXPECT_TRUE(ring->template_->GetComponent<engine::nav::NavObstacle>()->carving());

    const Vector3 centre = holder->transform()->position();
    auto checkRadius = [&](float r) {
        for (int i = 0; i < 36; ++i) {
            engine::Transform* t = ring->templateList[static_cast<std::size_t>(i)]->transform();
            EXPECT_EQ(t->parent(), ring->pool->transform());
            Vector3 off = t->position() - centre;
            EXPECT_NEAR(off.magnitude(), r, 1e-3f) << i;
            // The angle is measured from +z towards +x, so segment 0 lies on +z and segment 9, at
            // 90 degrees, on +x.
            float angle = std::atan2(off.x, off.z) * 180.0f / 3.14159265f;
            // atan2 gives negative angles for the second half of the ring: segment 27 comes out as
            // -90 and becomes 270. The small margin keeps a rounding error at segment 0 from
            // turning into 360.
            if (angle < -1e-3f) angle += 360.0f;
            EXPECT_NEAR(angle, 10.0f * static_cast<float>(i), 1e-2f) << i;
            // Height and thickness must be the same for both radii; a resize may not scale them.
            EXPECT_NEAR(t->localScale().y, 10, 1e-5f);
            EXPECT_NEAR(t->localScale().z, 0.01f, 1e-6f);
        }
    };
    checkRadius(20);
    // The argument is a factor and not a length: 0.5 takes the radius from 20 to 10.
    ring->ResetRadius(0.5f);
    checkRadius(10);

    // A segment destroyed from outside keeps its place in the list, and the next resize has to
    // throw instead of passing over it.
    engine::Object::DestroyNow(ring->templateList[7].get());
    EXPECT_THROW(ring->ResetRadius(1), engine::InvalidStateError);
}

TEST_F(NavQueriesTest, RingFencesItsCentreOnTheMesh) {
    std::vector<Vector3> t;
    AddFloor(t, -20, -20, 20, 20);
    ASSERT_TRUE(NavMesh::Bake(t));
    SceneObject* holder = SceneObject::Create("Arena");
    auto* ring = holder->AddComponent<NavMeshRingObstacle>();
    // At radius 10 the ring lies wholly on the floor, with the goal outside it: (15, 15) is about
    // 21.2 from the centre.
    ring->ResetRadius(0.5f);
    // The segments carve the mesh during the frame, so a path asked for before it could still
    // pass.
    Frame();
    engine::nav::NavPath path;
    NavMesh::CalculatePath({0, 0, 0}, {15, 0, 15}, NavMesh::AllAreas, path);
    EXPECT_EQ(path.status(), NavPathStatus::Partial);
    engine::Object::DestroyNow(holder);
    // Taking the carving back needs a frame as well; after that the same path is complete again.
    Frame();
    NavMesh::CalculatePath({0, 0, 0}, {15, 0, 15}, NavMesh::AllAreas, path);
    EXPECT_EQ(path.status(), NavPathStatus::Complete);
}

// ---- script surface --------------------------------------------------------------------------

TEST_F(NavQueriesMeshTest, ScriptSurface) {
    script::Env env;
    // Registered before the script runs, because each name it uses is looked up under Native.
    RegisterShellBindings(env);
    // What C++ returns through a reference arrives here as a second result, as in okS and hit,
    // while CalculatePath fills the path object it is given. The robot can be found by name
    // because the NavMeshUtil calls above it have already made it. The ray stops near x -1 and not
    // at the wall's face at -0.5, since the mesh ends about half a unit before the wall. The edge
    // normal there points back towards -x, away from the wall.
    vorne_test::ExpectLuaCases(env, R"(
        V = Native.Engine.Vector3
        U = Native.NavMeshUtil
        N = Native.Engine.NavMesh
        pts = U.GetPath(V(-5, 0, -5), V(5, 0, -5), false)
        y = U.GetPosY(V(2, 3, 2))
        can = U.CanMoveToPos(V(60, 0, 60))
        okS, hit = N.SamplePosition(V(1, 2, 1), 5, N.AllAreas)
        filter = Native.Engine.NavQueryFilter()
        filter.areaMask = 1
        okF, hitF = N.SamplePosition(V(1, 2, 1), 5, filter)
        blocked, rhit = N.Raycast(V(-5, 0, 0), V(5, 0, 0), N.AllAreas)
        okE, edge = N.FindClosestEdge(V(-3, 0, 0), N.AllAreas)
        path = Native.Engine.NavPath()
        okP = N.CalculatePath(V(-5, 0, -5), V(5, 0, -5), N.AllAreas, path)
        go = Native.Engine.SceneObject.Find('GameLuach/Unit/Robot')
        arena = Native.Engine.SceneObject('Arena')
        ring = arena:AddComponent(Native.NavMeshRingObstacle)
    )", {
        {"path points", "#pts >= 3 and math.abs(pts[1].x + 5) < 0.3", "#pts"},
        {"height", "math.abs(y) < 0.25", "y"},
        {"reach", "can == false"},
        {"sample with out hit", "okS and hit.hit and math.abs(hit.position.y) < 0.25 and hit.mask == 1"},
        {"sample with a filter", "okF and hitF.hit"},
        {"ray cast", "blocked and math.abs(rhit.position.x + 1) < 0.3", "rhit.position.x"},
        {"edge", "okE and edge.normal.x < -0.9", "edge.normal.x"},
        {"path object filled", "okP and path.status == Native.Engine.NavPath.Status.Complete and #path.corners >= 3"},
        {"robot agent", "go ~= nil and go:GetComponent(Native.Engine.NavAgent).isOnNavMesh"},
        {"ring", "#ring.templateList == 36 and ring.radius == 20 and Native.NavMeshRingObstacle.SPLIT_CNT == 36"},
        {"ring pool", "ring.pool.name == 'Obstacle' and ring.template ~= nil"},
        {"ring resize", "pcall(function() ring:ResetRadius(0.5) end)"},
    });
}

}  // namespace
}  // namespace vorne
