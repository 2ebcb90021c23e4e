// The text mesh effects on meshes made of any bytes (any vertex count, raw float positions
// including NaN and infinities, any settings): no crash, and no vertex leaves with a position
// that is not finite (nor, from the shader outline, a texture coordinate).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/object/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/text/text2d_outline.h"
#include "ui/text/text_mesh_effects.h"

namespace {

// Takes four bytes as they are, so any bit pattern can come out. With fewer than four left it uses
// them up and returns 0: three leftover bytes give 0, and so does every later read.
float Raw(const uint8_t*& p, const uint8_t* end) {
    float f = 0;
    if (end - p >= 4) {
        std::memcpy(&f, p, 4);
        p += 4;
    } else {
        p = end;
    }
    return f;
}

// The members are initialised in the order written, so go has to stay first: the others are added
// to it.
struct Stage {
    engine::SceneObject* go = engine::ui::CreateElement("fuzz");
    engine::ui::Text* text = go->AddComponent<engine::ui::Text>();
    vorne::OutlineShadow* outline = go->AddComponent<vorne::OutlineShadow>();
    vorne::Gradient* gradient = go->AddComponent<vorne::Gradient>();
    vorne::CircleText* circle = go->AddComponent<vorne::CircleText>();
    vorne::TextBold* bold = go->AddComponent<vorne::TextBold>();
    vorne::TextSpacing* spacing = go->AddComponent<vorne::TextSpacing>();
    vorne::Text2DOutline* outline2d = go->AddComponent<vorne::Text2DOutline>();
};

bool Finite(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage s;
    if (size < 8 || size > 4096) return 0;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // Picks the effect, but the settings of all six are read whichever one runs, so a byte has the
    // same role for every effect.
    const uint8_t which = *p++;
    const uint8_t vertices = *p++;
    // A braced list is evaluated left to right, so x is read before y.
    static_cast<engine::RectTransform*>(s.go->transform())->set_sizeDelta({Raw(p, end), Raw(p, end)});
    s.outline->set_outlineEffectDistance({Raw(p, end), Raw(p, end)});
    s.gradient->set_angle(Raw(p, end));
    s.circle->radius = static_cast<int8_t>(p < end ? *p++ : 0);
    s.circle->spaceCoff = Raw(p, end);
    s.bold->Strength = p < end ? (*p++ % 4) : 0;
    s.bold->Alpha = Raw(p, end);
    s.spacing->_textSpacing = Raw(p, end);
    const uint8_t flags = p < end ? *p++ : 0;
    s.outline2d->outlineWidth = Raw(p, end);
    s.outline2d->shadowOutlineWidth = Raw(p, end);
    s.outline2d->shadowOutlineOffset = {Raw(p, end), Raw(p, end)};
    s.outline2d->bUseShadow = flags & 1;
    s.outline2d->bUseTextGradient = flags & 2;
    s.outline2d->bUseShadowGradient = flags & 4;
    s.outline2d->bShadowAlphaStand = flags & 8;
    // Both branches assign both gradients. The stage is kept between inputs, and a gradient left
    // from an earlier one would make the result depend on what ran before.
    if (flags & 16) {
        s.outline2d->textGradient = engine::Gradient({{engine::Color::red(), 0}, {engine::Color::blue(), 1}}, {});
        s.outline2d->shadowGradient = engine::Gradient({{engine::Color::green(), 0}}, {{0.5f, 0}});
    } else {
        s.outline2d->textGradient = engine::Gradient({}, {});
        s.outline2d->shadowGradient = engine::Gradient({}, {});
    }
    engine::ui::MeshBuilder mb;
    // At most 63 vertices: a count byte of 200 gives 200 % 64 = 8. Once the input runs out, the
    // remaining positions are all zero.
    for (int i = 0; i < vertices % 64; ++i) mb.AddVertex({Raw(p, end), Raw(p, end), Raw(p, end)}, {200, 100, 50, 255}, {0, 0});
    // Only whole triples become triangles. With 8 vertices there are two, and vertices 6 and 7
    // belong to none.
    for (int i = 0; i + 2 < mb.vertexCount(); i += 3) mb.AddTriangle(i, i + 1, i + 2);
    engine::ui::MeshEffect* effects[] = {s.outline, s.gradient, s.circle, s.bold, s.spacing, s.outline2d};
    engine::ui::MeshEffect* effect = effects[which % 6];
    effect->ModifyMesh(mb);
    // The positions went in as raw floats, so an effect has to replace or drop the values that are
    // not finite instead of passing them on. The texture coordinates went in as zero, so a bad one
    // here comes from the effect.
    for (const auto& v : mb.mesh().vertices) {
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) std::abort();
        if (effect == s.outline2d && (!Finite(v.uv0) || !Finite(v.uv1) || !Finite(v.uv2) || !Finite(v.uv3))) std::abort();
    }
    return 0;
}
