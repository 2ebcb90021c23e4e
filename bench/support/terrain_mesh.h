#pragma once
// The rolling terrain of the ray-cast benchmarks: a grid of cellsX x cellsZ unit cells over x and
// z from the origin, two triangles a cell, heights from a fixed mix of waves (within about +-3.5).
#include <cmath>
#include <memory>
#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/collision_mesh.h"

namespace vorne_bench {

inline std::shared_ptr<const engine::CollisionMesh> TerrainMesh(int cellsX, int cellsZ) {
    std::vector<engine::Vector3> v;
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x)
            v.push_back({float(x), 3.0f * std::sin(x * 0.11f) * std::cos(z * 0.07f) + 0.5f * std::sin(x * z * 0.003f),
                         float(z)});
    std::vector<int> idx;
    auto at = [cellsX](int x, int z) { return z * (cellsX + 1) + x; };
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x) {
            idx.insert(idx.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            idx.insert(idx.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
        }
    return engine::CollisionMesh::Create(std::move(v), std::move(idx));
}

}  // namespace vorne_bench
