#pragma once
// EXPECT_VEC_NEAR(actual, expected): 3D vectors compared component by component within 1e-4
// (NaN never passes); streams a message like any other expectation.
#include <gtest/gtest.h>

#include "engine/math/vector.h"

namespace vorne_test {

inline ::testing::AssertionResult VecNearFormat(const char* actualText, const char* expectedText, ::engine::Vector3 a,
                                                ::engine::Vector3 e) {
    const auto off = [](float x, float y) { return !(x - y <= 1e-4f && y - x <= 1e-4f); };
    if (!off(a.x, e.x) && !off(a.y, e.y) && !off(a.z, e.z)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualText << " is (" << a.x << ", " << a.y << ", " << a.z << "), "
                                         << expectedText << " is (" << e.x << ", " << e.y << ", " << e.z << ")";
}

}  // namespace vorne_test

#define EXPECT_VEC_NEAR(actual, expected) EXPECT_PRED_FORMAT2(::vorne_test::VecNearFormat, actual, expected)
