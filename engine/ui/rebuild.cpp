#include "engine/ui/rebuild.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/runtime/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {

namespace {

struct State {
    std::vector<Ref<RectTransform>> layout;
    // Queued roots by address, with a handle so that a destroyed root's address can be reused.
    std::unordered_map<const RectTransform*, Ref<RectTransform>> layout_marked;
    std::vector<Ref<Graphic>> graphics;
    RebuildCounts counts;
    bool logged_this_pass = false;
    bool in_layout = false;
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
        std::vector<Transform*> kids = rt->children();
        for (Transform* k : kids)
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
    std::vector<Transform*> kids = rt->children();
    for (Transform* k : kids)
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
    State& s = S();
    auto it = s.layout_marked.find(root);
    if (it != s.layout_marked.end() && it->second.get() == root) return;
    s.layout_marked[root] = Ref<RectTransform>(root);
    s.layout.emplace_back(root);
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
    s.logged_this_pass = false;
    std::unordered_set<const RectTransform*> done;
    // Passes may mark further roots (a fitter whose element a group resized); those run in a
    // following round, each root at most once per frame.
    for (int round = 0; round < 8 && !s.layout.empty(); ++round) {
        std::vector<Ref<RectTransform>> queue = std::move(s.layout);
        s.layout.clear();
        s.layout_marked.clear();
        std::vector<RectTransform*> roots;
        for (auto& r : queue)
            if (RectTransform* rt = r.get(); rt && !done.count(rt)) roots.push_back(rt);
        std::stable_sort(roots.begin(), roots.end(),
                         [](const RectTransform* a, const RectTransform* b) { return Depth(a) < Depth(b); });
        for (RectTransform* rt : roots) {
            if (rt->IsDestroyed() || done.count(rt)) continue;
            done.insert(rt);
            ++s.counts.layoutRoots;
            Ref<RectTransform> keep(rt);
            Gather(rt, 0, s.counts.layoutElements);
            if (keep) Apply(rt, 0);
            if (keep) Gather(rt, 1, s.counts.layoutElements);
            if (keep) Apply(rt, 1);
        }
    }
    // Marks made in the last allowed round (or for roots already laid out) wait for the next frame.
    s.in_layout = false;
}

void Rebuilds::RunGraphics() {
    State& s = S();
    std::vector<Ref<Graphic>> queue = std::move(s.graphics);
    s.graphics.clear();
    for (auto& r : queue) {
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
