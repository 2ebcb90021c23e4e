// The outline-and-shadow effect on the mesh of a 2,000-character text beside copying that mesh's
// vertices, in the same run; the effect's heap allocations per rebuild are counted once warm
// (the goal is none after the first rebuild).
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"

#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_component.h"
#include "ui/text/text_mesh_effects.h"

namespace {

struct Page {
    engine::ui::MeshBuilder source;
    engine::ui::MeshBuilder work;
    vorne::OutlineShadow* effect = nullptr;
    Page() {
        engine::SceneObject* go = engine::ui::CreateElement("page");
        static_cast<engine::RectTransform*>(go->transform())->set_sizeDelta({1200, 2000});
        auto* text = go->AddComponent<engine::ui::Text>();
        std::string s;
        while (s.size() < 2000) s += "The quick brown fox jumps over the lazy dog. ";
        s.resize(2000);
        text->set_text(s);
        text->Rebuild();
        for (const auto& v : text->mesh().vertices) source.AddVertex(v);
        source.indices() = text->mesh().indices;
        effect = go->AddComponent<vorne::OutlineShadow>();
    }
    void Reset() {
        work.vertices().assign(source.mesh().vertices.begin(), source.mesh().vertices.end());
        work.indices().assign(source.mesh().indices.begin(), source.mesh().indices.end());
    }
};

Page& Text() {
    static Page p;
    return p;
}

void BM_OutlineShadowRebuild(benchmark::State& state) {
    Page& p = Text();
    p.Reset();
    p.effect->ModifyMesh(p.work);  // the first rebuild sizes the lists
    long long allocations = 0;
    long long runs = 0;
    for (auto _ : state) {
        p.Reset();
        const long long before = vorne_bench::Allocations();
        p.effect->ModifyMesh(p.work);
        allocations += vorne_bench::Allocations() - before;
        ++runs;
        benchmark::DoNotOptimize(p.work.mesh().vertices.data());
    }
    state.counters["allocs_per_rebuild"] = static_cast<double>(allocations) / static_cast<double>(runs);
    state.counters["vertices_out"] = static_cast<double>(p.work.vertexCount());
}
BENCHMARK(BM_OutlineShadowRebuild);

// The baseline: the same reset, then copying the text's vertices once.
void BM_CopyTextVertices(benchmark::State& state) {
    Page& p = Text();
    std::vector<engine::ui::Vertex> copy;
    copy.reserve(p.source.mesh().vertices.size());
    for (auto _ : state) {
        p.Reset();
        copy.assign(p.work.mesh().vertices.begin(), p.work.mesh().vertices.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyTextVertices);

}  // namespace
