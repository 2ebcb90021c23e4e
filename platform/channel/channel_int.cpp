/*
 * Reads a whole text as one int: white space at both ends is dropped, one sign is taken off, and
 * the digits left must fill the rest of the text.
 */
#include "platform/channel/channel_int.h"

#include <charconv>
#include <system_error>

namespace vorne::GameChannel {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::optional<int> ParseChannelInt(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // std::from_chars takes a minus itself, so without this test "--5" would pass as 5.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Read the magnitude wider than int, so "-2147483648" fits and larger values are refused.
    long long magnitude = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The reading stops at the first non-digit, so "12a" gives 12 with the end not reached and is
    // refused.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    const long long value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace vorne::GameChannel
