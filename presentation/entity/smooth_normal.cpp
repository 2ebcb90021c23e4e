/*
 * Gives vertices that share a position one common normal, so that a surface split into separate
 * vertices no longer has diverging normals there. OnCreated walks the renderers, SmoothedCopy
 * duplicates each mesh and AveragedNormals works out the new list. The source mesh is not
 * modified.
 */
#include "presentation/entity/smooth_normal.h"

#include <array>
#include <cmath>
#include <map>

#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace vorne {

using engine::Vector3;

std::vector<Vector3> SmoothNormal::AveragedNormals(const std::vector<Vector3>& positions,
                                                   const std::vector<Vector3>& normals) {
    if (positions.size() != normals.size()) return {};
    // Starting from the originals lets vertices skipped for a NaN position keep their own normal.
    std::vector<Vector3> out = normals;
    // Grouped by exact position; a position with NaN in it equals nothing, so it stays alone
    // (and keeps the map's ordering sound).
    std::map<std::array<float, 3>, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vector3& p = positions[i];
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) continue;
        // +0 and -0 are the same position.
        groups[{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f}].push_back(i);
    }
    for (auto& [key, indices] : groups) {
        Vector3 sum;
        for (std::size_t i : indices) sum = sum + normals[i];
        // Normals (1, 0, 0) and (0, 1, 0) at one position both become (0.5, 0.5, 0), about 0.71
        // long.
        Vector3 avg = sum / static_cast<float>(indices.size());
        for (std::size_t i : indices) out[i] = avg;
    }
    return out;
}

engine::Mesh* SmoothNormal::SmoothedCopy(const engine::Mesh& mesh) {
    std::vector<Vector3> n = AveragedNormals(mesh.positions(), mesh.normals());
    // Also empty for a mesh without vertices; the caller then keeps the mesh it has.
    if (n.empty()) return nullptr;
    engine::Mesh* copy = engine::AssetStore::Create<engine::Mesh>(mesh);
    copy->set_normals(std::move(n));
    return copy;
}

void SmoothNormal::OnCreated() {
    // Copies are made per filter, so two filters sharing one mesh end up with separate copies.
    for (auto* filter : sceneObject()->FindAllInSubtree<engine::MeshFilter>(false)) {
        engine::Mesh* m = filter->mesh();
        if (!m) continue;
        if (engine::Mesh* copy = SmoothedCopy(*m)) filter->set_mesh(copy);
    }
    for (auto* skinned : sceneObject()->FindAllInSubtree<engine::SkinnedMeshRenderer>(false)) {
        engine::Mesh* m = skinned->mesh();
        if (!m) continue;
        if (engine::Mesh* copy = SmoothedCopy(*m)) skinned->set_mesh(copy);
    }
}

}  // namespace vorne
