#pragma once
// The one formatter for the "{0}" message formats of the shell.
// "{N}" is replaced by argument N; "{N,width}" pads (right-aligned, or left with a negative width);
// "{N:format}" ignores the format specifier; "{{" and "}}" stand for braces. A placeholder that names a missing
// argument or is malformed is kept as written, so a bad format never loses the message.
#include <charconv>
#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

std::string FormatArgs(std::string_view format, std::span<const std::string> args);

inline std::string ToText(std::string_view s) { return std::string(s); }
inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(const char* s) { return s ? std::string(s) : std::string(); }
inline std::string ToText(std::nullptr_t) { return {}; }
inline std::string ToText(bool b) { return b ? "True" : "False"; }
inline std::string ToText(char c) { return std::string(1, c); }
std::string ToText(double v);
inline std::string ToText(float v) { return ToText(static_cast<double>(v)); }
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToText(T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatArgs(format, {});
    } else {
        const std::string texts[] = {ToText(args)...};
        return FormatArgs(format, texts);
    }
}

}  // namespace engine
