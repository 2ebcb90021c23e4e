/*
 * Turns the speech plug-in's JSON text into a SpeechAnswer, checking each member before it is
 * used. The code is read first, then the optional audio is decoded from Base64. Each refusal goes
 * through Malformed, so callers have one exception type to catch.
 */
#include "platform/media/speech_answer.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/base64.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"

namespace vorne {

namespace {

[[noreturn]] void Malformed(std::string_view why) {
    throw engine::FormatError(engine::Format("speech answer refused: {0}", why));
}

int ReadCode(const nlohmann::json& code) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (code.is_number_integer()) {
        const auto v = code.get<std::int64_t>();
        // The unsigned case is compared as unsigned because a huge value wraps when read as int64:
        // 18446744073709551615 would turn into -1 and pass the signed range check.
        if (code.is_number_unsigned() ? code.get<std::uint64_t>() > static_cast<std::uint64_t>(hi) : (v < lo || v > hi))
            Malformed("\"Code\" is out of the integer range");
        return static_cast<int>(v);
    }
    if (code.is_number_float()) {
        const double d = code.get<double>();
        // Accepts 3.0 as 3 and refuses 3.5. The range test must precede the cast, which is
        // undefined for a double outside int.
        if (std::isfinite(d) && d == std::trunc(d) && d >= lo && d <= hi) return static_cast<int>(d);
    }
    Malformed("\"Code\" is not an integer");
}

}  // namespace

SpeechAnswer ReadSpeechAnswer(std::string_view text) {
    // With exceptions off, bad JSON gives a discarded value, which the next line turns into a
    // FormatError.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) Malformed("the text is not a JSON object");
    const auto code = j.find("Code");
    if (code == j.end()) Malformed("there is no \"Code\"");
    SpeechAnswer answer;
    answer.code = ReadCode(*code);
    const auto data = j.find("base64Data");
    if (data != j.end() && !data->is_null()) {
        if (!data->is_string()) Malformed("\"base64Data\" is not a string");
        std::string why;
        auto bytes = engine::Base64Decode(data->get_ref<const std::string&>(), &why);
        if (!bytes) Malformed(engine::Format("\"base64Data\" is not valid Base64 ({0})", why));
        answer.audio = std::move(*bytes);
    }
    return answer;
}

}  // namespace vorne
