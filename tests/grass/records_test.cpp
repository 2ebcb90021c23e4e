// The baked record format as stored scenes rely on it: 16-bit values of the quantity times 100,
// truncated toward zero, positions that wrap beyond 327.67, rotation slots read back as Euler
// degrees, and the thinning of brush 0 into half and quarter density.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "presentation/grass/grass_records.h"

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using vorne::AppendGrassRecord;
using vorne::DecodeGrassValue;
using vorne::EncodeGrassValue;
using vorne::GrassRecordCount;
using vorne::GrassRecordMatrix;
using vorne::ThinGrassRecords;

TEST(GrassRecords, ValuesStoreTimesOneHundredTruncatedAndWrapped) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        std::int16_t stored;
        float readBack;
    } cases[] = {
        {327.0f, 32700, 327.0f},
        {0.019f, 1, 0.01f},
        {-0.019f, -1, -0.01f},
        {1.5f, 150, 1.5f},
        {-327.68f, -32768, -327.68f},
        // 40000 keeps its low 16 bits: 40000 - 65536.
        {400.0f, -25536, -255.36f},
        {kNaN, 0, 0.0f},
        // Beyond the 32-bit range the value is clamped first; the low bits of INT32_MAX are -1.
        {kInf, -1, -0.01f},
        {-kInf, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const std::int16_t s = EncodeGrassValue(c.value);
        EXPECT_EQ(s, c.stored) << c.value;
        EXPECT_FLOAT_EQ(DecodeGrassValue(s), c.readBack) << c.value;
    }
    EXPECT_NE(DecodeGrassValue(EncodeGrassValue(400.0f)), 400.0f);
}

TEST(GrassRecords, RotationSlotsReadAsEulerDegrees) {
    std::vector<std::int16_t> r;
    // A quaternion component of 0.5 about x stores 50 and turns the instance by 0.5 degrees.
    AppendGrassRecord(r, Vector3(1, 2, 3), Quaternion(0.5f, 0, 0, 0.8660254f), Vector3(1, 2, 0.5f));
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[3], 50);
    const Matrix4x4 m = GrassRecordMatrix(r, 0);
    EXPECT_EQ(m, Matrix4x4::Compose(Vector3(1, 2, 3), Quaternion::Euler(0.5f, 0, 0), Vector3(1, 2, 0.5f)));
    EXPECT_NEAR(m.rotation().euler().x, 0.5f, 1e-3f);
    EXPECT_NEAR(m.translation().z, 3.0f, 1e-6f);
    const Vector3 s = m.worldScale();
    EXPECT_NEAR(s.y, 2.0f, 1e-5f);
}

TEST(GrassRecords, ExtremeValuesGiveFiniteMatrices) {
    const std::vector<std::int16_t> r = {32767, -32768, 32767, -32768, 32767, -32768, 0, -32768, 32767};
    const Matrix4x4 m = GrassRecordMatrix(r, 0);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_TRUE(std::isfinite(m.Get(row, col)));
    EXPECT_FLOAT_EQ(m.translation().x, 327.67f);
}

TEST(GrassRecords, ThinningKeepsEveryOtherWholeRecord) {
    struct Case {
        std::size_t values;  // array length
        std::size_t half;    // records kept
    } cases[] = {{45, 2}, {9, 0}, {0, 0}, {18, 1}, {50, 2}, {8, 0}};
    for (const Case& c : cases) {
        std::vector<std::int16_t> v(c.values);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int16_t>(i);
        const auto half = ThinGrassRecords(v);
        ASSERT_EQ(GrassRecordCount(half), c.half) << c.values;
        ASSERT_EQ(half.size() % 9, 0u);
        for (std::size_t k = 0; k < c.half; ++k)
            for (std::size_t s = 0; s < 9; ++s) EXPECT_EQ(half[k * 9 + s], v[2 * k * 9 + s]);
    }
}

}  // namespace
