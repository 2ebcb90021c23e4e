#pragma once
// DataUtils: byte and text conversions for scripts. The platform's default text encoding is
// UTF-8, so the default and the UTF-8 forms agree.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorne {

class DataUtils {
public:
    // Copies count bytes; a range outside either array throws engine::ArgumentError.
    static void CopyBytes(std::vector<std::uint8_t>& copyTo, int offsetTo,
                          const std::vector<std::uint8_t>& copyFrom, int offsetFrom, int count);
    static std::vector<std::uint8_t> StringToBytes(const std::string& str);
    static std::vector<std::uint8_t> StringToUTFBytes(const std::string& str);
    // Malformed UTF-8 becomes U+FFFD; surrounding white space (Unicode's, not only ASCII) is
    // trimmed.
    static std::string BytesToString(const std::vector<std::uint8_t>& bytes);
    // "a=1&b=2" -> {a: 1, b: 2}; the first occurrence of a key wins; no map for an empty text.
    static std::optional<std::map<std::string, std::string>> HttpGetInfo(const std::string& info);
};

}  // namespace vorne
