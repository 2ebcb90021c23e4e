#pragma once
// NavMeshTool: a nav-mesh path whose interior corners keep a distance from the mesh's edges, for
// units that would otherwise brush along walls. Main thread only.
#include "engine/navmesh/nav_types.h"
#include "engine/object/transform.h"

namespace vorne {

class NavMeshTool {
public:
    // The path from the object's position to the destination over all areas; each corner from
    // the second up to the fourth from last that lies closer than radius to its nearest edge is
    // moved to the edge point plus the edge's normal x radius (the first corner, the last
    // interior corner and the end stay). A null transform gives an empty, invalid path.
    static engine::nav::NavPath GetClosestEdge(const engine::Transform* trans, float x, float y, float z, float radius);
};

}  // namespace vorne
