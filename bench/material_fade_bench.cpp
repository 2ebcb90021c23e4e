// TransparentManager::Update over 200 running fades of three materials each, beside a plain loop
// that writes the same tag and cut-off to the same materials; allocations per step are reported
// (a step without finished fades must allocate nothing). And a main camera's render with a planar
// mirror (256 x 256 reflection) beside the same render without the mirror.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/allocation_count.h"
#include "engine/assets/asset_store.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/pipeline.h"
#include "engine/runtime/player.h"
#include "presentation/materials/transparent_manager.h"
#include "presentation/mirror/mirror_reflection.h"

namespace {

// Measures two per-frame costs, each as a pair of benchmarks over the same objects. The fade pair
// runs on the trees from FadedObjects, 200 parents with three rendered children each, so one step
// concerns 600 materials. The mirror pair renders a MirrorScene, whose constructor flag is the
// only difference between the two. Each benchmark makes its own Player before any object, sets up
// outside the timed loop, and clears the asset store while that Player still exists.
constexpr int kObjects = 200;

// All parts share one cube mesh, but each gets a material of its own. The result lists only the
// parents; the parts are reached through their transforms.
std::vector<engine::SceneObject*> FadedObjects() {
    std::vector<engine::SceneObject*> out;
    engine::Mesh* cube = engine::Mesh::CreateCube();
    for (int i = 0; i < kObjects; ++i) {
        engine::SceneObject* go = engine::SceneObject::Create("Faded");
        for (int k = 0; k < 3; ++k) {
            engine::SceneObject* part = engine::SceneObject::Create("Part");
            part->transform()->SetParent(go->transform());
            part->AddComponent<engine::MeshFilter>()->set_mesh(cube);
            part->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(engine::Material::Create());
        }
        out.push_back(go);
    }
    return out;
}

void BM_TransparentManagerUpdate(benchmark::State& state) {
    engine::Player player;
    // The manager is used through static calls, so its state outlives this function and its
    // player. It is reset here and again at the end, because the library may run the function
    // several times while it looks for an iteration count.
    vorne::TransparentManager::Reset();
    for (engine::SceneObject* go : FadedObjects()) vorne::TransparentManager::AddTransparent(go, 0, 0, 0.0f);
    // One step is taken before the counter is read, so allocations made by the first update are
    // not charged to the measured steps.
    vorne::TransparentManager::Update(0.016f);
    long long before = vorne_bench::Allocations();
    for (auto _ : state) {
        vorne::TransparentManager::Update(0.016f);
        benchmark::ClobberMemory();
    }
    // An average over the loop: a single allocation in 1000 steps shows as 0.001, not as zero.
    state.counters["allocs/step"] =
        static_cast<double>(vorne_bench::Allocations() - before) / static_cast<double>(state.iterations());
    vorne::TransparentManager::Reset();
    engine::AssetStore::Clear();
}
BENCHMARK(BM_TransparentManagerUpdate);

// Baseline: the same writes to the same material instances from a plain list.
void BM_Baseline_PlainMaterialWrites(benchmark::State& state) {
    engine::Player player;
    std::vector<engine::Material*> mats;
    for (engine::SceneObject* go : FadedObjects())
        for (auto* r : go->FindAllInSubtree<engine::Renderer>(true)) r->AppendOwnMaterials(mats);
    float a = 1.0f;
    for (auto _ : state) {
        // Falls by about a millionth per step and returns to 1 after reaching 0.5, roughly half a
        // million steps later. No step writes the value of the step before.
        a = a > 0.5f ? a - 1e-6f : 1.0f;
        for (engine::Material* m : mats) {
            m->SetTag("RenderType", "Transparent");
            m->SetFloat("_Cutoff", a);
        }
        benchmark::ClobberMemory();
    }
    engine::AssetStore::Clear();
}
BENCHMARK(BM_Baseline_PlainMaterialWrites);

struct MirrorScene {
    // As a member it is built before the constructor body creates objects and destroyed after the
    // destructor body has run its resets.
    engine::Player player;
    engine::Camera* main = nullptr;
    explicit MirrorScene(bool mirror) {
        engine::Screen::SetSize(320, 180);
        engine::SceneObject* eye = engine::SceneObject::Create("Eye");
        eye->set_tag(std::string(engine::Camera::kMainTag));
        eye->transform()->set_position({0, 3, -8});
        eye->transform()->set_euler({16, 0, 0});
        main = eye->AddComponent<engine::Camera>();
        engine::SceneObject* cube = engine::SceneObject::Create("Cube");
        cube->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::CreateCube());
        cube->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(engine::Material::Create());
        cube->transform()->set_position({0, 1, 0});
        engine::SceneObject* floor = engine::SceneObject::Create("Floor");
        engine::Mesh* m = engine::Mesh::Create("Floor");
        m->set_positions({{-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}});
        // Two triangles cover the 8 x 8 square and wind the same way. For the first, the edges (0,
        // 0, 8) and (8, 0, 8) have the cross product (0, 64, 0), which points up.
        m->SetTriangles({0, 1, 2, 0, 2, 3});
        floor->AddComponent<engine::MeshFilter>()->set_mesh(m);
        floor->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(engine::Material::Create());
        // The floor is drawn in both cases, so the pair differs by the mirror's work and not by
        // the floor's own pixels.
        if (mirror) floor->AddComponent<vorne::MirrorReflection>()->m_TextureSize = 256;
    }
    ~MirrorScene() {
        // Pipeline and screen are set through static calls, so the 320 x 180 size would otherwise
        // carry over into the next benchmark.
        engine::RenderPipeline::Reset();
        engine::Screen::Reset();
        engine::AssetStore::Clear();
    }
};

void BM_RenderWithMirror(benchmark::State& state) {
    MirrorScene scene(true);
    for (auto _ : state) engine::RenderPipeline::RenderCamera(*scene.main);
}
BENCHMARK(BM_RenderWithMirror);

// Baseline: the same scene and camera without the mirror.
void BM_Baseline_RenderWithoutMirror(benchmark::State& state) {
    // Subtracting this time from the one with the mirror gives the cost of the reflection.
    MirrorScene scene(false);
    for (auto _ : state) engine::RenderPipeline::RenderCamera(*scene.main);
}
BENCHMARK(BM_Baseline_RenderWithoutMirror);

}  // namespace
