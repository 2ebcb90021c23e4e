#pragma once
// The baked grass record format: 9 signed 16-bit values per instance, each the quantity times
// 100 truncated toward zero and kept to its low 16 bits (so only -327.68 .. 327.67 survives):
// position x, y, z; the x, y, z components of the world rotation quaternion; local scale x, y, z.
// Slots 3 to 5 are read back as Euler angles in degrees (the stored grass data relies on that
// reading), so a stored rotation turns an instance by at most about a degree per axis.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace vorne {

inline constexpr int kGrassRecordValues = 9;

// One value as the bake stores it. Not-a-number stores 0; values beyond the 32-bit range are
// clamped to it before the low 16 bits are kept.
std::int16_t EncodeGrassValue(float value);
inline float DecodeGrassValue(std::int16_t stored) { return static_cast<float>(stored) / 100.0f; }

// Appends the 9 values of one instance.
void AppendGrassRecord(std::vector<std::int16_t>& out, engine::Vector3 position, engine::Quaternion rotation,
                       engine::Vector3 scale);

// Whole records in the array; trailing values that do not make a record are not read.
inline std::size_t GrassRecordCount(std::span<const std::int16_t> values) { return values.size() / kGrassRecordValues; }

// The placement of record `index` (below GrassRecordCount): translation, rotation from the Euler
// angles in degrees, scale.
engine::Matrix4x4 GrassRecordMatrix(std::span<const std::int16_t> values, std::size_t index);

// Records 0, 2, 4 ... of `values`: (count div 2) records.
std::vector<std::int16_t> ThinGrassRecords(std::span<const std::int16_t> values);

// Logs one line when the array's length is not a whole number of records. True when it is.
bool CheckGrassRecordLength(std::span<const std::int16_t> values, int brush, int level);

}  // namespace vorne
