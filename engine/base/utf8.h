#pragma once
// UTF-8 in one place for the engine and the shell: encoding one code point (surrogates and values
// past U+10FFFF are not characters and become U+FFFD) and decoding text into code points.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void AppendUtf8(std::string& out, char32_t c);

// What decoding does with bytes that are not a whole, shortest-form character: each such byte
// becomes U+FFFD (text shown to a reader) or is dropped (input that is filtered anyway).
enum class BadUtf8 { Replace, Drop };

std::vector<char32_t> DecodeUtf8(std::string_view text, BadUtf8 bad = BadUtf8::Replace);

}  // namespace engine
