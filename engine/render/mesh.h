#pragma once
// Triangle meshes: per-vertex positions, normals, UVs and colours, and one index list per
// sub-mesh (three indices a triangle). Normals, UVs and colours are optional: an empty list means
// "none"; a non-empty one must match the position count to be used (the rasteriser then reads
// white for missing colours and (0, 0) for missing UVs). For skinning, each vertex may carry up to
// four bone influences, with one bind pose per bone. Main thread only.
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"

namespace engine {

// Up to four bones moving one vertex; weights of unused slots are 0.
struct VertexBones {
    std::array<int, 4> bone{0, 0, 0, 0};
    std::array<float, 4> weight{0, 0, 0, 0};
};

class Mesh : public Object {
public:
    explicit Mesh(std::string name = "Mesh");
    Mesh(const Mesh& other);
    // Made in and owned by the asset store.
    static Mesh* Create(std::string name = "Mesh");

    int vertexCount() const noexcept { return static_cast<int>(positions_.size()); }
    const std::vector<Vector3>& positions() const noexcept { return positions_; }
    // Also recomputes the bounds. Shrinking the list drops triangles that now point past it.
    void set_positions(std::vector<Vector3> positions);
    const std::vector<Vector3>& normals() const noexcept { return normals_; }
    void set_normals(std::vector<Vector3> normals) { normals_ = std::move(normals); }
    const std::vector<Vector2>& uvs() const noexcept { return uvs_; }
    void set_uvs(std::vector<Vector2> uvs) { uvs_ = std::move(uvs); }
    const std::vector<Color>& colors() const noexcept { return colors_; }
    void set_colors(std::vector<Color> colors) { colors_ = std::move(colors); }
    const std::vector<VertexBones>& vertexBones() const noexcept { return bones_; }
    void set_vertexBones(std::vector<VertexBones> bones) { bones_ = std::move(bones); }
    const std::vector<Matrix4x4>& bindPoses() const noexcept { return bind_poses_; }
    void set_bindPoses(std::vector<Matrix4x4> poses) { bind_poses_ = std::move(poses); }

    // At least 1. Growing adds empty sub-meshes; shrinking drops the last ones.
    int subMeshCount() const noexcept { return static_cast<int>(sub_meshes_.size()); }
    void set_subMeshCount(int count);
    // The sub-mesh's indices (empty for an index out of range).
    std::span<const int> triangles(int subMesh = 0) const;
    // Every sub-mesh's indices, one after another.
    std::vector<int> allTriangles() const;
    // False (mesh unchanged, error logged) when the count is not a multiple of 3, an index is
    // outside the positions, or the sub-mesh is out of range.
    bool SetTriangles(std::vector<int> indices, int subMesh = 0);
    int triangleCount() const;

    // Local-space box of the positions; set by set_positions and RecalculateBounds, or by hand.
    const Bounds& bounds() const noexcept { return bounds_; }
    void set_bounds(const Bounds& b) noexcept { bounds_ = b; }
    void RecalculateBounds();
    // Area-weighted face normals averaged per vertex (for shared vertices).
    void RecalculateNormals();
    // Forgets every vertex, index and sub-mesh (one empty sub-mesh stays).
    void Clear();

    // Whether the optional lists are usable (sized like the positions).
    bool hasNormals() const noexcept { return !positions_.empty() && normals_.size() == positions_.size(); }
    bool hasUVs() const noexcept { return !positions_.empty() && uvs_.size() == positions_.size(); }
    bool hasColors() const noexcept { return !positions_.empty() && colors_.size() == positions_.size(); }
    bool hasSkin() const noexcept { return !positions_.empty() && bones_.size() == positions_.size() && !bind_poses_.empty(); }

    // Small builders for tests, samples and the stand-in's own renderers.
    // A unit quad in the XY plane centred on the origin, facing -Z (clockwise seen from -Z), UVs 0..1.
    static Mesh* CreateQuad(float width = 1, float height = 1);
    // A cube centred on the origin with 24 vertices (UVs 0..1 on each face), all faces outward.
    static Mesh* CreateCube(float size = 1);

private:
    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<VertexBones> bones_;
    std::vector<Matrix4x4> bind_poses_;
    std::vector<std::vector<int>> sub_meshes_{1};
    Bounds bounds_;
};

}  // namespace engine
