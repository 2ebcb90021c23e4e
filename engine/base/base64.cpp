/*
 * Converts bytes to Base64 text and back, three bytes to four 6-bit digits. The encoder indexes
 * the alphabet, and the decoder uses a reverse table built from that same alphabet at compile
 * time. Decoding runs over the text twice, first to check all of it and then to convert, so
 * refused text yields no partial output.
 */
#include "engine/base/base64.h"

#include <array>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character to its digit value, 'A' to 0 and '/' to 63, and the rest to -1. The index is
// cast to unsigned char because a plain char may be negative.
constexpr std::array<std::int8_t, 256> kDigits = [] {
    std::array<std::int8_t, 256> d{};
    d.fill(-1);
    for (int i = 0; i < 64; ++i) d[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return d;
}();

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The absent bytes count as zero bits: the single byte 0x4D gives digits 19 and 16, hence
        // "TQ==".
        const unsigned v = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0u);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text, std::string* why) {
    auto refuse = [why](const char* reason) -> std::optional<std::vector<std::uint8_t>> {
        if (why) *why = reason;
        return std::nullopt;
    };
    std::size_t count = 0, fill = 0;
    for (char c : text) {
        if (IsSkipped(c)) continue;
        // Tested before the table lookup, where '=' is -1 like a foreign character.
        if (c == '=') {
            ++fill;
        } else {
            if (kDigits[static_cast<unsigned char>(c)] < 0) return refuse("a character outside the alphabet");
            if (fill > 0) return refuse("text after the end fill");
        }
        ++count;
    }
    // With a multiple of four and at most two fills, the second pass can end with 0, 2 or 3 digits
    // over, never 1.
    if (count % 4 != 0) return refuse("its length is not a multiple of four");
    if (fill > 2) return refuse("more than two end fill characters");
    std::vector<std::uint8_t> out;
    out.reserve(count / 4 * 3);
    unsigned v = 0;
    int n = 0;
    for (char c : text) {
        if (IsSkipped(c) || c == '=') continue;
        v = (v << 6) | static_cast<unsigned>(kDigits[static_cast<unsigned char>(c)]);
        if (++n == 4) {
            out.push_back(static_cast<std::uint8_t>(v >> 16));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
            v = 0;
            n = 0;
        }
    }
    // n digits remain before the fill: 2 give one byte, 3 give two.
    if (n == 2) {
        // Two digits hold 12 bits, and the low 4 are dropped unchecked: "TQ==" gives 1232 >> 4 =
        // 77, which is 0x4D.
        out.push_back(static_cast<std::uint8_t>(v >> 4));
    } else if (n == 3) {
        out.push_back(static_cast<std::uint8_t>(v >> 10));
        out.push_back(static_cast<std::uint8_t>(v >> 2));
    }
    return out;
}

}  // namespace engine
