/*
 * Answers nav queries from prepared data instead of a mesh. Each query first records its
 * arguments, then takes the next queued answer, the fallback or a built-in default, in that order.
 * Moves and obstacle calls have no queue: they are recorded or counted and nothing else.
 */
#include "engine/navmesh/scripted_nav_surface.h"

namespace engine::nav {

namespace {

// A queued answer is moved out and used once; the fallback is copied, so it can serve any number
// of calls. False leaves `out` untouched and tells the caller to supply its own default.
template <class T>
bool Take(std::deque<T>& queue, const std::optional<T>& fallback, T& out) {
    if (!queue.empty()) {
        out = std::move(queue.front());
        queue.pop_front();
        return true;
    }
    if (fallback) {
        out = *fallback;
        return true;
    }
    return false;
}

}  // namespace

ScriptedNavSurface::Answer ScriptedNavSurface::SampleHit(Vector3 position, float distance, int mask) {
    Answer a;
    a.result = true;
    a.hit.position = position;
    a.hit.normal = Vector3::up();
    a.hit.distance = distance;
    a.hit.mask = mask;
    a.hit.hit = true;
    return a;
}

// The mask is fixed at 1, the bit of the walkable area; a test that needs another area has to
// change the returned answer.
ScriptedNavSurface::Answer ScriptedNavSurface::Blocked(Vector3 position, Vector3 normal, float distance) {
    Answer a;
    a.result = true;
    a.hit.position = position;
    a.hit.normal = normal;
    a.hit.distance = distance;
    a.hit.mask = 1;
    a.hit.hit = true;
    return a;
}

ScriptedNavSurface::Answer ScriptedNavSurface::Edge(Vector3 position, Vector3 normal, float distance) {
    return Blocked(position, normal, distance);
}

// The distance and filter are recorded but do not affect the answer, so a scripted hit may lie
// beyond maxDistance.
bool ScriptedNavSurface::SamplePosition(Vector3 source, NavHit& out, float maxDistance, const NavQueryFilter& filter) {
    sampleCalls.push_back({source, Vector3::zero(), maxDistance, filter.areaMask()});
    Answer a;
    if (!Take(samples, sampleFallback, a)) a = SampleHit(source);
    out = a.hit;
    return a.result;
}

bool ScriptedNavSurface::CalculatePath(Vector3 from, Vector3 to, const NavQueryFilter& filter, NavPath& out) {
    pathCalls.push_back({from, to, 0.0f, filter.areaMask()});
    PathAnswer a;
    if (!Take(paths, pathFallback, a)) a = {NavPathStatus::Complete, {from, to}};
    out.corners() = std::move(a.corners);
    out.set_status(a.status);
    // A Partial path counts as found; only Invalid gives false.
    return a.status != NavPathStatus::Invalid;
}

bool ScriptedNavSurface::Raycast(Vector3 from, Vector3 to, NavHit& out, const NavQueryFilter& filter) {
    raycastCalls.push_back({from, to, 0.0f, filter.areaMask()});
    Answer a;
    if (!Take(raycasts, raycastFallback, a)) {
        // A clear ray still reports its end point and full length, with hit.hit left false.
        a.result = false;
        a.hit.position = to;
        a.hit.distance = Vector3::Distance(from, to);
        a.hit.mask = 1;
    }
    out = a.hit;
    return a.result;
}

bool ScriptedNavSurface::FindClosestEdge(Vector3 position, NavHit& out, const NavQueryFilter& filter) {
    edgeCalls.push_back({position, Vector3::zero(), 0.0f, filter.areaMask()});
    Answer a;
    if (!Take(edges, edgeFallback, a)) a = {};
    out = a.hit;
    return a.result;
}

bool ScriptedNavSurface::MoveAlongSurface(Vector3 from, Vector3 to, const NavQueryFilter& filter, Vector3& out) {
    moveCalls.push_back({from, to, 0.0f, filter.areaMask()});
    out = to;
    return true;
}

int ScriptedNavSurface::AddObstacle(const NavCarveShape& shape) {
    ++obstaclesAdded;
    obstacles.push_back(shape);
    // The id is the new count, so the first shape gets 1 and 0 is never returned.
    return static_cast<int>(obstacles.size());
}

// Only counts the call. Keeping the shape in place means the list never shrinks and no id is
// handed out twice.
void ScriptedNavSurface::RemoveObstacle(int id) {
    (void)id;
    ++obstaclesRemoved;
}

}  // namespace engine::nav
