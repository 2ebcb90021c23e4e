#pragma once
// The speech plug-in's answer: a JSON object with the integer "Code" (required) and, optionally,
// "base64Data", a WAV file in Base64. Every other member stays in the text for the scripts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorne {

struct SpeechAnswer {
    int code = 0;
    // None when "base64Data" is absent (or null); the decoded bytes otherwise, possibly empty.
    std::optional<std::vector<std::uint8_t>> audio;
};

// Throws engine::FormatError saying what is wrong: text that is not a JSON object, a missing or
// non-integer "Code", a "base64Data" that is not a string or not valid Base64. The message never
// quotes the answer (it may be megabytes of audio).
SpeechAnswer ReadSpeechAnswer(std::string_view text);

}  // namespace vorne
