/*
 * Checks the planes taken from a projection matrix and the box test that uses them. The planes are
 * built afresh for each test from one camera, and boxes are given as a centre and a full edge
 * length. The odd inputs go opposite ways: a zero matrix lets a box through, a NaN box is
 * rejected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/frustum.h"

namespace engine {
namespace {

// A camera at the origin looking down -Z (view space), 90 degrees, near 1, far 100.
FrustumPlanes ViewPlanes() { return FrustumFromMatrix(Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 100.0f)); }

TEST(Frustum, BoxesInsideOutsideAndAcrossPlanes) {
    const FrustumPlanes planes = ViewPlanes();
    // At 90 degrees the side planes lie where x equals the depth. The box at x = -10, depth 10
    // spans -11 to -9 and so straddles the left plane.
    struct Case {
        const char* what;
        Vector3 center;
        float size;
        bool touches;
    } cases[] = {
        {"ahead", {0, 0, -10}, 1, true},
        {"behind", {0, 0, 10}, 1, false},
        {"closer than near", {0, 0, -0.2f}, 0.2f, false},
        {"across near", {0, 0, -1}, 0.5f, true},
        {"beyond far", {0, 0, -120}, 2, false},
        {"across far", {0, 0, -100}, 4, true},
        {"left of the view", {-30, 0, -10}, 2, false},
        {"across the left plane", {-10, 0, -10}, 2, true},
        {"above the view", {0, 30, -10}, 2, false},
        {"huge box around the camera", {0, 0, 0}, 1000, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrustumTouchesBox(planes, Bounds(c.center, Vector3(c.size, c.size, c.size))), c.touches) << c.what;
    }
}

TEST(Frustum, PlaneNormalsPointInwardAndAreUnitLength) {
    for (const Plane& p : ViewPlanes()) {
        EXPECT_NEAR(p.normal.magnitude(), 1.0f, 1e-5f);
        EXPECT_GT(p.SignedDistance(Vector3(0, 0, -10)), 0.0f);
    }
}

TEST(Frustum, DegenerateMatrixPassesEverythingAndNaNBoxesAreOutside) {
    const FrustumPlanes zero = FrustumFromMatrix(Matrix4x4::zero());
    EXPECT_TRUE(FrustumTouchesBox(zero, Bounds(Vector3(5, 5, 5), Vector3(1, 1, 1))));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(FrustumTouchesBox(ViewPlanes(), Bounds(Vector3(nan, 0, -10), Vector3(1, 1, 1))));
}

}  // namespace
}  // namespace engine
