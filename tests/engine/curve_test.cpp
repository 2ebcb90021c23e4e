// Keyframed curves (Hermite segments, steps, wrap modes, key editing) and colour gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/curve.h"
#include "engine/math/gradient.h"

namespace engine {
namespace {

// Serves in two roles below: as a key tangent, where it turns a segment into a step, and as a
// time, where the curve answers with its end value.
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Point {
    float t, expect;
};

// The tolerance is absolute, so it suits the small values used here. All points share one source
// line, which is why a failure prints its time.
void ExpectCurve(const Curve& c, std::initializer_list<Point> points) {
    for (const Point& p : points) EXPECT_NEAR(c.Evaluate(p.t), p.expect, 1e-5f) << "t = " << p.t;
}

TEST(Curve, HermiteSegmentsMatchHandValues) {
    // d = 2, s = 0.5: h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125
    //   -> 0.5 * 0 + 0.125 * 2 * 1 + 0.5 * 4 - 0.125 * 2 * (-2) = 2.75
    // s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
    //   -> 0.140625 * 2 * 1 + 0.15625 * 4 - 0.046875 * 2 * (-2) = 1.09375
    ExpectCurve(Curve{CurveKey(0, 0, 0, 1), CurveKey(2, 4, -2, 0)}, {{0, 0}, {1, 2.75f}, {0.5f, 1.09375f}, {2, 4}});
    // Flat tangents: the smoothstep shape.
    ExpectCurve(Curve::Smooth(0, 0, 1, 1), {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}});
    // The slope is (-2 - 2) / (3 - 1) = -2, so at 2.75 the value is 2 - 2 * 1.75 = -1.5.
    ExpectCurve(Curve::Line(1, 2, 3, -2), {{1, 2}, {1.5f, 1}, {2, 0}, {2.75f, -1.5f}});
    // The times -1 and 9 lie outside the keys, so this also pins that a curve with no wrap mode
    // set clamps on both sides.
    ExpectCurve(Curve::Flat(0, 5, 7), {{-1, 7}, {2.5f, 7}, {9, 7}});
    // Three keys: each segment uses its own two keys.
    ExpectCurve(Curve{CurveKey(0, 0), CurveKey(1, 1), CurveKey(3, 0)}, {{0.5f, 0.5f}, {1, 1}, {2, 0.5f}});
}

TEST(Curve, InfiniteTangentsMakeSteps) {
    // One infinite tangent on either end of a segment is enough: the left key's value holds for
    // the whole segment and the right key's value starts exactly at its own time. Here the left
    // key's out tangent does it, below the right key's in tangent.
    const Curve stepOut{CurveKey(0, 1, 0, kInf), CurveKey(1, 5)};
    ExpectCurve(stepOut, {{0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}});
    const Curve stepIn{CurveKey(0, 1), CurveKey(1, 5, -kInf, 0)};
    ExpectCurve(stepIn, {{0.5f, 1}, {1, 5}});
}

TEST(Curve, FewKeysAndOddTimes) {
    // With no keys the value is 0, and a single key gives its value at any distance from its time.
    EXPECT_EQ(Curve().Evaluate(3), 0.0f);
    EXPECT_EQ(Curve{CurveKey(2, 9)}.Evaluate(-100), 9.0f);
    // A NaN time comes back as NaN instead of picking a key, while an infinite time clamps to the
    // last key.
    EXPECT_TRUE(std::isnan(Curve::Line(0, 0, 1, 1).Evaluate(NAN)));
    EXPECT_EQ(Curve::Line(0, 0, 1, 1).Evaluate(kInf), 1.0f);
    Curve looped = Curve::Line(0, 0, 1, 1);
    looped.set_wrapAfter(CurveWrap::Loop);
    EXPECT_EQ(looped.Evaluate(kInf), 1.0f);  // no fraction of infinity: the end value
}

TEST(Curve, WrapModesBeforeAndAfter) {
    struct Case {
        CurveWrap before, after;
        std::initializer_list<Point> points;
    };
    // A line from (1, 0) to (3, 2): the range is 2 long and starts at 1.
    const Case cases[] = {
        {CurveWrap::Clamp, CurveWrap::Clamp, {{-5, 0}, {0.5f, 0}, {3.5f, 2}, {100, 2}}},
        {CurveWrap::Loop, CurveWrap::Loop, {{3.5f, 0.5f}, {5, 0}, {6.5f, 1.5f}, {0.5f, 1.5f}, {-1, 0}, {-1.5f, 1.5f}}},
        {CurveWrap::Bounce, CurveWrap::Bounce, {{3.5f, 1.5f}, {5, 0}, {5.5f, 0.5f}, {0.5f, 0.5f}, {-1, 2}, {-2, 1}}},
        // Each side has its own mode.
        {CurveWrap::Clamp, CurveWrap::Loop, {{0, 0}, {3.5f, 0.5f}}},
        {CurveWrap::Bounce, CurveWrap::Clamp, {{0, 1}, {4, 2}}},
    };
    // The line has slope 1 and starts at 0, so the expected value equals the offset into the
    // range. Time 3.5 is offset 2.5: Loop takes it modulo 2 and gives 0.5, Bounce runs back from
    // the end and gives 4 - 2.5 = 1.5. Time 0.5 is offset -0.5, which Loop turns into 1.5 and
    // Bounce mirrors to 0.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.before) << "/" << int(c.after));
        Curve curve = Curve::Line(1, 0, 3, 2);
        curve.set_wrapBefore(c.before);
        curve.set_wrapAfter(c.after);
        ExpectCurve(curve, c.points);
    }
}

TEST(Curve, KeysStaySortedAndTimesUnique) {
    // The constructor sorts its keys and drops the second one at time 1, so four keys become
    // three.
    Curve c{CurveKey(2, 20), CurveKey(0, 0), CurveKey(1, 10), CurveKey(1, 99)};
    ASSERT_EQ(c.length(), 3u);
    EXPECT_EQ(c[1], CurveKey(1, 10));  // of equal times the first is kept

    // AddKey returns the index where the key landed. The times are then 0, 0.5, 1, 2, so 0.5 is at
    // 1; adding 3 gives 4, and adding -1 gives 0 and shifts the others up.
    EXPECT_EQ(c.AddKey(0.5f, 5), 1);
    EXPECT_EQ(c.AddKey(CurveKey(3, 30, 1, 2)), 4);
    EXPECT_EQ(c.AddKey(-1, -10), 0);
    EXPECT_EQ(c.AddKey(1, 11), -1);  // time taken
    // NaN compares false with every time, so such a key would have no place in the sorted order.
    // It is refused like a taken time, and the length stays at six.
    EXPECT_EQ(c.AddKey(NAN, 1), -1);
    ASSERT_EQ(c.length(), 6u);
    // The strict comparison checks uniqueness as well as order.
    for (std::size_t i = 1; i < c.length(); ++i) EXPECT_LT(c[i - 1].time, c[i].time);

    // Removing the key at -1 leaves five keys, so index 5 is now just past the end and must be
    // refused.
    EXPECT_TRUE(c.RemoveKey(0));
    EXPECT_FALSE(c.RemoveKey(5));
    EXPECT_EQ(c[0].time, 0.0f);

    // keys now at 0, 0.5, 1, 2, 3: moving 0.5 to 2.5 puts it fourth.
    EXPECT_EQ(c.MoveKey(1, CurveKey(2.5f, 25)), 3);
    // The index returned by MoveKey is the one after re-sorting: the times are now 0, 1, 2, 2.5,
    // 3. An index held from before the move would point at another key.
    EXPECT_EQ(c[3], CurveKey(2.5f, 25));
    // Onto another key's time: the time stays, the rest changes.
    EXPECT_EQ(c.MoveKey(3, CurveKey(1, 7, 1, 1)), 3);
    EXPECT_EQ(c[3], CurveKey(2.5f, 7, 1, 1));
    EXPECT_EQ(c.MoveKey(9, CurveKey(0, 0)), -1);
    // At a key's own time the value is the key's, whatever its tangents are, so the changed value
    // 7 shows here.
    EXPECT_NEAR(c.Evaluate(2.5f), 7, 1e-6f);
}

TEST(Curve, LinearTangentsFollowTheNeighbours) {
    Curve c{CurveKey(0, 0), CurveKey(1, 2), CurveKey(3, 0)};
    for (std::size_t i = 0; i < c.length(); ++i) c.SetLinearTangents(i);
    // The slopes are (2 - 0) / 1 = 2 and (0 - 2) / 2 = -1. The middle key takes one on each side;
    // the first and last keys have one neighbour and use its slope for both tangents.
    EXPECT_EQ(c[0].inTangent, 2.0f);
    EXPECT_EQ(c[0].outTangent, 2.0f);
    EXPECT_EQ(c[1].inTangent, 2.0f);
    EXPECT_EQ(c[1].outTangent, -1.0f);
    EXPECT_EQ(c[2].inTangent, -1.0f);
    EXPECT_EQ(c[2].outTangent, -1.0f);
    // With linear tangents each segment is the straight line.
    ExpectCurve(c, {{0.5f, 1}, {2, 1}, {2.5f, 0.5f}});
}

// ---- gradients ---------------------------------------------------------------------------------

void ExpectColor(Color a, Color b) {
    // Channels are compared one by one so that a failure names the channel that is off.
    EXPECT_NEAR(a.r, b.r, 1e-5f);
    EXPECT_NEAR(a.g, b.g, 1e-5f);
    EXPECT_NEAR(a.b, b.b, 1e-5f);
    EXPECT_NEAR(a.a, b.a, 1e-5f);
}

TEST(Gradient, DefaultIsOpaqueWhiteAndEmptyKeysReadWhite) {
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) ExpectColor(Gradient().Evaluate(t), Color::white());
    ExpectColor(Gradient({}, {}).Evaluate(0.5f), Color::white());
    ExpectColor(Gradient({{Color::red(), 0.5f}}, {}).Evaluate(0.1f), Color::red());
}

TEST(Gradient, BlendInterpolatesColourAndAlphaSeparately) {
    // Keys given out of order; colour keys' own alpha is ignored.
    const Gradient g({{Color(0, 0, 1, 0), 1.0f}, {Color(1, 0, 0, 0), 0.0f}, {Color(0, 1, 0, 0), 0.5f}},
                     {{1.0f, 0.2f}, {0.0f, 0.8f}});
    struct Case {
        float t;
        Color expect;
    };
    // Colour and alpha have their own key times, so each finds its own segment. At 0.65 colour is
    // (0.65 - 0.5) / 0.5 = 0.3 of the way from green to blue, while alpha is (0.65 - 0.2) / 0.6 =
    // 0.75 of the way from 1 to 0, which leaves 0.25. Times outside the keys take the nearest key.
    const Case cases[] = {
        {0.0f, {1, 0, 0, 1}},       {0.25f, {0.5f, 0.5f, 0, 1 - 0.05f / 0.6f}},      {0.5f, {0, 1, 0, 0.5f}},
        {0.65f, {0, 0.7f, 0.3f, 0.25f}}, {1.0f, {0, 0, 1, 0}},        {-3.0f, {1, 0, 0, 1}},
        {7.0f, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectColor(g.Evaluate(c.t), c.expect);
    }
    EXPECT_EQ(g.colorKeys().front().time, 0.0f);
    EXPECT_EQ(g.alphaKeys().front().time, 0.2f);
}

TEST(Gradient, FixedHoldsEachKeyUntilTheNext) {
    // In Fixed mode a key takes over exactly at its own time: 0.59 still reads red and 0.6 reads
    // green. Alpha switches separately at 0.9.
    Gradient g({{Color::red(), 0.2f}, {Color::green(), 0.6f}}, {{0.5f, 0.0f}, {1.0f, 0.9f}}, Gradient::Mode::Fixed);
    ExpectColor(g.Evaluate(0.0f), Color(1, 0, 0, 0.5f));  // before the first key: the first key
    ExpectColor(g.Evaluate(0.59f), Color(1, 0, 0, 0.5f));
    ExpectColor(g.Evaluate(0.6f), Color(0, 1, 0, 0.5f));
    ExpectColor(g.Evaluate(0.95f), Color(0, 1, 0, 1));
    // Changing the mode keeps the keys. At 0.4 colour is halfway between 0.2 and 0.6, and alpha
    // has gone 0.4 / 0.9 of the way from 0.5 to 1.
    g.set_mode(Gradient::Mode::Blend);
    ExpectColor(g.Evaluate(0.4f), Color(0.5f, 0.5f, 0, 0.5f + 0.5f * 0.4f / 0.9f));
}

TEST(Gradient, KeyTimesAreClampedIntoTheUnitRange) {
    Gradient g;
    // Times below the range become 0, times above it 1, and a NaN time becomes 0, so stored keys
    // can be ordered.
    g.SetKeys({{Color::black(), -2.0f}, {Color::white(), 5.0f}}, {{0.25f, NAN}});
    EXPECT_EQ(g.colorKeys()[0].time, 0.0f);
    EXPECT_EQ(g.colorKeys()[1].time, 1.0f);
    EXPECT_EQ(g.alphaKeys()[0].time, 0.0f);
    ExpectColor(g.Evaluate(0.5f), Color(0.5f, 0.5f, 0.5f, 0.25f));
    // Unlike Curve, a gradient does not pass a NaN time on: it reads the colour at 0, here black.
    ExpectColor(g.Evaluate(NAN), Color(0, 0, 0, 0.25f));
}

}  // namespace
}  // namespace engine
