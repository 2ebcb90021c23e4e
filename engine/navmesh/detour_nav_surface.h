#pragma once
// A nav mesh baked by Recast into tiles with a tile cache (so obstacles carve), answered by
// Detour. Built from world-space triangles; see NavMesh::Bake for the usual road.
#include <memory>
#include <span>

#include "engine/navmesh/nav_mesh.h"
#include "engine/navmesh/nav_surface.h"

namespace engine::nav {

class DetourNavSurface final : public NavSurface {
public:
    // Null (and a log line) when the input holds no walkable triangle or the build fails.
    static std::shared_ptr<DetourNavSurface> Build(std::span<const Vector3> triangles,
                                                   const NavBakeSettings& settings = {},
                                                   std::span<const int> areas = {});
    ~DetourNavSurface() override;

    bool SamplePosition(Vector3 source, NavHit& out, float maxDistance, const NavQueryFilter& filter) override;
    bool CalculatePath(Vector3 from, Vector3 to, const NavQueryFilter& filter, NavPath& out) override;
    bool Raycast(Vector3 from, Vector3 to, NavHit& out, const NavQueryFilter& filter) override;
    bool FindClosestEdge(Vector3 position, NavHit& out, const NavQueryFilter& filter) override;
    bool MoveAlongSurface(Vector3 from, Vector3 to, const NavQueryFilter& filter, Vector3& out) override;
    int AddObstacle(const NavCarveShape& shape) override;
    void RemoveObstacle(int id) override;
    void Update() override;

    // Obstacle changes not yet applied (requests and tiles still to rebuild).
    bool hasPendingChanges() const noexcept;
    int tileCount() const noexcept;
    const NavBakeSettings& settings() const noexcept;

    struct State;

private:
    explicit DetourNavSurface(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace engine::nav
