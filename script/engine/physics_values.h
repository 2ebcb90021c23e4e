#pragma once
// Values of engine/physics as the scripts see them: a cast's hit is a copy (point, normal,
// distance, collider, triangle), so "out hit" parameters come back as extra results.
#include <type_traits>

#include "engine/physics/collider.h"
#include "script/convert/stack.h"

namespace script {

template <>
struct IsValueType<engine::RayHit> : std::true_type {};

}  // namespace script
