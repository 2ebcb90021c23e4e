/*
 * Decides whether one dotted version is newer than another: both are split at the dots, the first
 * three parts of each are parsed as ints, and the two triples are compared from left to right. A
 * part that cannot be parsed raises engine::FormatError, which the comparison itself catches, logs
 * and turns into false.
 */
#include "core/util/build_utils.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include "core/log/logger.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"

namespace vorne {

namespace {

// The parts are views into s, so its characters must outlive them. Empty parts are kept: "1..2"
// gives "1", "" and "2", and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal int as the runtime parses one: surrounding white space and a sign allowed.
int ParseInt(std::string_view part) {
    std::string_view s = part;
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    bool plus = false;
    // std::from_chars accepts a leading minus but no plus, so the plus is removed here. It is
    // remembered because "+-5" would otherwise go through as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        plus = true;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range) {
        throw engine::FormatError(engine::Format("'{0}' is too large for an int", part));
    }
    // The end check catches trailing text: for "3b" from_chars succeeds with 3 but stops at the b.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || (plus && s.front() == '-')) {
        throw engine::FormatError(engine::Format("'{0}' is not a decimal number", part));
    }
    return value;
}

}  // namespace

bool BuildUtils::CheckIsNewVersion(const std::string& sourceVersion, const std::string& targetVersion) {
    const auto source = Split(sourceVersion, '.');
    const auto target = Split(targetVersion, '.');
    if (source.size() < 3 || target.size() < 3) return false;
    try {
        std::array<int, 3> s{}, t{};
        for (std::size_t i = 0; i < 3; ++i) {
            s[i] = ParseInt(source[i]);
            t[i] = ParseInt(target[i]);
        }
        // std::array compares element by element, so 1.10.0 is newer than 1.9.9 because 10 > 9
        // settles it before the last part is looked at. Equal versions give false.
        return t > s;
    } catch (const std::exception& e) {
        Logger::LogError("parse version error. clientversion: {0} serverversion: {1}\n {2}\n{3}",
                         sourceVersion, targetVersion, engine::ExceptionMessage(e),
                         engine::ExceptionStack(e));
        return false;
    }
}

}  // namespace vorne
