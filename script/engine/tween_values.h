#pragma once
// Values of engine/tween as the scripts see them: a tween's handle is a small copy that refers
// to the running tween (and reads not alive once it ended).
#include <type_traits>

#include "engine/tween/tween.h"
#include "script/convert/stack.h"

namespace script {

template <>
struct IsValueType<engine::tween::TweenHandle> : std::true_type {};

}  // namespace script
