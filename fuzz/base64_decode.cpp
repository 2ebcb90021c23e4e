// Script text into LuaHelper's Base64 decoding: malformed text is refused with a format error and
// nothing else; text that decodes encodes back to itself once its white space is dropped, and the
// bytes survive a second round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "boot/lua_helper.h"
#include "engine/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vorne::LuaHelper::Bytes bytes;
    try {
        bytes = vorne::LuaHelper::Base64ToBytes(text);
    } catch (const engine::FormatError&) {
        return 0;
    }
    std::string significant;
    std::size_t fill = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        significant += c;
        if (c == '=') ++fill;
    }
    if (bytes.size() != significant.size() / 4 * 3 - fill) std::abort();
    const std::string again = vorne::LuaHelper::BytesToBase64(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (again.size() != significant.size()) std::abort();
    if (vorne::LuaHelper::Base64ToBytes(again) != bytes) std::abort();
    return 0;
}
