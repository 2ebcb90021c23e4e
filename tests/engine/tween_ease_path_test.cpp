/*
 * Checks easing curves and tween paths against known values and against properties that hold for
 * whole groups of curves. The curve tests cover fixed points, exact ends and the symmetry between
 * in, out and in-out kinds. The path tests build a path from waypoints and then ask for points by
 * fraction of the travelled length, including fractions out of range and waypoint lists with no
 * length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/math/vector.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_path.h"

namespace engine::tween {
namespace {

// Listed by hand, so a new kind escapes the exact end check until it is added here.
constexpr EaseKind kAll[] = {
    EaseKind::Linear,     EaseKind::SineIn,     EaseKind::SineOut,      EaseKind::SineInOut,  EaseKind::QuadIn,
    EaseKind::QuadOut,    EaseKind::QuadInOut,  EaseKind::CubicIn,      EaseKind::CubicOut,   EaseKind::CubicInOut,
    EaseKind::QuartIn,    EaseKind::QuartOut,   EaseKind::QuartInOut,   EaseKind::QuintIn,    EaseKind::QuintOut,
    EaseKind::QuintInOut, EaseKind::ExpoIn,     EaseKind::ExpoOut,      EaseKind::ExpoInOut,  EaseKind::CircIn,
    EaseKind::CircOut,    EaseKind::CircInOut,  EaseKind::BackIn,       EaseKind::BackOut,    EaseKind::BackInOut,
    EaseKind::ElasticIn,  EaseKind::ElasticOut, EaseKind::ElasticInOut, EaseKind::BounceIn,   EaseKind::BounceOut,
    EaseKind::BounceInOut,
};

// Inputs are clamped but results are not: the Back and Elastic kinds may leave the range 0 to 1,
// as BackIn does with about -0.088 at 0.5. QuadInOut at 0.25 is 2 * 0.25 * 0.25 = 0.125. BounceOut
// at 1 / 2.75 is its first touch of 1, where two pieces of the curve meet. NaN counts as 0, and an
// unknown kind behaves as linear, so 999 at 0.4 gives 0.4.
TEST(TweenEase, ValuesAtFixedPoints) {
    struct Case {
        EaseKind kind;
        float t;
        float want;
    };
    const Case cases[] = {
        {EaseKind::Linear, 0.3f, 0.3f},          {EaseKind::SineIn, 0.5f, 0.2928932f},
        {EaseKind::SineOut, 0.5f, 0.7071068f},   {EaseKind::QuadIn, 0.5f, 0.25f},
        {EaseKind::QuadOut, 0.5f, 0.75f},        {EaseKind::QuadInOut, 0.25f, 0.125f},
        {EaseKind::CubicIn, 0.5f, 0.125f},       {EaseKind::CubicOut, 0.5f, 0.875f},
        {EaseKind::CubicInOut, 0.25f, 0.0625f},  {EaseKind::QuartIn, 0.5f, 0.0625f},
        {EaseKind::QuintOut, 0.5f, 0.96875f},    {EaseKind::ExpoIn, 0.5f, 0.03125f},
        {EaseKind::ExpoOut, 0.5f, 0.96875f},     {EaseKind::CircIn, 0.5f, 0.1339746f},
        {EaseKind::CircOut, 0.5f, 0.8660254f},   {EaseKind::BackIn, 0.5f, -0.0876975f},
        {EaseKind::BackOut, 0.5f, 1.0876975f},   {EaseKind::ElasticIn, 0.5f, -0.015625f},
        {EaseKind::ElasticOut, 0.5f, 1.015625f}, {EaseKind::BounceOut, 0.5f, 0.765625f},
        {EaseKind::BounceIn, 0.5f, 0.234375f},   {EaseKind::BounceOut, 1.0f / 2.75f, 1.0f},
        // Out of range and NaN clamp to the ends.
        {EaseKind::BackIn, -2.0f, 0.0f},         {EaseKind::ElasticOut, 7.0f, 1.0f},
        {EaseKind::QuadOut, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {static_cast<EaseKind>(999), 0.4f, 0.4f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseAt(c.kind, c.t), c.want, 1e-5f) << "kind " << static_cast<int>(c.kind) << " t " << c.t;
}

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // Compared without tolerance, because a bare formula can miss the ends. ExpoIn gives 2^-5 at
    // 0.5; the same power of two, 2^(10(t - 1)), would give 1/1024 at 0 instead of 0.
    for (EaseKind k : kAll) {
        EXPECT_EQ(EaseAt(k, 0.0f), 0.0f) << static_cast<int>(k);
        EXPECT_EQ(EaseAt(k, 1.0f), 1.0f) << static_cast<int>(k);
    }
}

TEST(TweenEase, InIsTheMirrorOfOutAndInOutMeetsInTheMiddle) {
    const std::pair<EaseKind, EaseKind> pairs[] = {
        {EaseKind::SineIn, EaseKind::SineOut},       {EaseKind::QuadIn, EaseKind::QuadOut},
        {EaseKind::CubicIn, EaseKind::CubicOut},     {EaseKind::QuartIn, EaseKind::QuartOut},
        {EaseKind::QuintIn, EaseKind::QuintOut},     {EaseKind::ExpoIn, EaseKind::ExpoOut},
        {EaseKind::CircIn, EaseKind::CircOut},       {EaseKind::BackIn, EaseKind::BackOut},
        {EaseKind::ElasticIn, EaseKind::ElasticOut}, {EaseKind::BounceIn, EaseKind::BounceOut},
    };
    // Turning the out curve by half a turn must give the in curve: QuadIn at 0.1 is 0.01, and
    // QuadOut at 0.9 is 0.99, which is 1 - 0.01.
    for (auto [in, out] : pairs)
        for (float t : {0.1f, 0.33f, 0.5f, 0.8f})
            EXPECT_NEAR(EaseAt(in, t), 1.0f - EaseAt(out, 1.0f - t), 1e-5f) << static_cast<int>(in) << " t " << t;
    for (EaseKind k : {EaseKind::SineInOut, EaseKind::QuadInOut, EaseKind::CubicInOut, EaseKind::QuartInOut,
                       EaseKind::QuintInOut, EaseKind::ExpoInOut, EaseKind::CircInOut, EaseKind::BackInOut,
                       EaseKind::ElasticInOut, EaseKind::BounceInOut})
        EXPECT_NEAR(EaseAt(k, 0.5f), 0.5f, 1e-5f) << static_cast<int>(k);
}

TEST(TweenEase, DefaultIsQuadraticEaseOut) { EXPECT_EQ(kDefaultEase, EaseKind::QuadOut); }

// The tolerance applies to each axis separately; 0 demands an exact match.
void ExpectNear(Vector3 got, Vector3 want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(TweenPath, StraightPathIsTravelledAtConstantSpeed) {
    const std::vector<Vector3> pts = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    TweenPath path;
    path.Build(pts, PathShape::Straight);
    EXPECT_FLOAT_EQ(path.length(), 20.0f);
    // Fractions measure distance, not waypoint index. The two legs of 10 give a length of 20, so
    // 0.75 is 15 units along, halfway up the second leg. Fractions below 0 and NaN give the start,
    // and those above 1 give the end.
    const std::pair<float, Vector3> cases[] = {
        {0.0f, {0, 0, 0}}, {0.25f, {5, 0, 0}}, {0.5f, {10, 0, 0}}, {0.75f, {10, 5, 0}}, {1.0f, {10, 10, 0}},
        {-1.0f, {0, 0, 0}}, {3.0f, {10, 10, 0}}, {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}},
    };
    for (auto [f, want] : cases) ExpectNear(path.PointAt(f), want, 1e-4f, "straight");
    EXPECT_FLOAT_EQ(path.fractionAtPoint(1), 0.5f);
}

TEST(TweenPath, CatmullRomPassesEveryPointAtItsFraction) {
    const std::vector<Vector3> pts = {{0, 0, 0}, {3, 4, 1}, {-2, 7, 5}, {6, 6, -3}, {6, 0, 0}};
    TweenPath path;
    // Relies on the defaults of Build, which the next two checks pin down: Catmull-Rom with a
    // resolution of 10.
    path.Build(pts);
    EXPECT_EQ(path.resolution(), 10);
    EXPECT_EQ(path.shape(), PathShape::CatmullRom);
    // Starts below 0 so that the first waypoint, at fraction 0, passes the strictly rising check
    // too.
    float last = -1;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const float f = path.fractionAtPoint(i);
        EXPECT_GT(f, last);
        last = f;
        ExpectNear(path.PointAt(f), pts[i], 1e-4f, "waypoint");
    }
    // The end fractions must be exact, so that a finished tween lands on the last waypoint.
    EXPECT_EQ(path.fractionAtPoint(0), 0.0f);
    EXPECT_EQ(path.fractionAtPoint(pts.size() - 1), 1.0f);
}

TEST(TweenPath, CatmullRomCurvesThroughACornerWhereStraightDoesNot) {
    const std::vector<Vector3> pts = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    TweenPath curve, straight;
    curve.Build(pts, PathShape::CatmullRom);
    straight.Build(pts, PathShape::Straight);
    float curveMinY = 0, straightMinY = 0;
    // Samples just the first half, fractions 0 to 0.5. For the straight path that is exactly the
    // first leg, where y is 0 throughout; the curve has to dip below it.
    for (int i = 0; i <= 50; ++i) {
        curveMinY = std::fmin(curveMinY, curve.PointAt(i / 100.0f).y);
        straightMinY = std::fmin(straightMinY, straight.PointAt(i / 100.0f).y);
    }
    // The curve leaves the start heading for the corner's far side and dips below the first leg.
    EXPECT_LT(curveMinY, -0.3f);
    EXPECT_EQ(straightMinY, 0.0f);
    // The curve is longer than the polyline it bends around.
    EXPECT_GT(curve.length(), straight.length());
}

TEST(TweenPath, ConstantSpeedOnEvenlySpacedLine) {
    const std::vector<Vector3> pts = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    TweenPath path;
    path.Build(pts);
    // The line is 2 long, so fraction f lies at x = 2f, for example 0.2 at 0.1. The tolerance is
    // wider than for the straight shape because this path is built as a curve.
    for (float f : {0.1f, 0.25f, 0.5f, 0.9f}) ExpectNear(path.PointAt(f), {2 * f, 0, 0}, 0.01f, "line");
}

TEST(TweenPath, DegenerateInputsGiveFinitePoints) {
    // One path is rebuilt for every input, so each Build must fully replace the points of the one
    // before.
    TweenPath path;
    path.Build(std::vector<Vector3>{});
    ExpectNear(path.PointAt(0.5f), {0, 0, 0}, 0, "empty");
    path.Build(std::vector<Vector3>{{1, 2, 3}});
    ExpectNear(path.PointAt(0.5f), {1, 2, 3}, 0, "single");
    // Coinciding points give a total length of 0, and dividing a distance by it would yield NaN;
    // the shared point is expected instead.
    path.Build(std::vector<Vector3>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    EXPECT_EQ(path.length(), 0.0f);
    ExpectNear(path.PointAt(0.5f), {1, 1, 1}, 0, "zero length");
    // The first leg has no length and must take no share of the way: half of the total 4 is x = 2.
    path.Build(std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, PathShape::Straight);
    ExpectNear(path.PointAt(0.5f), {2, 0, 0}, 1e-4f, "repeated point");
}

TEST(TweenPath, ResolutionIsClamped) {
    const std::vector<Vector3> pts = {{0, 0, 0}, {1, 0, 0}};
    // Pairs of requested and resulting resolution. Zero and negative values are raised to 1, and
    // 1000 is cut to the maximum.
    const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {10, 10}, {1000, TweenPath::kMaxResolution}};
    for (auto [asked, got] : cases) {
        TweenPath path;
        path.Build(pts, PathShape::CatmullRom, asked);
        EXPECT_EQ(path.resolution(), got) << asked;
    }
}

}  // namespace
}  // namespace engine::tween
