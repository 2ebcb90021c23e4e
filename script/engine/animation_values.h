#pragma once
// Values of engine/animation as the scripts see them: a clip's event is a copy with fields
// (time, function, intParameter, floatParameter, stringParameter), handed to clip:AddEvent and
// to the shell's event receivers.
#include <type_traits>

#include "engine/animation/anim_clip.h"
#include "script/convert/stack.h"

namespace script {

template <>
struct IsValueType<engine::ClipEvent> : std::true_type {};

}  // namespace script
