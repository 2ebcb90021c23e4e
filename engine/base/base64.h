#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' end fill) for the engine and everything above it:
// plug-in answers carry files in it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
inline std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Spaces, tabs and line ends are skipped. Anything else that is not a digit of the alphabet,
// text after the end fill, more than two fill characters or a length that is not a multiple of
// four gives no value; `why` (when given) says which.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text, std::string* why = nullptr);

}  // namespace engine
