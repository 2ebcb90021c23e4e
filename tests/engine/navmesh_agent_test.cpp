// Agents on the nav mesh, the scripted surface, and the cube primitive.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/navmesh/nav_agent.h"
#include "engine/navmesh/nav_mesh.h"
#include "engine/navmesh/nav_obstacle.h"
#include "engine/navmesh/scripted_nav_surface.h"
#include "engine/object/scene.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/primitives.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/player.h"

namespace engine::nav {
namespace {

// Bakes a 20 x 20 floor, its triangles wound clockwise from above so that they face up. The
// walkable part ends about 0.5 inside the rim, at 9.5. A failed ASSERT returns only from this
// helper; the calling test goes on.
void BakeFloor(float y = 0.0f) {
    Vector3 a{-10, y, -10}, b{-10, y, 10}, c{10, y, 10}, d{10, y, -10};
    std::vector<Vector3> t{a, b, c, a, c, d};
    ASSERT_TRUE(NavMesh::Bake(t));
}

// The current nav surface is global, so it is reset on both sides of each test; otherwise a floor
// baked by one test would serve the next.
class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override { NavMesh::Reset(); }
    void TearDown() override { NavMesh::Reset(); }
    // The position is set before the component is added, so the agent starts at that spot. Tests
    // that need a mesh bake it before calling this.
    NavAgent* MakeAgent(Vector3 at = {}) {
        SceneObject* go = SceneObject::Create("Walker");
        go->transform()->set_position(at);
        return go->AddComponent<NavAgent>();
    }
};

TEST_F(NavAgentTest, WarpSnapsToTheMeshHeightWithinReachOrFailsAndStays) {
    BakeFloor(1.0f);
    NavAgent* agent = MakeAgent({0, 1, 0});
    ASSERT_TRUE(agent->isOnNavMesh());
    struct Case {
        Vector3 to;
        bool ok;
        Vector3 expected;  // the object's position afterwards
    };
    // The cases run in order on one agent. After a failed warp the expected position is therefore
    // that of the last successful one, and reordering the rows breaks the table.
    const Case cases[] = {
        {{2, 4, 3}, true, {2, 1, 3}},        // 3 above: the height under the point
        {{-3, -2, 1}, true, {-3, 1, 1}},     // 3 below
        {{1, 8, 1}, false, {-3, 1, 1}},      // 7 above: out of reach, stays
        {{10.2f, 1, 0}, true, {9.5f, 1, 0}}, // beside the rim, within a unit sideways
        {{13, 1, 0}, false, {9.5f, 1, 0}},   // 3.5 sideways: fails
        {{std::numeric_limits<float>::quiet_NaN(), 0, 0}, false, {9.5f, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(agent->Warp(c.to), c.ok) << c.to.x << "," << c.to.y;
        Vector3 p = agent->transform()->position();
        EXPECT_NEAR(p.x, c.expected.x, 0.3f) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(p.y, c.expected.y, 0.25f) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(p.z, c.expected.z, 0.3f) << c.to.x << "," << c.to.y;
    }
    // The offset lifts the object above the mesh: floor height 1 plus 0.5 gives 1.5.
    agent->set_baseOffset(0.5f);
    ASSERT_TRUE(agent->Warp({0, 1, 0}));
    EXPECT_NEAR(agent->transform()->position().y, 1.5f, 0.25f);

    // A disabled agent counts as off the mesh and refuses to warp, so x keeps the 0 from the warp
    // before.
    agent->set_enabled(false);
    EXPECT_FALSE(agent->Warp({1, 1, 1}));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform()->position().x, 0.0f, 0.3f);
}

TEST_F(NavAgentTest, WalksItsPathWhenFramesRun) {
    BakeFloor();
    Player player;
    NavAgent* agent = MakeAgent({-5, 0, 0});
    agent->set_speed(5);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_NEAR(agent->destination().x, 5, 0.3f);
    // The agent moves only when the player steps. Speed 5 for one second covers half of the 10
    // units; the second step reaches the end and the third leaves room for the arrival.
    player.Step(1.0f);
    EXPECT_NEAR(agent->transform()->position().x, 0, 0.3f);
    player.Step(1.0f);
    player.Step(1.0f);
    EXPECT_NEAR(agent->transform()->position().x, 5, 0.3f);
    // Arriving drops the path without a call to ResetPath.
    EXPECT_FALSE(agent->hasPath());

    // stoppingDistance ends the walk short of the target.
    agent->set_stoppingDistance(2);
    ASSERT_TRUE(agent->SetDestination({-5, 0, 0}));
    // Five seconds at speed 5 would cover 25 units, far more than the 10 needed, so it is the
    // stopping distance of 2 that halts the walk at -3.
    for (int i = 0; i < 5; ++i) player.Step(1.0f);
    EXPECT_NEAR(agent->transform()->position().x, -3, 0.3f);

    // Its own CalculatePath leaves the followed path alone.
    ASSERT_TRUE(agent->SetDestination({-5, 0, 5}));
    NavPath other;
    ASSERT_TRUE(agent->CalculatePath({5, 0, -5}, other));
    // The followed path still ends at z = 5, while the one calculated into other ends at z = -5.
    EXPECT_NEAR(agent->path().corners().back().z, 5, 0.3f);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    // The target is far from the floor, so no path is set at all, not even one to the nearest rim.
    EXPECT_FALSE(agent->SetDestination({100, 0, 100}));
}

TEST_F(NavAgentTest, MoveSlidesOverTheSurfaceAndStopsAtTheRim) {
    BakeFloor();
    NavAgent* agent = MakeAgent({0, 0, 0});
    agent->Move({3, 0, 0});
    EXPECT_NEAR(agent->transform()->position().x, 3, 1e-3f);
    // The move would end at x = 23, but it is cut off at the walkable border near 9.5. No path or
    // frame is involved: Move acts at once.
    agent->Move({20, 0, 0});
    EXPECT_NEAR(agent->transform()->position().x, 9.5f, 0.3f);
}

TEST_F(NavAgentTest, WithoutAMeshTheAgentIsOffItAndDoesNothing) {
    NavAgent* agent = MakeAgent({1, 2, 3});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->Warp({0, 0, 0}));
    EXPECT_FALSE(agent->SetDestination({4, 0, 0}));
    NavPath p;
    EXPECT_FALSE(agent->CalculatePath({4, 0, 0}, p));
    agent->Move({1, 0, 0});
    // Compared exactly, since without a mesh Move must leave the position untouched.
    EXPECT_EQ(agent->transform()->position().x, 1);
}

TEST_F(NavAgentTest, InstantiatingCopiesSettingsButNotThePath) {
    BakeFloor();
    NavAgent* agent = MakeAgent({0, 0, 0});
    agent->set_speed(7);
    agent->set_radius(0.25f);
    agent->set_areaMask(5);
    agent->set_autoRepath(false);
    agent->set_avoidanceType(NavAvoidance::Low);
    // The source needs a live path here; without one the later check that the copy has none would
    // prove nothing.
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    auto* obstacle = agent->sceneObject()->AddComponent<NavObstacle>();
    obstacle->set_shape(NavObstacleShape::Cylinder);
    obstacle->set_carving(true);
    // Cloning the object copies both components, so the agent and the obstacle are checked on the
    // same copy.
    SceneObject* copy = Instantiate(agent->sceneObject());
    auto* twin = copy->GetComponent<NavAgent>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->speed(), 7);
    EXPECT_EQ(twin->radius(), 0.25f);
    EXPECT_EQ(twin->areaMask(), 5);
    EXPECT_FALSE(twin->autoRepath());
    EXPECT_EQ(twin->avoidanceType(), NavAvoidance::Low);
    EXPECT_FALSE(twin->hasPath());
    auto* twinObstacle = copy->GetComponent<NavObstacle>();
    ASSERT_NE(twinObstacle, nullptr);
    EXPECT_EQ(twinObstacle->shape(), NavObstacleShape::Cylinder);
    EXPECT_TRUE(twinObstacle->carving());
}

TEST_F(NavAgentTest, ScriptedSurfaceAnswersAsScriptedAndCountsCalls) {
    // Each kind of query has its own queue of answers, taken from the front one per call. Once a
    // queue is empty the fallback answers. Each call is recorded either way, which the counts
    // below rely on.
    auto fake = std::make_shared<ScriptedNavSurface>();
    fake->samples.push_back(ScriptedNavSurface::SampleHit({1, 2, 3}, 0.5f, 4));
    fake->sampleFallback = ScriptedNavSurface::SampleMiss();
    fake->paths.push_back({NavPathStatus::Partial, {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}}});
    fake->raycasts.push_back(ScriptedNavSurface::Blocked({3, 0, 0}, {-1, 0, 0}, 3));
    fake->edges.push_back(ScriptedNavSurface::Edge({0, 0, 4}, {0, 0, -1}, 4));
    // The test keeps its own shared pointer to the surface, so it can read the recorded calls
    // while NavMesh uses it.
    NavMesh::SetCurrent(fake);

    NavHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({9, 9, 9}, hit, 7, 3));
    EXPECT_EQ(hit.position.y, 2);
    EXPECT_EQ(hit.mask, 4);
    EXPECT_FALSE(NavMesh::SamplePosition({9, 9, 9}, hit, 7, 3));  // the fallback: a miss
    // Fatal on mismatch, because the next lines index into the recorded calls.
    ASSERT_EQ(fake->sampleCalls.size(), 2u);
    EXPECT_EQ(fake->sampleCalls[0].maxDistance, 7);
    EXPECT_EQ(fake->sampleCalls[0].areaMask, 3);

    NavPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {2, 0, 2}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavPathStatus::Partial);
    EXPECT_EQ(path.cornerCount(), 3);
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {2, 0, 2}, NavMesh::AllAreas, path));  // built-in straight line
    EXPECT_EQ(path.cornerCount(), 2);
    // z = 2 is the requested target; the scripted path ended at z = 1, so this tells the two
    // answers apart.
    EXPECT_EQ(path.corners()[1].z, 2);

    EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {9, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_EQ(hit.position.x, 3);
    // With the queue empty nothing blocks the ray: it returns false and the hit position is the
    // end of the ray.
    EXPECT_FALSE(NavMesh::Raycast({0, 0, 0}, {9, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_EQ(hit.position.x, 9);
    EXPECT_TRUE(NavMesh::FindClosestEdge({0, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_EQ(hit.normal.z, -1);
    EXPECT_FALSE(NavMesh::FindClosestEdge({0, 0, 0}, hit, NavMesh::AllAreas));
    // Two calls of each kind were made, and the ones answered by a fallback count as well.
    EXPECT_EQ(fake->pathCalls.size(), 2u);
    EXPECT_EQ(fake->raycastCalls.size(), 2u);
    EXPECT_EQ(fake->edgeCalls.size(), 2u);

    // Bad input never reaches the surface.
    EXPECT_FALSE(NavMesh::SamplePosition({std::nanf(""), 0, 0}, hit, 1, 1));
    EXPECT_EQ(fake->sampleCalls.size(), 2u);

    // Obstacles reach it through the frame hook.
    SceneObject* go = SceneObject::Create("Post");
    go->AddComponent<NavObstacle>()->set_carving(true);
    // The obstacle is announced to the surface on the first tick only, while the surface is
    // updated on both. Destroying the object is likewise reported at the tick that follows, not at
    // once.
    NavMesh::Tick();
    NavMesh::Tick();
    EXPECT_EQ(fake->obstaclesAdded, 1);
    EXPECT_EQ(fake->updates, 2);
    Object::DestroyNow(go);
    NavMesh::Tick();
    EXPECT_EQ(fake->obstaclesRemoved, 1);
}

TEST_F(NavAgentTest, CubePrimitiveHasMeshRendererAndARemovableCollider) {
    SceneObject* cube = CreateCubePrimitive();
    EXPECT_EQ(cube->name(), "Cube");
    ASSERT_NE(cube->GetComponent<MeshFilter>(), nullptr);
    EXPECT_NE(cube->GetComponent<MeshFilter>()->mesh(), nullptr);
    EXPECT_NE(cube->GetComponent<MeshRenderer>(), nullptr);
    auto* box = cube->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size().x, 1);
    // Destroys the component alone; the cube itself lives on and is used again below.
    Object::DestroyNow(box);
    EXPECT_EQ(cube->GetComponent<BoxCollider>(), nullptr);
    SceneObject* other = CreateCubePrimitive("Other");
    // Both cubes use one shared mesh, so editing it through one of them would change the other as
    // well.
    EXPECT_EQ(other->GetComponent<MeshFilter>()->mesh(), cube->GetComponent<MeshFilter>()->mesh());
}

}  // namespace
}  // namespace engine::nav
