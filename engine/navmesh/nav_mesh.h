#pragma once
// The process-wide nav mesh: the current surface, the queries scripts and the shell ask of it,
// and baking a surface from scene geometry.
//
//   NavBakeSettings settings;                        // agent 0.5 wide, 2 tall, tiles of 32 cells
//   NavMesh::Bake(*levelRoot, settings);             // becomes the current surface
//   NavHit hit;
//   if (NavMesh::SamplePosition(p, hit, 10.0f, NavMesh::AllAreas)) ...
//
// Without a current surface every query fails (false, Invalid path). Obstacle changes apply
// in the next frame, after the components' frame hooks (NavMesh::Tick runs in the Player's
// Animation phase). NavMesh::Reset (engine reset) removes the current surface. Main thread only.
#include <memory>
#include <span>

#include "engine/math/vector.h"
#include "engine/navmesh/nav_surface.h"
#include "engine/navmesh/nav_types.h"

namespace engine {
class SceneObject;
}

namespace engine::nav {

class NavObstacle;

// Recast's build parameters in world units (degrees for the slope). Tiles are tileSize cells
// square; non-finite or non-positive values are replaced by the defaults.
struct NavBakeSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    int tileSize = 32;
};

class NavMesh {
public:
    static constexpr int AllAreas = kAllAreas;

    // The current surface, or null.
    static NavSurface* Current();
    static std::shared_ptr<NavSurface> CurrentShared();
    // Installs a surface (null removes it); obstacles alive keep their shapes and are added to
    // the new surface at its next update.
    static void SetCurrent(std::shared_ptr<NavSurface> surface);
    // No surface, obstacle registrations forgotten.
    static void Reset();

    static bool SamplePosition(Vector3 source, NavHit& out, float maxDistance, int areaMask);
    static bool SamplePosition(Vector3 source, NavHit& out, float maxDistance, const NavQueryFilter& filter);
    static bool CalculatePath(Vector3 from, Vector3 to, int areaMask, NavPath& out);
    static bool CalculatePath(Vector3 from, Vector3 to, const NavQueryFilter& filter, NavPath& out);
    // True when blocked (out.position the hit point).
    static bool Raycast(Vector3 from, Vector3 to, NavHit& out, int areaMask);
    static bool Raycast(Vector3 from, Vector3 to, NavHit& out, const NavQueryFilter& filter);
    static bool FindClosestEdge(Vector3 position, NavHit& out, int areaMask);
    static bool FindClosestEdge(Vector3 position, NavHit& out, const NavQueryFilter& filter);

    // Bakes the triangles of every mesh filter (with a mesh) under root, root included, in
    // world space, active or not, and installs the result as the current surface. False (and
    // a log line) when nothing walkable came out; the current surface then stays.
    static bool Bake(SceneObject& root, const NavBakeSettings& settings = {});
    // The same from a flat list of world-space triangles (three points each; a trailing
    // partial triangle is ignored), wound as engine meshes are: clockwise seen from the side
    // they face, so a floor is clockwise seen from above. `areas`, when given, holds one area per triangle (0..15;
    // kNotWalkableArea leaves the triangle out; other values count as walkable).
    static bool Bake(std::span<const Vector3> triangles, const NavBakeSettings& settings = {},
                     std::span<const int> areas = {});

    // Frame hook: applies pending obstacle changes of the current surface. The Player runs it;
    // tests without a Player call it.
    static void Tick();

private:
    friend class NavObstacle;
    // Live obstacles the tick keeps carved into the current surface.
    static void Track(NavObstacle* obstacle);
    static void Untrack(NavObstacle* obstacle);
};

}  // namespace engine::nav
