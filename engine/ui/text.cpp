/*
 * Feeds a string and its settings to the text generator, both to measure the text for layout and
 * to build its mesh. Setters mark the graphic dirty. The gather calls store preferred sizes for
 * layout, and BuildMesh keeps the generated layout for later queries.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Text::Changed() { SetAllDirty(); }

void Text::set_text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Changed();
}
void Text::set_fontSize(float s) {
    if (!std::isfinite(s)) return;
    settings_.fontSize = std::clamp(s, 0.0f, 1000.0f);
    Changed();
}
void Text::set_lineSpacing(float s) {
    if (!std::isfinite(s)) return;
    settings_.lineSpacing = s;
    Changed();
}
void Text::set_bold(bool v) {
    settings_.bold = v;
    Changed();
}
void Text::set_italic(bool v) {
    settings_.italic = v;
    Changed();
}
void Text::set_alignment(Alignment a) {
    settings_.alignment = a;
    // Alignment only moves finished lines, so the preferred sizes stay valid and just the vertices
    // are rebuilt.
    SetVerticesDirty();
}
void Text::set_wrap(bool v) {
    settings_.wrap = v;
    Changed();
}
void Text::set_clipVertical(bool v) {
    settings_.clipVertical = v;
    // PreferredTextHeight switches clipping off, so this flag cannot alter the preferred size.
    SetVerticesDirty();
}
void Text::set_richText(bool v) {
    settings_.richText = v;
    Changed();
}
void Text::set_bestFit(bool v) {
    settings_.bestFit = v;
    Changed();
}
void Text::set_bestFitRange(int minSize, int maxSize) {
    settings_.bestFitMin = std::clamp(minSize, 1, 1000);
    // The maximum is clamped against the minimum just stored, so a range of (30, 20) becomes 30 to
    // 30.
    settings_.bestFitMax = std::clamp(maxSize, settings_.bestFitMin, 1000);
    Changed();
}

TextSettings Text::CurrentSettings() const {
    TextSettings s = settings_;
    s.color = color();
    if (auto* rt = rectTransform()) {
        Rect r = rt->rect();
        s.extents = {r.width, r.height};
        s.pivot = rt->pivot();
    }
    return s;
}

void Text::GatherHorizontal() { preferred_.x = PreferredTextWidth(text_, CurrentSettings()); }

// Wrapping uses the rectangle's current width, so the width must be settled before this runs or
// the height is measured for the wrong line breaks.
void Text::GatherVertical() { preferred_.y = PreferredTextHeight(text_, CurrentSettings()); }

void Text::BuildMesh(MeshBuilder& mb) {
    layout_ = GenerateText(text_, CurrentSettings());
    const auto& v = layout_.vertices;
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) mb.AddQuad({v[i], v[i + 1], v[i + 2], v[i + 3]});
}

}  // namespace engine::ui
