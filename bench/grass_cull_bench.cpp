// The grass culling and batching of 200,000 instances in 8 brushes (25,000 each over a 320 x 320
// terrain of 10-unit chunks, stock-grass batches of 1022) while the grass centre moves every
// frame, beside copying the same matrices (the instances that frame's batches hold) into
// preallocated arrays, in the same run. The goal: at most twice the copy, and no heap allocation
// per frame once the batches have grown (allocs_per_frame).
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"

#include <cmath>
#include <random>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/instanced_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "presentation/grass/grass_records.h"
#include "presentation/grass/grass_util.h"
#include "presentation/grass/terrain_mesh.h"

namespace {

using engine::Matrix4x4;
using engine::Vector3;
using vorne::GrassUtil;

constexpr int kBrushes = 8;
constexpr int kPerBrush = 25000;
constexpr int kFrames = 32;

struct Field {
    engine::Camera* camera = nullptr;
    std::vector<Vector3> centres;
    // Per frame, the instances its batches hold, one after another.
    std::vector<std::vector<Matrix4x4>> drawn;

    Field() {
        engine::SceneObject* go = engine::SceneObject::Create("Grass");
        go->SetActive(false);
        auto* tm = go->AddComponent<vorne::TerrainMesh>();
        go->set_tag(std::string(vorne::TerrainMesh::kTag));
        std::mt19937 rng(8);
        std::uniform_real_distribution<float> at(0.0f, 320.0f), turn(-1.0f, 1.0f);
        engine::Material* material = engine::Material::Create(engine::StockGrassShader());
        engine::Mesh* blade = engine::Mesh::CreateQuad(0.3f, 0.6f);
        for (int b = 0; b < kBrushes; ++b) {
            std::vector<std::int16_t> records;
            for (int i = 0; i < kPerBrush; ++i)
                vorne::AppendGrassRecord(records, Vector3(at(rng), 0, at(rng)),
                                         engine::Quaternion(turn(rng) * 0.5f, turn(rng) * 0.5f, 0, 1), Vector3(1, 1, 1));
            *tm->GetMatrixFloatByIdxPercent(b, 0) = std::move(records);
            tm->meshes.emplace_back(blade);
            tm->materials.emplace_back(material);
        }
        tm->chunkSize = 10;
        tm->chunkXCount = tm->chunkZCount = 32;
        tm->chunkCount = 32 * 32;
        for (int k = 0; k < tm->chunkCount; ++k) {
            const vorne::TerrainBounds r = tm->grid().Chunk(k);
            engine::Bounds box;
            box.center = Vector3((r.MinXZ.x + r.MaxXZ.x) / 2, 0, (r.MinXZ.y + r.MaxXZ.y) / 2);
            box.halfSize = Vector3(5, 0.5f, 5);
            tm->bounds.push_back(box);
        }
        go->SetActive(true);  // expands the records

        engine::SceneObject* cam = engine::SceneObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        for (int f = 0; f < kFrames; ++f) {
            const float a = 6.2831853f * static_cast<float>(f) / kFrames;
            centres.emplace_back(160 + 90 * std::cos(a), 0, 160 + 90 * std::sin(a));
        }
        // Each frame's batches, recorded once, for the copy baseline.
        for (int f = 0; f < kFrames; ++f) {
            Place(f);
            GrassUtil::GetCameraAABBChunkMatrix();
            std::vector<Matrix4x4> all;
            for (int b = 0; b < kBrushes; ++b)
                for (int n = 0; n < GrassUtil::grassShader1023Cnt[static_cast<std::size_t>(b)]; ++n) {
                    const auto& batch = GrassUtil::cacheGrassMatrix[static_cast<std::size_t>(b)][static_cast<std::size_t>(n)];
                    for (const Matrix4x4& m : batch)
                        if (!(m == Matrix4x4())) all.push_back(m);
                }
            drawn.push_back(std::move(all));
        }
    }

    // The centre on its circle and the camera on it, looking along the way.
    void Place(int f) {
        const Vector3 c = centres[static_cast<std::size_t>(f % kFrames)];
        const Vector3 next = centres[static_cast<std::size_t>((f + 1) % kFrames)];
        camera->transform()->set_position(c + Vector3(0, 1.6f, 0));
        camera->transform()->set_forward(next - c);
        GrassUtil::SetCalCenterPos(c.x, c.y, c.z, false);
    }
};

Field& Scene() {
    static Field f;
    return f;
}

void BM_GrassCullAndBatch(benchmark::State& state) {
    Field& f = Scene();
    for (int i = 0; i < kFrames; ++i) {  // warm: every batch list at its largest
        f.Place(i);
        GrassUtil::GetCameraAABBChunkMatrix();
    }
    long long allocations = 0, frames = 0, instances = 0;
    int i = 0;
    for (auto _ : state) {
        f.Place(i);
        const long long before = vorne_bench::Allocations();
        benchmark::DoNotOptimize(GrassUtil::GetCameraAABBChunkMatrix());
        allocations += vorne_bench::Allocations() - before;
        instances += static_cast<long long>(f.drawn[static_cast<std::size_t>(i % kFrames)].size());
        ++frames;
        ++i;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["instances_per_frame"] = static_cast<double>(instances) / static_cast<double>(frames);
}
BENCHMARK(BM_GrassCullAndBatch);

// The baseline: the same frames' instances copied into arrays kept between frames.
void BM_CopyGrassMatrices(benchmark::State& state) {
    Field& f = Scene();
    std::size_t most = 0;
    for (const auto& d : f.drawn) most = std::max(most, d.size());
    std::vector<Matrix4x4> into(most);
    int i = 0;
    for (auto _ : state) {
        f.Place(i);  // the same placement work as the cull's frames
        const auto& from = f.drawn[static_cast<std::size_t>(i % kFrames)];
        std::copy(from.begin(), from.end(), into.begin());
        benchmark::DoNotOptimize(into.data());
        ++i;
    }
}
BENCHMARK(BM_CopyGrassMatrices);

}  // namespace
