// UI layout rebuilds: a full pass over a 1,000-element nested layout (a column of 20 rows of 49
// sized pictures) against the baseline of merely walking those elements once, and a frame in
// which nothing changed against an empty call.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/object/subtree.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rebuild.h"

namespace {

using namespace engine;
using namespace engine::ui;

struct Tree {
    SceneObject* root = nullptr;
    ColumnLayout* column = nullptr;
    int elements = 0;
};

Tree& TheTree() {
    static Tree t = [] {
        Tree tree;
        tree.root = CreateElement("root");
        static_cast<RectTransform*>(tree.root->transform())->set_sizeDelta({1280, 720});
        tree.column = tree.root->AddComponent<ColumnLayout>();
        tree.elements = 1;
        for (int r = 0; r < 20; ++r) {
            SceneObject* row = CreateElement("row" + std::to_string(r), tree.root->transform());
            row->AddComponent<RowLayout>()->set_spacing(2);
            ++tree.elements;
            for (int c = 0; c < 49; ++c) {
                SceneObject* cell = CreateElement("cell", row->transform());
                auto* le = cell->AddComponent<LayoutElement>();
                le->set_preferredWidth(10 + c % 7);
                le->set_preferredHeight(20);
                cell->AddComponent<ColorRect>();
                ++tree.elements;
            }
        }
        Rebuilds::Run();
        return tree;
    }();
    return t;
}

void BM_LayoutRebuild1000(benchmark::State& state) {
    Tree& t = TheTree();
    int flip = 0;
    for (auto _ : state) {
        // A padding change re-lays every row and resizes every cell.
        t.column->set_padding({0, 0, (flip ^= 1), 0});
        Rebuilds::Run();
    }
    state.counters["elements"] = t.elements;
}
BENCHMARK(BM_LayoutRebuild1000);

void BM_Baseline_WalkTree1000(benchmark::State& state) {
    Tree& t = TheTree();
    for (auto _ : state) {
        std::size_t n = 0;
        ForEachComponentInSubtree(t.root, false, [&](Component*) {
            ++n;
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Baseline_WalkTree1000);

void BM_UnchangedFrame1000(benchmark::State& state) {
    TheTree();
    for (auto _ : state) {
        UpdateRootCanvases();
        Rebuilds::Run();
    }
}
BENCHMARK(BM_UnchangedFrame1000);

void BM_Baseline_EmptyCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Rebuilds::layoutPending());
}
BENCHMARK(BM_Baseline_EmptyCall);

}  // namespace
