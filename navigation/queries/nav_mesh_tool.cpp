/*
 * Computes a nav-mesh path and shifts some of its corners in place, through a reference into the
 * path it returns.
 */
#include "navigation/queries/nav_mesh_tool.h"

#include "engine/navmesh/nav_mesh.h"

namespace vorne {

engine::nav::NavPath NavMeshTool::GetClosestEdge(const engine::Transform* trans, float x, float y, float z,
                                                 float radius) {
    using engine::nav::NavMesh;
    engine::nav::NavPath path;
    if (!trans) return path;
    NavMesh::CalculatePath(trans->position(), engine::Vector3(x, y, z), NavMesh::AllAreas, path);
    auto& corners = path.corners();
    const int count = static_cast<int>(corners.size());
    // With 6 corners this visits 1 to 3; with 3 or fewer, none. The signed count keeps count - 3
    // from wrapping around.
    for (int i = 1; i <= count - 3; ++i) {
        engine::nav::NavHit edge;
        if (NavMesh::FindClosestEdge(corners[i], edge, NavMesh::AllAreas) && edge.distance < radius)
            corners[i] = edge.position + edge.normal * radius;
    }
    return path;
}

}  // namespace vorne
