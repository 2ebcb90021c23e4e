#pragma once
// The hash that names animator states, layers and parameters as plain ints.
//
// FNV-1a over the UTF-8 bytes of the text, 32 bits (offset basis 2166136261, prime 16777619),
// read back as a signed int because that is what the scripts receive. It is ours, fixed and the
// same on every run and platform, so hashes may be stored in content and compared across runs:
//   StateHash("")  == (int)0x811C9DC5      StateHash("a") == (int)0xE40C292C
// A state has two: the short-name hash of its own name ("Attack") and the full-path hash of
// "<layer name>.<state name>" ("Base.Attack").
#include <cstdint>
#include <string_view>

namespace engine {

constexpr std::int32_t StateHash(std::string_view text) noexcept {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

}  // namespace engine
