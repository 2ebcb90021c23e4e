// The MD5 list parser: any text gives a map or the duplicate-name error, never a crash, and every
// entry is a non-empty name and digest free of separators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/files/file_helper.h"
#include "engine/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto entries = vorne::FileHelper::ReadMD5FromText(text);
        for (const auto& [name, digest] : entries) {
            if (name.empty() || digest.empty()) std::abort();
            if (name.find_first_of(":\n") != std::string::npos) std::abort();
            if (digest.find_first_of(":\n") != std::string::npos) std::abort();
        }
    } catch (const engine::ArgumentError&) {
        // a name listed twice
    }
    return 0;
}
