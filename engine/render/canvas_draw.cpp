#include "engine/render/canvas_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/material.h"
#include "engine/render/rasteriser.h"
#include "engine/render/renderer.h"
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

struct Unit {
    Canvas* canvas;
    Canvas* root;
    int layer_value;
    int order;
    float distance;
};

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
    if (!t->sceneObject()->activeInTree()) return;
    if (!unitTop) {
        if (Canvas* c = LiveCanvasOn(t); c && c->overrideSorting()) {
            nested.push_back(c);
            return;
        }
    }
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
            for (int i = 0; i < stamps; ++i) out.push_back({Step::Stamp, g, depth + i, shown && i == 0});
        } else {
            out.push_back({Step::Draw, g, depth});
        }
    }
    for (const Transform* child : t->children()) Walk(child, false, depth + stamps, out, nested);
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
            todo.insert(todo.end(), nested.rbegin(), nested.rend());
        }
    }
    return units;
}

Rect AroundCorners(const std::array<Vector3, 4>& c, const Matrix4x4& m) {
    return ui::BoundsOfCorners({m.MapPoint(c[0]), m.MapPoint(c[1]), m.MapPoint(c[2]), m.MapPoint(c[3])});
}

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
    for (Transform* p = g.transform() ? g.transform()->parent() : nullptr; p; p = p->parent())
        for (ui::RectMask* m : p->GetComponents<ui::RectMask>()) {
            if (!m->isLive() || !m->rectTransform()) continue;
            Rect r = AroundCorners(m->rectTransform()->WorldCorners(), toRoot);
            Vector3 ms = p->worldScale();
            Vector2 sm{m->softness().x * Ratio(ms.x, rootScale.x), m->softness().y * Ratio(ms.y, rootScale.y)};
            if (!any) {
                region = r;
                soft = sm;
                any = true;
            } else {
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
        if (dynamic_cast<const ui::Text*>(&g)) {
            s.texture = GlyphAtlas::FullTexture();
        } else if (Texture2D* t = g.mainTexture()) {
            s.texture = t;
            s.textureScale = {1, 1};
            s.textureOffset = {0, 0};
        }
        s.tint.a *= g.inheritedAlpha();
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
        s.colourWrite = c.step == Step::Draw || (c.step == Step::Stamp && c.colour);
        ClipInRoot(g, root, s);
        r_.Draw(geometry_, s);
    }

    Rasteriser& r_;
    bool depth_test_;
    std::vector<std::uint8_t> stencil_;
    DrawGeometry geometry_;
};

bool DrawsOverScreen(const Canvas& c) {
    CanvasMode m = c.renderMode();
    if (m == CanvasMode::ScreenOverlay) return true;
    return m == CanvasMode::ScreenCamera && c.worldCamera() == nullptr;
}

}  // namespace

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
    m.m00 = 2.0f / static_cast<float>(t.width);
    m.m03 = -1.0f;
    m.m11 = 2.0f / static_cast<float>(t.height);
    m.m13 = -1.0f;
    m.m22 = 0.0f;
    screen.SetViewport({0, 0, t.width, t.height});
    screen.SetWorldToClip(m);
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
        distance = Vector3::Dot(c.transform()->position() - eye, forward);
        return true;
    });
    if (units.empty()) return;
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        if (a.layer_value != b.layer_value) return a.layer_value < b.layer_value;
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });
    UnitPainter painter(r, true);
    for (const Unit& u : units) painter.Paint(u);
}

}  // namespace engine
