/*
 * Turns one material slot of a mesh into world-space vertices and indices. Both renderers move the
 * mesh positions to world space first, one with a single matrix and the other by blending bone
 * matrices, then MeshSlotGeometry joins them with UVs, colours and the slot's indices. A false
 * result means there is nothing to draw. Positions are worked out anew on each call, so they
 * follow the current transforms.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/render/mesh_filter.h"

namespace engine {

// The world list must hold one entry per mesh position, in the same order, since UVs, colours and
// indices all refer to vertices by that number.
bool detail::MeshSlotGeometry(const Mesh& mesh, const std::vector<Vector3>& world, int slot, DrawGeometry& out) {
    out.Clear();
    int subs = mesh.subMeshCount();
    // With 2 sub-meshes, slot 3 becomes 1, the last. A negative slot stays negative, gets an empty
    // span from triangles() and ends in false.
    int sub = std::min(slot, subs - 1);
    std::span<const int> idx = mesh.triangles(sub);
    if (idx.empty() || world.empty()) return false;
    bool uv = mesh.hasUVs(), col = mesh.hasColors();
    // Takes all vertices, even those this sub-mesh does not use, so the indices can be copied
    // without renumbering.
    out.vertices.resize(world.size());
    for (std::size_t i = 0; i < world.size(); ++i) {
        DrawVertex& v = out.vertices[i];
        v.position = world[i];
        if (uv) v.uv = mesh.uvs()[i];
        if (col) v.color = mesh.colors()[i];
    }
    out.indices.assign(idx.begin(), idx.end());
    return true;
}

Mesh* MeshRenderer::mesh() const {
    auto* f = GetComponent<MeshFilter>();
    return f ? f->mesh() : nullptr;
}

Bounds MeshRenderer::localBounds() const {
    Mesh* m = mesh();
    return m ? m->bounds() : Bounds();
}

bool MeshRenderer::BuildGeometry(int slot, const DrawView&, DrawGeometry& out) const {
    out.Clear();
    Mesh* m = mesh();
    Transform* t = transform();
    if (!m || !t) return false;
    Matrix4x4 l2w = t->localToWorld();
    std::vector<Vector3> world;
    world.reserve(m->positions().size());
    for (const Vector3& p : m->positions()) world.push_back(l2w.MapPoint(p));
    return detail::MeshSlotGeometry(*m, world, slot, out);
}

std::vector<Transform*> SkinnedMeshRenderer::bones() const {
    std::vector<Transform*> out;
    for (auto& b : bones_) out.push_back(b.get());
    return out;
}

// Entries keep their places, because the mesh's bone indices and bind poses refer to bones by
// position in this list.
void SkinnedMeshRenderer::set_bones(const std::vector<Transform*>& bones) {
    bones_.clear();
    for (Transform* b : bones) bones_.emplace_back(b);
}

std::vector<Vector3> SkinnedMeshRenderer::WorldPositions() const {
    std::vector<Vector3> out;
    Mesh* m = mesh_.get();
    Transform* self = transform();
    if (!m || !self) return out;
    Matrix4x4 own = self->localToWorld();
    const auto& pos = m->positions();
    out.reserve(pos.size());
    if (!m->hasSkin() || bones_.empty()) {
        for (const Vector3& p : pos) out.push_back(own.MapPoint(p));
        return out;
    }
    // One skinning matrix per bone: where the bone is now, times where the vertex sat relative to it.
    std::vector<Matrix4x4> skin(bones_.size(), own);
    // Each entry starts as the renderer's own matrix, so a bone that is gone or has no bind pose
    // keeps that fallback.
    for (std::size_t b = 0; b < bones_.size(); ++b)
        if (Transform* t = bones_[b].get(); t && b < m->bindPoses().size())
            skin[b] = t->localToWorld() * m->bindPoses()[b];
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const VertexBones& vb = m->vertexBones()[i];
        Vector3 acc;
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            float w = vb.weight[static_cast<std::size_t>(k)];
            // Written as a negated test so that a NaN weight is skipped along with zero and
            // negative ones.
            if (!(w > 0.0f)) continue;
            int b = vb.bone[static_cast<std::size_t>(k)];
            const Matrix4x4& s = (b >= 0 && static_cast<std::size_t>(b) < skin.size()) ? skin[static_cast<std::size_t>(b)] : own;
            acc += s.MapPoint(pos[i]) * w;
            total += w;
        }
        // Weights 0.5 and 0.25 sum to 0.75; without the division the vertex would be pulled
        // towards the world origin. With no positive weight it follows the renderer's own
        // transform.
        out.push_back(total > 0.0f ? acc / total : own.MapPoint(pos[i]));
    }
    return out;
}

// Skins the whole mesh on each call, so its cost grows with the vertex count.
Bounds SkinnedMeshRenderer::worldBounds() const {
    std::vector<Vector3> w = WorldPositions();
    if (w.empty()) {
        Transform* t = transform();
        return Bounds(t ? t->position() : Vector3(), Vector3());
    }
    Bounds b(w[0], Vector3());
    for (const Vector3& p : w) b.Grow(p);
    return b;
}

// Returns the mesh's stored box, which does not follow the bones; worldBounds does.
Bounds SkinnedMeshRenderer::localBounds() const {
    Mesh* m = mesh_.get();
    return m ? m->bounds() : Bounds();
}

bool SkinnedMeshRenderer::BuildGeometry(int slot, const DrawView&, DrawGeometry& out) const {
    out.Clear();
    Mesh* m = mesh_.get();
    if (!m) return false;
    // Without a transform WorldPositions is empty, which MeshSlotGeometry answers with false.
    return detail::MeshSlotGeometry(*m, WorldPositions(), slot, out);
}

}  // namespace engine
