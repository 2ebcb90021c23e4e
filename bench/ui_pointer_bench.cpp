// One pointer notice through 20 stacked UI elements: the event system's raycast (every graphic of
// the canvas tested and the hits sorted) plus the upward search and dispatch to the outermost
// element, which alone takes clicks; beside it the baseline of a plain loop over the same 20
// screen rectangles that picks the front-most one containing the point and calls a function.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/nested_layers.h"
#include "engine/device/screen.h"
#include "engine/math/rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycasters.h"

namespace {

using namespace engine;
using namespace engine::ui;

constexpr int kDepth = 20;

class ClickCounter : public UiComponent, public PointerReceiver {
public:
    int clicks = 0;
    std::uint32_t pointerKinds() const override { return KindBit(PointerKind::Click); }
    void OnPointer(PointerKind, PointerEvent&) override { ++clicks; }
};

struct Stack {
    EventSystem* system = nullptr;
    ClickCounter* counter = nullptr;
    std::vector<Rect> rects;  // screen rectangles, outermost first
};

Stack& TheStack() {
    static Stack s = [] {
        Stack st;
        Screen::SetSize(1280, 720);
        st.system = SceneObject::Create("events")->AddComponent<EventSystem>();
        vorne_bench::NestedLayers(kDepth, [&](int i, SceneObject* go) {
            if (i == 0) st.counter = go->AddComponent<ClickCounter>();
            st.rects.push_back(go->GetComponent<Graphic>()->worldRect());
        });
        return st;
    }();
    return s;
}

void BM_RaycastAndDispatch(benchmark::State& state) {
    Stack& s = TheStack();
    PointerEvent e;
    e.position = {400, 300};
    std::vector<PointerHit> hits;
    for (auto _ : state) {
        s.system->RaycastAll(e, hits);
        SceneObject* front = hits.empty() ? nullptr : hits.front().object.get();
        benchmark::DoNotOptimize(ExecuteUpward(front, PointerKind::Click, e));
    }
    state.counters["hits"] = static_cast<double>(hits.size());
    state.counters["clicks"] = s.counter->clicks > 0 ? 1 : 0;
}
BENCHMARK(BM_RaycastAndDispatch);

// Baseline: the same rectangles in a flat array, the front-most containing the point wins.
void BM_PlainRectLoop(benchmark::State& state) {
    Stack& s = TheStack();
    Vector2 p{400, 300};
    int calls = 0;
    auto handler = [&calls](int) { ++calls; };
    for (auto _ : state) {
        int front = -1;
        for (int i = 0; i < static_cast<int>(s.rects.size()); ++i) {
            const Rect& r = s.rects[static_cast<std::size_t>(i)];
            if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) front = i;
        }
        benchmark::DoNotOptimize(front);
        handler(front);
    }
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_PlainRectLoop);

}  // namespace
