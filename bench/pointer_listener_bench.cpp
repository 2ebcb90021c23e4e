// A press, a hold step and a release (down, up, click) on the front-most of 20 nested UI
// elements, each carrying a pointer listener with bubbling on: every notice raycasts under the
// pointer and is passed on from element to element down the stack. Beside it the baseline of a
// plain loop over the same 20 screen rectangles that calls a function for each one containing
// the point, for the same three notices. Items are notices.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/nested_layers.h"
#include "engine/device/screen.h"
#include "engine/math/rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycasters.h"
#include "ui/listeners/ui_drag_listener.h"

namespace {

using namespace engine;
using namespace engine::ui;

constexpr int kDepth = 20;

struct Stack {
    SceneObject* front = nullptr;
    std::vector<vorne::UIDragListener*> listeners;
    std::vector<Rect> rects;  // screen rectangles, outermost first
};

Stack& TheStack() {
    static Stack s = [] {
        Stack st;
        Screen::SetSize(1280, 720);
        SceneObject::Create("events")->AddComponent<EventSystem>();
        vorne_bench::NestedLayers(kDepth, [&](int, SceneObject* go) {
            auto* l = go->AddComponent<vorne::UIDragListener>();
            l->isBubble = true;
            l->clickTimeInterval = 0;  // every click is taken, so every click is passed on
            st.listeners.push_back(l);
            st.rects.push_back(go->GetComponent<Graphic>()->worldRect());
            st.front = go;
        });
        return st;
    }();
    return s;
}

void BM_ListenerPressHoldRelease(benchmark::State& state) {
    Stack& s = TheStack();
    PointerEvent e;
    e.position = {400, 300};
    e.clickPossible = true;
    for (auto _ : state) {
        Execute(s.front, PointerKind::Down, e);
        for (auto* l : s.listeners) l->Update();  // the hold: one frame step of each listener
        Execute(s.front, PointerKind::Up, e);
        Execute(s.front, PointerKind::Click, e);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 3);
    state.counters["bubbled_to_back"] = s.listeners.front()->isPointerDown ? 0 : 1;
}
BENCHMARK(BM_ListenerPressHoldRelease);

// Baseline: the same rectangles in a flat array; every one containing the point takes the notice.
void BM_PlainRectLoop(benchmark::State& state) {
    Stack& s = TheStack();
    Vector2 p{400, 300};
    int calls = 0;
    auto handler = [&calls](int) { ++calls; };
    for (auto _ : state) {
        for (int notice = 0; notice < 3; ++notice) {
            for (int i = kDepth - 1; i >= 0; --i) {
                const Rect& r = s.rects[static_cast<std::size_t>(i)];
                if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) handler(i);
            }
        }
        benchmark::DoNotOptimize(calls);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 3);
}
BENCHMARK(BM_PlainRectLoop);

}  // namespace
