// The rich-text tag scanner and the text generator on any bytes: never a crash, one style per
// character, quads pointing at their placeholders, sizes in range, and every vertex finite. The
// same with the distance-field text's sprite and link tags: sprites are placeholders too and
// every link lies inside the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ui/rich_text.h"
#include "engine/ui/text_generator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ui::StyledText st = engine::ui::ScanRichText(text, engine::ui::CharStyle{});
    if (st.styles.size() != st.chars.size()) std::abort();
    // A quad keeps its own size, which may be below a text size (markup can write size=0000).
    for (std::size_t i = 0; i < st.styles.size(); ++i) {
        const float low = st.chars[i] == engine::ui::kQuadPlaceholder ? 0.0f : 1.0f;
        if (!(st.styles[i].size >= low && st.styles[i].size <= 1000)) std::abort();
    }
    for (const auto& q : st.quads) {
        if (q.charIndex < 0 || static_cast<std::size_t>(q.charIndex) >= st.chars.size()) std::abort();
        if (st.chars[static_cast<std::size_t>(q.charIndex)] != engine::ui::kQuadPlaceholder) std::abort();
    }
    engine::ui::StyledText extra = engine::ui::ScanRichText(text, engine::ui::CharStyle{}, true, true);
    if (extra.styles.size() != extra.chars.size()) std::abort();
    for (const auto& q : extra.quads) {
        if (q.charIndex < 0 || static_cast<std::size_t>(q.charIndex) >= extra.chars.size()) std::abort();
        if (extra.chars[static_cast<std::size_t>(q.charIndex)] != engine::ui::kQuadPlaceholder) std::abort();
        if (q.sprite && q.spriteIndex < 0 && q.spriteName.empty()) std::abort();
    }
    for (const auto& l : extra.links)
        if (l.firstChar < 0 || l.length < 0 || static_cast<std::size_t>(l.firstChar + l.length) > extra.chars.size())
            std::abort();
    engine::ui::TextSettings settings;
    settings.extents = {120, 60};
    settings.bestFit = size % 2 == 1;
    engine::ui::TextLayout layout = engine::ui::GenerateText(text, settings);
    if (layout.vertices.size() % 4 != 0) std::abort();
    for (const auto& v : layout.vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) std::abort();
    for (auto& q : extra.quads)
        if (q.sprite) q.widthRatio = static_cast<float>(size % 7);  // what a sprite asset might give
    engine::ui::TextLayout styled = engine::ui::GenerateStyledText(extra, settings);
    if (styled.chars.size() != extra.chars.size()) std::abort();
    for (const auto& v : styled.vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) std::abort();
    (void)engine::ui::StripRichText(text);
    return 0;
}
