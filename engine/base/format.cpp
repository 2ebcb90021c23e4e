/*
 * Expands numbered placeholders in a message and turns doubles into text. The template in the
 * header converts its arguments to strings first, so the scanner here deals with finished text and
 * copies it without looking for braces inside it.
 */
#include "engine/base/format.h"

#include <cmath>

namespace engine {

std::string ToText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    // It adds no terminating zero, hence the string built from the end pointer.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {

// Reads a non-negative decimal of at most 6 digits; returns false when there is none.
bool ReadNumber(std::string_view s, std::size_t& i, long& out) {
    std::size_t start = i;
    long v = 0;
    // The cap keeps v at 999999 or less. A seventh digit stays unread and makes the placeholder
    // malformed.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 6) {
        v = v * 10 + (s[i] - '0');
        ++i;
    }
    out = v;
    return i > start;
}

}  // namespace

std::string FormatArgs(std::string_view f, std::span<const std::string> args) {
    std::string out;
    out.reserve(f.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (c == '{') {
            if (i + 1 < f.size() && f[i + 1] == '{') {
                out += '{';
                i += 2;
                continue;
            }
            // Try to read {index[,width][:format]}
            std::size_t j = i + 1;
            long index = 0, width = 0;
            bool negative = false, ok = ReadNumber(f, j, index);
            if (ok && j < f.size() && f[j] == ',') {
                ++j;
                while (j < f.size() && f[j] == ' ') ++j;
                if (j < f.size() && f[j] == '-') {
                    negative = true;
                    ++j;
                }
                ok = ReadNumber(f, j, width);
            }
            if (ok && j < f.size() && f[j] == ':') {
                while (j < f.size() && f[j] != '}') ++j;
            }
            if (ok && j < f.size() && f[j] == '}' && index >= 0 &&
                static_cast<std::size_t>(index) < args.size()) {
                const std::string& a = args[static_cast<std::size_t>(index)];
                // Width is a minimum counted in bytes: "ab" at width 5 gets 3 spaces, and longer
                // text is not cut. Comparing first keeps the unsigned subtraction from wrapping.
                std::size_t pad = static_cast<std::size_t>(width) > a.size() ? static_cast<std::size_t>(width) - a.size() : 0;
                if (!negative) out.append(pad, ' ');
                out += a;
                if (negative) out.append(pad, ' ');
                i = j + 1;
                continue;
            }
            // Not a usable placeholder: the brace alone is copied and scanning resumes right after
            // it, so "{9}" without such an argument comes out unchanged.
            out += c;
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < f.size() && f[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace engine
