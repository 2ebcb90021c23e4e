// The tag-aware typewriter's scanner on any bytes: it ends within one step per code point, every
// text it shows is valid UTF-8 and grows, and every wait is a finite, non-negative time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/utf8.h"
#include "ui/text/typewriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const float speeds[] = {0.05f, 0.0f, -1.0f, NAN, INFINITY};
    vorne::TypeTextScanner scanner(text, speeds[size % 5]);
    const std::size_t points = engine::DecodeUtf8(text).size();
    std::string shown;
    float wait = 0;
    std::size_t steps = 0;
    std::size_t typed = 0;
    while (scanner.Next(shown, wait)) {
        if (++steps > points) std::abort();
        if (!(wait >= 0.0f) || !std::isfinite(wait)) std::abort();
        if (engine::DecodeUtf8(shown, engine::BadUtf8::Drop).size() != engine::DecodeUtf8(shown).size()) std::abort();
        if (scanner.typed().size() <= typed) std::abort();
        typed = scanner.typed().size();
    }
    (void)vorne::TypeTextComponent::ReplaceSpeed(text);
    return 0;
}
