#pragma once
// The integer form of the channel SDK's answers: decimal digits with an optional sign, white space
// around them allowed. Anything else, or a value outside the int range, is not an integer.
#include <optional>
#include <string_view>

namespace vorne::GameChannel {

std::optional<int> ParseChannelInt(std::string_view text);

}  // namespace vorne::GameChannel
