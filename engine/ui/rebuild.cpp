#include "engine/ui/rebuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scratch_lists.h"
#include "engine/runtime/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {

namespace {

struct State {
    // Queued roots; each root carries its own queued mark (a destroyed root's handle reads null).
    std::vector<Ref<RectTransform>> layout;
    std::vector<Ref<Graphic>> graphics;
    // The lists a pass works through, swapped with the queues so that both keep their capacity.
    std::vector<Ref<RectTransform>> layout_running;
    std::vector<RectTransform*> roots;
    std::vector<Ref<Graphic>> graphics_running;
    // Numbers RunLayout calls: a root laid out in the current call carries it.
    std::uint64_t layout_pass = 0;
    RebuildCounts counts;
    bool logged_this_pass = false;
    bool in_layout = false;
    bool in_graphics = false;
};

State& S() {
    static auto* s = new State();
    return *s;
}

bool HasLiveGroup(const SceneObject* go) {
    if (!go || !go->activeInTree()) return false;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        auto* u = dynamic_cast<UiComponent*>(go->ComponentAt(i));
        LayoutDriver* d = u ? u->layoutDriver() : nullptr;
        if (d && u->isLive() && d->drivesChildren()) return true;
    }
    return false;
}

bool HasLayoutPart(const SceneObject* go) {
    if (!go) return false;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        auto* u = dynamic_cast<UiComponent*>(go->ComponentAt(i));
        if (u && u->layoutDriver()) return true;
    }
    return false;
}

int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}

// The children of an element, copied: layout steps may change the child list.
ScratchLists<Transform*>& ChildLists() {
    static auto* pool = new ScratchLists<Transform*>();
    return *pool;
}

template <class F>
void ForLive(SceneObject* go, F&& f) {
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        auto* u = dynamic_cast<UiComponent*>(go->ComponentAt(i));
        if (u && u->isLive()) f(u);
    }
}

// Children first, then the element's own sources; descends only below groups, whose sizes come
// from their children.
void Gather(RectTransform* rt, int axis, std::uint64_t& visited) {
    SceneObject* go = rt->sceneObject();
    if (!go || !go->activeInTree()) return;
    ++visited;
    if (HasLiveGroup(go)) {
        ScratchLists<Transform*>::Lease kids(ChildLists());
        kids->assign(rt->children().begin(), rt->children().end());
        for (Transform* k : *kids)
            if (auto* rk = dynamic_cast<RectTransform*>(k)) Gather(rk, axis, visited);
    }
    ForLive(go, [&](UiComponent* c) {
        if (auto* s = c->layoutSource()) axis ? s->GatherVertical() : s->GatherHorizontal();
    });
}

// The element's own fitters first, then its group; then the children of an element that has a
// driver.
void Apply(RectTransform* rt, int axis) {
    SceneObject* go = rt->sceneObject();
    if (!go || !go->activeInTree()) return;
    bool any = false;
    ForLive(go, [&](UiComponent* c) {
        auto* d = c->layoutDriver();
        if (d && !d->drivesChildren()) {
            any = true;
            axis ? d->ApplyVertical() : d->ApplyHorizontal();
        }
    });
    ForLive(go, [&](UiComponent* c) {
        auto* d = c->layoutDriver();
        if (d && d->drivesChildren()) {
            any = true;
            axis ? d->ApplyVertical() : d->ApplyHorizontal();
        }
    });
    if (!any) return;
    ScratchLists<Transform*>::Lease kids(ChildLists());
    kids->assign(rt->children().begin(), rt->children().end());
    for (Transform* k : *kids)
        if (auto* rk = dynamic_cast<RectTransform*>(k)) Apply(rk, axis);
}

}  // namespace

void Rebuilds::MarkLayout(RectTransform* element) {
    if (!element || element->IsDestroyed() || !element->sceneObject()) return;
    RectTransform* root = element;
    for (Transform* p = element->parent(); p; p = p->parent()) {
        auto* rp = dynamic_cast<RectTransform*>(p);
        if (!rp || !HasLiveGroup(rp->sceneObject())) break;
        root = rp;
    }
    if (!HasLayoutPart(root->sceneObject())) return;
    if (root->layout_queued_) return;
    root->layout_queued_ = true;
    S().layout.emplace_back(root);
}

void Rebuilds::MarkGraphic(Graphic* graphic) {
    if (!graphic || graphic->queued_) return;
    graphic->queued_ = true;
    S().graphics.emplace_back(graphic);
}

bool Rebuilds::layoutPending() { return !S().layout.empty(); }
bool Rebuilds::graphicsPending() { return !S().graphics.empty(); }
const RebuildCounts& Rebuilds::counts() { return S().counts; }

void Rebuilds::RunLayout() {
    State& s = S();
    if (s.in_layout) return;
    s.in_layout = true;
    // A layout step that throws ends this pass; the next frame lays out again.
    struct Running {
        State& s;
        ~Running() {
            s.layout_running.clear();
            s.in_layout = false;
        }
    } running{s};
    s.logged_this_pass = false;
    const std::uint64_t pass = ++s.layout_pass;
    auto done = [pass](const RectTransform* rt) { return rt->layout_pass_ == pass; };
    // Passes may mark further roots (a fitter whose element a group resized); those run in a
    // following round, each root at most once per frame.
    for (int round = 0; round < 8 && !s.layout.empty(); ++round) {
        std::vector<Ref<RectTransform>>& queue = s.layout_running;
        queue.swap(s.layout);
        std::vector<RectTransform*>& roots = s.roots;
        roots.clear();
        for (auto& r : queue)
            if (RectTransform* rt = r.get()) {
                rt->layout_queued_ = false;
                if (!done(rt)) roots.push_back(rt);
            }
        queue.clear();
        std::stable_sort(roots.begin(), roots.end(),
                         [](const RectTransform* a, const RectTransform* b) { return Depth(a) < Depth(b); });
        for (RectTransform* rt : roots) {
            if (rt->IsDestroyed() || done(rt)) continue;
            rt->layout_pass_ = pass;
            ++s.counts.layoutRoots;
            Ref<RectTransform> keep(rt);
            Gather(rt, 0, s.counts.layoutElements);
            if (keep) Apply(rt, 0);
            if (keep) Gather(rt, 1, s.counts.layoutElements);
            if (keep) Apply(rt, 1);
        }
    }
    // Marks made in the last allowed round (or for roots already laid out) wait for the next frame.
}

void Rebuilds::RunGraphics() {
    State& s = S();
    // A rebuild that runs the phase again (a mesh effect stepping a frame by hand) works on a
    // list of its own.
    std::vector<Ref<Graphic>> nested;
    struct Running {
        State& s;
        std::vector<Ref<Graphic>>& queue;
        bool outer;
        ~Running() {
            queue.clear();
            if (outer) s.in_graphics = false;
        }
    } running{s, s.in_graphics ? nested : s.graphics_running, !s.in_graphics};
    s.in_graphics = true;
    running.queue.swap(s.graphics);
    for (auto& r : running.queue) {
        Graphic* g = r.get();
        if (!g) continue;
        g->queued_ = false;
        if (g->isLive() && g->dirty_) {
            g->Rebuild();
            ++s.counts.graphics;
        }
    }
}

namespace detail {

void EnsureUiHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Hooks outlive players, so one registration serves every player of the process.
    Player::AddPhaseHook(Phase::UILayout, [] {
        UpdateRootCanvases();
        Rebuilds::RunLayout();
    });
    Player::AddPhaseHook(Phase::UIGraphic, [] { Rebuilds::RunGraphics(); });
}

float GuardLayoutValue(float value, const RectTransform* element, const char* what, bool isSize) {
    bool bad = !std::isfinite(value) || (isSize && value < 0);
    bool huge = !bad && std::fabs(value) > kLayoutLimit;
    if (!bad && !huge) return value;
    const float used = bad ? 0.0f : std::copysign(kLayoutLimit, value);
    State& s = S();
    if (!s.logged_this_pass) {
        s.logged_this_pass = true;
        std::string name = element && element->sceneObject() ? element->sceneObject()->name() : std::string("?");
        Log::Error(Format("UI layout: '{0}' got an invalid {1} ({2}); {3} is used instead", name, what, value, used));
    }
    return used;
}

}  // namespace detail

}  // namespace engine::ui
