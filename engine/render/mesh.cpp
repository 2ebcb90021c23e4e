/*
 * Stores and edits a triangle mesh under one rule: a stored index names an existing position, and
 * each index list is made of whole triangles. SetTriangles refuses lists that break the rule, and
 * set_positions drops triangles stranded by a shorter list, so RecalculateNormals can look up
 * positions without checks. Indices are tested against the positions held at that moment, so
 * positions must be set before triangles, as both builders do.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/assets/asset_store.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace engine {

Mesh::Mesh(std::string name) : Object(std::move(name)) {}
// Copies the vertex lists and index lists by value, so the two meshes can then be edited apart. A
// member added to the class must be listed here too, or copies get its default.
Mesh::Mesh(const Mesh& other)
    : Object(other),
      positions_(other.positions_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      colors_(other.colors_),
      bones_(other.bones_),
      bind_poses_(other.bind_poses_),
      sub_meshes_(other.sub_meshes_),
      bounds_(other.bounds_) {}

Mesh* Mesh::Create(std::string name) { return AssetStore::Create<Mesh>(std::move(name)); }

// Leaves normals, UVs, colours and bones as they are; if their length no longer matches, the
// has... checks report them as absent until they are set again.
void Mesh::set_positions(std::vector<Vector3> positions) {
    positions_ = std::move(positions);
    int n = vertexCount();
    for (auto& sub : sub_meshes_) {
        bool bad = std::any_of(sub.begin(), sub.end(), [n](int i) { return i >= n; });
        if (!bad) continue;
        std::vector<int> kept;
        // With 4 positions left, {0, 1, 2, 2, 3, 4} keeps 0, 1, 2 and loses the second triangle
        // because of index 4. Surviving indices need no renumbering, as positions keep their
        // order.
        for (std::size_t t = 0; t + 2 < sub.size(); t += 3)
            if (sub[t] < n && sub[t + 1] < n && sub[t + 2] < n) kept.insert(kept.end(), {sub[t], sub[t + 1], sub[t + 2]});
        sub = std::move(kept);
    }
    RecalculateBounds();
}

// The clamp comes before the cast because a negative count would turn into a huge unsigned size.
void Mesh::set_subMeshCount(int count) { sub_meshes_.resize(static_cast<std::size_t>(std::max(count, 1))); }

// The span views the stored list without copying, so it must not be used after that sub-mesh is
// replaced or the sub-mesh list changes.
std::span<const int> Mesh::triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return {};
    return sub_meshes_[static_cast<std::size_t>(subMesh)];
}

std::vector<int> Mesh::allTriangles() const {
    std::vector<int> out;
    for (auto& s : sub_meshes_) out.insert(out.end(), s.begin(), s.end());
    return out;
}

// Every check runs before the list is stored, which is what leaves the mesh unchanged on failure.
// An empty list passes them and empties the sub-mesh.
bool Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Error(Format("Mesh '{0}': sub-mesh {1} out of range (count {2})", name(), subMesh, subMeshCount()));
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error(Format("Mesh '{0}': {1} indices is not a whole number of triangles", name(), indices.size()));
        return false;
    }
    int n = vertexCount();
    for (int i : indices)
        if (i < 0 || i >= n) {
            Log::Error(Format("Mesh '{0}': index {1} outside the {2} positions", name(), i, n));
            return false;
        }
    sub_meshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    return true;
}

int Mesh::triangleCount() const {
    std::size_t n = 0;
    for (auto& s : sub_meshes_) n += s.size() / 3;
    return static_cast<int>(n);
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Both corners start at a real point: starting from zero would stretch x values 2 to 5 into a
    // box from 0 to 5.
    Vector3 mn = positions_[0], mx = positions_[0];
    for (const Vector3& p : positions_) {
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> acc(positions_.size());
    for (auto& sub : sub_meshes_)
        for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
            Vector3 a = positions_[sub[t]], b = positions_[sub[t + 1]], c = positions_[sub[t + 2]];
            // Left-handed, clockwise front faces: (b - a) x (c - a) points out of the front.
            Vector3 n = Vector3::Cross(b - a, c - a);
            // The sum takes the raw cross product, whose length is twice the triangle's area, so
            // larger triangles weigh more. Normalising it here would lose that weighting.
            acc[sub[t]] += n;
            acc[sub[t + 1]] += n;
            acc[sub[t + 2]] += n;
        }
    for (auto& n : acc) n = n.normalized();
    normals_ = std::move(acc);
}

void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    bones_.clear();
    bind_poses_.clear();
    // Keeps sub-mesh 0 in place, so SetTriangles with its default slot still works after a clear.
    sub_meshes_.assign(1, {});
    bounds_ = Bounds();
}

Mesh* Mesh::CreateQuad(float width, float height) {
    Mesh* m = Create("Quad");
    float x = width * 0.5f, y = height * 0.5f;
    // For a 2 by 2 quad the first triangle has edges (0, 2, 0) and (2, 2, 0), whose cross product
    // (0, 0, -4) agrees with the normals set below.
    m->set_positions({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
    m->set_uvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->set_normals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

Mesh* Mesh::CreateCube(float size) {
    Mesh* m = Create("Cube");
    float h = size * 0.5f;
    std::vector<Vector3> pos;
    std::vector<Vector3> nor;
    std::vector<Vector2> uv;
    std::vector<int> tri;
    // Each face: its outward normal and two in-plane axes chosen so that the corners, taken in the
    // order (-u,-v) (-u,+v) (+u,+v) (+u,-v), wind clockwise seen from outside.
    struct Face {
        Vector3 n, u, v;
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        // Corners are not shared between faces, because each needs its own normal and UVs. The
        // base shifts the quad pattern: the second face starts at 4 and gets 4, 5, 6, 4, 6, 7.
        int base = static_cast<int>(pos.size());
        const float su[] = {-1, -1, 1, 1}, sv[] = {-1, 1, 1, -1};
        for (int k = 0; k < 4; ++k) {
            // For size 1 the first face's first corner is (0, 0, -1) - (1, 0, 0) - (0, 1, 0),
            // halved to (-0.5, -0.5, -0.5).
            pos.push_back((f.n + f.u * su[k] + f.v * sv[k]) * h);
            nor.push_back(f.n);
            uv.push_back({(su[k] + 1) * 0.5f, (sv[k] + 1) * 0.5f});
        }
        tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->set_positions(std::move(pos));
    m->set_normals(std::move(nor));
    m->set_uvs(std::move(uv));
    m->SetTriangles(std::move(tri));
    return m;
}

}  // namespace engine
