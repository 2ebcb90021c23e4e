// The speech plug-in's answer into the voice service's reader: any text is either refused with a
// format error or read as a code with optional audio, and the audio (a WAV file, or anything
// else) goes through the MP3 encoder without harm. An input whose first byte is odd is taken as
// the audio itself, wrapped in an answer, so the WAV road is reached from the start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/base64.h"
#include "engine/base/exception.h"
#include "platform/media/mp3_writer.h"
#include "platform/media/speech_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    if (size > 0 && (data[0] & 1) != 0) {
        text = "{\"Code\":4,\"base64Data\":\"" + engine::Base64Encode(std::span<const std::uint8_t>(data + 1, size - 1)) + "\"}";
    } else {
        text.assign(reinterpret_cast<const char*>(data), size);
    }
    vorne::SpeechAnswer answer;
    try {
        answer = vorne::ReadSpeechAnswer(text);
    } catch (const engine::FormatError& e) {
        if (std::string_view(e.what()).find("speech answer refused") == std::string_view::npos) std::abort();
        return 0;
    }
    if (answer.audio && !answer.audio->empty()) {
        const auto mp3 = vorne::WaveToMp3(*answer.audio);
        if (mp3 && mp3->empty()) std::abort();  // an encoded message has at least its info frame
    }
    return 0;
}
