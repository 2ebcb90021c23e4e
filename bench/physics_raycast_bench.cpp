// A ray against a 100,000-triangle terrain collider: the tree walk beside testing every
// triangle, over the same rays in the same run (the ratio is what the tree buys). The rays
// fall onto the terrain at a slant from above, as ground-height queries do; one in eight
// starts beside the terrain and misses it.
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
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_mesh.h"
#include "engine/physics/physics.h"

namespace {

using engine::CollisionMesh;
using engine::Vector3;

constexpr int kCellsX = 250, kCellsZ = 200;  // 2 x 250 x 200 = 100,000 triangles

struct Scene {
    std::shared_ptr<const CollisionMesh> mesh;
    std::vector<engine::Ray> rays;
    double hitRate = 0;  // of the whole ray set

    Scene() {
        mesh = vorne_bench::TerrainMesh(kCellsX, kCellsZ);
        std::mt19937 gen(2024);
        auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * float(gen() >> 8) / 16777216.0f; };
        for (int i = 0; i < 4096; ++i) {
            bool beside = i % 8 == 7;
            Vector3 o{beside ? uniform(-80, -10) : uniform(0, kCellsX), uniform(10, 40), uniform(0, kCellsZ)};
            Vector3 d{uniform(-0.6f, 0.6f), -1, uniform(-0.6f, 0.6f)};
            rays.emplace_back(o, d);
        }
        // The two ways must agree before either is timed.
        std::size_t hits = 0;
        for (const auto& r : rays) {
            auto a = mesh->CastRay(r.origin, r.direction, 1000, false);
            hits += a.has_value();
            auto b = mesh->CastRayEveryTriangle(r.origin, r.direction, 1000, false);
            if (a.has_value() != b.has_value() || (a && (a->distance != b->distance || a->triangle != b->triangle))) {
                std::fprintf(stderr, "tree and every-triangle answers differ\n");
                std::abort();
            }
        }
        hitRate = double(hits) / double(rays.size());
    }
};

const Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_TerrainRay_Tree(benchmark::State& state) {
    const Scene& s = TheScene();
    std::size_t i = 0;
    for (auto _ : state) {
        const engine::Ray& r = s.rays[i++ & 4095];
        auto hit = s.mesh->CastRay(r.origin, r.direction, 1000, false);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["triangles"] = double(s.mesh->triangleCount());
    state.counters["hit_rate"] = s.hitRate;
}
BENCHMARK(BM_TerrainRay_Tree);

void BM_TerrainRay_EveryTriangle(benchmark::State& state) {
    const Scene& s = TheScene();
    std::size_t i = 0;
    for (auto _ : state) {
        const engine::Ray& r = s.rays[i++ & 4095];
        auto hit = s.mesh->CastRayEveryTriangle(r.origin, r.direction, 1000, false);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["triangles"] = double(s.mesh->triangleCount());
    state.counters["hit_rate"] = s.hitRate;
}
BENCHMARK(BM_TerrainRay_EveryTriangle);

// The whole query as game code makes it: a collider on a placed, scaled object, the layer mask
// and the ray taken into the mesh's space.
void BM_TerrainRay_PhysicsQuery(benchmark::State& state) {
    const Scene& s = TheScene();
    engine::SceneObject* go = engine::SceneObject::Create("terrain");
    go->transform()->set_position({0, 0, 0});
    go->transform()->set_localScale({1, 1, 1});
    go->AddComponent<engine::MeshCollider>()->set_mesh(s.mesh);
    std::size_t i = 0;
    for (auto _ : state) {
        const engine::Ray& r = s.rays[i++ & 4095];
        auto hit = engine::physics::CastRay(r, 1000);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = s.hitRate;
    engine::Object::DestroyNow(go);
}
BENCHMARK(BM_TerrainRay_PhysicsQuery);

void BM_TerrainTreeBuild(benchmark::State& state) {
    const Scene& s = TheScene();
    for (auto _ : state) {
        auto mesh = CollisionMesh::Create(s.mesh->vertices(), s.mesh->indices());
        benchmark::DoNotOptimize(mesh);
    }
    state.SetLabel("100,000 triangles");
}
BENCHMARK(BM_TerrainTreeBuild)->Unit(benchmark::kMillisecond);

}  // namespace
