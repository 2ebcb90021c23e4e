// One pointer notice through 20 stacked UI elements: the event system's raycast (every graphic of
// the canvas tested and the hits sorted) plus the upward search and dispatch to the outermost
// element, which alone takes clicks; beside it the baseline of a plain loop over the same 20
// screen rectangles that picks the front-most one containing the point and calls a function.
#include <benchmark/benchmark.h>

#include <vector>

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
        SceneObject* canvas = CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasRaycaster>();
        SceneObject* parent = canvas;
        for (int i = 0; i < kDepth; ++i) {
            SceneObject* go = CreateElement("layer", parent->transform());
            auto* rt = static_cast<RectTransform*>(go->transform());
            rt->set_anchorMin({0, 0});
            rt->set_anchorMax({0, 0});
            rt->set_pivot({0, 0});
            float size = 600.0f - 25.0f * static_cast<float>(i);
            rt->set_sizeDelta({size, size});
            rt->set_anchoredPosition({i == 0 ? 100.0f : 10.0f, i == 0 ? 60.0f : 10.0f});
            go->AddComponent<ColorRect>();
            if (i == 0) st.counter = go->AddComponent<ClickCounter>();
            Rect r = go->GetComponent<Graphic>()->worldRect();
            st.rects.push_back(r);
            parent = go;
        }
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
