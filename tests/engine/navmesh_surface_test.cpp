// The Detour-backed surface: baking, sampling, paths, ray casts, closest edges, carving.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/navmesh/detour_nav_surface.h"
#include "engine/navmesh/nav_mesh.h"
#include "engine/navmesh/nav_obstacle.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/physics/primitives.h"
#include "engine/runtime/player.h"

namespace engine::nav {
namespace {

// A level floor, clockwise seen from above (the engine's winding for an upward face).
void AddFloor(std::vector<Vector3>& t, float x0, float z0, float x1, float z1, float y = 0.0f) {
    // Both triangles share the diagonal from a to c. Reversing the order of the corners would make
    // the floor face down.
    Vector3 a{x0, y, z0}, b{x0, y, z1}, c{x1, y, z1}, d{x1, y, z0};
    t.insert(t.end(), {a, b, c, a, c, d});
}

// A closed box with outward faces.
void AddBox(std::vector<Vector3>& t, Vector3 lo, Vector3 hi) {
    // The corners must follow one another round the face, clockwise as seen from outside, because
    // the quad is split along a to c.
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) { t.insert(t.end(), {a, b, c, a, c, d}); };
    // Corners 0 to 3 go round the bottom, and corner i + 4 lies straight above corner i. The face
    // lists below depend on this numbering.
    Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                    {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    quad(p[4], p[7], p[6], p[5]);  // top
    quad(p[0], p[1], p[2], p[3]);  // bottom
    quad(p[0], p[4], p[5], p[1]);  // -z
    quad(p[2], p[6], p[7], p[3]);  // +z
    quad(p[1], p[5], p[6], p[2]);  // +x
    quad(p[3], p[7], p[4], p[0]);  // -x
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The current surface is global state, so each test starts and ends without one and bakes what it
// needs.
class NavSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { NavMesh::Reset(); }
    void TearDown() override { NavMesh::Reset(); }

    // A 20 x 20 floor around the origin with a wall along x = 0 from z = -10 to z = 6 (a gap
    // at the far end), and an island at x 20..30 that no path reaches.
    void BakeWalledFloor() {
        std::vector<Vector3> t;
        AddFloor(t, -10, -10, 10, 10);
        // The wall stands on the floor and is 3 high. The 4 units left open beyond z = 6 shrink by
        // the agent radius at both ends but stay passable.
        AddBox(t, {-0.5f, 0, -10}, {0.5f, 3, 6});
        AddFloor(t, 20, -5, 30, 5);
        ASSERT_TRUE(NavMesh::Bake(t));
    }
    void BakeOpenFloor() {
        std::vector<Vector3> t;
        AddFloor(t, -10, -10, 10, 10);
        ASSERT_TRUE(NavMesh::Bake(t));
    }
    // Returns -1 when there is no path. Two corners mean a straight line, and more than two mean
    // that the path bends around something.
    static int Corners(Vector3 from, Vector3 to) {
        NavPath p;
        if (!NavMesh::CalculatePath(from, to, NavMesh::AllAreas, p)) return -1;
        return p.cornerCount();
    }
};

TEST_F(NavSurfaceTest, PathGoesAroundTheWallAndPartialWhenUnreachable) {
    BakeWalledFloor();
    NavPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavPathStatus::Complete);
    // Fatal on failure, since the test writes to corner 1 further down.
    ASSERT_GT(path.cornerCount(), 2);
    EXPECT_NEAR(path.corners().front().x, -5, 0.3f);
    EXPECT_NEAR(path.corners().back().x, 5, 0.3f);
    bool throughGap = false;
    // The wall ends at z = 6, so a corner beyond that shows the path went round its end and not
    // through it.
    for (Vector3 c : path.corners()) throughGap |= c.z > 6.0f;
    EXPECT_TRUE(throughGap);

    // The corners are computed once: edits stay.
    path.corners()[1] = {1, 2, 3};
    EXPECT_EQ(path.corners()[1].y, 2);

    NavPath partial;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {25, 0, 0}, NavMesh::AllAreas, partial));
    EXPECT_EQ(partial.status(), NavPathStatus::Partial);
    // The island cannot be reached, so the path stops on the first floor, whose edge is at x = 10,
    // well short of the target at 25.
    EXPECT_LT(partial.corners().back().x, 10.1f);

    path.Clear();
    EXPECT_EQ(path.status(), NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners().empty());
}

TEST_F(NavSurfaceTest, SamplingFindsTheNearestPointOrNothing) {
    BakeWalledFloor();
    NavHit hit;
    // The point is 2 above the floor, so the nearest mesh point lies straight below at distance 2.
    // The mask is the bit of the polygon's area, which is 1 for the default area 0.
    ASSERT_TRUE(NavMesh::SamplePosition({-5, 2, 3}, hit, 5, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.y, 0, 0.25f);
    EXPECT_NEAR(hit.distance, 2, 0.25f);
    EXPECT_EQ(hit.mask, 1);

    EXPECT_FALSE(NavMesh::SamplePosition({100, 0, 100}, hit, 5, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    // Far beyond the floor, but within reach.
    EXPECT_TRUE(NavMesh::SamplePosition({100, 0, 0}, hit, 100, NavMesh::AllAreas));
    // The nearest mesh is the island, about 70 away and within the reach of 100. Its rim at x = 30
    // is drawn in by the agent radius, hence the wide tolerance.
    EXPECT_NEAR(hit.position.x, 30, 0.8f);
    // A mask without the walkable area finds nothing.
    EXPECT_FALSE(NavMesh::SamplePosition({-5, 0, 0}, hit, 5, AreaMaskOf(3)));
}

TEST_F(NavSurfaceTest, AreaMasksAndCostsSelectPolygons) {
    std::vector<Vector3> t;
    AddFloor(t, -10, -10, 0, 10);
    AddFloor(t, 0, -10, 10, 10);
    // One entry per triangle, in the order they were added: each floor has two triangles, so the
    // left one is area 0 and the right one area 3.
    const int areas[] = {0, 0, 3, 3};
    ASSERT_TRUE(NavMesh::Bake(t, {}, areas));
    NavHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 0}, hit, 1, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, AreaMaskOf(3));
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 0}, hit, 1, 1));
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 0}, hit, 1, AreaMaskOf(3)));

    // Mask 1 admits area 0 only. The target lies in area 3, and the call fails outright instead of
    // returning a partial path.
    NavQueryFilter walkOnly(1);
    NavPath p;
    EXPECT_EQ(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, walkOnly, p), false);

    // Costs below 1 (and NaN) are raised to 1.
    NavQueryFilter f;
    f.SetAreaCost(3, 0.25f);
    EXPECT_EQ(f.GetAreaCost(3), 1.0f);
    f.SetAreaCost(3, kNaN);
    EXPECT_EQ(f.GetAreaCost(3), 1.0f);
    f.SetAreaCost(3, 4.0f);
    EXPECT_EQ(f.GetAreaCost(3), 4.0f);
    EXPECT_EQ(f.GetAreaCost(40), 1.0f);
}

TEST_F(NavSurfaceTest, RaycastStopsAtTheWall) {
    BakeWalledFloor();
    NavHit hit;
    // True means that something blocks the ray, so a clear way returns false.
    ASSERT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    // The wall's face at x = -0.5, kept an agent radius (0.5) away.
    EXPECT_NEAR(hit.position.x, -1.0f, 0.3f);
    EXPECT_NEAR(hit.position.z, 0.0f, 1e-3f);
    // From x = -5 to the blocked point at x = -1 the ray covers 4. The normal points back toward
    // the start, which makes its x negative.
    EXPECT_NEAR(hit.distance, 4.0f, 0.3f);
    EXPECT_LT(hit.normal.x, -0.9f);

    // This ray runs beside the wall without touching it; the hit position is then the end of the
    // ray.
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, 0}, {-5, 0, 5}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.z, 5.0f, 1e-3f);
    // Not on the mesh: nothing blocks, nothing is hit.
    EXPECT_FALSE(NavMesh::Raycast({100, 0, 100}, {5, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavSurfaceTest, ClosestEdgeNormalPointsIntoWalkableSpace) {
    BakeWalledFloor();
    struct Case {
        Vector3 at;
        Vector3 expectedNormal;
        float expectedDistance;
    };
    // Distances run to the walkable border, not to the geometry: from x = -3 to -1 is 2, and from
    // -8.5 to -9.5 is 1.
    const Case cases[] = {
        {{-3, 0, 0}, {-1, 0, 0}, 2.0f},  // the wall's eroded face at x = -1
        {{3, 0, 0}, {1, 0, 0}, 2.0f},    // the other face at x = 1
        {{-8.5f, 0, 0}, {1, 0, 0}, 1.0f},  // the floor's outer rim at x = -9.5
    };
    for (const Case& c : cases) {
        NavHit hit;
        ASSERT_TRUE(NavMesh::FindClosestEdge(c.at, hit, NavMesh::AllAreas)) << c.at.x;
        EXPECT_NEAR(hit.distance, c.expectedDistance, 0.3f) << c.at.x;
        // For unit vectors a dot product above 0.9 allows a deviation of about 25 degrees, which
        // leaves room for a slightly uneven border.
        EXPECT_GT(Vector3::Dot(hit.normal, c.expectedNormal), 0.9f) << c.at.x;
        EXPECT_GT(Vector3::Dot(hit.normal, c.at - hit.position), 0.0f) << c.at.x;
        NavHit inside;
        // The reach of 0.05 is kept tiny so that the point half a unit along the normal must
        // itself be on the mesh, not merely near it.
        EXPECT_TRUE(NavMesh::SamplePosition(hit.position + hit.normal * 0.5f, inside, 0.05f, NavMesh::AllAreas));
    }
    NavHit none;
    EXPECT_FALSE(NavMesh::FindClosestEdge({100, 0, 100}, none, NavMesh::AllAreas));
}

TEST_F(NavSurfaceTest, NonFiniteAndHugeInputsFailCleanly) {
    BakeOpenFloor();
    // The last two are finite but too large for a position, and are refused like NaN and infinity.
    const Vector3 bad[] = {{kNaN, 0, 0}, {0, kInf, 0}, {0, 0, -kInf}, {1e30f, 0, 0}, {0, 0, -2e7f}};
    for (Vector3 p : bad) {
        NavHit hit;
        NavPath path;
        // A stale corner is put in first, so the checks below show that a failed call empties the
        // path rather than leaving old data in it.
        path.corners().push_back({1, 1, 1});
        EXPECT_FALSE(NavMesh::SamplePosition(p, hit, 10, NavMesh::AllAreas));
        EXPECT_FALSE(hit.hit);
        EXPECT_FALSE(NavMesh::CalculatePath(p, {1, 0, 1}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status(), NavPathStatus::Invalid);
        EXPECT_TRUE(path.corners().empty());
        // The bad point is tried at both ends, since start and end need separate checks.
        EXPECT_FALSE(NavMesh::CalculatePath({1, 0, 1}, p, NavMesh::AllAreas, path));
        EXPECT_FALSE(NavMesh::Raycast(p, {1, 0, 1}, hit, NavMesh::AllAreas));
        EXPECT_FALSE(NavMesh::Raycast({1, 0, 1}, p, hit, NavMesh::AllAreas));
        EXPECT_FALSE(NavMesh::FindClosestEdge(p, hit, NavMesh::AllAreas));
    }
    NavHit hit;
    // NaN and negative reaches are refused, but an infinite one is valid and means no limit.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, kNaN, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, -1, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, kInf, NavMesh::AllAreas));
}

TEST_F(NavSurfaceTest, BakeRefusesNothingWalkableAndKeepsTheCurrentSurface) {
    BakeOpenFloor();
    // Each failed bake below must leave this same surface installed; a replacement, even an equal
    // one, would change the pointer.
    NavSurface* before = NavMesh::Current();
    std::vector<Vector3> wallOnly;
    wallOnly.push_back({0, 0, 0});
    wallOnly.push_back({0, 1, 0});
    wallOnly.push_back({1, 0, 0});  // a vertical face
    EXPECT_FALSE(NavMesh::Bake(wallOnly));
    std::vector<Vector3> broken;
    AddFloor(broken, kNaN, 0, 10, 10);
    EXPECT_FALSE(NavMesh::Bake(broken));
    EXPECT_FALSE(NavMesh::Bake(std::span<const Vector3>{}));
    EXPECT_EQ(NavMesh::Current(), before);
    // Without a surface every query fails.
    NavMesh::SetCurrent(nullptr);
    NavHit hit;
    NavPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::Raycast({0, 0, 0}, {1, 0, 1}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::FindClosestEdge({0, 0, 0}, hit, NavMesh::AllAreas));
}

TEST_F(NavSurfaceTest, BakesTheMeshesUnderASceneRoot) {
    SceneObject* root = SceneObject::Create("Level");
    SceneObject* floor = CreateCubePrimitive("Floor");
    floor->transform()->SetParent(root->transform());
    // The unit cube becomes a slab 0.2 thick. Lowering its centre by 0.1 puts the top at y = 0.
    floor->transform()->set_localScale({20, 0.2f, 20});
    floor->transform()->set_localPosition({0, -0.1f, 0});
    SceneObject* wall = CreateCubePrimitive("Wall");
    wall->transform()->SetParent(root->transform());
    // Centre -2 and length 16 span z = -10 to 6, and centre 1.5 with height 3 stands the wall on
    // the floor. This repeats the wall of BakeWalledFloor, so the ray stops at the same x = -1.
    wall->transform()->set_localPosition({0, 1.5f, -2});
    wall->transform()->set_localScale({1, 3, 16});
    wall->SetActive(false);  // inactive meshes count too
    ASSERT_TRUE(NavMesh::Bake(*root));
    NavHit hit;
    ASSERT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, -1.0f, 0.3f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.25f);
    EXPECT_GT(Corners({-5, 0, 0}, {5, 0, 0}), 2);
}

// Carving: a box on the straight line changes the path in the next frame, and removing it
// restores the straight path in the frame after.
TEST_F(NavSurfaceTest, CarvingObstacleChangesThePathOnTheNextFrame) {
    BakeOpenFloor();
    Player player;
    const Vector3 from{-5, 0, 0}, to{5, 0, 0};
    // The baseline: without an obstacle the path is a straight line of two corners.
    ASSERT_EQ(Corners(from, to), 2);

    SceneObject* block = SceneObject::Create("Block");
    auto* obstacle = block->AddComponent<NavObstacle>();
    // At the origin this size covers z = -3 to 3, right across the line from from to to, while
    // leaving room to walk round both ends.
    obstacle->set_size({1, 2, 6});
    obstacle->set_carving(true);
    EXPECT_EQ(Corners(from, to), 2);  // not before the frame
    player.Step(1.0f / 30);
    EXPECT_GT(Corners(from, to), 2);

    // Moving it off the line frees the line again, in the next frame.
    block->transform()->set_position({0, 0, 8});
    // The old cut is still there, because a changed transform takes effect only when a frame runs.
    // At z = 8 the box spans 5 to 11 and no longer touches the line.
    EXPECT_GT(Corners(from, to), 2);
    player.Step(1.0f / 30);
    EXPECT_EQ(Corners(from, to), 2);

    block->transform()->set_position({0, 0, 0});
    player.Step(1.0f / 30);
    EXPECT_GT(Corners(from, to), 2);
    // The destroyed obstacle's cut also lasts until the next frame, so the step must come before
    // the check.
    Object::DestroyNow(block);
    player.Step(1.0f / 30);
    EXPECT_EQ(Corners(from, to), 2);
}

TEST_F(NavSurfaceTest, CarvingFollowsTurnScaleAndTheCarvingFlag) {
    BakeOpenFloor();
    // A point counts as carved when no mesh lies within 0.2 of it. A larger reach would find the
    // uncut floor beside a narrow cut and miss it.
    auto carved = [](Vector3 p) {
        NavHit hit;
        return !NavMesh::SamplePosition(p, hit, 0.2f, NavMesh::AllAreas);
    };
    SceneObject* block = SceneObject::Create("Block");
    auto* obstacle = block->AddComponent<NavObstacle>();
    obstacle->set_size({1, 2, 6});
    obstacle->set_carving(false);
    NavMesh::Tick();
    EXPECT_FALSE(carved({0, 0, 2}));  // no carving, no cut
    obstacle->set_carving(true);
    NavMesh::Tick();
    EXPECT_TRUE(carved({0, 0, 2}));
    // The cut reaches the half width of 0.5 plus the agent radius of 0.5, so x = 2 lies clear of
    // it.
    EXPECT_FALSE(carved({2, 0, 2}));

    // Turned 45 degrees about +Y the long side runs along x = z.
    block->transform()->set_euler({0, 45, 0});
    NavMesh::Tick();
    // This point is about 2.1 along the turned box, inside its half length of 3. The mirrored
    // point is as far off sideways and stays free. So does z = 2.5, now about 1.8 from the long
    // axis, though it lay inside the box before the turn.
    EXPECT_TRUE(carved({1.5f, 0, 1.5f}));
    EXPECT_FALSE(carved({1.5f, 0, -1.5f}));
    EXPECT_FALSE(carved({0, 0, 2.5f}));

    // Scaled twice as long.
    block->transform()->set_euler({0, 0, 0});
    block->transform()->set_localScale({1, 1, 2});
    NavMesh::Tick();
    // The size of 6 is doubled by the scale, so the half length is 6 and z = 5 falls inside.
    EXPECT_TRUE(carved({0, 0, 5}));

    // A cylinder of radius 1 under a scale of 2: a cut about 2.5 wide around its centre.
    obstacle->set_shape(NavObstacleShape::Cylinder);
    obstacle->set_radius(1);
    block->transform()->set_localScale({2, 1, 2});
    block->transform()->set_position({5, 0, 5});
    NavMesh::Tick();
    EXPECT_TRUE(carved({6.5f, 0, 5}));
    // The box used to cover this point. It is 5 away from the cylinder's centre, so the old cut
    // must be gone.
    EXPECT_FALSE(carved({0, 0, 5}));

    // Deactivating the object removes the cut at the next tick, although the component and its
    // carving flag remain.
    block->SetActive(false);
    NavMesh::Tick();
    EXPECT_FALSE(carved({6.5f, 0, 5}));
}

TEST_F(NavSurfaceTest, RingOfManyObstaclesCarvesAtOnce) {
    BakeOpenFloor();
    std::vector<SceneObject*> parts;
    // 72 segments at 5 degree steps close a full circle of radius 6. Their centres are about 0.52
    // apart and each is 1 wide, so neighbours overlap and leave no gap.
    for (int i = 0; i < 72; ++i) {
        SceneObject* go = SceneObject::Create("Seg");
        auto* o = go->AddComponent<NavObstacle>();
        o->set_carving(true);
        o->set_size({1, 2, 0.1f});
        float a = static_cast<float>(i) * 5.0f;
        // The turn must be set first, because the position is taken from the forward direction it
        // produces.
        go->transform()->set_euler({0, a, 0});
        go->transform()->set_position(go->transform()->forward() * 6.0f);
        parts.push_back(go);
    }
    NavMesh::Tick();
    NavHit hit;
    EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {9, 0, 0}, hit, NavMesh::AllAreas));
    // The ring's inner face is at about 5.95, and the agent radius of 0.5 brings the border to
    // about 5.45, within the tolerance.
    EXPECT_NEAR(hit.position.x, 5.0f, 0.5f);
    NavPath path;
    NavMesh::CalculatePath({0, 0, 0}, {9, 0, 0}, NavMesh::AllAreas, path);
    // The floor outside the ring is still walkable, so the target is on the mesh but cut off, and
    // the path ends inside the ring.
    EXPECT_EQ(path.status(), NavPathStatus::Partial);
}

// More obstacles than the cache takes in one batch, each on a corner shared by four tiles:
// every one is carved in the same frame.
TEST_F(NavSurfaceTest, ScatteredObstaclesAllCarveInOneUpdate) {
    std::vector<Vector3> t;
    AddFloor(t, 0, 0, 96, 96);
    ASSERT_TRUE(NavMesh::Bake(t));
    std::vector<Vector3> centres;
    // Places 11 x 11 = 121 posts, 8 units apart, from 8 to 88 on both axes.
    for (int i = 1; i < 12; ++i)
        for (int j = 1; j < 12; ++j) {
            Vector3 c{8.0f * static_cast<float>(i), 0, 8.0f * static_cast<float>(j)};
            SceneObject* go = SceneObject::Create("Post");
            go->transform()->set_position(c);
            go->AddComponent<NavObstacle>()->set_carving(true);
            centres.push_back(c);
        }
    // A single tick has to apply the whole set; a second one would hide work left over from the
    // first.
    NavMesh::Tick();
    // The cast holds because the surface came from NavMesh::Bake. It would be wrong for a scripted
    // surface.
    auto* surface = static_cast<DetourNavSurface*>(NavMesh::Current());
    EXPECT_FALSE(surface->hasPendingChanges());
    int carved = 0;
    for (Vector3 c : centres) {
        NavHit hit;
        // A failed sample means the mesh is gone around the post's centre, so misses are what is
        // counted.
        carved += NavMesh::SamplePosition(c, hit, 0.3f, NavMesh::AllAreas) ? 0 : 1;
    }
    EXPECT_EQ(carved, static_cast<int>(centres.size()));
}

}  // namespace
}  // namespace engine::nav
