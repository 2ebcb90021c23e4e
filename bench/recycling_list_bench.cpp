// A 10,000-cell recycling list scrolled by a recorded drag through the event system, one Player
// frame per iteration at 60 frames per second (60 frames dragging up, 60 dragging down, so the
// cells keep recycling), beside its baseline in the same run: laying out the visible cells once
// (a refill from a start cell). Heap allocations per frame are counted once the pool is full;
// the goal is none: a fling without pointer input shows the list's own count (cell recycling,
// re-marking, mesh rebuilds), the drag adds the event system's raycasts and dispatch.
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/player.h"
#include "engine/scroll/recycling_scroll_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"


namespace {

using namespace engine;
using namespace engine::ui;

constexpr int kCells = 10000;
constexpr int kDragFrames = 60;
constexpr float kFrame = 1.0f / 60.0f;

RectTransform* Rt(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }

struct Pool : scroll::CellProvider, scroll::CellDataSource {
    std::vector<SceneObject*> free;
    SceneObject* parking = CreateElement("parking");
    long filled = 0;
    SceneObject* GetObject(int) override {
        if (!free.empty()) {
            SceneObject* go = free.back();
            free.pop_back();
            go->SetActive(true);
            return go;
        }
        SceneObject* go = CreateElement("cell");
        go->AddComponent<ColorRect>();
        Rt(go)->set_sizeDelta({400, 60});
        return go;
    }
    void ReturnObject(Transform& t) override {
        t.sceneObject()->SetActive(false);
        t.SetParent(parking->transform(), false);
        free.push_back(t.sceneObject());
    }
    void ProvideData(Transform&, int) override { ++filled; }
};

PointerSample Finger(float y, bool pressed = false, bool released = false) {
    PointerSample s;
    s.id = 0;
    s.position = {300, y};
    s.finger = true;
    s.pressed = pressed;
    s.released = released;
    return s;
}

// One press, a steady pull, one release, in each direction.
std::vector<std::vector<PointerSample>> Recording() {
    std::vector<std::vector<PointerSample>> frames;
    for (int dir : {1, -1}) {
        float y = dir > 0 ? 110.0f : 690.0f;
        frames.push_back({Finger(y, true)});
        for (int i = 1; i < kDragFrames - 1; ++i) frames.push_back({Finger(y + dir * 10.0f * static_cast<float>(i))});
        frames.push_back({Finger(y + dir * 10.0f * (kDragFrames - 2), false, true)});
    }
    return frames;
}

struct Scene {
    Player player;
    Pool pool;
    scroll::RecyclingScrollView* list = nullptr;
    std::vector<std::vector<PointerSample>> recording = Recording();
    std::size_t next = 0;
    bool input = true;

    Scene() {
        Screen::SetSize(1280, 720);
        SceneObject* es = SceneObject::Create("events");
        es->AddComponent<EventSystem>();
        es->AddComponent<PointerInput>()->set_feed([this](std::vector<PointerSample>& out) {
            if (!input) return;
            out = recording[next];  // copies into the input's reused list
            next = (next + 1) % recording.size();
        });
        SceneObject* canvas = CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasRaycaster>();
        SceneObject* view = CreateElement("view", canvas->transform());
        RectTransform* v = Rt(view);
        v->set_anchorMin({0, 0});
        v->set_anchorMax({0, 0});
        v->set_pivot({0, 0});
        v->set_sizeDelta({400, 600});
        v->set_anchoredPosition({100, 60});
        view->AddComponent<ColorRect>();
        RectTransform* content = Rt(CreateElement("content", view->transform()));
        content->set_anchorMin({0, 1});
        content->set_anchorMax({1, 1});
        content->set_pivot({0.5f, 1});
        content->set_sizeDelta({0, 0});
        list = view->AddComponent<scroll::RecyclingScrollView>();
        list->set_content(content);
        list->set_cellProvider(&pool);
        list->set_dataSource(&pool);
        list->set_spacing(4);
        list->set_totalCount(kCells);
        list->RefillCells(kCells / 2);
        // Two full recordings fill the pool and every reused list.
        for (std::size_t i = 0; i < 2 * recording.size(); ++i) player.Step(kFrame);
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

void BM_RecyclingListDragFrame(benchmark::State& state) {
    Scene& s = TheScene();
    long filled = s.pool.filled;
    long before = vorne_bench::Allocations();
    for (auto _ : state) s.player.Step(kFrame);
    long allocations = vorne_bench::Allocations() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["cells_filled_per_frame"] =
        static_cast<double>(s.pool.filled - filled) / static_cast<double>(state.iterations());
    state.counters["cells_shown"] = s.list->cellCount();
}
BENCHMARK(BM_RecyclingListDragFrame);

// The list alone, without pointer input: a fling kept going by resetting its velocity, so the
// count shows the list's own allocations (the event system's raycasts allocate in the drag).
void BM_RecyclingListFlingFrame(benchmark::State& state) {
    Scene& s = TheScene();
    s.input = false;
    float speed = 3000;
    for (int i = 0; i < 60; ++i) s.player.Step(kFrame);
    long before = vorne_bench::Allocations();
    long filled = s.pool.filled;
    for (auto _ : state) {
        float off = 0;
        int first = s.list->GetFirstItem(off);
        if (first > kCells - 200) speed = 3000;
        if (first < 200) speed = -3000;
        if (std::abs(s.list->velocity()) < 1000) s.list->set_velocity(speed);
        s.player.Step(kFrame);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(vorne_bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["cells_filled_per_frame"] =
        static_cast<double>(s.pool.filled - filled) / static_cast<double>(state.iterations());
    s.input = true;
}
BENCHMARK(BM_RecyclingListFlingFrame);

// Baseline: the visible cells laid out once, from the pool, at a new start cell.
void BM_LayOutVisibleCellsOnce(benchmark::State& state) {
    Scene& s = TheScene();
    int start = 0;
    for (auto _ : state) {
        s.list->RefillCells(start);
        start = (start + 37) % (kCells - 20);
    }
    state.counters["cells_shown"] = s.list->cellCount();
}
BENCHMARK(BM_LayOutVisibleCellsOnce);

}  // namespace
