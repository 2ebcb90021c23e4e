// The unit mover end to end on a baked nav mesh: a floor with a wall through it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/navmesh/nav_mesh.h"
#include "engine/object/transform.h"
#include "navigation/mover/nav_component.h"
#include "navigation/queries/vorne_func_helper.h"
#include "tests/support/frame_driver.h"

namespace vorne {
namespace {

using engine::SceneObject;
using engine::Vector3;
using engine::nav::NavMesh;

void AddFloor(std::vector<Vector3>& t, float x0, float z0, float x1, float z1) {
    const Vector3 a{x0, 0, z0}, b{x0, 0, z1}, c{x1, 0, z1}, d{x1, 0, z0};
    t.insert(t.end(), {a, b, c, a, c, d});
}

// Every face of the box, turned outwards.
void AddBox(std::vector<Vector3>& t, Vector3 lo, Vector3 hi) {
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) { t.insert(t.end(), {a, b, c, a, c, d}); };
    const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                          {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    quad(p[4], p[7], p[6], p[5]);
    quad(p[0], p[1], p[2], p[3]);
    quad(p[0], p[4], p[5], p[1]);
    quad(p[2], p[6], p[7], p[3]);
    quad(p[1], p[5], p[6], p[2]);
    quad(p[3], p[7], p[4], p[0]);
}

// A 30 x 30 floor with a wall along x = 0 from z = -15 to z = 5: the way from one side to the
// other goes round the wall's end.
class NavComponentMeshTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        frames.set_frameSeconds(0.02f);
        std::vector<Vector3> t;
        AddFloor(t, -15, -15, 15, 15);
        AddBox(t, {-0.5f, 0, -15}, {0.5f, 3, 5});
        ASSERT_TRUE(NavMesh::Bake(t));
        unit = SceneObject::Create("unit");
        unit->transform()->set_position({-5, 0, -5});
        nav = unit->AddComponent<NavComponent>();
        Frame();
    }
    void TearDown() override { NavMesh::Reset(); }

    Vector3 At() const { return unit->transform()->position(); }
    // Steps until the unit stops, checking it never walks through the wall.
    bool WalkToTheEnd(int maxFrames, float* maxZ = nullptr) {
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            const Vector3 p = At();
            if (maxZ) *maxZ = std::max(*maxZ, p.z);
            // The body of the wall (its end may be clipped where the path rounds it).
            if (std::fabs(p.x) < 0.5f && p.z < 4.5f) {
                ADD_FAILURE() << "inside the wall at " << p.x << ", " << p.z;
                return false;
            }
            if (nav->corners.empty() && nav->movelineCorners.empty()) return true;
        }
        return false;
    }

    SceneObject* unit = nullptr;
    NavComponent* nav = nullptr;
};

TEST_F(NavComponentMeshTest, AUnitGoesRoundTheWallToItsDestination) {
    nav->speed = 6;
    nav->SetDestination({5, 0, 8});
    ASSERT_GE(nav->corners.size(), 4u);
    EXPECT_NEAR(nav->corners.back().x, 5, 0.3f);
    // The corners round the wall's end lie on the mesh's edge until they are pushed off it.
    for (std::size_t i = 1; i + 2 < nav->corners.size(); ++i) {
        engine::nav::NavHit edge;
        ASSERT_TRUE(NavMesh::FindClosestEdge(nav->corners[i], edge, NavMesh::AllAreas));
        EXPECT_GT(edge.distance, 1.0f) << "corner " << i;
    }
    float maxZ = -100;
    ASSERT_TRUE(WalkToTheEnd(3000, &maxZ));
    EXPECT_GT(maxZ, 5.0f);
    EXPECT_NEAR(At().x, 5, 0.2f);
    EXPECT_NEAR(At().z, 8, 0.2f);
    EXPECT_TRUE(nav->isStopped());
    EXPECT_LT(nav->remainingDistance, 0.2f);
}

TEST_F(NavComponentMeshTest, WalkingAtLowSpeedNeedsNoRepairs) {
    nav->speed = 1;
    nav->SetDestination({-5, 0, 5});
    const auto before = nav->corners;
    Frame(100);
    EXPECT_EQ(nav->remainCount, 0);
    EXPECT_EQ(nav->corners, before);
    EXPECT_NEAR(At().z, -5 + 100 * 0.02f, 0.05f);
}

TEST_F(NavComponentMeshTest, AStraightLineStopsAtTheWall) {
    nav->MoveLine({5, 0, -5}, 4);
    ASSERT_GE(nav->corners.size(), 2u);
    EXPECT_LT(nav->corners.back().x, -0.5f) << "the line ends before the wall";
    ASSERT_TRUE(WalkToTheEnd(2000));
    EXPECT_LT(At().x, -0.5f);
    EXPECT_GT(At().x, -2.0f);

    EXPECT_FALSE(VorneFuncHelper::GetLinePath(-5, 0, -5, 100, 0, 100, -1).has_value()) << "target off the mesh";
}

TEST_F(NavComponentMeshTest, ADestinationFarFromTheMeshStopsTheUnit) {
    nav->SetDestination({300, 0, 300});
    EXPECT_TRUE(nav->corners.empty());
    Frame();
    EXPECT_TRUE(nav->isStopped());
    EXPECT_NEAR(At().x, -5, 1e-3f);
}

TEST_F(NavComponentMeshTest, AMoveLineOfGivenCornersIsWalkedInOrder) {
    nav->speed = 5;
    nav->UpdateMoveLineCorner({Vector3(-5, 0, 0), Vector3(-8, 0, 0)}, 0);
    ASSERT_TRUE(WalkToTheEnd(2000));
    EXPECT_EQ(nav->movelineIndex, 2);
    EXPECT_NEAR(At().x, -8, 0.15f);
    EXPECT_NEAR(At().z, 0, 0.15f);
}

}  // namespace
}  // namespace vorne
