#pragma once
// Values of engine/navmesh as the scripts see them: a query's hit and a query filter are copies
// (so "out hit" parameters come back as extra results); a path is an object the scripts make
// and hand to the path queries, which fill it.
#include <type_traits>

#include "engine/navmesh/nav_types.h"
#include "script/convert/stack.h"

namespace script {

template <>
struct IsValueType<engine::nav::NavHit> : std::true_type {};
template <>
struct IsValueType<engine::nav::NavQueryFilter> : std::true_type {};

}  // namespace script
