#pragma once
// The nav-mesh query interface. Two kinds serve it: DetourNavSurface (a mesh baked with
// Recast and answered by Detour) and ScriptedNavSurface (answers a test sets up). The process
// has one current surface (NavMesh::Current).
//
// Every query takes world positions. A non-finite or huge coordinate (beyond kMaxCoordinate)
// fails the query: false, a cleared hit, an Invalid path.
#include <cmath>

#include "engine/math/vector.h"
#include "engine/navmesh/nav_types.h"

namespace engine::nav {

inline constexpr float kMaxCoordinate = 1.0e7f;

inline bool IsUsablePoint(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) <= kMaxCoordinate &&
           std::fabs(p.y) <= kMaxCoordinate && std::fabs(p.z) <= kMaxCoordinate;
}

// A carving obstacle as the surface sees it: world centre, and for a box its half size and turn
// about the vertical axis; for a cylinder its radius and height (standing on centre.y - height/2).
struct NavCarveShape {
    enum class Kind { Box, Cylinder };
    Kind kind = Kind::Box;
    Vector3 centre;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};
    float yawDegrees = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
};

class NavSurface {
public:
    virtual ~NavSurface() = default;

    // The nearest mesh point within maxDistance of source (measured in 3D) on an allowed area.
    // out.distance is the distance to it, out.normal is up, out.mask the area's bit.
    virtual bool SamplePosition(Vector3 source, NavHit& out, float maxDistance, const NavQueryFilter& filter) = 0;
    // A path from the mesh point nearest `from` to the one nearest `to`. True when a path was
    // found (Complete or Partial); the corners start at the snapped start.
    virtual bool CalculatePath(Vector3 from, Vector3 to, const NavQueryFilter& filter, NavPath& out) = 0;
    // Walks the mesh surface from `from` toward `to` (horizontally). True when something blocks
    // the way: out.position is the blocking point, out.normal the wall's normal, out.distance
    // how far the walk got. False when the line is clear (out.position is then `to` on the mesh)
    // or when `from` is not on the mesh (out.hit false, out.position from).
    virtual bool Raycast(Vector3 from, Vector3 to, NavHit& out, const NavQueryFilter& filter) = 0;
    // The mesh boundary nearest the point: out.position on the edge, out.distance to it,
    // out.normal horizontal and pointing into walkable space.
    virtual bool FindClosestEdge(Vector3 position, NavHit& out, const NavQueryFilter& filter) = 0;
    // Slides from `from` toward `to` over the surface, stopping at walls; `out` is the end,
    // on the mesh height. False when `from` is not on the mesh.
    virtual bool MoveAlongSurface(Vector3 from, Vector3 to, const NavQueryFilter& filter, Vector3& out) = 0;

    // Carving obstacles; a shape takes effect when Update next runs (once per frame). Ids are > 0;
    // 0 means the obstacle could not be added.
    virtual int AddObstacle(const NavCarveShape& shape) = 0;
    virtual void RemoveObstacle(int id) = 0;
    // Applies pending obstacle changes (the Player's frame hook calls it on the current surface).
    virtual void Update() = 0;
};

}  // namespace engine::nav
