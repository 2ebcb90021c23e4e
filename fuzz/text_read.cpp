// File bytes into the text read behind LuaHelper.ReadAllText, with and without byte-order marks.
// A UTF-8 mark is dropped and the rest kept byte for byte; text without a mark is kept as it is;
// UTF-16 and UTF-32 (either order) always come out as well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "boot/lua_helper.h"

namespace {

bool WellFormedUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
        else return false;
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        const std::uint32_t least = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace std::string_view_literals;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = vorne::LuaHelper::DecodeFileText(bytes);
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) {
        if (text != bytes.substr(3)) std::abort();
    } else if (StartsWith(bytes, "\xFF\xFE"sv) || StartsWith(bytes, "\xFE\xFF"sv) ||
               StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) {
        if (!WellFormedUtf8(text)) std::abort();
    } else if (text != bytes) {
        std::abort();
    }
    return 0;
}
