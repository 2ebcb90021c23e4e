/*
 * Builds UI meshes and answers questions about where a graphic sits in the hierarchy. A change
 * marks the graphic dirty and hands it to Rebuilds; Rebuild later fills a MeshBuilder through
 * BuildMesh, passes it through the live effects, checks that it is finite and keeps it. Two meshes
 * take turns as kept result and spare storage, so repeated rebuilds can reuse memory. The canvas,
 * stencil and clip queries store nothing and walk the transform parents on each call.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/rebuild.h"

namespace engine::ui {

// ---- MeshBuilder

void MeshBuilder::AddTriangle(int a, int b, int c) {
    int n = vertexCount();
    // The whole triangle is dropped if one corner is bad, so vertices must be added before the
    // triangles that use them.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::AddQuad(const std::array<Vertex, 4>& v) {
    // Taken before the vertices are appended, so the indices are relative to the new quad: with 8
    // vertices present the triangles are (8, 9, 10) and (10, 11, 8).
    int start = vertexCount();
    for (const Vertex& x : v) mesh_.vertices.push_back(x);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void MeshBuilder::AddQuad(Rect r, Rect uv, Rgba8 color) {
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    AddQuad({Vertex{{x0, y0, 0}, color, {u0, v0}, {}}, Vertex{{x0, y1, 0}, color, {u0, v1}, {}},
             Vertex{{x1, y1, 0}, color, {u1, v1}, {}}, Vertex{{x1, y0, 0}, color, {u1, v0}, {}}});
}

// The pointer leads into the vertex vector, so adding vertices can invalidate it.
const Vertex* MeshBuilder::VertexAt(int i) const {
    if (i < 0 || i >= vertexCount()) return nullptr;
    return &mesh_.vertices[static_cast<std::size_t>(i)];
}

void MeshBuilder::SetVertex(int i, const Vertex& v) {
    if (i < 0 || i >= vertexCount()) return;
    mesh_.vertices[static_cast<std::size_t>(i)] = v;
}

std::vector<Vertex> MeshBuilder::ToTriangleList() const {
    std::vector<Vertex> out;
    CopyTriangleList(out);
    return out;
}

void MeshBuilder::CopyTriangleList(std::vector<Vertex>& out) const {
    // Emptied before the mesh is read, so out must not be this builder's own vertex list.
    out.clear();
    out.reserve(mesh_.indices.size());
    for (int i : mesh_.indices)
        if (i >= 0 && static_cast<std::size_t>(i) < mesh_.vertices.size()) out.push_back(mesh_.vertices[static_cast<std::size_t>(i)]);
}

void MeshBuilder::FromTriangleList(std::vector<Vertex> list) {
    // An incomplete last triangle is cut off: 8 vertices become 6.
    list.resize(list.size() / 3 * 3);
    mesh_.vertices = std::move(list);
    mesh_.indices.resize(mesh_.vertices.size());
    for (std::size_t i = 0; i < mesh_.indices.size(); ++i) mesh_.indices[i] = static_cast<int>(i);
}

void MeshBuilder::SetTriangleList(const std::vector<Vertex>& list) {
    mesh_.vertices.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() / 3 * 3));
    mesh_.indices.resize(mesh_.vertices.size());
    for (std::size_t i = 0; i < mesh_.indices.size(); ++i) mesh_.indices[i] = static_cast<int>(i);
}

// ---- Graphic

Graphic::Graphic() = default;
// Dirty and queue flags, the rebuild count and the spare storage start fresh, so a copy never
// claims a queue entry that belongs to the original.
Graphic::Graphic(const Graphic& other)
    : UiComponent(other),
      color_(other.color_),
      material_(other.material_),
      raycast_target_(other.raycast_target_),
      mesh_(other.mesh_) {}
Graphic::~Graphic() = default;

void Graphic::set_color(Color c) {
    // Vertices store 8-bit colours, so a rebuild is skipped only if these match too. The new value
    // is still stored, so color() returns exactly what was set.
    if (c == color_ && Rgba8(c) == Rgba8(color_)) {
        color_ = c;
        return;
    }
    color_ = c;
    SetVerticesDirty();
}

void Graphic::set_material(Material* m) {
    material_ = Ref<Material>(m);
    SetVerticesDirty();
}

void Graphic::SetVerticesDirty() {
    dirty_ = true;
    Rebuilds::MarkGraphic(this);
}

void Graphic::SetLayoutDirty() {
    if (auto* rt = rectTransform()) Rebuilds::MarkLayout(rt);
}

void Graphic::OnDeactivated() {
    // A group that counted this graphic's size lays out again.
    SetLayoutDirty();
}

void Graphic::BuildMesh(MeshBuilder& mb) {
    auto* rt = rectTransform();
    if (!rt) return;
    mb.AddQuad(rt->rect(), Rect(0, 0, 1, 1), color8());
}

void Graphic::Rebuild() {
    // Cleared before building, so that a SetVerticesDirty call made by BuildMesh or an effect is
    // not lost.
    dirty_ = false;
    ++rebuilds_;
    MeshBuilder mb(std::move(spare_));
    BuildMesh(mb);
    SceneObject* go = sceneObject();
    if (go) {
        // Effects run in component order, each on the output of the one before, so reordering
        // components can change the picture.
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            auto* e = dynamic_cast<MeshEffect*>(go->ComponentAt(i));
            if (e && e->isLive()) e->ModifyMesh(mb);
        }
    }
    // Checked after the effects, because they can introduce bad values as well.
    auto finite2 = [](Vector2 u) { return std::isfinite(u.x) && std::isfinite(u.y); };
    bool finite = true;
    for (const Vertex& v : mb.vertices())
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z) ||
            !finite2(v.uv0) || !finite2(v.uv1) || !finite2(v.uv2) || !finite2(v.uv3)) {
            finite = false;
            break;
        }
    if (!finite) {
        // One message per run of bad rebuilds; the next good mesh arms it again.
        if (!logged_bad_mesh_) {
            logged_bad_mesh_ = true;
            Log::Error(Format("UI graphic '{0}': its rectangle is not finite; nothing is drawn", name()));
        }
        mesh_ = {};
        spare_ = mb.Take();
        return;
    }
    logged_bad_mesh_ = false;
    // The old mesh must move to the spare before the new one overwrites it.
    spare_ = std::move(mesh_);
    mesh_ = mb.Take();
}

std::array<Vector3, 4> Graphic::WorldCorners() const {
    if (auto* rt = rectTransform()) return rt->WorldCorners();
    // Without a rect transform the four corners collapse into one point, giving a world rectangle
    // of zero size.
    Vector3 p = transform() ? transform()->position() : Vector3{};
    return {p, p, p, p};
}

Rect BoundsOfCorners(const std::array<Vector3, 4>& c) {
    // Seeded from a corner, not from zero, so the origin is not drawn into the bounds.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::FromEdges(x0, y0, x1, y1);
}

Rect Graphic::worldRect() const { return BoundsOfCorners(WorldCorners()); }

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        for (Canvas* c : t->GetComponents<Canvas>())
            if (c->isLive()) return c;
    return nullptr;
}

float Graphic::inheritedAlpha() const { return CanvasGroup::AlphaAt(transform()); }

int Graphic::stencilDepth() const {
    int depth = 0;
    Transform* t = transform();
    // A mask on the graphic's own object draws the stencil; only what lies below it is masked.
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
        for (Mask* m : p->GetComponents<Mask>())
            if (m->masking()) ++depth;
        // Tested after the masks of the same object, so a mask beside the stopping canvas still
        // counts. A nested canvas that does not override sorting lets the walk go on.
        bool stop = false;
        for (Canvas* c : p->GetComponents<Canvas>())
            if (c->isLive() && (c->isRootCanvas() || c->overrideSorting())) stop = true;
        if (stop) break;
    }
    return depth;
}

bool Graphic::ClipRegion(Rect& region, Vector2& softness) const {
    bool any = false;
    Transform* t = transform();
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
        for (RectMask* m : p->GetComponents<RectMask>()) {
            if (!m->isLive()) continue;
            Rect r = m->worldRect();
            // The first mask seeds the outputs, which stay untouched when there is none. Masks
            // spanning x 0..100 and 50..200 leave 50..100; softness (4, 0) and (2, 6) gives (4,
            // 6).
            if (!any) {
                region = r;
                softness = m->softness();
                any = true;
            } else {
                region = Rect::Intersection(region, r);
                softness = {std::max(softness.x, m->softness().x), std::max(softness.y, m->softness().y)};
            }
        }
    }
    return any;
}

bool Graphic::culledByClip() const {
    Rect clip;
    Vector2 soft;
    if (!ClipRegion(clip, soft)) return false;
    Rect r = worldRect();
    // Strict comparisons: a graphic ending at x = 10 is culled by a clip starting at 10.
    return !(r.x < clip.x + clip.width && r.x + r.width > clip.x && r.y < clip.y + clip.height &&
             r.y + r.height > clip.y);
}

// ---- MeshEffect

Graphic* MeshEffect::graphic() const { return GetComponent<Graphic>(); }

// Runs when an effect is switched on or off, so the next rebuild adds or removes its contribution.
void MeshEffect::Touch() const {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine::ui
