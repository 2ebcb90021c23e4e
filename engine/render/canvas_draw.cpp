/*
 * Draws canvas graphics with the software rasteriser, either straight over the screen or through a
 * camera. Live root canvases are gathered and split into sorting units, one for the root and one
 * for each nested canvas that sorts on its own; the units are sorted and then painted one after
 * another. Painting walks a unit's objects depth-first into a list of commands, in which masks
 * become stencil stamps placed around their children and undone afterwards. Each command's mesh is
 * moved to world space and drawn with a state built from its material, texture, masks and
 * inherited alpha. Outlined text and materials with a mask texture take extra steps on the way.
 */
#include "engine/render/canvas_draw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/material.h"
#include "engine/render/property_ids.h"
#include "engine/render/rasteriser.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

using ui::Canvas;
using ui::CanvasMode;
using ui::Graphic;

// One separately sorted group of graphics. Nested units carry the distance of their root canvas,
// so they sort by depth together with it; for overlays the distance stays 0.
struct Unit {
    Canvas* canvas;
    Canvas* root;
    int layer_value;
    int order;
    float distance;
};

// Stamp raises the stencil level under a mask's graphic, Draw leaves the level alone, and Unstamp
// lowers it again once the mask's children are done.
enum class Step { Draw, Stamp, Unstamp };

struct Command {
    Step step;
    Graphic* graphic;
    int depth;          // masks this graphic lies under (for a stamp: the stamp's own level)
    bool colour = true;  // a stamp's graphic is shown
};

Canvas* LiveCanvasOn(const Transform* t) {
    for (Canvas* c : t->GetComponents<Canvas>())
        if (c->isLive()) return c;
    return nullptr;
}

// Depth-first from the unit's canvas; nested canvases with their own sorting become units of
// their own and are left for later.
void Walk(const Transform* t, bool unitTop, int depth, std::vector<Command>& out, std::vector<Canvas*>& nested) {
    // An inactive object hides its whole subtree, including nested canvases.
    if (!t->sceneObject()->activeInTree()) return;
    // The unit's own canvas is exempt from this test. It may sort on its own too, and would
    // otherwise list itself as nested, leaving its unit empty and CollectUnits looping forever.
    if (!unitTop) {
        if (Canvas* c = LiveCanvasOn(t); c && c->overrideSorting()) {
            nested.push_back(c);
            return;
        }
    }
    // Several masks on one object each add a level, and the graphic is shown only if all of them
    // show it.
    int stamps = 0;
    Graphic* stampGraphic = nullptr;
    bool shown = true;
    for (ui::Mask* m : t->GetComponents<ui::Mask>())
        if (m->masking()) {
            ++stamps;
            stampGraphic = m->graphic();
            shown = shown && m->showMaskGraphic();
        }
    for (Graphic* g : t->GetComponents<Graphic>()) {
        if (!g->isLive()) continue;
        if (g == stampGraphic) {
            // Two masks at depth 0 stamp the same graphic at levels 0 and 1, and the children are
            // then drawn at depth 2. Only the first stamp may write colour, so a translucent mask
            // graphic is not blended twice.
            for (int i = 0; i < stamps; ++i) out.push_back({Step::Stamp, g, depth + i, shown && i == 0});
        } else {
            out.push_back({Step::Draw, g, depth});
        }
    }
    for (const Transform* child : t->children()) Walk(child, false, depth + stamps, out, nested);
    // Levels are undone from the top down: after two stamps at depth 0 the refs are 2 and then 1.
    // Siblings visited later thus find the stencil as it was before this object.
    for (int i = stamps; i-- > 0;) out.push_back({Step::Unstamp, stampGraphic, depth + i + 1, false});
}

// Units of the live root canvases that `wanted` accepts, with their nested sorting units.
template <class Accept>
std::vector<Unit> CollectUnits(Accept&& wanted) {
    std::vector<Unit> units;
    for (Canvas* c : FindComponents<Canvas>()) {
        if (!c->isLive() || !c->isRootCanvas()) continue;
        float distance = 0;
        if (!wanted(*c, distance)) continue;
        std::vector<Canvas*> todo{c};
        while (!todo.empty()) {
            Canvas* u = todo.back();
            todo.pop_back();
            units.push_back({u, c, SortingLayers::ValueOf(u->sortingLayerId()), u->sortingOrder(), distance});
            // Nested units are found again by the walk that draws; here only their keys matter.
            std::vector<Command> ignored;
            std::vector<Canvas*> nested;
            Walk(u->transform(), true, 0, ignored, nested);
            // The list is used as a stack, so nested canvases go in reversed to come out in tree
            // order. The stable sorts of the callers keep that order for units with equal keys.
            todo.insert(todo.end(), nested.rbegin(), nested.rend());
        }
    }
    return units;
}

// The result is an axis-aligned box in the space of m, so a rectangle turned relative to that
// space gets its enclosing box.
Rect AroundCorners(const std::array<Vector3, 4>& c, const Matrix4x4& m) {
    return ui::BoundsOfCorners({m.MapPoint(c[0]), m.MapPoint(c[1]), m.MapPoint(c[2]), m.MapPoint(c[3])});
}

// Magnitude only, so a mirrored scale does not turn softness negative; a zero divisor or a
// non-finite quotient counts as no scaling.
float Ratio(float a, float b) {
    float r = b != 0 ? std::fabs(a / b) : 1.0f;
    return std::isfinite(r) ? r : 1.0f;
}

// The rectangular masks above the graphic, in the root canvas's plane (so a canvas turned with its
// camera clips along its own edges).
bool ClipInRoot(const Graphic& g, const Transform& root, RasterState& s) {
    Matrix4x4 toRoot = root.worldToLocal();
    Vector3 rootScale = root.worldScale();
    bool any = false;
    Rect region;
    Vector2 soft{0, 0};
    // The search starts at the parent, so a rectangular mask does not clip graphics on its own
    // object.
    for (Transform* p = g.transform() ? g.transform()->parent() : nullptr; p; p = p->parent())
        for (ui::RectMask* m : p->GetComponents<ui::RectMask>()) {
            if (!m->isLive() || !m->rectTransform()) continue;
            Rect r = AroundCorners(m->rectTransform()->WorldCorners(), toRoot);
            Vector3 ms = p->worldScale();
            // Softness is converted from the mask's units to the root's: 10 under a world scale of
            // 2, with a root scale of 0.5, becomes 10 x 4 = 40.
            Vector2 sm{m->softness().x * Ratio(ms.x, rootScale.x), m->softness().y * Ratio(ms.y, rootScale.y)};
            if (!any) {
                region = r;
                soft = sm;
                any = true;
            } else {
                // Nested masks narrow the region to their common part, while the softest edge wins
                // on each axis.
                region = Rect::Intersection(region, r);
                soft = {std::max(soft.x, sm.x), std::max(soft.y, sm.y)};
            }
        }
    if (!any) return false;
    s.clip = true;
    s.clipSpace = toRoot;
    s.clipRect = region;
    s.clipSoftness = soft;
    return true;
}

// Paints units through one rasteriser, reusing its buffers between graphics. The rasteriser is
// held by reference and must outlive the painter, and its viewport and world-to-clip matrix must
// be set beforehand, as nothing here sets them.
class UnitPainter {
public:
    UnitPainter(Rasteriser& r, bool depthTest) : r_(r), depth_test_(depthTest) {}

    void Paint(const Unit& u) {
        std::vector<Command> commands;
        std::vector<Canvas*> nested;
        Walk(u.canvas->transform(), true, 0, commands, nested);
        bool stamps = std::any_of(commands.begin(), commands.end(), [](const Command& c) { return c.step != Step::Draw; });
        if (stamps) {
            const PixelTarget& t = r_.target();
            // Refilled with zeros for each unit that has masks, one byte per target pixel, so no
            // level carries over from an earlier unit.
            stencil_.assign(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height), 0);
        }
        for (const Command& c : commands) Paint(c, *u.root->transform(), stamps);
    }

private:
    void Paint(const Command& c, const Transform& root, bool stencil) {
        const Graphic& g = *c.graphic;
        const ui::UiMesh& mesh = g.mesh();
        if (mesh.indices.empty() || !g.transform()) return;
        Matrix4x4 toWorld = g.transform()->localToWorld();
        geometry_.Clear();
        geometry_.vertices.reserve(mesh.vertices.size());
        for (const ui::Vertex& v : mesh.vertices)
            geometry_.vertices.push_back({toWorld.MapPoint(v.position), static_cast<Color>(v.color), v.uv0});
        geometry_.indices = mesh.indices;

        RasterState s;
        if (Material* m = g.material()) s = RasterState::FromMaterial(*m);
        // Text takes the glyph atlas whatever its material says. Other graphics prefer their own
        // texture, with scale and offset reset because the mesh coordinates already address it;
        // failing that, the material's texture stays.
        if (dynamic_cast<const ui::Text*>(&g)) {
            s.texture = GlyphAtlas::FullTexture();
        } else if (Texture2D* t = g.mainTexture()) {
            s.texture = t;
            s.textureScale = {1, 1};
            s.textureOffset = {0, 0};
        }
        // This has to follow the choice of texture above, since it bakes that texture together
        // with the mask.
        if (Material* m = g.material()) ApplyMask(*m, s);
        s.tint.a *= g.inheritedAlpha();
        // These settings override the material's: canvas graphics always blend, leave depth
        // untouched and show both sides, so a mirrored or turned canvas stays visible.
        s.blend = true;
        s.depthWrite = false;
        s.depthTest = depth_test_;
        s.cull = FaceCull::Off;
        if (stencil) {
            s.stencil = stencil_.data();
            s.stencilRef = c.depth;
            s.stencilOp = c.step == Step::Stamp ? StencilOp::Increment
                          : c.step == Step::Unstamp ? StencilOp::Decrement
                                                    : StencilOp::Keep;
        }
        // Unstamping and hidden mask graphics change the stencil alone.
        s.colourWrite = c.step == Step::Draw || (c.step == Step::Stamp && c.colour);
        ClipInRoot(g, root, s);
        // Only plain draws get an outline; text serving as a mask stamps its mesh as it is.
        if (c.step == Step::Draw && DrawsOutline(g)) {
            DrawOutlined(g, toWorld, s);
            return;
        }
        r_.Draw(geometry_, s);
    }

    // The text outline shader's contract (TextEffect/Text2DOutline): each triangle arrives grown,
    // its glyph's own texture rectangle in the second and third channels, shadow triangles marked
    // by -1 in the fourth channel's x. The shader samples only inside the rectangle and rings the
    // glyph with the outline colour; here the triangle is cut back to its rectangle and drawn
    // eight times, moved by the outline width round the compass in the outline colour, then once
    // in its own colours on top (the shadow with the shadow's colour and width). Without the
    // channels the canvas does not pass, the shader would see no rectangle: drawn as it is.
    static bool DrawsOutline(const Graphic& g) {
        const Material* m = g.material();
        if (!m || !m->shader() || m->shader()->name() != CanvasDraw::kOutlineTextShader) return false;
        const Canvas* canvas = g.canvas();
        return canvas && canvas->HasShaderChannels(ui::kShaderChannelUv1 | ui::kShaderChannelUv2);
    }

    // Sorts the triangles of the whole mesh into four layers and draws those in order. Because the
    // layers span all glyphs, the outline of one letter cannot cover the fill of its neighbour.
    void DrawOutlined(const Graphic& g, const Matrix4x4& toWorld, const RasterState& s) {
        const Material& m = *g.material();
        const ui::UiMesh& mesh = g.mesh();
        auto width = [&](std::string_view name) {
            const float w = m.GetFloat(name);
            return std::isfinite(w) ? std::clamp(w, -kMaxOutline, kMaxOutline) : 0.0f;
        };
        const float textWidth = width("_OutlineWidth"), shadowWidth = width("_ShadowOutlineWidth");
        const Color textRing = m.GetColor("_OutlineColor"), shadowRing = m.GetColor("_ShadowOutlineColor");
        for (auto& layer : layers_) layer.Clear();
        for (std::size_t i = 0; i + 3 <= mesh.indices.size(); i += 3) {
            const int ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
            const int n = static_cast<int>(mesh.vertices.size());
            // Triangles with an index outside the vertex list are skipped, as the vertices are
            // read directly below.
            if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
            const ui::Vertex* v[3] = {&mesh.vertices[static_cast<std::size_t>(ia)], &mesh.vertices[static_cast<std::size_t>(ib)],
                                      &mesh.vertices[static_cast<std::size_t>(ic)]};
            // Position as an affine function of the texture coordinate: p = p0 + A (u - u0).
            const Vector2 du1 = v[1]->uv0 - v[0]->uv0, du2 = v[2]->uv0 - v[0]->uv0;
            const float det = du1.x * du2.y - du2.x * du1.y;
            // Written as a negated comparison so that a NaN determinant is skipped too.
            if (!(std::fabs(det) > 1e-12f)) continue;  // no texture extent: nothing of a glyph to show
            const Vector3 dp1 = v[1]->position - v[0]->position, dp2 = v[2]->position - v[0]->position;
            // Cramer's rule gives the change of position per unit of u and of v. For corners
            // (0,0), (10,0), (0,10) with coordinates (0,0), (0.5,0), (0,0.5), det is 0.25, ax is
            // (20,0) and ay is (0,20).
            const Vector3 ax = (dp1 * du2.y - dp2 * du1.y) / det, ay = (dp2 * du1.x - dp1 * du2.x) / det;
            const bool shadow = v[0]->uv3.x < -0.5f;
            const float w = shadow ? shadowWidth : textWidth;
            const Color ring = shadow ? shadowRing : textRing;
            DrawGeometry& fill = layers_[shadow ? 1 : 3];
            DrawGeometry& outline = layers_[shadow ? 0 : 2];
            DrawVertex cut[3];
            for (int k = 0; k < 3; ++k) {
                const Vector2 lo = v[k]->uv1, hi = v[k]->uv2;
                // The two corners of the glyph rectangle may come in either order, so each axis
                // sorts them first; clamping with reversed bounds is undefined.
                const Vector2 u{std::clamp(v[k]->uv0.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
                                std::clamp(v[k]->uv0.y, std::min(lo.y, hi.y), std::max(lo.y, hi.y))};
                // The corner moves with its clamped coordinate so that the glyph keeps its size:
                // with ax = (20,0), raising u from 0 to 0.1 shifts it by 2 units.
                const Vector3 local = v[0]->position + ax * (u.x - v[0]->uv0.x) + ay * (u.y - v[0]->uv0.y);
                cut[k] = {toWorld.MapPoint(local), static_cast<Color>(v[k]->color), u};
            }
            Append(fill, cut, {0, 0, 0});
            if (w == 0.0f) continue;
            // The diagonal entries are about 1/√2, which makes all eight offsets the same length.
            static const float kCompass[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                                                 {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
            DrawVertex ringed[3];
            for (int k = 0; k < 3; ++k) {
                ringed[k] = cut[k];
                // The ring fades with the text, as its alpha is multiplied by that of the vertex.
                ringed[k].color = {ring.r, ring.g, ring.b, ring.a * cut[k].color.a};
            }
            // The offset is mapped as a direction, without translation, so the width is in the
            // graphic's local units and grows with its scale.
            for (const auto& d : kCompass) Append(outline, ringed, toWorld.MapVector({d[0] * w, d[1] * w, 0}));
        }
        for (const DrawGeometry& layer : layers_)
            if (!layer.indices.empty()) r_.Draw(layer, s);
    }

    static void Append(DrawGeometry& into, const DrawVertex (&tri)[3], Vector3 offset) {
        const int start = static_cast<int>(into.vertices.size());
        for (const DrawVertex& x : tri) into.vertices.push_back({x.position + offset, x.color, x.uv});
        into.indices.insert(into.indices.end(), {start, start + 1, start + 2});
    }

    static constexpr float kMaxOutline = 1000.0f;
    // Shadow outline, shadow, text outline, text.
    DrawGeometry layers_[4];

    // A material with a "_MaskTex" (the scratch card's) hides its graphic where the mask's first
    // channel is set: alpha x (1 - mask), the mask read at the mesh's first texture coordinate
    // through its own scale and offset. The rasteriser samples one texture, so the picture and
    // the mask are combined into one scratch texture first (at the larger of their sizes).
    void ApplyMask(const Material& m, RasterState& s) {
        static const int kMaskId = PropertyIds::Of("_MaskTex");
        const Object* mask = m.GetTexture(kMaskId);
        int mw = 0, mh = 0;
        // Without a usable mask texture the state is left as it was.
        if (!Size(mask, mw, mh)) return;
        int w = mw, h = mh;
        if (int tw = 0, th = 0; Size(s.texture, tw, th)) {
            // Each side takes the larger size: a 256 x 64 mask over a 128 x 128 picture gives 256
            // x 128.
            w = std::max(w, tw);
            h = std::max(h, th);
        }
        // The cap bounds the per-texel loop below, which runs for every masked graphic, to 1024 x
        // 1024 texels.
        w = std::min(w, kMaxMaskSide);
        h = std::min(h, kMaxMaskSide);
        if (!combined_ || combined_->width() != w || combined_->height() != h)
            combined_ = std::make_unique<RenderTexture>(w, h, 0);
        const Vector2 ks = m.GetTextureScale(kMaskId), ko = m.GetTextureOffset(kMaskId);
        std::vector<std::uint8_t>& px = combined_->pixels();
        for (int row = 0; row < h; ++row) {
            // Rows are stored from the top while v grows upwards, and texel centres are sampled:
            // with h = 4, row 0 reads v = 0.875.
            const float v = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(h);
            for (int x = 0; x < w; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                Color c = detail::SampleTexture(s.texture, u * s.textureScale.x + s.textureOffset.x,
                                                v * s.textureScale.y + s.textureOffset.y, s.sampling);
                const float k = detail::SampleTexture(mask, u * ks.x + ko.x, v * ks.y + ko.y, TextureSampling::Bilinear).r;
                // A mask value of 0.25 leaves three quarters of the alpha, and a non-finite one
                // hides nothing.
                c.a *= 1.0f - std::clamp(std::isfinite(k) ? k : 0.0f, 0.0f, 1.0f);
                const Rgba8 b(c);
                std::uint8_t* p = &px[(static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
                p[0] = b.r;
                p[1] = b.g;
                p[2] = b.b;
                p[3] = b.a;
            }
        }
        // The picture's scale and offset are now baked in, so they are reset to avoid being
        // applied twice. The state points into a texture that the next masked graphic may
        // overwrite or replace, so it has to be drawn before then.
        s.texture = combined_.get();
        s.textureScale = {1, 1};
        s.textureOffset = {0, 0};
        s.sampling = TextureSampling::Bilinear;
    }

    // False for null, for other kinds of object and for empty textures; w and h may be used only
    // when it returns true.
    static bool Size(const Object* t, int& w, int& h) {
        if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
            w = rt->width();
            h = rt->height();
        } else if (auto* t2 = dynamic_cast<const Texture2D*>(t)) {
            w = t2->width();
            h = t2->height();
        } else {
            return false;
        }
        return w > 0 && h > 0;
    }

    static constexpr int kMaxMaskSide = 1024;

    Rasteriser& r_;
    bool depth_test_;
    std::unique_ptr<RenderTexture> combined_;
    std::vector<std::uint8_t> stencil_;
    DrawGeometry geometry_;
};

// A camera canvas with no camera assigned falls back to the overlay. DrawThroughCamera accepts
// such canvases only with a matching camera, so none is drawn by both.
bool DrawsOverScreen(const Canvas& c) {
    CanvasMode m = c.renderMode();
    if (m == CanvasMode::ScreenOverlay) return true;
    return m == CanvasMode::ScreenCamera && c.worldCamera() == nullptr;
}

}  // namespace

Shader* CanvasDraw::OutlineTextShader() {
    // Looking the shader up first means it is registered once, and repeated calls return the same
    // one.
    if (Shader* s = Shader::Find(kOutlineTextShader)) return s;
    ShaderDescription d;
    d.name = kOutlineTextShader;
    d.queue = Shader::kTransparentQueue;
    d.tags = {{"RenderType", "Transparent"}};
    d.properties = {{"_Color", PropertyKind::Color, Vector4(1, 1, 1, 1)},
                    {"_MainTex", PropertyKind::Texture, {}},
                    {"_OutlineColor", PropertyKind::Color, Vector4(1, 1, 1, 1)},
                    {"_OutlineWidth", PropertyKind::Float, {}},
                    {"_OutlineOffset", PropertyKind::Vector, {}},
                    {"_ShadowOutlineColor", PropertyKind::Color, Vector4(1, 1, 1, 1)},
                    {"_ShadowOutlineWidth", PropertyKind::Float, {}}};
    return Shader::Register(std::move(d));
}

void CanvasDraw::DrawOverlays(Rasteriser& screen) {
    std::vector<Unit> units = CollectUnits([](const Canvas& c, float&) { return DrawsOverScreen(c); });
    if (units.empty()) return;
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        if (a.layer_value != b.layer_value) return a.layer_value < b.layer_value;
        return a.order < b.order;
    });
    const PixelTarget& t = screen.target();
    if (t.width <= 0 || t.height <= 0) return;
    // Screen pixels (world units of an overlay) to clip space, depth left at 0.
    Matrix4x4 m = Matrix4x4::identity();
    // On a target 800 pixels wide, x = 0 maps to -1, 400 to 0 and 800 to 1; y works the same way
    // from the bottom.
    m.m00 = 2.0f / static_cast<float>(t.width);
    m.m03 = -1.0f;
    m.m11 = 2.0f / static_cast<float>(t.height);
    m.m13 = -1.0f;
    m.m22 = 0.0f;
    screen.SetViewport({0, 0, t.width, t.height});
    screen.SetWorldToClip(m);
    // Every overlay lies at the same depth, so the depth test is off and painting order alone
    // decides what is on top.
    UnitPainter painter(screen, false);
    for (const Unit& u : units) painter.Paint(u);
}

void CanvasDraw::DrawThroughCamera(const Camera& camera, Rasteriser& r) {
    Matrix4x4 c2w = camera.cameraToWorld();
    Vector3 eye = c2w.translation();
    Vector3 forward = c2w.MapVector(Vector3::forward()).normalized();
    std::vector<Unit> units = CollectUnits([&](const Canvas& c, float& distance) {
        if (!c.sceneObject() || !camera.Sees(c.sceneObject()->layer())) return false;
        CanvasMode mode = c.renderMode();
        bool mine = (mode == CanvasMode::ScreenCamera && c.worldCamera() == &camera) || mode == CanvasMode::World;
        if (!mine) return false;
        // Depth is measured along the view direction from the canvas's position, not as a
        // straight-line distance, and is negative behind the camera.
        distance = Vector3::Dot(c.transform()->position() - eye, forward);
        return true;
    });
    if (units.empty()) return;
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        if (a.layer_value != b.layer_value) return a.layer_value < b.layer_value;
        if (a.order != b.order) return a.order < b.order;
        // Among equal layers and orders the farther canvas is painted first, so nearer ones blend
        // over it.
        return a.distance > b.distance;
    });
    UnitPainter painter(r, true);
    for (const Unit& u : units) painter.Paint(u);
}

}  // namespace engine
