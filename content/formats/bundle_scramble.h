#pragma once
// The scrambled bundle: one head byte, then the bundle's content with its first 256 bytes XORed
// with the 6-byte scrambling key (key position = content position mod 6). A file that begins
// with the bundle signature is plain and is used whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vorne::BundleScramble {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int ENCRYPT_HEAD_COUNT = 1;
inline constexpr int ENCRYPT_LEN = 256;
inline constexpr std::size_t kKeySize = 6;

// True when the first seven bytes are the bundle signature (a shorter buffer is never plain).
bool IsPlain(std::span<const std::uint8_t> bytes);

// The in-memory reader: a plain download comes back as it is; a scrambled one yields its
// unscrambled content (one byte shorter), worked out in the download's own storage.
// An empty scrambled download yields no content.
Bytes Unscramble(Bytes download, std::span<const std::uint8_t> key);

// The scrambled form of a bundle's content, with the given head byte.
Bytes Scramble(std::span<const std::uint8_t> content, std::span<const std::uint8_t> key, std::uint8_t head = 0);

// The key bytes of a key text (its UTF-8 bytes).
inline std::span<const std::uint8_t> KeyBytes(std::string_view key) {
    return {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()};
}

}  // namespace vorne::BundleScramble
