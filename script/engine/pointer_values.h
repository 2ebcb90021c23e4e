#pragma once
// Values of the UI event system as the scripts see them: one thing under a pointer (a raycast
// result) is a copy; the pointer's event state itself stays an object the scripts hold.
#include <type_traits>

#include "engine/ui/pointer_event.h"
#include "script/convert/stack.h"

namespace script {

template <>
struct IsValueType<engine::ui::PointerHit> : std::true_type {};

}  // namespace script
