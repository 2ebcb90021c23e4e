// Nav-mesh queries on a mesh baked from a 100 x 100 unit scene with 60 pillars and 8 walls,
// with 12 carving obstacles on top: a path between two random points, a sample near a random
// point, and a nav-mesh ray cast, beside two baselines over the same point pairs in the same
// run: the straight-line distance (what a query costs above plain arithmetic) and a path whose
// two ends lie on one polygon (the fixed cost of a path query: snapping both ends).
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/navmesh/nav_mesh.h"
#include "engine/navmesh/nav_obstacle.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace {

using engine::Vector3;
using engine::nav::NavHit;
using engine::nav::NavMesh;
using engine::nav::NavPath;

// The timed loops wrap round the pairs with a modulo, so iteration 1024 takes pair 0 again. The
// constructor fills exactly this many, which lets the "complete%" counter divide by it.
constexpr int kPairs = 1024;

// Appends 12 triangles (36 vertices). Corners 0 to 3 are the bottom ring and 4 to 7 sit above
// them. The faces are wound so that (b - a) x (c - a) points out of the box; the top therefore has
// the same upward winding as the ground quad.
void AddBox(std::vector<Vector3>& t, Vector3 lo, Vector3 hi) {
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) { t.insert(t.end(), {a, b, c, a, c, d}); };
    Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                    {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    quad(p[4], p[7], p[6], p[5]);
    quad(p[0], p[1], p[2], p[3]);
    quad(p[0], p[4], p[5], p[1]);
    quad(p[2], p[6], p[7], p[3]);
    quad(p[1], p[5], p[6], p[2]);
    quad(p[3], p[7], p[4], p[0]);
}

// Built in a fixed order: bake, place obstacles, tick, pick pairs, count complete paths. The mesh
// is reached through static NavMesh calls, so only the pairs and the count are kept here.
struct Scene {
    std::vector<std::pair<Vector3, Vector3>> pairs;
    int complete = 0;

    Scene() {
        // The fixed seed repeats the same layout every run. Pillars, obstacles and pairs draw from
        // this one sequence, so an extra draw shifts everything after it.
        std::mt19937 rng(7);
        // Dropping 8 bits leaves 24, which a float holds exactly. A raw value of 2^23 in
        // uniform(5, 95) gives 5 + 90 / 2 = 50.
        auto uniform = [&](float lo, float hi) {
            return lo + (hi - lo) * static_cast<float>(rng() >> 8) / static_cast<float>(1u << 24);
        };
        std::vector<Vector3> t;
        Vector3 a{0, 0, 0}, b{0, 0, 100}, c{100, 0, 100}, d{100, 0, 0};
        t.insert(t.end(), {a, b, c, a, c, d});
        for (int i = 0; i < 60; ++i) {
            float x = uniform(5, 95), z = uniform(5, 95);
            AddBox(t, {x - 1, 0, z - 1}, {x + 1, 3, z + 1});
        }
        // Walls stand at x = 10, 21, up to 87. Even ones leave z 80 to 100 open and odd ones z 0
        // to 20, so a path across several walls has to zigzag.
        for (int i = 0; i < 8; ++i) {
            float x = 10.0f + 11.0f * static_cast<float>(i);
            AddBox(t, {x, 0, i % 2 ? 20.0f : 0.0f}, {x + 0.5f, 3, i % 2 ? 100.0f : 80.0f});
        }
        if (!NavMesh::Bake(t)) std::abort();
        for (int i = 0; i < 12; ++i) {
            engine::SceneObject* go = engine::SceneObject::Create("Block");
            go->transform()->set_position({uniform(5, 95), 0, uniform(5, 95)});
            go->transform()->set_euler({0, uniform(0, 360), 0});
            auto* o = go->AddComponent<engine::nav::NavObstacle>();
            o->set_size({4, 2, 1});
            o->set_carving(true);
        }
        // Must come after the obstacles are placed and before the first sample, so that the pairs
        // are picked on the updated mesh.
        NavMesh::Tick();
        // If either end finds no mesh within 2 units, the whole pair is drawn again. The snapped
        // positions are stored, not the random ones.
        while (static_cast<int>(pairs.size()) < kPairs) {
            NavHit from, to;
            if (!NavMesh::SamplePosition({uniform(1, 99), 0, uniform(1, 99)}, from, 2, NavMesh::AllAreas)) continue;
            if (!NavMesh::SamplePosition({uniform(1, 99), 0, uniform(1, 99)}, to, 2, NavMesh::AllAreas)) continue;
            pairs.emplace_back(from.position, to.position);
        }
        NavPath p;
        // Pairs without a complete path stay in the set and are timed too; this only counts the
        // others.
        for (auto& [f, e] : pairs)
            if (NavMesh::CalculatePath(f, e, NavMesh::AllAreas, p) && p.status() == engine::nav::NavPathStatus::Complete)
                ++complete;
    }
};

// Built on first use, before the caller's timed loop starts, then shared by all the benchmarks
// here.
const Scene& TheScene() {
    static const Scene s;
    return s;
}

void BM_NavPathQuery(benchmark::State& state) {
    const Scene& s = TheScene();
    NavPath path;
    std::size_t i = 0, corners = 0;
    for (auto _ : state) {
        const auto& [f, e] = s.pairs[i++ % s.pairs.size()];
        benchmark::DoNotOptimize(NavMesh::CalculatePath(f, e, NavMesh::AllAreas, path));
        corners += path.corners().size();
    }
    state.counters["corners/path"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
    // Multiplying by 100.0 first keeps the division in floating point: 768 complete pairs give 75.
    state.counters["complete%"] = 100.0 * s.complete / kPairs;
}

void BM_NavPathSamePolygonBaseline(benchmark::State& state) {
    const Scene& s = TheScene();
    NavPath path;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector3 f = s.pairs[i++ % s.pairs.size()].first;
        benchmark::DoNotOptimize(NavMesh::CalculatePath(f, f, NavMesh::AllAreas, path));
    }
}

void BM_NavSample(benchmark::State& state) {
    const Scene& s = TheScene();
    NavHit hit;
    std::size_t i = 0;
    for (auto _ : state) {
        Vector3 p = s.pairs[i++ % s.pairs.size()].second;
        // Lifts the point off the mesh so the query has to find its way back, well within the
        // search distance of 10.
        p.y += 1.5f;
        benchmark::DoNotOptimize(NavMesh::SamplePosition(p, hit, 10, NavMesh::AllAreas));
    }
}

void BM_NavRaycast(benchmark::State& state) {
    const Scene& s = TheScene();
    NavHit hit;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [f, e] = s.pairs[i++ % s.pairs.size()];
        benchmark::DoNotOptimize(NavMesh::Raycast(f, e, hit, NavMesh::AllAreas));
    }
}

void BM_StraightLineBaseline(benchmark::State& state) {
    const Scene& s = TheScene();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [f, e] = s.pairs[i++ % s.pairs.size()];
        benchmark::DoNotOptimize(Vector3::Distance(f, e));
    }
}

BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavPathSamePolygonBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavRaycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StraightLineBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
