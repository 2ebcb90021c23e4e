/*
 * Copies byte ranges with bounds checks, converts between strings and byte vectors, and parses
 * query-style text into a map. The string-to-bytes forms copy the bytes unchanged, while
 * BytesToString decodes them one code point at a time, drops white space at both ends and encodes
 * the rest again through AppendUtf8.
 */
#include "core/util/data_utils.h"
#include "core/util/utf8.h"

#include <cstring>
#include <string_view>

#include "engine/base/exception.h"
#include "engine/base/format.h"

namespace vorne {

void DataUtils::CopyBytes(std::vector<std::uint8_t>& copyTo, int offsetTo,
                          const std::vector<std::uint8_t>& copyFrom, int offsetFrom, int count) {
    // Compares n with the room left after offset instead of adding the two, so no sum can
    // overflow. With size 10 and offset 8, n may be at most 2; an offset equal to the size fits
    // only with n = 0.
    const auto fits = [](std::size_t size, int offset, int n) {
        return offset >= 0 && n >= 0 && static_cast<std::size_t>(offset) <= size &&
               static_cast<std::size_t>(n) <= size - static_cast<std::size_t>(offset);
    };
    if (!fits(copyFrom.size(), offsetFrom, count) || !fits(copyTo.size(), offsetTo, count)) {
        throw engine::ArgumentError(engine::Format(
            "CopyBytes: {0} bytes from offset {1} of {2} to offset {3} of {4} are out of range", count,
            offsetFrom, copyFrom.size(), offsetTo, copyTo.size()));
    }
    // memmove, not memcpy, because both arguments may be the same vector with overlapping ranges.
    // A zero count is skipped, as data() of an empty vector may be null.
    if (count > 0) std::memmove(copyTo.data() + offsetTo, copyFrom.data() + offsetFrom, static_cast<std::size_t>(count));
}

std::vector<std::uint8_t> DataUtils::StringToBytes(const std::string& str) {
    return std::vector<std::uint8_t>(str.begin(), str.end());
}

std::vector<std::uint8_t> DataUtils::StringToUTFBytes(const std::string& str) {
    return std::vector<std::uint8_t>(str.begin(), str.end());
}

namespace {

// Decodes one UTF-8 sequence at s[i]; malformed input gives U+FFFD and consumes one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    // min is the smallest code point that needs the chosen length. Lead bytes outside the three
    // ranges below leave len at 0 and are rejected.
    char32_t cp = 0, min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past the Unicode range. E0 80 80 decodes to 0,
    // below the minimum 0x800; only E0 is consumed, and each 80 then fails as a lead byte, so
    // three U+FFFD come out.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(len);
    return cp;
}


bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

std::string DataUtils::BytesToString(const std::vector<std::uint8_t>& bytes) {
    const std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string out;
    out.reserve(s.size());
    std::size_t keep = 0;  // length of out up to the last non-space character
    std::size_t i = 0;
    bool leading = true;
    while (i < s.size()) {
        const char32_t c = NextCodePoint(s, i);
        const bool space = IsWhiteSpace(c);
        if (leading && space) continue;
        leading = false;
        AppendUtf8(out, c);
        // A space is appended before it is known whether it is inner or trailing, and the final
        // resize cuts the trailing ones. "a b" followed by two spaces reaches length 5 with keep
        // at 3.
        if (!space) keep = out.size();
    }
    out.resize(keep);
    return out;
}

std::optional<std::map<std::string, std::string>> DataUtils::HttpGetInfo(const std::string& info) {
    if (info.empty()) return std::nullopt;
    std::map<std::string, std::string> out;
    const std::string_view text(info);
    std::size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop. A trailing '&' leaves start
    // equal to size and gives one empty piece, skipped for having no '='.
    while (start <= text.size()) {
        std::size_t amp = text.find('&', start);
        if (amp == std::string_view::npos) amp = text.size();
        const std::string_view piece = text.substr(start, amp - start);
        start = amp + 1;
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = piece.substr(0, eq);
        std::string_view value = piece.substr(eq + 1);
        // The value stops at a second '=', so "a=1=2" gives a the value 1.
        if (auto eq2 = value.find('='); eq2 != std::string_view::npos) value = value.substr(0, eq2);
        out.emplace(std::string(key), std::string(value));  // keeps the first occurrence
    }
    return out;
}

}  // namespace vorne
