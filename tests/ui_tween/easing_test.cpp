// The eased tweeners' curves against values computed apart from this code (the published
// formulas evaluated in double precision), at both ends and three interior points each.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/tween/easing.h"

namespace {

using vorne::TweenMethod;

// Each row pairs a curve with its expected values at five evenly spaced factors, and one loop
// compares EaseFactor with the whole table. Two further tests cover what a table cannot: input
// outside 0 to 1 or NaN, and the join between two pieces of the bounce curve. EaseFactor and
// BounceCurve are called directly, with no tweener or frame involved.
struct EaseRow {
    TweenMethod method;
    bool steeper;
    float at[5];  // factors 0, 0.25, 0.5, 0.75, 1
};

// Ends and range differ by curve. ExpoIn subtracts 0.001 from 2^(10(t - 1)), so halfway it is
// 0.03125 - 0.001 = 0.03025 and it ends at 0.999. The Back and Elastic curves leave the range 0 to
// 1 on purpose of their formulas. The steeper flag squares EaseIn: 0.2928932 squared is 0.0857864.
const EaseRow kRows[] = {
    {TweenMethod::Linear, false, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {TweenMethod::EaseIn, false, {0.0f, 0.07612047f, 0.2928932f, 0.6173166f, 1.0f}},
    {TweenMethod::EaseOut, false, {0.0f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0f}},
    {TweenMethod::EaseInOut, false, {0.0f, 0.09084506f, 0.5f, 0.9091549f, 1.0f}},
    {TweenMethod::BounceIn, false, {0.0f, 0.4726562f, 0.7656246f, 0.9726554f, 1.0f}},
    {TweenMethod::BounceOut, false, {-3.750002e-08f, 0.02734459f, 0.2343754f, 0.5273438f, 1.0f}},
    {TweenMethod::BounceInOut, false, {-1.875001e-08f, 0.1171877f, 0.5f, 0.8828123f, 1.0f}},
    {TweenMethod::BackIn, false, {0.0f, -0.06413656f, -0.0876975f, 0.1825903f, 1.0f}},
    {TweenMethod::BackOut, false, {2.220446e-16f, 0.8174097f, 1.087697f, 1.064137f, 1.0f}},
    {TweenMethod::BackInOut, false, {0.0f, -0.09968184f, 0.5f, 1.099682f, 1.0f}},
    {TweenMethod::CircIn, false, {0.0f, 0.03175416f, 0.1339746f, 0.3385622f, 1.0f}},
    {TweenMethod::CircOut, false, {0.0f, 0.6614378f, 0.8660254f, 0.9682458f, 1.0f}},
    {TweenMethod::CircInOut, false, {0.0f, 0.0669873f, 0.5f, 0.9330127f, 1.0f}},
    {TweenMethod::CubicIn, false, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
    {TweenMethod::CubicOut, false, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
    {TweenMethod::CubicInOut, false, {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
    {TweenMethod::ElasticIn, false, {0.0f, -0.005524272f, -0.015625f, 0.08838835f, 1.0f}},
    {TweenMethod::ElasticOut, false, {0.0f, 0.9116117f, 1.015625f, 1.005524f, 1.0f}},
    {TweenMethod::ElasticInOut, false, {0.0f, 0.01196944f, 0.5f, 0.9880306f, 1.0f}},
    {TweenMethod::ExpoIn, false, {0.0f, 0.004524272f, 0.03025f, 0.1757767f, 0.999f}},
    {TweenMethod::ExpoOut, false, {0.0f, 0.8232233f, 0.96875f, 0.9944757f, 1.0f}},
    {TweenMethod::ExpoInOut, false, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {TweenMethod::QuadIn, false, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
    {TweenMethod::QuadOut, false, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {TweenMethod::QuadInOut, false, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
    {TweenMethod::EaseIn, true, {0.0f, 0.005794326f, 0.08578644f, 0.3810797f, 1.0f}},
    {TweenMethod::EaseOut, true, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {TweenMethod::EaseInOut, true, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
};

TEST(Easing, EveryCurveMatchesItsTable) {
    // Must stay in the order of the at columns, since both are read with the same index.
    const float factors[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const EaseRow& row : kRows)
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(vorne::EaseFactor(row.method, row.steeper, factors[i]), row.at[i], 2e-5f)
                << "method " << static_cast<int>(row.method) << (row.steeper ? " steeper" : "") << " at " << factors[i];
}

TEST(Easing, FactorsOutsideTheRangeAreClampedFirst) {
    // Turns each number below the count into a method, so the enum values have to run from 0
    // without gaps. A new method is covered here as soon as the count includes it.
    for (int m = 0; m < vorne::kTweenMethodCount; ++m) {
        const auto method = static_cast<TweenMethod>(m);
        // Exact equality is fair, although the curves are floating point: after clamping, both
        // calls evaluate the same factor.
        EXPECT_EQ(vorne::EaseFactor(method, false, -3.0f), vorne::EaseFactor(method, false, 0.0f)) << m;
        EXPECT_EQ(vorne::EaseFactor(method, false, 7.0f), vorne::EaseFactor(method, false, 1.0f)) << m;
        EXPECT_FALSE(std::isnan(vorne::EaseFactor(method, false, std::nanf("")))) << m;
    }
}

TEST(Easing, BounceIsContinuousAtItsFirstBreak) {
    // The first piece ends at 4/11, about 0.3636364, where 7.5625 * (4/11)^2 is exactly 1. The two
    // inputs lie on either side of that point, so a wrong offset in the second piece would show as
    // a jump.
    const float below = vorne::BounceCurve(0.3636355f);
    const float above = vorne::BounceCurve(0.3636365f);
    EXPECT_NEAR(below, 1.0f, 1e-4f);
    EXPECT_NEAR(above, 1.0f, 1e-4f);
}

}  // namespace
