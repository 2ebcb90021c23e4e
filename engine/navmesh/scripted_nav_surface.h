#pragma once
// A nav surface whose answers a test scripts: each query kind answers from its own queue of
// scripted results (in order), then from its fallback once the queue is empty. Every call is
// counted and its arguments recorded.
//
//   auto fake = std::make_shared<ScriptedNavSurface>();
//   fake->sampleFallback = ScriptedNavSurface::SampleMiss();
//   fake->paths.push_back({NavPathStatus::Complete, {a, b, c}});
//   NavMesh::SetCurrent(fake);
//
// Fallbacks when nothing is scripted: sampling answers the source itself at distance 0 (a
// flat world everywhere walkable), paths are the straight line from -> to (Complete), ray casts
// are clear, closest edges are missing, moves reach their target.
#include <deque>
#include <optional>
#include <vector>

#include "engine/navmesh/nav_surface.h"

namespace engine::nav {

class ScriptedNavSurface final : public NavSurface {
public:
    struct Answer {  // a sample, ray cast or closest-edge answer: the result and the hit
        bool result = false;
        NavHit hit;
    };
    struct PathAnswer {
        NavPathStatus status = NavPathStatus::Complete;
        std::vector<Vector3> corners;
    };
    struct Call {
        Vector3 a;              // source / from / position
        Vector3 b;              // to (paths, ray casts, moves); zero otherwise
        float maxDistance = 0;  // samples only
        int areaMask = 0;
    };

    static Answer SampleHit(Vector3 position, float distance = 0.0f, int mask = 1);
    static Answer SampleMiss() { return {}; }
    static Answer Blocked(Vector3 position, Vector3 normal, float distance);
    static Answer Edge(Vector3 position, Vector3 normal, float distance);

    // Scripted answers, consumed front first.
    std::deque<Answer> samples;
    std::deque<PathAnswer> paths;
    std::deque<Answer> raycasts;
    std::deque<Answer> edges;
    // Used once a queue is empty; unset means the built-in fallback described above.
    std::optional<Answer> sampleFallback;
    std::optional<PathAnswer> pathFallback;
    std::optional<Answer> raycastFallback;
    std::optional<Answer> edgeFallback;

    // Recorded calls, in order.
    std::vector<Call> sampleCalls, pathCalls, raycastCalls, edgeCalls, moveCalls;
    int obstaclesAdded = 0;
    int obstaclesRemoved = 0;
    int updates = 0;
    std::vector<NavCarveShape> obstacles;  // live shapes, by id - 1 (removed ones left in place)

    bool SamplePosition(Vector3 source, NavHit& out, float maxDistance, const NavQueryFilter& filter) override;
    bool CalculatePath(Vector3 from, Vector3 to, const NavQueryFilter& filter, NavPath& out) override;
    bool Raycast(Vector3 from, Vector3 to, NavHit& out, const NavQueryFilter& filter) override;
    bool FindClosestEdge(Vector3 position, NavHit& out, const NavQueryFilter& filter) override;
    bool MoveAlongSurface(Vector3 from, Vector3 to, const NavQueryFilter& filter, Vector3& out) override;
    int AddObstacle(const NavCarveShape& shape) override;
    void RemoveObstacle(int id) override;
    void Update() override { ++updates; }
};

}  // namespace engine::nav
