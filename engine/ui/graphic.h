#pragma once
// Graphics: UI elements that draw a mesh inside their rectangle, and the mesh effects that
// change that mesh before it is kept.
//
// Rebuild cycle: a change of what a graphic shows (colour, sprite, text, rectangle size) marks
// its vertices dirty; the graphic phase of the frame (after layout) builds the mesh once with
// BuildMesh, hands it to every live MeshEffect on the object in component order and keeps the
// result. A graphic that nothing changed is not touched. A mesh with a non-finite position is
// dropped (nothing is drawn) with one log line; so is one with a non-finite texture coordinate in
// any channel.
//
// The kept mesh is in the element's local space (the pivot at the origin). A canvas lists its
// graphics in draw order (ui::Canvas::Graphics); the drawing side multiplies vertex colours by
// inheritedAlpha(), tests stencils against stencilDepth() and clips to ClipRegion().
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/ui/ui_component.h"

namespace engine {
class Texture2D;
}  // namespace engine

namespace engine::ui {

class Canvas;

// A UI vertex: position, colour and four texture channels. Only uv0 is sampled by the drawing;
// the others carry what a content shader reads (a canvas passes them on when its additional
// shader channels ask for them, see Canvas::additionalShaderChannels).
struct Vertex {
    Vector3 position;
    Rgba8 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;

    Vertex() = default;
    // The channels left out are zero.
    Vertex(Vector3 p, Rgba8 c, Vector2 t0 = {}, Vector2 t1 = {}, Vector2 t2 = {}, Vector2 t3 = {})
        : position(p), color(c), uv0(t0), uv1(t1), uv2(t2), uv3(t3) {}
};

struct UiMesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // triangles, three per triangle, clockwise seen from the front (-Z)
};

// Where a graphic assembles its mesh: vertices and triangles. Quads are four vertices in the
// order lower-left, upper-left, upper-right, lower-right with the triangles (0, 1, 2), (2, 3, 0),
// so effects that work per glyph find glyph q at vertices 4q .. 4q + 3.
class MeshBuilder {
public:
    MeshBuilder() = default;
    // Starts empty in the storage of an old mesh, keeping its capacity.
    explicit MeshBuilder(UiMesh storage) : mesh_(std::move(storage)) { Clear(); }

    void Clear() {
        mesh_.vertices.clear();
        mesh_.indices.clear();
    }
    int vertexCount() const noexcept { return static_cast<int>(mesh_.vertices.size()); }
    int indexCount() const noexcept { return static_cast<int>(mesh_.indices.size()); }
    void AddVertex(const Vertex& v) { mesh_.vertices.push_back(v); }
    void AddVertex(Vector3 position, Rgba8 color, Vector2 uv) { mesh_.vertices.push_back({position, color, uv, {}}); }
    // Indices out of range are refused.
    void AddTriangle(int a, int b, int c);
    void AddQuad(const std::array<Vertex, 4>& v);
    // A rectangle with the UVs of `uv` and one colour.
    void AddQuad(Rect r, Rect uv, Rgba8 color);
    // Null for an index out of range.
    const Vertex* VertexAt(int i) const;
    void SetVertex(int i, const Vertex& v);

    std::vector<Vertex>& vertices() noexcept { return mesh_.vertices; }
    std::vector<int>& indices() noexcept { return mesh_.indices; }
    const UiMesh& mesh() const noexcept { return mesh_; }

    // Triangle-list form: three vertices per triangle in index order (six per quad).
    std::vector<Vertex> ToTriangleList() const;
    // Replaces the mesh by a triangle list (indices 0, 1, 2, ...).
    void FromTriangleList(std::vector<Vertex> list);
    // The same two with lists the caller keeps, so that a rebuild allocates nothing once they
    // have grown (mesh effects). Indices out of range are skipped.
    void CopyTriangleList(std::vector<Vertex>& out) const;
    void SetTriangleList(const std::vector<Vertex>& list);

    UiMesh Take() { return std::move(mesh_); }

private:
    UiMesh mesh_;
};

// The smallest x/y rectangle around four corners (world corners of a rect transform, say).
Rect BoundsOfCorners(const std::array<Vector3, 4>& corners);

class Graphic : public UiComponent {
public:
    ~Graphic() override;

    Color color() const noexcept { return color_; }
    void set_color(Color c);
    // Null: the toolkit's default material.
    Material* material() const noexcept { return material_.get(); }
    void set_material(Material* m);
    // Whether pointer hits test this graphic (the event system reads it).
    bool raycastTarget() const noexcept { return raycast_target_; }
    void set_raycastTarget(bool v) noexcept { raycast_target_ = v; }
    // The texture the mesh samples (null: white).
    virtual Texture2D* mainTexture() const { return nullptr; }

    // The mesh kept by the last rebuild, in local space.
    const UiMesh& mesh() const noexcept { return mesh_; }
    // The element's four world corners (lower-left, upper-left, upper-right, lower-right).
    std::array<Vector3, 4> WorldCorners() const;
    // Axis-aligned world rectangle around them.
    Rect worldRect() const;
    // The nearest live canvas above (or on) the object; null when none.
    Canvas* canvas() const;
    // Product of the alphas of the canvas groups above, up to one that ignores its parents.
    float inheritedAlpha() const;
    // Live stencil masks on this object's ancestors (and on the object itself for its children):
    // the graphic draws only where that many masks drew.
    int stencilDepth() const;
    // Intersection of the rectangles of the live rectangular masks above (world x, y), with the
    // largest softness among them; false when no such mask is above.
    bool ClipRegion(Rect& region, Vector2& softness) const;
    // True when the clip region leaves nothing of this graphic visible.
    bool culledByClip() const;

    void SetVerticesDirty();
    // The layout may depend on what the graphic shows (text, sprite).
    void SetLayoutDirty();
    void SetAllDirty() {
        SetVerticesDirty();
        SetLayoutDirty();
    }
    bool verticesDirty() const noexcept { return dirty_; }
    // Builds the mesh now (the graphic phase calls this for dirty graphics).
    void Rebuild();
    std::uint64_t rebuildCount() const noexcept { return rebuilds_; }

    void OnActivated() override { SetAllDirty(); }
    void OnDeactivated() override;
    void OnRectResized() override { SetVerticesDirty(); }
    void OnParentChanged() override { SetAllDirty(); }

protected:
    Graphic();
    Graphic(const Graphic& other);
    // The mesh of this kind of graphic; the default fills the rectangle with the colour.
    virtual void BuildMesh(MeshBuilder& mb);
    Rgba8 color8() const { return Rgba8(color_); }

private:
    friend class Rebuilds;
    Color color_{1, 1, 1, 1};
    Ref<Material> material_;
    bool raycast_target_ = true;
    bool dirty_ = false;
    bool queued_ = false;
    bool logged_bad_mesh_ = false;
    std::uint64_t rebuilds_ = 0;
    UiMesh mesh_;
    // The mesh before the last rebuild, its storage reused by the next one.
    UiMesh spare_;
};

// A plain coloured rectangle (also what a mask without a picture uses).
class ColorRect : public Cloneable<ColorRect, Graphic> {};

// Changes the mesh of the graphic on the same object; runs after BuildMesh, in component order.
class MeshEffect : public UiComponent {
public:
    virtual void ModifyMesh(MeshBuilder& mb) = 0;
    // The graphic on the same object, or null.
    Graphic* graphic() const;

    void OnActivated() override { Touch(); }
    void OnDeactivated() override { Touch(); }

protected:
    MeshEffect() = default;
    MeshEffect(const MeshEffect&) = default;
    // Marks the graphic's vertices dirty.
    void Touch() const;
};

}  // namespace engine::ui
