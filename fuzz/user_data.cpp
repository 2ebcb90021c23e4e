// The key/value store's reader on arbitrary file text, and the escape round trip: any bytes,
// written as a key and a value, read back unchanged and as exactly one entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/store/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vorne::UserData;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto parsed = UserData::Parse(bytes);
    if (parsed.consumed > bytes.size()) std::abort();

    const std::size_t half = size / 2;
    const std::string key(bytes.substr(0, half)), value(bytes.substr(half));
    const std::string text = UserData::AssignmentLine(key, value) + UserData::DeletionLine(value);
    const auto back = UserData::Parse(text);
    if (!back.error.empty() || back.entries.size() != 2) std::abort();
    if (back.entries[0].first != key || !back.entries[0].second || *back.entries[0].second != value) std::abort();
    if (back.entries[1].first != value || back.entries[1].second) std::abort();
    return 0;
}
