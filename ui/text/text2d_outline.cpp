/*
 * Draws outlined and shadowed text by giving the graphic a material of its own and rebuilding its
 * mesh. A property change goes through Changed to _Refresh, which writes the material's parameters
 * and marks the vertices dirty. Apply then widens each triangle, optionally adds a shifted shadow
 * copy, and colours both from gradients. Material and mesh depend on each other: the extra texture
 * coordinates written in Apply reach the shader only if the canvas passes those channels. iMatHash
 * and made_ track the material this component created, which it also destroys.
 */
#include "ui/text/text2d_outline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/render/canvas_draw.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"

namespace vorne {

using engine::Vector2;
using engine::ui::Vertex;

namespace {

constexpr float kUnitEpsilon = 0.00001f;

float Length(Vector2 e) { return std::sqrt(e.x * e.x + e.y * e.y); }

// n(e): the unit vector, the zero vector for an edge of length at most 0.00001.
Vector2 Unit(Vector2 e) {
    const float len = Length(e);
    return len <= kUnitEpsilon || !std::isfinite(len) ? Vector2{0, 0} : Vector2{e.x / len, e.y / len};
}

// Infinite and NaN values become 0, so one bad width, offset or texture coordinate does not spread
// through the vertex sums.
float FiniteOr0(float f) { return std::isfinite(f) ? f : 0.0f; }

Vector2 Finite(Vector2 v) { return {FiniteOr0(v.x), FiniteOr0(v.y)}; }

bool Missing(const engine::Gradient& g) { return g.colorKeys().empty() && g.alphaKeys().empty(); }

}  // namespace

// The settings are copied by hand: a new one has to be added to this list, or clones silently get
// its default. made_ is not in the list, so a clone does not refer to the original's material.
Text2DOutline::Text2DOutline(const Text2DOutline& other)
    : Cloneable(other),
      sOutlineShader(other.sOutlineShader),
      bUseTextGradient(other.bUseTextGradient),
      textGradient(other.textGradient),
      outlineColor(other.outlineColor),
      outlineWidth(other.outlineWidth),
      bUseShadow(other.bUseShadow),
      bShadowAlphaStand(other.bShadowAlphaStand),
      bUseShadowGradient(other.bUseShadowGradient),
      shadowGradient(other.shadowGradient),
      shadowOutlineColor(other.shadowOutlineColor),
      shadowOutlineOffset(other.shadowOutlineOffset),
      shadowOutlineWidth(other.shadowOutlineWidth),
      // The copy did not make the original's material: it makes its own when created, so that
      // neither frees a material the other still draws with.
      iMatHash(0),
      bSetPreviewCanvas(other.bSetPreviewCanvas) {}

// ---- properties

void Text2DOutline::Changed() {
    // Without a graphic the value is just stored; OnCreated writes all parameters later.
    if (graphic()) _Refresh();
}

void Text2DOutline::set_SOutlineShader(std::string v) {
    sOutlineShader = std::move(v);
    Changed();
}
void Text2DOutline::set_BUseTextGradient(bool v) {
    bUseTextGradient = v;
    Changed();
}
void Text2DOutline::set_TextGradient(engine::Gradient g) {
    textGradient = std::move(g);
    Changed();
}
void Text2DOutline::set_OutlineColor(engine::Color c) {
    outlineColor = c;
    Changed();
}
void Text2DOutline::set_OutlineWidth(float w) {
    outlineWidth = w;
    Changed();
}
void Text2DOutline::set_BUseShadow(bool v) {
    bUseShadow = v;
    Changed();
}
void Text2DOutline::set_BShadowAlphaStand(bool v) {
    bShadowAlphaStand = v;
    Changed();
}
void Text2DOutline::set_BUseShadowGradient(bool v) {
    bUseShadowGradient = v;
    Changed();
}
void Text2DOutline::set_ShadowGradient(engine::Gradient g) {
    shadowGradient = std::move(g);
    Changed();
}
void Text2DOutline::set_ShadowOutlineColor(engine::Color c) {
    shadowOutlineColor = c;
    Changed();
}
void Text2DOutline::set_ShadowOutlineOffset(Vector2 v) {
    shadowOutlineOffset = v;
    Changed();
}
void Text2DOutline::set_ShadowOutlineWidth(float w) {
    shadowOutlineWidth = w;
    Changed();
}
void Text2DOutline::set_IMatHash(int v) {
    iMatHash = v;
    Changed();
}
void Text2DOutline::set_BSetPreviewCanvas(bool v) {
    bSetPreviewCanvas = v;
    Changed();
}

// ---- shader and canvas

void Text2DOutline::_Refresh() {
    // Both halves are needed: the widths and the shadow offset go to the material and also shape
    // the mesh in Apply.
    SetShaderParams();
    if (engine::ui::Graphic* g = graphic()) g->SetVerticesDirty();
}

bool Text2DOutline::CheckShader() const {
    engine::ui::Graphic* g = graphic();
    if (!g) {
        engine::Log::Error("No Graphic Component !");
        return false;
    }
    if (!g->material()) {
        engine::Log::Error("No Material !");
        return false;
    }
    return true;
}

// Apply stores texture bounds in uv1 and uv2 and the shadow mark in uv3, so the canvas has to pass
// all three channels. Those already on are left alone, and without a canvas nothing happens.
void Text2DOutline::SetShaderChannels() {
    engine::ui::Graphic* g = graphic();
    engine::ui::Canvas* canvas = g ? g->canvas() : nullptr;
    if (!canvas) return;
    for (std::uint32_t channel : {engine::ui::kShaderChannelUv1, engine::ui::kShaderChannelUv2, engine::ui::kShaderChannelUv3})
        if (!canvas->HasShaderChannels(channel)) canvas->AddShaderChannels(channel);
}

void Text2DOutline::SetShaderParams() {
    engine::ui::Graphic* g = graphic();
    engine::Material* m = g ? g->material() : nullptr;
    if (!m) return;
    m->SetColor("_OutlineColor", outlineColor);
    m->SetFloat("_OutlineWidth", outlineWidth);
    m->SetVector("_OutlineOffset", {shadowOutlineOffset.x, shadowOutlineOffset.y, 0, 0});
    m->SetColor("_ShadowOutlineColor", shadowOutlineColor);
    m->SetFloat("_ShadowOutlineWidth", shadowOutlineWidth);
}

void Text2DOutline::ReplaceMaterial() {
    engine::ui::Graphic* g = graphic();
    if (!g) return;
    engine::Material* current = g->material();
    // A matching id means the graphic still has the material made here. A clone starts with
    // iMatHash 0, so it does not match the material it was copied with and goes on to make its
    // own.
    if (current && current->instanceId() == iMatHash) return;
    // The engine's drawing knows the default outline shader when content brings none. Any other
    // shader that is missing makes no material: the graphic keeps what it has (and CheckShader
    // reports a graphic without one).
    engine::Shader* shader = sOutlineShader == kDefaultShader ? engine::CanvasDraw::OutlineTextShader()
                                                              : engine::Shader::Find(sOutlineShader);
    if (!shader) return;
    engine::Material* m = engine::Material::Create(shader);
    // The graphic gets the new material before the old one is destroyed below, so it does not keep
    // drawing with a destroyed one.
    g->set_material(m);
    iMatHash = m->instanceId();
    // A material made earlier is no longer drawn with.
    if (engine::Material* old = made_.get()) engine::Object::DestroyNow(old);
    made_ = m;
}

void Text2DOutline::OnCreated() {
    FiniteMeshEffect::OnCreated();
    // Comes first because CheckShader fails without a material and SetShaderParams has nothing to
    // write to.
    ReplaceMaterial();
    if (CheckShader()) {
        SetShaderChannels();
        SetShaderParams();
        _Refresh();
    }
}

void Text2DOutline::OnDestroy() {
    FiniteMeshEffect::OnDestroy();
    // Detached before made_ is destroyed, so the graphic is not left holding a dead material.
    if (engine::ui::Graphic* g = graphic()) g->set_material(nullptr);
    // The material this component made goes with it (nothing else owns it).
    if (engine::Material* m = made_.get()) engine::Object::DestroyNow(m);
    made_ = nullptr;
}

void Text2DOutline::OnValidate() {
    engine::ui::Graphic* g = graphic();
    if (!bSetPreviewCanvas) {
        // Set before the canvas is looked at, so the check and its warning run once per component,
        // even when there is no canvas yet.
        bSetPreviewCanvas = true;
        engine::ui::Canvas* canvas = g ? g->canvas() : nullptr;
        if (canvas && !canvas->HasShaderChannels(engine::ui::kShaderChannelUv1 | engine::ui::kShaderChannelUv2)) {
            if (canvas->name().find("(Environment)") != std::string::npos) {
                canvas->AddShaderChannels(engine::ui::kShaderChannelsAll);
            } else {
                engine::Log::Warning(
                    "Text2DOutline may display incorrect if TexCoord1, TexCoord2 and TexCoord3 Channels are not open "
                    "at Canvas where Text2DOutline object in.");
            }
        }
    }
    if (CheckShader()) {
        SetShaderParams();
        _Refresh();
        ReplaceMaterial();
    }
}

void Text2DOutline::Reset() {
    engine::ui::Graphic* g = graphic();
    engine::Material* m = g ? g->material() : nullptr;
    if (m && m->shader() && m->shader()->name() == sOutlineShader) return;
    // Clearing the id gets ReplaceMaterial past its early return, so a graphic whose material has
    // another shader gets a new one.
    iMatHash = 0;
    ReplaceMaterial();
}

// ---- mesh

float Text2DOutline::_Min(float a, float b, float c) { return std::min({a, b, c}); }
float Text2DOutline::_Max(float a, float b, float c) { return std::max({a, b, c}); }
Vector2 Text2DOutline::_Min(Vector2 a, Vector2 b, Vector2 c) { return {_Min(a.x, b.x, c.x), _Min(a.y, b.y, c.y)}; }
Vector2 Text2DOutline::_Max(Vector2 a, Vector2 b, Vector2 c) { return {_Max(a.x, b.x, c.x), _Max(a.y, b.y, c.y)}; }

void Text2DOutline::_SetNewPosAndUV(Vertex& v, Vector2 c, float w, Vector2 dX, float lx, float sx, Vector2 dY, float ly,
                                    float sy, Vector2 uMin, Vector2 uMax) {
    const float ox = v.position.x > c.x ? w : -w;
    const float oy = v.position.y > c.y ? w : -w;
    v.position.x += ox;
    v.position.y += oy;
    // An edge of no length has no texture scale to follow: it adds nothing.
    const float fx = lx > kUnitEpsilon ? ox * sx / lx : 0.0f;
    const float fy = ly > kUnitEpsilon ? oy * sy / ly : 0.0f;
    v.uv0 = Finite(v.uv0 + Finite(dX * FiniteOr0(fx)) + Finite(dY * FiniteOr0(fy)));
    v.uv1 = uMin;
    v.uv2 = uMax;
}

void Text2DOutline::_ProcessVertices(std::vector<Vertex>& list, float width) {
    const float w = FiniteOr0(width);
    // Every three vertices form one triangle; an incomplete group at the end is left unchanged.
    for (std::size_t i = 0; i + 3 <= list.size(); i += 3) {
        Vertex* t = &list[i];
        const Vector2 p1{t[0].position.x, t[0].position.y}, p2{t[1].position.x, t[1].position.y},
            p3{t[2].position.x, t[2].position.y};
        // The centre of the bounding box, not the average of the corners. For (0,0), (0,10),
        // (20,10) it is (10,5), and the other half of that rectangle gives the same point, so the
        // corners the halves share move alike and no gap opens.
        const Vector2 c{(_Min(p1.x, p2.x, p3.x) + _Max(p1.x, p2.x, p3.x)) / 2,
                        (_Min(p1.y, p2.y, p3.y) + _Max(p1.y, p2.y, p3.y)) / 2};
        const Vector2 e1 = p2 - p1, e2 = p3 - p2;
        const Vector2 d1 = t[1].uv0 - t[0].uv0, d2 = t[2].uv0 - t[1].uv0;
        // Edge X is the more horizontal of the two.
        const bool firstIsX = std::fabs(Unit(e1).x) > std::fabs(Unit(e2).x);
        // In (0,0), (0,10), (20,10) the first edge is vertical and the second horizontal, so the
        // second becomes X. The texture deltas are swapped along with the edges to stay matched.
        const Vector2 edgeX = firstIsX ? e1 : e2, edgeY = firstIsX ? e2 : e1;
        const Vector2 dX = firstIsX ? d1 : d2, dY = firstIsX ? d2 : d1;
        const float lx = Length(edgeX), ly = Length(edgeY);
        // An edge that runs left or down has its texture delta reversed too; the sign cancels
        // this, so the shift does not depend on the order of the corners.
        const float sx = edgeX.x > 0 ? 1.0f : -1.0f, sy = edgeY.y > 0 ? 1.0f : -1.0f;
        // Taken before the loop, because _SetNewPosAndUV overwrites uv0; uv1 and uv2 must carry
        // the bounds from before the widening.
        const Vector2 uMin = Finite(_Min(t[0].uv0, t[1].uv0, t[2].uv0));
        const Vector2 uMax = Finite(_Max(t[0].uv0, t[1].uv0, t[2].uv0));
        for (int k = 0; k < 3; ++k) _SetNewPosAndUV(t[k], c, w, dX, lx, sx, dY, ly, sy, uMin, uMax);
    }
}

void Text2DOutline::ApplayShadow(std::vector<Vertex>& list, engine::Rgba8 c) const {
    const Vector2 offset = Finite(shadowOutlineOffset);
    for (Vertex& v : list) {
        v.position.x += offset.x;
        v.position.y += offset.y;
        v.color.r = c.r;
        v.color.g = c.g;
        v.color.b = c.b;
        // Either the shadow's alpha alone, or its product with the vertex alpha: 128 and 128 give
        // 16384 / 255, stored as 64, so a faded text fades its shadow.
        v.color.a = bShadowAlphaStand ? c.a : static_cast<std::uint8_t>(c.a * v.color.a / 255);
        // Marks the vertex as shadow; the text's own vertices do not get this value here.
        v.uv3.x = -1.0f;
    }
}

// Colours by height over the whole list, so one gradient spans all lines of a text. With y from 30
// down to 10, a vertex at 25 gets t = (30 - 25) / 20 = 0.25; the top is 0 and the bottom 1. The
// vertex colour is replaced, alpha included. A gradient without keys leaves the colours as they
// are.
void Text2DOutline::ApplyGradient(std::vector<Vertex>& list, const engine::Gradient& g) {
    if (list.empty() || Missing(g)) return;
    float top = std::numeric_limits<float>::lowest(), bottom = std::numeric_limits<float>::max();
    for (const Vertex& v : list) {
        if (!std::isfinite(v.position.y)) continue;
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
    }
    const float span = top - bottom;
    for (Vertex& v : list) {
        float t = span > 0 ? (top - v.position.y) / span : 0.0f;
        if (!std::isfinite(t)) t = 0.0f;  // a flat list, or a vertex that is not a number
        v.color = engine::Rgba8(g.Evaluate(t));
    }
}

// The first colour key tints the shadow even when bUseShadowGradient is off; without keys it is
// opaque white. shadowOutlineColor goes to the material instead.
engine::Rgba8 Text2DOutline::ShadowColor() const {
    if (shadowGradient.colorKeys().empty()) return {255, 255, 255, 255};
    return engine::Rgba8(shadowGradient.colorKeys().front().color);
}

void Text2DOutline::Apply(engine::ui::MeshBuilder& mb) {
    mb.CopyTriangleList(text_);
    _ProcessVertices(text_, outlineWidth);
    shadow_.clear();
    if (bUseShadow) {
        // Copied again from the builder, since text_ is already widened by outlineWidth and the
        // shadow has its own width.
        mb.CopyTriangleList(shadow_);
        _ProcessVertices(shadow_, shadowOutlineWidth);
        ApplayShadow(shadow_, ShadowColor());
        // Runs after ApplayShadow, so the gradient overrides the colour and alpha set there while
        // the offset and the mark remain.
        if (bUseShadowGradient) ApplyGradient(shadow_, shadowGradient);
    }
    if (bUseTextGradient) ApplyGradient(text_, textGradient);
    // The shadow draws first, under the text.
    shadow_.insert(shadow_.end(), text_.begin(), text_.end());
    // Replaces the whole mesh: a text of 6 vertices becomes 12 with a shadow and stays 6 without
    // one.
    mb.SetTriangleList(shadow_);
    shadow_.clear();
    text_.clear();
}

}  // namespace vorne
