/*
 * Rewrites a graphic's vertices to add shadows, outlines, gradients, bending, boldness or spacing.
 * FiniteMeshEffect::ModifyMesh runs the Apply of the concrete effect and then cleans up the
 * positions. OutlineShadow, Gradient and TextBold copy the mesh to a triangle list, change it and
 * put it back, and the first and last of these build their layers with ApplyShadowZeroAlloc.
 * CircleText and TextSpacing move vertices in place in groups of four, so they need the quad form
 * and must run before an effect that leaves a triangle list.
 */
#include "ui/text/text_mesh_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/quaternion.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

using engine::Rgba8;
using engine::Vector2;
using engine::ui::MeshBuilder;
using engine::ui::Vertex;

namespace {

bool Finite(const engine::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Converting a float outside int's range is undefined, so the value is limited first; 2147483520
// is the largest float below 2^31.
int Truncate(float f) {
    if (!std::isfinite(f)) return 0;
    return static_cast<int>(std::clamp(f, -2147483520.0f, 2147483520.0f));
}

std::uint8_t Channel(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// A list A B C with the range 0 to 3 becomes A' B' C' A B C. The unchanged copies land at the end,
// where a further pass can take them as its own range.
void ApplyShadowZeroAlloc(std::vector<Vertex>& list, Rgba8 color, int start, int end, float x, float y,
                          bool useGraphicAlpha) {
    start = std::max(start, 0);
    end = std::min(end, static_cast<int>(list.size()));
    if (start >= end) return;
    list.reserve(list.size() + static_cast<std::size_t>(end - start));
    for (int i = start; i < end; ++i) {
        // The copy is made before the vertex changes, and the reference is taken after the push,
        // which may move the storage.
        list.push_back(list[static_cast<std::size_t>(i)]);
        Vertex& v = list[static_cast<std::size_t>(i)];
        v.position.x += x;
        v.position.y += y;
        Rgba8 c = color;
        // Reads the vertex's own alpha before the colour is overwritten: 128 with a vertex alpha
        // of 200 gives 100.
        if (useGraphicAlpha) c.a = static_cast<std::uint8_t>(color.a * v.color.a / 255);
        v.color = c;
    }
}

void FiniteMeshEffect::ModifyMesh(MeshBuilder& mb) {
    Apply(mb);
    for (Vertex& v : mb.vertices())
        if (!Finite(v.position)) v.position = {0, 0, 0};
}

// ---- OutlineShadow ----

Vector2 OutlineShadow::DistanceLimit(Vector2 d) {
    // NaN is tested first because clamp would pass it through; infinities end at plus or minus
    // 600.
    auto limit = [](float f) { return std::isnan(f) ? 0.0f : std::clamp(f, -kMaxEffectDistance, kMaxEffectDistance); };
    return {limit(d.x), limit(d.y)};
}

void OutlineShadow::Dirty() const {
    if (graphic()) Touch();
}

void OutlineShadow::set_outlineEffectColor(engine::Color c) {
    m_OutlineEffectColor = c;
    Dirty();
}
void OutlineShadow::set_outlineUseGraphicAlpha(bool v) {
    m_OutlineUseGraphicAlpha = v;
    Dirty();
}
void OutlineShadow::set_shadowEffectColor(engine::Color c) {
    m_ShadowEffectColor = c;
    Dirty();
}
void OutlineShadow::set_shadowUseGraphicAlpha(bool v) {
    m_ShadowUseGraphicAlpha = v;
    Dirty();
}

// Limits before comparing, so asking for 700 while 600 is stored changes nothing. Steps shorter
// than about 0.00001 units are dropped without a rebuild.
void OutlineShadow::SetDistance(Vector2& slot, Vector2 d) {
    d = DistanceLimit(d);
    const Vector2 k = d - slot;
    if (k.x * k.x + k.y * k.y < 1e-10f) return;
    slot = d;
    Dirty();
}

void OutlineShadow::set_outlineEffectDistance(Vector2 d) { SetDistance(m_OutlineEffectDistance, d); }
void OutlineShadow::set_shadowEffectDistance(Vector2 d) { SetDistance(m_ShadowEffectDistance, d); }

void OutlineShadow::Apply(MeshBuilder& mb) {
    mb.CopyTriangleList(list_);
    const int n = static_cast<int>(list_.size());
    if (n == 0) return;
    // The shadow doubles the list to 2n and each of the four outline passes adds n, so 6n is the
    // final size.
    list_.reserve(static_cast<std::size_t>(n) * 6);
    ApplyShadowZeroAlloc(list_, Rgba8(m_ShadowEffectColor), 0, n, m_ShadowEffectDistance.x, m_ShadowEffectDistance.y,
                         m_ShadowUseGraphicAlpha);
    const Rgba8 outline(m_OutlineEffectColor);
    const float dx = m_OutlineEffectDistance.x, dy = m_OutlineEffectDistance.y;
    const float offsets[4][2] = {{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}};
    // Each pass takes the unchanged copies the previous one left at the end. With n = 6 the shadow
    // uses 0 to 6, the first outline pass 6 to 12 and the last 24 to 30, leaving the text itself
    // at 30 to 36, drawn on top.
    for (int pass = 0; pass < 4; ++pass)
        ApplyShadowZeroAlloc(list_, outline, n * (pass + 1), n * (pass + 2), offsets[pass][0], offsets[pass][1],
                             m_OutlineUseGraphicAlpha);
    mb.SetTriangleList(list_);
}

// ---- Gradient ----

void Gradient::Apply(MeshBuilder& mb) {
    if (mb.vertexCount() == 0) return;
    engine::ui::Graphic* g = graphic();
    engine::RectTransform* rt = g ? g->rectTransform() : nullptr;
    const engine::Rect r = rt ? rt->rect() : engine::Rect{};
    // Brings the stored angle within one turn, so 450 becomes 90.
    m_Angle = std::fmod(m_Angle, 360.0f);
    const float a = m_Angle;
    // Angles from 0 up to 90 run along x, from 90 along y with the colours swapped, from 180 along
    // x swapped, and from 270 along y unswapped.
    const bool alongX = (a >= 0 && a < 90) || (a >= 180 && a < 270);
    const bool reversed = (a >= 90 && a < 180) || (a >= 180 && a < 270);
    const Rgba8 from = reversed ? m_EndColor : m_StartColor;
    const Rgba8 to = reversed ? m_StartColor : m_EndColor;
    mb.CopyTriangleList(list_);
    for (Vertex& v : list_) {
        float t = alongX ? (v.position.x - r.x) / r.width : (v.position.y - r.y) / r.height;
        t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;  // NaN (an empty rectangle) reads 0
        auto mix = [t](std::uint8_t f, std::uint8_t e) { return Truncate(f + (e - f) * t); };
        v.color.r = Channel(mix(from.r, to.r));
        v.color.g = Channel(mix(from.g, to.g));
        v.color.b = Channel(mix(from.b, to.b));
        // Red, green and blue are replaced, but alpha is multiplied in, so a faded vertex stays
        // faded.
        v.color.a = Channel(v.color.a * mix(from.a, to.a) / 255);
    }
    mb.SetTriangleList(list_);
}

// ---- CircleText ----

void CircleText::Apply(MeshBuilder& mb) {
    auto& v = mb.vertices();
    // A radius of 0 leaves the text straight and avoids dividing by zero.
    if (radius == 0 || v.size() < 4) return;
    const float rad = static_cast<float>(radius);
    const std::size_t quads = v.size() / 4;
    for (std::size_t q = 0; q < quads; ++q) {
        Vertex* quad = &v[q * 4];
        // Corners 0 and 2 lie opposite each other, so their midpoint is the glyph's centre.
        const engine::Vector3 c = (quad[0].position + quad[2].position) * 0.5f;
        // The centre's x is laid off as arc length from the top of the circle. With radius 100,
        // spaceCoff 1 and x = 50 the angle is 0.5 radians past the top: the glyph tilts by about
        // -28.6 degrees and lands near x 47.9, 12.2 lower. A negative radius bends the text
        // upwards.
        const float t = std::numbers::pi_v<float> / 2.0f - spaceCoff * c.x / rad;
        const engine::Quaternion turn = engine::Quaternion::Euler(0, 0, t * 180.0f / std::numbers::pi_v<float> - 90.0f);
        const engine::Vector3 place{rad * std::cos(t), rad * std::sin(t), 0};
        for (int k = 0; k < 4; ++k) {
            engine::Vector3 p = turn * (quad[k].position - c) + place;
            // Taking the radius off again keeps a glyph at x = 0 at its old height.
            p.y = p.y - rad + c.y;
            quad[k].position = p;
        }
    }
}

// ---- TextBold ----

engine::ui::Text* TextBold::TextComp() {
    // The lookup happens once, and a missing text is remembered too.
    if (!looked_up_) {
        looked_up_ = true;
        m_Text = GetComponent<engine::ui::Text>();
    }
    return m_Text.get();
}

engine::Color TextBold::effectColor() {
    engine::ui::Text* t = TextComp();
    return t ? t->color() : engine::Color::black();
}

void TextBold::Apply(MeshBuilder& mb) {
    const int passes = std::clamp(Strength, 0, kMaxStrength);
    mb.CopyTriangleList(list_);
    if (list_.empty()) return;
    const Rgba8 color(effectColor());
    const float alpha = std::isfinite(Alpha) ? Alpha : 0.0f;
    // Each pass doubles the list, so 6 vertices and 3 passes give 48. Later passes also fade the
    // copies made earlier: with Alpha 0.5 and opaque colour, an alpha of 128 drops to 64 and then
    // to 32, while the original text stays last and unchanged.
    for (int p = 0; p < passes; ++p) {
        const int count = static_cast<int>(list_.size());
        ApplyShadowZeroAlloc(list_, color, 0, count, 0, 0, false);
        // The copies take the text colour with their alpha scaled by Alpha, kept within a byte.
        for (int i = 0; i < count; ++i) {
            Vertex& v = list_[static_cast<std::size_t>(i)];
            const Vertex& original = list_[static_cast<std::size_t>(count + i)];
            v.color.a = Channel(Truncate(alpha * static_cast<float>(color.a * original.color.a / 255)));
        }
    }
    mb.SetTriangleList(list_);
}

// ---- TextSpacing ----

void TextSpacing::Apply(MeshBuilder& mb) {
    auto& v = mb.vertices();
    const int indexCount = mb.indexCount();
    // One quad takes six indices, so fewer than seven means there is no second glyph to move.
    if (v.empty() || indexCount < 7) return;
    const float spacing = std::isfinite(_textSpacing) ? _textSpacing : 0.0f;
    // Each glyph's quad moves as one: glyph k by k x spacing (the first glyph stays).
    const std::size_t quads = std::min(v.size() / 4, static_cast<std::size_t>((indexCount + 5) / 6));
    // The quad count is the smaller of what the vertices and the indices allow, which keeps the
    // access below in range. With a spacing of 2, glyph 3 moves by 6.
    for (std::size_t k = 1; k < quads; ++k)
        for (std::size_t j = 0; j < 4; ++j) {
            v[k * 4 + j].position.x += spacing * static_cast<float>(k);
        }
}

}  // namespace vorne
