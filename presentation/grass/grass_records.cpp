/*
 * Converts grass placements to runs of 16-bit values and back to matrices. AppendGrassRecord and
 * GrassRecordMatrix have to agree on the order of the nine slots, and the thinning and the length
 * check rely on the same record size.
 */
#include "presentation/grass/grass_records.h"

#include <cmath>
#include <limits>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

std::int16_t EncodeGrassValue(float value) {
    float scaled = value * 100.0f;
    if (std::isnan(scaled)) return 0;
    std::int32_t whole;
    // Converting an out-of-range float to an integer is undefined, so both ends are caught first.
    if (scaled >= 2147483647.0f)
        whole = std::numeric_limits<std::int32_t>::max();
    else if (scaled <= -2147483648.0f)
        whole = std::numeric_limits<std::int32_t>::min();
    else
        whole = static_cast<std::int32_t>(scaled);  // toward zero
    // The low bits wrap: 400 scales to 40000, is stored as -25536 and reads back as -255.36.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(whole) & 0xFFFFu));
}

void AppendGrassRecord(std::vector<std::int16_t>& out, engine::Vector3 position, engine::Quaternion rotation,
                       engine::Vector3 scale) {
    const float v[kGrassRecordValues] = {position.x, position.y, position.z, rotation.x, rotation.y,
                                         rotation.z, scale.x,    scale.y,    scale.z};
    for (float f : v) out.push_back(EncodeGrassValue(f));
}

// The index is not checked here; the caller keeps it below GrassRecordCount.
engine::Matrix4x4 GrassRecordMatrix(std::span<const std::int16_t> values, std::size_t index) {
    const std::int16_t* r = values.data() + index * kGrassRecordValues;
    auto at = [r](int slot) { return DecodeGrassValue(r[slot]); };
    return engine::Matrix4x4::Compose(engine::Vector3(at(0), at(1), at(2)),
                                      engine::Quaternion::Euler(at(3), at(4), at(5)),
                                      engine::Vector3(at(6), at(7), at(8)));
}

std::vector<std::int16_t> ThinGrassRecords(std::span<const std::int16_t> values) {
    // Rounds down: five records leave two, numbers 0 and 2.
    const std::size_t half = GrassRecordCount(values) / 2;
    std::vector<std::int16_t> out(half * kGrassRecordValues);
    for (std::size_t k = 0; k < half; ++k)
        for (int s = 0; s < kGrassRecordValues; ++s)
            out[k * kGrassRecordValues + s] = values[2 * k * kGrassRecordValues + s];
    return out;
}

bool CheckGrassRecordLength(std::span<const std::int16_t> values, int brush, int level) {
    // With 20 values the rest is 2: two records are readable. This only reports; nothing is
    // trimmed.
    const std::size_t rest = values.size() % kGrassRecordValues;
    if (rest == 0) return true;
    engine::Log::Error(engine::Format("grass records of brush {0} level {1}: {2} values are not whole records of 9; the last {3} are not read",
                                      brush, level, values.size(), rest));
    return false;
}

}  // namespace vorne
