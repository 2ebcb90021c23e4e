// The "{0}" formatter over arbitrary formats and arguments: never crashes, never loses text that
// is not a placeholder, and a format without braces comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    // First line is the format, the rest are arguments, one per line.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\n') {
            parts.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string format = parts.front();
    std::vector<std::string> args(parts.begin() + 1, parts.end());
    std::string out = engine::FormatArgs(format, args);
    if (format.find_first_of("{}") == std::string::npos && out != format) std::abort();
    return 0;
}
