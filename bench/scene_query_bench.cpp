// Ground height for scripts: VorneFuncHelper.GetHitY on a 100,000-triangle terrain collider,
// beside the plain physics ray cast with the same arguments (from 1000 above the point, straight
// down, 10000 long, the terrain mask) over the same points in the same run. The difference is
// what the helper adds around the cast. One point in eight lies beside the terrain and misses.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/terrain_mesh.h"

#include "engine/math/ray.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_mesh.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "navigation/queries/vorne_func_helper.h"

namespace {

using engine::Vector3;

constexpr int kCellsX = 250, kCellsZ = 200;  // 2 x 250 x 200 = 100,000 triangles
constexpr int kTerrainLayer = 8;
constexpr int kPoints = 4096;

struct Scene {
    std::vector<Vector3> points;
    double hitRate = 0;

    Scene() {
        engine::LayerNames::Set(kTerrainLayer, "Terrain");
        engine::SceneObject* go = engine::SceneObject::Create("terrain");
        go->set_layer(kTerrainLayer);
        go->AddComponent<engine::MeshCollider>()->set_mesh(vorne_bench::TerrainMesh(kCellsX, kCellsZ));

        std::mt19937 gen(2024);
        auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * float(gen() >> 8) / 16777216.0f; };
        std::size_t hits = 0;
        for (int i = 0; i < kPoints; ++i) {
            const bool beside = i % 8 == 7;
            points.push_back({beside ? uniform(-80, -10) : uniform(0, kCellsX), uniform(-5, 20), uniform(0, kCellsZ)});
            float y = 0;
            const bool helper = vorne::VorneFuncHelper::GetHitY(points.back().x, points.back().y, points.back().z, y);
            const auto plain = engine::physics::CastRay(Ray(points.back()), 10000.0f, 1 << kTerrainLayer);
            // Both ways must give the same answer before either is timed.
            if (helper != plain.has_value() || (plain && plain->point.y != y)) {
                std::fprintf(stderr, "helper and plain cast differ\n");
                std::abort();
            }
            hits += helper;
        }
        hitRate = double(hits) / double(points.size());
    }

    static engine::Ray Ray(Vector3 p) { return engine::Ray({p.x, p.y + 1000.0f, p.z}, {0, -1, 0}); }
};

const Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_GetHitY_Helper(benchmark::State& state) {
    const Scene& s = TheScene();
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector3& p = s.points[i++ & (kPoints - 1)];
        float y = 0;
        bool hit = vorne::VorneFuncHelper::GetHitY(p.x, p.y, p.z, y);
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(y);
    }
    state.counters["hit_rate"] = s.hitRate;
}
BENCHMARK(BM_GetHitY_Helper);

// Baseline: the engine's cast with the same ray, length and mask.
void BM_GetHitY_PlainCast(benchmark::State& state) {
    const Scene& s = TheScene();
    const int mask = 1 << kTerrainLayer;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector3& p = s.points[i++ & (kPoints - 1)];
        auto hit = engine::physics::CastRay(Scene::Ray(p), 10000.0f, mask);
        float y = hit ? hit->point.y : p.y;
        benchmark::DoNotOptimize(y);
    }
    state.counters["hit_rate"] = s.hitRate;
}
BENCHMARK(BM_GetHitY_PlainCast);

}  // namespace
