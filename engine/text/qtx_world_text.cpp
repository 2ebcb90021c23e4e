/*
 * Gives the shared text layout a world-space area and turns the resulting mesh into renderer
 * geometry. Creating the text adds a renderer to its object when there is none; the renderer keeps
 * no pointer to the text but looks it up for each query. Drawing rebuilds a stale mesh, maps its
 * vertices to world space and samples the text's own texture.
 */
#include "engine/text/qtx_world_text.h"

#include <cmath>

#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/rasteriser.h"
#include "engine/render/shader.h"
#include "engine/ui/rect_transform.h"

namespace engine::text {

namespace {

float Side(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// One transparent material for every world text that was given none; made again after the
// asset store was cleared.
Material* SharedMaterial() {
    static Ref<Material> shared;
    if (!shared) shared = Ref<Material>(Material::Create(Shader::Find("Vorne/Unlit Transparent")));
    return shared.get();
}

}  // namespace

void QtxWorldText::OnCreated() {
    QtxTextBase::OnCreated();
    if (SceneObject* go = sceneObject(); go && !go->GetComponent<QtxWorldTextRenderer>())
        go->AddComponent<QtxWorldTextRenderer>();
}

void QtxWorldText::set_size(Vector2 s) {
    size_ = {Side(s.x), Side(s.y)};
    Changed();
}

void QtxWorldText::set_pivot(Vector2 p) {
    // One bad coordinate rejects the whole pivot: the old one stays and no new layout is asked
    // for.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    pivot_ = p;
    Changed();
}

Vector2 QtxWorldText::LayoutExtents() const {
    // The rectangle wins over size_, so set_size has no effect on the layout while a rect
    // transform is present.
    if (auto* rt = rectTransform()) {
        Rect r = rt->rect();
        return {r.width, r.height};
    }
    return size_;
}

Vector2 QtxWorldText::LayoutPivot() const {
    if (auto* rt = rectTransform()) return rt->pivot();
    return pivot_;
}

QtxWorldTextRenderer::QtxWorldTextRenderer() { set_sharedMaterial(SharedMaterial()); }

QtxWorldText* QtxWorldTextRenderer::text() const { return GetComponent<QtxWorldText>(); }

Bounds QtxWorldTextRenderer::worldBounds() const {
    QtxWorldText* t = text();
    return t ? t->WorldBounds() : Renderer::worldBounds();
}

Bounds QtxWorldTextRenderer::localBounds() const {
    QtxWorldText* t = text();
    return t ? t->LocalBounds() : Bounds{};
}

bool QtxWorldTextRenderer::BuildGeometry(int slot, const DrawView&, DrawGeometry& out) const {
    out.Clear();
    QtxWorldText* t = text();
    // The whole text is one mesh in slot 0; out is already cleared, so a refused draw leaves no
    // old geometry in it.
    if (slot != 0 || !t || !t->isLive() || !transform()) return false;
    if (t->verticesDirty()) t->Rebuild();  // drawn outside a frame, before the UI phase ran
    const ui::UiMesh& mesh = t->mesh();
    Matrix4x4 m = transform()->localToWorld();
    out.vertices.reserve(mesh.vertices.size());
    for (const ui::Vertex& v : mesh.vertices) out.vertices.push_back({m.MapPoint(v.position), static_cast<Color>(v.color), v.uv0});
    // The indices can be taken over unchanged because the loop keeps the vertices in mesh order.
    out.indices = mesh.indices;
    return !out.indices.empty();
}

void QtxWorldTextRenderer::AdjustDrawState(int, RasterState& state) const {
    QtxWorldText* t = text();
    state.texture = t ? t->mainTexture() : nullptr;
    state.textureScale = {1, 1};
    state.textureOffset = {0, 0};
    state.blend = true;
    state.cull = FaceCull::Off;
}

}  // namespace engine::text
