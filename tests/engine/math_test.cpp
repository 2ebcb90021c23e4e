// Pins the maths conventions: left-handed, +Y up, +Z forward, degrees, Euler Z then X then Y,
// angles read back in [0, 360), colour bytes rounded half to even.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/math_util.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/plane.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {
namespace {

// One absolute tolerance serves both lengths and degrees; tests that need a looser one pass their
// own.
constexpr float kTol = 1e-3f;

void ExpectNear(Vector3 a, Vector3 b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Euler angles equal as rotations: compare what they do to the axes.
void ExpectSameRotation(Quaternion a, Quaternion b) {
    // Two axes are enough, since the third is their cross product. Comparing components instead
    // would reject q against -q, although both turn vectors alike.
    ExpectNear(a * Vector3::forward(), b * Vector3::forward());
    ExpectNear(a * Vector3::up(), b * Vector3::up());
}

struct EulerCase {
    Vector3 in;
    Vector3 readBack;
};

TEST(MathEuler, RoundTripsIntoZeroTo360) {
    // At pitch 90 only yaw minus roll can be recovered, so yaw 30 and roll 20 read back as yaw 10.
    // At pitch -90 the two add up: 40 + 25 gives 65.
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 400, 0}, {45, 40, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{89, 30, 15}, {89, 30, 15}},
        {{271, 0, 10}, {271, 0, 10}},
        // Pitch past 90 reads back as the equivalent rotation with pitch inside [-90, 90].
        {{120, 0, 0}, {60, 180, 180}},
        // Singular pitch: roll folds into yaw and reads 0.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{270, 40, 0}, {270, 40, 0}},
        {{-90, 40, 25}, {270, 65, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.euler();
        for (float v : {e.x, e.y, e.z}) {
            // The range is half open: -10 has to come back as 350, and a full turn as 0 rather
            // than 360.
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // Angles are poorly determined near pitch 90, hence the wider tolerance. The next check
        // feeds them back in and compares the rotations themselves.
        ExpectNear(e, c.readBack, 2e-2f);
        ExpectSameRotation(Quaternion::Euler(e), q);
    }
}

TEST(MathEuler, AppliesZThenXThenY) {
    // Roll 90 then yaw 90: +X goes to +Y (roll about +Z, left-handed) and stays there under yaw.
    Quaternion q = Quaternion::Euler(0, 90, 90);
    ExpectNear(q * Vector3::right(), Vector3::up());
    // Yaw 90 turns forward to the right (left-handed, +Y up).
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Pitch 90 turns forward down.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    // The right-hand factor acts first, so this product rolls and then yaws. Swapping the factors
    // gives another rotation.
    ExpectSameRotation(q, Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 90));
}

TEST(MathQuaternion, LookAndFromTo) {
    struct Case {
        Vector3 forward, up;
    };
    // The last two directions are parallel to up, which leaves the roll undefined, and the length
    // of 5 shows that forward need not be normalized. The third is the exact opposite of forward,
    // where Between has no unique axis to turn about.
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}},
                          {{1, 2, 3}, {0, 1, 0}}, {{0, 1, 0}, {0, 1, 0}}, {{0, -5, 0}, {0, 1, 0}}};
    for (const auto& c : cases) {
        Quaternion q = Quaternion::Facing(c.forward, c.up);
        ExpectNear(q * Vector3::forward(), c.forward.normalized());
        // With forward parallel to up the cross product vanishes and no upright direction exists,
        // so the check on the up axis applies only to the other cases.
        if (Vector3::Cross(c.up, c.forward).lengthSquared() > 1e-6f) {
            EXPECT_GT(Vector3::Dot(q * Vector3::up(), c.up), 0.0f);
        }
        Quaternion ft = Quaternion::Between(Vector3::forward(), c.forward);
        ExpectNear(ft * Vector3::forward(), c.forward.normalized());
    }
    // A zero direction gives the identity instead of NaN.
    EXPECT_EQ(Quaternion::Facing(Vector3::zero()), Quaternion::identity());
    ExpectNear(Quaternion::Facing({1, 0, 0}).euler(), {0, 90, 0});
}

TEST(MathQuaternion, AngleSlerpTurnTowardInverse) {
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, kTol);
    EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).euler().y, 45.0f, kTol);
    EXPECT_NEAR(Quaternion::TurnToward(a, b, 30.0f).euler().y, 30.0f, kTol);
    // The 200 degree limit exceeds the 90 degrees between a and b, so the turn ends on b and does
    // not pass it.
    EXPECT_EQ(Quaternion::TurnToward(a, b, 200.0f), b);
    Quaternion q = Quaternion::Euler(12, 34, 56);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity());
    ExpectNear(Quaternion::FromAxisAngle(90, Vector3::up()) * Vector3::forward(), Vector3::right());
}

TEST(MathMatrix, TrsInverseAndPoints) {
    Vector3 p(1, 2, 3), s(2, 3, 4);
    Quaternion r = Quaternion::Euler(30, 60, 10);
    Matrix4x4 m = Matrix4x4::Compose(p, r, s);
    Vector3 local(1, -1, 0.5f);
    // Scale comes first, then rotation, then translation. MapVector follows the same order but
    // leaves out the translation, so p is absent from the next line.
    ExpectNear(m.MapPoint(local), p + r * Vector3::Scale(s, local));
    ExpectNear(m.MapVector(local), r * Vector3::Scale(s, local));
    EXPECT_TRUE((m * m.inverse()).isIdentity());
    ExpectNear(m.inverse().MapPoint(m.MapPoint(local)), local);
    // Scale and rotation can be read back separately here because the scale is positive and the
    // matrix has no shear.
    ExpectNear(m.worldScale(), s);
    ExpectSameRotation(m.rotation(), r);
    EXPECT_EQ(m.transpose().transpose(), m);
    EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).determinant(), 24.0f, kTol);
    // Singular: zero matrix back, never NaN.
    Matrix4x4 inv = Matrix4x4::Scale({0, 1, 1}).inverse();
    EXPECT_EQ(inv, Matrix4x4::zero());
    // Out-of-range element access reads 0 and writes nothing.
    Matrix4x4 id = Matrix4x4::identity();
    id.Set(4, 0, 5.0f);
    EXPECT_EQ(id.Get(-1, 2), 0.0f);
    EXPECT_TRUE(id.isIdentity());
}

TEST(MathMatrix, ProjectionsAndLookAt) {
    Matrix4x4 persp = Matrix4x4::Perspective(90, 1, 1, 100);
    // A point on the near plane maps to clip z -1, one on the far plane to +1 (camera looks down -Z).
    EXPECT_NEAR(persp.ProjectPoint({0, 0, -1}).z, -1.0f, kTol);
    EXPECT_NEAR(persp.ProjectPoint({0, 0, -100}).z, 1.0f, kTol);
    // At 90 degrees the half width of the view equals the depth, so x = 1 at depth 1 lies on the
    // right edge.
    EXPECT_NEAR(persp.ProjectPoint({1, 0, -1}).x, 1.0f, kTol);
    Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
    // The point is the right, top, far corner of the box, which maps to 1 on each axis.
    ExpectNear(ortho.ProjectPoint({2, 1, -10}), {1, 1, 1});
    Matrix4x4 look = Matrix4x4::LookAt({0, 0, 0}, {10, 0, 0}, Vector3::up());
    // The result is an object's pose that turns local forward toward the target. A view matrix
    // would be the inverse and would take right to forward.
    ExpectNear(look.MapVector(Vector3::forward()), Vector3::right());
}

TEST(MathColor, EightBitChannelsRoundHalfToEven) {
    struct Case {
        float in;
        int out;
    };
    // Inputs are clamped to 0..1 and scaled by 255 before rounding. The two divided values scale
    // to 2.5 and 3.5, which go to 2 and 4; rounding half up would give 3 for the first.
    const Case cases[] = {
        {0.0f, 0},     {1.0f, 255},   {-0.5f, 0},   {2.0f, 255},
        {0.5f, 128},   // 127.5 -> 128 (even)
        {2.5f / 255.0f, 2}, {3.5f / 255.0f, 4}, {0.25f, 64},  // 63.75
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Rgba8::ToByte(c.in), c.out);
        EXPECT_EQ(Rgba8(Color(c.in, c.in, c.in, c.in)).a, c.out);
    }
    // Byte 51 is 51 / 255 = 0.2, so the conversion back divides by 255, not 256.
    Color back = Rgba8(255, 0, 51, 255);
    EXPECT_EQ(back, Color(1, 0, 0.2f, 1));
}

TEST(MathUtilTest, ScalarHelpers) {
    struct RoundCase {
        float in;
        int out;
    };
    // Values beyond the int range saturate, and NaN becomes 0; a plain cast would be undefined for
    // them. The lowest int is written as a subtraction because 2147483648 does not fit an int
    // literal.
    const RoundCase rounds[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {-0.5f, 0},    {-1.5f, -2},
                                {1.49f, 1},  {1e20f, 2147483647},       {-1e20f, -2147483647 - 1},
                                {std::numeric_limits<float>::quiet_NaN(), 0},
                                {std::numeric_limits<float>::infinity(), 2147483647}};
    for (const auto& c : rounds) EXPECT_EQ(MathUtil::RoundInt(c.in), c.out) << c.in;
    // The result takes the sign of the length, where fmod would give -1. A length of 0 yields 0
    // instead of NaN.
    EXPECT_EQ(MathUtil::Wrap(-1, 360), 359);
    EXPECT_EQ(MathUtil::Wrap(5, 0), 0);
    // The value climbs to 2 and then comes back down, so 3 lands on 1.
    EXPECT_EQ(MathUtil::Bounce(3, 2), 1);
    // The difference is the signed shorter way round: from 350 to 10 it is +20 across zero, not
    // -340.
    EXPECT_EQ(MathUtil::AngleDiff(350, 10), 20);
    EXPECT_EQ(MathUtil::AngleDiff(10, 350), -20);
    // The range comes first and the value last. An empty range gives 0 rather than a division by
    // zero.
    EXPECT_EQ(MathUtil::Fraction(3, 3, 7), 0);
    EXPECT_EQ(MathUtil::Fraction(0, 10, 5), 0.5f);
    EXPECT_EQ(MathUtil::Clamp01(2), 1);
    // The weight is clamped to 0..1, so a weight of 2 stops at the end value.
    EXPECT_EQ(MathUtil::Lerp(0, 10, 2), 10);
    EXPECT_TRUE(MathUtil::NearlyEqual(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(MathUtil::NearlyEqual(1.0f, 1.001f));
    EXPECT_EQ(MathUtil::PowerOfTwoAbove(33), 64);
}

TEST(MathUtilTest, SpringIsCriticallyDampedAndNeverOvershoots) {
    float v = 0, x = 0;
    float prev = 0;
    // The velocity v is carried from call to call by reference and must not be reset between
    // steps. The loop covers about 6.7 seconds, some 22 smoothing times, enough to settle.
    for (int i = 0; i < 200; ++i) {
        x = MathUtil::Spring(x, 10, v, 0.3f, 1.0f / 30);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // No time passing leaves everything alone (and never divides by zero).
    float vel = 3;
    EXPECT_EQ(MathUtil::Spring(1, 10, vel, 0.3f, 0.0f), 1.0f);
    EXPECT_EQ(vel, 3.0f);
    // Speed limit.
    float v2 = 0;
    // A speed limit of 5 over 0.1 seconds allows a move of at most 0.5, however far the target is.
    float moved = MathUtil::Spring(0, 100, v2, 1.0f, 5.0f, 0.1f);
    EXPECT_LE(moved, 0.5f + 1e-4f);
    Vector3 vv;
    // One step of 10 seconds is a hundred smoothing times and still must not pass the target.
    Vector3 p = Vector3::Spring({0, 0, 0}, {10, 0, 0}, vv, 0.1f, 10.0f);
    EXPECT_LE(p.x, 10.0f);
    EXPECT_NEAR(p.x, 10.0f, 1e-2f);
}

TEST(MathVector, Basics) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, kTol);
    // A zero vector has no direction; the angle is defined as 0 and its normalized form stays
    // zero.
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_EQ(Vector3::Normalize({0, 0, 0}), Vector3::zero());
    EXPECT_EQ(Vector3::StepToward({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    // The step of 3 is longer than the distance of 1, so the move ends on the target.
    EXPECT_EQ(Vector3::StepToward({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
    EXPECT_NEAR(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, Vector3::up()), 90.0f, kTol);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, kTol);
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 10, 10}, 0.5f), Vector3(5, 5, 5));
    // The sum wraps round to the lowest int. Plain signed addition cannot be relied on for this,
    // as its overflow is undefined in C++.
    EXPECT_EQ(Int2(2147483647, 0) + Int2(1, 0), Int2(-2147483647 - 1, 0));
}

TEST(MathShapes, RectBoundsPlaneRay) {
    Rect r(0, 0, 10, 5);
    // The lower edges belong to the rectangle and the upper ones do not, so adjoining rectangles
    // never both contain a point on their shared edge.
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    // The second argument is the full size, so the box reaches 1 each way and a ray from z = -5
    // meets it after 4.
    Bounds b({0, 0, 0}, {2, 2, 2});
    float d = 0;
    EXPECT_TRUE(b.HitBy(Ray({0, 0, -5}, {0, 0, 1}), d));
    EXPECT_NEAR(d, 4.0f, kTol);
    EXPECT_FALSE(b.HitBy(Ray({0, 5, -5}, {0, 0, 1})));
    b.Grow({5, 0, 0});
    EXPECT_EQ(b.max(), Vector3(5, 1, 1));
    Plane ground(Vector3::up(), Vector3::zero());
    EXPECT_TRUE(ground.Hit(Ray({0, 10, 0}, {0, -1, 0}), d));
    EXPECT_NEAR(d, 10.0f, kTol);
    // A ray parallel to the plane never meets it and reports no hit.
    EXPECT_FALSE(ground.Hit(Ray({0, 10, 0}, {1, 0, 0}), d));
    EXPECT_NEAR(ground.SignedDistance({3, -2, 1}), -2.0f, kTol);
}

}  // namespace
}  // namespace engine
