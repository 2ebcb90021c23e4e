/*
 * Converts bundle bytes between the plain and the scrambled form by shifting the content one byte
 * and XORing its start. XOR undoes itself, so both directions apply the same key byte to the same
 * content position.
 */
#include "content/formats/bundle_scramble.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/bundle_format.h"

namespace vorne::BundleScramble {

bool IsPlain(std::span<const std::uint8_t> bytes) { return engine::HasBundleSignature(bytes); }

Bytes Unscramble(Bytes download, std::span<const std::uint8_t> key) {
    if (IsPlain(download)) return download;
    if (download.empty() || key.size() != kKeySize) return {};
    const std::size_t content = download.size() - ENCRYPT_HEAD_COUNT;
    // The two ranges overlap, which memmove allows and memcpy does not.
    std::memmove(download.data(), download.data() + ENCRYPT_HEAD_COUNT, content);
    download.resize(content);
    // Runs after the shift, so i is a content position: with 299 bytes left only 0 to 255 change,
    // and position 7 uses key[1].
    const std::size_t n = std::min<std::size_t>(ENCRYPT_LEN, content);
    for (std::size_t i = 0; i < n; ++i) download[i] ^= key[i % kKeySize];
    return download;
}

Bytes Scramble(std::span<const std::uint8_t> content, std::span<const std::uint8_t> key, std::uint8_t head) {
    Bytes out;
    out.reserve(content.size() + ENCRYPT_HEAD_COUNT);
    out.push_back(head);
    out.insert(out.end(), content.begin(), content.end());
    if (key.size() != kKeySize) return out;
    const std::size_t n = std::min<std::size_t>(ENCRYPT_LEN, content.size());
    for (std::size_t i = 0; i < n; ++i) out[i + ENCRYPT_HEAD_COUNT] ^= key[i % kKeySize];
    return out;
}

}  // namespace vorne::BundleScramble
