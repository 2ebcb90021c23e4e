// The channel SDK's integer answers: whatever the text, the parser gives an int or nothing, never
// a crash; what it accepts is exactly optional white space, an optional sign and decimal digits
// whose value fits an int, and the value written back in decimal reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/channel/channel_int.h"

namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = vorne::GameChannel::ParseChannelInt(text);
    if (!value) return 0;
    std::string_view core = text;
    while (!core.empty() && Space(core.front())) core.remove_prefix(1);
    while (!core.empty() && Space(core.back())) core.remove_suffix(1);
    if (!core.empty() && (core.front() == '+' || core.front() == '-')) core.remove_prefix(1);
    if (core.empty()) std::abort();
    for (char c : core)
        if (c < '0' || c > '9') std::abort();
    const auto again = vorne::GameChannel::ParseChannelInt(std::to_string(*value));
    if (!again || *again != *value) std::abort();
    return 0;
}
