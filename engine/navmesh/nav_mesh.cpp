/*
 * Keeps one process-wide surface and a list of obstacle carvings, and passes queries on to the
 * surface after screening their input. Baking gathers world-space triangles, builds a Detour
 * surface and installs it through SetCurrent, which swaps the pointer without moving any cuts.
 * Obstacles enter and leave the list through Track and Untrack, but the cuts wait for Tick, which
 * compares each entry with what is carved and adds, replaces or removes. A query made between a
 * change and the next Tick therefore still sees the old cuts.
 */
#include "engine/navmesh/nav_mesh.h"

#include <algorithm>
#include <vector>

#include "engine/base/log.h"
#include "engine/navmesh/detour_nav_surface.h"
#include "engine/navmesh/nav_obstacle.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/runtime/player.h"

namespace engine::nav {

namespace {

// One obstacle's standing with the surface: what was carved, and where.
struct Carve {
    NavObstacle* key = nullptr;  // identity only; never dereferenced once untracked
    Ref<NavObstacle> obstacle;
    // Cleared by Untrack. The entry outlives its registration until the next Tick, which still
    // needs `id` to take the cut out.
    bool tracked = true;
    int id = 0;                      // on `surface`
    // Weak, so that an entry does not keep a replaced surface alive.
    std::weak_ptr<NavSurface> surface;
    NavCarveShape shape;
};

struct NavState {
    std::shared_ptr<NavSurface> current;
    std::vector<Carve> carves;
};

// Allocated once and never freed, so an obstacle destroyed during process exit can still reach the
// list through Untrack.
NavState& State() {
    static auto* s = new NavState();
    return *s;
}

// Compares exactly, without a tolerance: the smallest movement counts as a new shape and makes
// Tick carve again, while an unchanged shape keeps its cut.
bool SameShape(const NavCarveShape& a, const NavCarveShape& b) {
    return a.kind == b.kind && a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.centre.z == b.centre.z &&
           a.halfExtents.x == b.halfExtents.x && a.halfExtents.y == b.halfExtents.y &&
           a.halfExtents.z == b.halfExtents.z && a.yawDegrees == b.yawDegrees && a.radius == b.radius &&
           a.height == b.height;
}

void EnsureHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Hooks outlive players: one registration serves every player of the process. Obstacle
    // changes made during a frame's hooks (or between frames) are carved here, after them.
    Player::AddPhaseHook(Phase::Animation, [] { NavMesh::Tick(); });
    Player::AddPhaseHook(Phase::Shutdown, [] { NavMesh::Reset(); });
}

NavSurface* Usable() { return State().current.get(); }

}  // namespace

// The raw pointer lasts only as long as something owns the surface; CurrentShared is for callers
// that must hold on to it across SetCurrent or Reset.
NavSurface* NavMesh::Current() { return State().current.get(); }
std::shared_ptr<NavSurface> NavMesh::CurrentShared() { return State().current; }

void NavMesh::SetCurrent(std::shared_ptr<NavSurface> surface) {
    EnsureHooks();
    State().current = std::move(surface);
}

// Live obstacles are dropped from the list too and return only when their next activation calls
// Track.
void NavMesh::Reset() {
    NavState& s = State();
    s.current.reset();
    s.carves.clear();
}

bool NavMesh::SamplePosition(Vector3 source, NavHit& out, float maxDistance, int areaMask) {
    return SamplePosition(source, out, maxDistance, NavQueryFilter(areaMask));
}
bool NavMesh::SamplePosition(Vector3 source, NavHit& out, float maxDistance, const NavQueryFilter& filter) {
    out = {};
    NavSurface* s = Usable();
    // The negated >= refuses a NaN distance along with negative ones; 0 is allowed.
    if (!s || !IsUsablePoint(source) || !(maxDistance >= 0.0f)) return false;
    return s->SamplePosition(source, out, maxDistance, filter);
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, int areaMask, NavPath& out) {
    return CalculatePath(from, to, NavQueryFilter(areaMask), out);
}
bool NavMesh::CalculatePath(Vector3 from, Vector3 to, const NavQueryFilter& filter, NavPath& out) {
    out.Clear();
    NavSurface* s = Usable();
    if (!s || !IsUsablePoint(from) || !IsUsablePoint(to)) return false;
    return s->CalculatePath(from, to, filter, out);
}

bool NavMesh::Raycast(Vector3 from, Vector3 to, NavHit& out, int areaMask) {
    return Raycast(from, to, out, NavQueryFilter(areaMask));
}
bool NavMesh::Raycast(Vector3 from, Vector3 to, NavHit& out, const NavQueryFilter& filter) {
    out = {};
    // A refused ray reports its own start, the same position a surface gives when `from` is off
    // the mesh.
    out.position = from;
    NavSurface* s = Usable();
    if (!s || !IsUsablePoint(from) || !IsUsablePoint(to)) return false;
    return s->Raycast(from, to, out, filter);
}

bool NavMesh::FindClosestEdge(Vector3 position, NavHit& out, int areaMask) {
    return FindClosestEdge(position, out, NavQueryFilter(areaMask));
}
bool NavMesh::FindClosestEdge(Vector3 position, NavHit& out, const NavQueryFilter& filter) {
    out = {};
    NavSurface* s = Usable();
    if (!s || !IsUsablePoint(position)) return false;
    return s->FindClosestEdge(position, out, filter);
}

bool NavMesh::Bake(SceneObject& root, const NavBakeSettings& settings) {
    std::vector<Vector3> triangles;
    for (MeshFilter* filter : root.FindAllInSubtree<MeshFilter>(true)) {
        Mesh* mesh = filter->mesh();
        Transform* t = filter->transform();
        if (!mesh || !t) continue;
        const Matrix4x4 m = t->localToWorld();
        // A mirroring transform turns the winding over; turn it back so floors still face up.
        const bool mirrored = m.determinant() < 0.0f;
        const auto& positions = mesh->positions();
        const std::vector<int> indices = mesh->allTriangles();
        // With 7 indices, i takes 0 and 3, and index 6 is left over as a partial triangle.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            const int n = static_cast<int>(positions.size());
            // One bad index drops its whole triangle, so the list stays in groups of three.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            if (mirrored) std::swap(b, c);
            triangles.push_back(m.MapPoint(positions[static_cast<std::size_t>(a)]));
            triangles.push_back(m.MapPoint(positions[static_cast<std::size_t>(b)]));
            triangles.push_back(m.MapPoint(positions[static_cast<std::size_t>(c)]));
        }
    }
    return Bake(triangles, settings);
}

bool NavMesh::Bake(std::span<const Vector3> triangles, const NavBakeSettings& settings, std::span<const int> areas) {
    auto surface = DetourNavSurface::Build(triangles, settings, areas);
    if (!surface) return false;
    SetCurrent(std::move(surface));
    return true;
}

void NavMesh::Track(NavObstacle* obstacle) {
    EnsureHooks();
    auto& carves = State().carves;
    for (Carve& c : carves)
        if (c.key == obstacle && c.tracked) return;
    Carve c;
    c.key = obstacle;
    c.obstacle = Ref<NavObstacle>(obstacle);
    carves.push_back(std::move(c));
}

// An obstacle re-enabled before the next Tick gets a fresh entry from Track, while this one stays
// behind to remove the old cut.
void NavMesh::Untrack(NavObstacle* obstacle) {
    for (Carve& c : State().carves)
        if (c.key == obstacle) {
            c.tracked = false;
            c.key = nullptr;
        }
}

void NavMesh::Tick() {
    NavState& st = State();
    const std::shared_ptr<NavSurface>& surface = st.current;
    for (Carve& c : st.carves) {
        // Null once the old surface is gone; its cuts went with it, so only the id needs clearing.
        std::shared_ptr<NavSurface> owner = c.surface.lock();
        if (c.id && owner != surface) {
            // Carved into a surface that is no longer current.
            if (owner) owner->RemoveObstacle(c.id);
            c.id = 0;
        }
        NavObstacle* o = c.tracked ? c.obstacle.get() : nullptr;
        const bool wanted = surface && o && o->carving() && o->isLive();
        if (!wanted) {
            if (c.id && owner) owner->RemoveObstacle(c.id);
            c.id = 0;
            continue;
        }
        NavCarveShape shape = o->WorldShape();
        if (c.id && SameShape(shape, c.shape)) continue;
        // A changed shape is replaced by removing the old cut and adding a new one. If AddObstacle
        // returns 0, the id stays 0 and the next Tick tries again.
        if (c.id) surface->RemoveObstacle(c.id);
        c.shape = shape;
        c.id = surface->AddObstacle(shape);
        c.surface = surface;
    }
    // The loop has set the id of untracked entries to 0, so they all go here. Live obstacles that
    // are not carving stay listed, and turning carving on needs no new Track.
    std::erase_if(st.carves, [](const Carve& c) { return !c.tracked && c.id == 0; });
    // Runs last so that the removals and additions made above take effect in this same pass.
    if (surface) surface->Update();
}

}  // namespace engine::nav
