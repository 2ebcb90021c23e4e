/*
 * Runs the state playback of animators: choosing states, moving time, firing clip events and
 * calling state behaviours. Play, CrossFade and the parameter setters leave a request or a value
 * behind, and the next Step turns them into state changes layer by layer. Within a layer,
 * StepLayer calls Apply for a transition, AdvanceAndFire for time and events, and Tell for
 * behaviour callbacks. Per-layer and per-parameter data are indexed like the bound graph, so code
 * that writes them first calls ResetTo or Sync. Callbacks can re-enter the animator, so the step
 * helpers return false when the step must stop.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_phase.h"
#include "engine/animation/state_hash.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/world.h"

namespace engine {

namespace {

// The vector is allocated once and not freed, so an animator destroyed during static teardown can
// still remove itself from it.
std::vector<Animator*>& Registry() {
    static auto* r = new std::vector<Animator*>();
    return *r;
}

// Normalised times are sums of float steps: a hair of tolerance so that four steps of a quarter
// reach an event at the end, and an event is never fired by two neighbouring windows.
constexpr double kCross = 1e-6;
// Whole loops of events fired in one step at most (a tiny clip under a huge step).
constexpr double kMaxLoopsPerStep = 64;

// Words for the kind-mismatch warnings in Find; a value outside the enum gives "?".
const char* KindName(ParameterKind k) {
    switch (k) {
        case ParameterKind::Float: return "Float";
        case ParameterKind::Int: return "Int";
        case ParameterKind::Bool: return "Bool";
        case ParameterKind::Trigger: return "Trigger";
    }
    return "?";
}

// Used as a divisor by AdvanceAndFire, so it must stay above zero: a missing clip or one of length
// 0 counts as one second.
double LengthOf(const AnimClip* clip) { return clip && clip->length() > 0 ? clip->length() : 1.0; }

}  // namespace

// Compares hashes, not text, so either the short name or the full path matches. The valid() check
// comes first because an invalid playback holds zero hashes, which a real name's hash must not be
// compared with.
bool StatePlayback::IsName(std::string_view nameOrPath) const noexcept {
    if (!valid()) return false;
    int h = StateHash(nameOrPath);
    return h == shortNameHash || h == fullPathHash;
}

// What one Step call holds fixed across its callbacks. The controller and graph are plain pointers
// read at the start, so a change of controller has to end the step rather than let it go on with
// them.
struct Animator::StepContext {
    Ref<Animator> self;
    unsigned generation = 0;
    AnimController* controller = nullptr;
    const StateController* graph = nullptr;
    double delta = 0;  // this step's delta x the animator's speed

    // The identity test must come first: once the animator is destroyed, its generation_ may not
    // be read. The generation test then catches a controller change, even one that kept the same
    // graph.
    bool still(const Animator& a) const { return self.get() == &a && a.generation_ == generation; }
};

// ---- construction

Animator::Animator() {
    Registry().push_back(this);
    detail::EnsureAnimationHook();
}

// A copy can only come from an existing animator, so the hook is already installed. ResetTo builds
// the layers at their defaults before the weights are laid over them; the source's pending
// requests, times and fades are not taken.
Animator::Animator(const Animator& o)
    : Cloneable<Animator>(o), controller_(o.controller_), speed_(o.speed_), unscaled_(o.unscaled_) {
    Registry().push_back(this);
    ResetTo(Graph());
    for (std::size_t i = 0; i < layers_.size() && i < o.layers_.size(); ++i) layers_[i].weight = o.layers_[i].weight;
    // The values are positional, so they are taken as a whole when the counts agree; otherwise the
    // defaults from ResetTo stay.
    if (values_.size() == o.values_.size()) values_ = o.values_;
}

Animator::~Animator() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void detail::StepAnimators(float scaledDelta, float unscaledDelta) {
    // Animators made during the step wait for the next frame.
    std::vector<Ref<Animator>> all(Registry().begin(), Registry().end());
    for (auto& ref : all) {
        Animator* a = ref.get();
        // Checked just before each step, not when the list is made, since the callbacks of an
        // earlier animator may have destroyed or disabled this one.
        if (!a || !a->isLive()) continue;
        a->Step(a->useUnscaledTime() ? unscaledDelta : scaledDelta);
    }
}

// ---- controller and graph

const StateController* Animator::Graph() const noexcept {
    AnimController* c = controller_.get();
    return c ? c->graph() : nullptr;
}

// Setting the controller already in use is a no-op. For any other, the generation goes up even if
// the layers are kept, which makes a step in progress stop at its next still() check.
void Animator::set_controller(AnimController* controller) {
    AnimController* old = controller_.get();
    if (old == controller) return;
    const StateController* og = old ? old->graph() : nullptr;
    controller_ = Ref<AnimController>(controller);
    ++generation_;
    const StateController* ng = Graph();
    // Layers and values survive only if the old and new controllers share a graph and the data was
    // built for that graph. Without an old graph there is nothing to keep.
    if (!og || og != ng || bound_graph_.get() != ng) ResetTo(ng);
}

// Drops playback, weights, requests and values, then rebuilds them for the graph. With a null
// graph both vectors stay empty. It tells no behaviour that its state was left.
void Animator::ResetTo(const StateController* graph) {
    layers_.clear();
    values_.clear();
    bound_graph_ = Ref<StateController>(const_cast<StateController*>(graph));
    Sync(graph);
}

// Safe to repeat: entries that exist keep their values, and only the missing tail is added. With 2
// values held and 3 parameters in the graph, just the parameter at index 2 is read.
void Animator::Sync(const StateController* g) {
    if (!g) return;
    // Layers, states and parameters are only appended: bring the new ones in at their defaults.
    while (static_cast<int>(layers_.size()) < g->layerCount()) {
        LayerRun run;
        run.weight = g->layer(static_cast<int>(layers_.size()))->defaultWeight;
        layers_.push_back(run);
    }
    for (int l = 0; l < g->layerCount(); ++l) {
        LayerRun& run = layers_[l];
        const LayerDesc* d = g->layer(l);
        // A layer may be seen before it has states; it picks up the default state on a later call.
        // The playback starts as not entered, so the next step announces it.
        if (run.current.state < 0 && !d->states.empty()) run.current = Playback{d->defaultState, 0, false, true};
    }
    const auto& params = g->parameters();
    while (values_.size() < params.size()) {
        const ParameterDesc& p = params[values_.size()];
        values_.push_back(Value{p.defaultFloat, p.defaultInt, p.defaultBool});
    }
}

// ---- layers and states

void Animator::set_speed(float speed) noexcept {
    // A NaN or infinite speed would spread into every later time, so the old speed is kept.
    if (std::isfinite(speed)) speed_ = speed;
}

int Animator::layerCount() const noexcept {
    const StateController* g = Graph();
    return g ? g->layerCount() : 0;
}

std::string Animator::layerName(int layer) const {
    const StateController* g = Graph();
    const LayerDesc* d = g ? g->layer(layer) : nullptr;
    return d ? d->name : std::string();
}

int Animator::layerIndex(std::string_view name) const noexcept {
    const StateController* g = Graph();
    return g ? g->FindLayer(name) : -1;
}

// Data built for another graph, or too short for this layer, is not used; the graph's default
// weight is returned instead.
float Animator::layerWeight(int layer) const noexcept {
    const StateController* g = Graph();
    if (!g || !g->layer(layer)) return 0;
    if (layer == 0) return 1;
    if (layer < static_cast<int>(layers_.size()) && bound_graph_.get() == g) return layers_[layer].weight;
    return g->layer(layer)->defaultWeight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    const StateController* g = Graph();
    if (!g || !g->layer(layer)) {
        Log::Warning(Format("Animator '{0}': no layer {1}", name(), layer));
        return;
    }
    if (!std::isfinite(weight)) return;
    if (bound_graph_.get() != g) ResetTo(g);
    Sync(g);
    // Layer 0 is skipped without a warning because its weight is fixed at 1. Elsewhere 2.5 is
    // stored as 1 and -1 as 0.
    if (layer > 0) layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Const, so it cannot sync; it answers from the graph where the stored layers are missing or
// belong to another graph. Returns a copy, with state -1 when there is nothing to report.
Animator::Playback Animator::PlaybackOf(int layer, bool next) const {
    const StateController* g = Graph();
    if (!g || !g->layer(layer)) return {};
    if (bound_graph_.get() == g && layer < static_cast<int>(layers_.size())) {
        const LayerRun& run = layers_[layer];
        if (next) return run.next;
        if (run.current.state >= 0) return run.current;
    }
    if (next) return {};
    // A layer the animator has not stepped yet plays its default state from the start.
    const LayerDesc* d = g->layer(layer);
    return d->states.empty() ? Playback{} : Playback{d->defaultState, 0, false, true};
}

// Works from the playback handed in, not from the layer, so Tell can describe a state that has
// already been replaced.
StatePlayback Animator::Describe(int layer, const Playback& p) const {
    StatePlayback out;
    const StateController* g = Graph();
    const StateDesc* s = g ? g->state(layer, p.state) : nullptr;
    if (!s) return out;
    AnimController* c = controller_.get();
    AnimClip* clip = c->Resolve(s->clip.get());
    out.layer = layer;
    out.state = p.state;
    out.name = s->name;
    out.shortNameHash = s->shortNameHash;
    out.fullPathHash = s->fullPathHash;
    // The state's own loop setting wins over the clip's; with neither a setting nor a clip, the
    // state does not loop.
    bool loop = s->loop.value_or(clip ? clip->looping() : false);
    // A looping time keeps its whole loops, so 2.25 stays 2.25; otherwise it would read 1.
    out.normalizedTime = static_cast<float>(loop ? p.time : std::clamp(p.time, 0.0, 1.0));
    out.length = static_cast<float>(LengthOf(clip));
    float mul = 1;
    if (!s->speedParameter.empty()) {
        int pi = g->FindParameter(s->speedParameter);
        // A speed parameter that is missing or not a float leaves the multiplier at 1. A state
        // speed of 2 with a parameter of 0.5 gives 1.
        if (pi >= 0 && g->parameters()[pi].kind == ParameterKind::Float) {
            mul = pi < static_cast<int>(values_.size()) && bound_graph_.get() == g ? values_[pi].f
                                                                                 : g->parameters()[pi].defaultFloat;
        }
    }
    out.speed = s->speed * mul;
    out.loop = loop;
    out.clip = clip;
    return out;
}

StatePlayback Animator::currentState(int layer) const { return Describe(layer, PlaybackOf(layer, false)); }

StatePlayback Animator::nextState(int layer) const { return Describe(layer, PlaybackOf(layer, true)); }

bool Animator::inTransition(int layer) const noexcept { return PlaybackOf(layer, true).state >= 0; }

bool Animator::HasState(int layer, int stateHash) const noexcept {
    const StateController* g = Graph();
    return g && g->FindStateByHash(layer, stateHash) >= 0;
}

// ---- requests

void Animator::Queue(std::string_view name, int hash, bool byHash, int layer, Request::Kind kind, float fade,
                     std::optional<float> time) {
    // The shared end of Play and CrossFade: it finds the state and stores a request, and no state
    // changes until the next step. The lambda uses the graph without a check, so it must not be
    // called before the null test below.
    const StateController* g = Graph();
    auto find = [&](int l) { return byHash ? g->FindStateByHash(l, hash) : g->FindState(l, name); };
    std::string what = byHash ? Format("#{0}", hash) : std::string(name);
    if (!g) {
        Log::Warning(Format("Animator '{0}' has no controller to play '{1}'", this->name(), what));
        return;
    }
    int state = -1;
    // Only -1 means a search. The loop ends at the first layer that has the state and leaves that
    // layer's index in the argument.
    if (layer == -1) {
        for (int l = 0; l < g->layerCount() && state < 0; ++l)
            if ((state = find(l)) >= 0) layer = l;
    } else if (g->layer(layer)) {
        state = find(layer);
    } else {
        Log::Warning(Format("Animator '{0}': no layer {1}", this->name(), layer));
        return;
    }
    if (state < 0) {
        Log::Warning(Format("Animator '{0}': no state '{1}' to play", this->name(), what));
        return;
    }
    if (bound_graph_.get() != g) ResetTo(g);
    Sync(g);
    // A bad time becomes an explicit 0, which restarts the state; that differs from passing no
    // time, which can leave a current state alone.
    if (time && !std::isfinite(*time)) time = 0.0f;
    // Replaces whatever request the layer still held. A non-finite fade becomes 0, which Apply
    // treats as a jump.
    layers_[layer].request = Request{kind, state, time, std::isfinite(fade) ? fade : 0.0f};
}

void Animator::Play(std::string_view state, int layer, std::optional<float> normalizedTime) {
    Queue(state, 0, false, layer, Request::Jump, 0, normalizedTime);
}

void Animator::Play(int stateHash, int layer, std::optional<float> normalizedTime) {
    Queue({}, stateHash, true, layer, Request::Jump, 0, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float fadeSeconds, int layer, std::optional<float> normalizedTime) {
    Queue(state, 0, false, layer, Request::Fade, fadeSeconds, normalizedTime);
}

void Animator::CrossFade(int stateHash, float fadeSeconds, int layer, std::optional<float> normalizedTime) {
    Queue({}, stateHash, true, layer, Request::Fade, fadeSeconds, normalizedTime);
}

// ---- parameters

Animator::Value* Animator::Find(std::string_view pname, ParameterKind kind, const char* op) {
    // Brings the values up to date before the lookup, so the const overload returns a slot in
    // values_ and not its scratch copy. Without this a setter's write could be lost.
    const StateController* g = Graph();
    if (g && bound_graph_.get() != g) ResetTo(g);
    if (g) Sync(g);
    return const_cast<Value*>(static_cast<const Animator*>(this)->Find(pname, kind, op));
}

const Animator::Value* Animator::Find(std::string_view pname, ParameterKind kind, const char* op) const {
    const StateController* g = Graph();
    int i = g ? g->FindParameter(pname) : -1;
    if (i < 0) {
        Log::Warning(Format("Animator '{0}': {1} of a parameter '{2}' that does not exist", name(), op, pname));
        return nullptr;
    }
    ParameterKind have = g->parameters()[i].kind;
    if (have != kind) {
        Log::Warning(Format("Animator '{0}': {1} of parameter '{2}', which is a {3} parameter, not a {4}", name(), op,
                            pname, KindName(have), KindName(kind)));
        return nullptr;
    }
    if (bound_graph_.get() != g || i >= static_cast<int>(values_.size())) {
        // Not synced yet (a const read): the default stands in.
        static thread_local Value scratch;
        // The scratch is shared by the whole thread and overwritten by the next such read, so a
        // caller must use the pointer at once.
        const ParameterDesc& p = g->parameters()[i];
        scratch = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
        return &scratch;
    }
    return &values_[i];
}

bool Animator::HasParameter(std::string_view pname) const noexcept {
    const StateController* g = Graph();
    return g && g->FindParameter(pname) >= 0;
}

void Animator::SetFloat(std::string_view n, float value) {
    if (Value* v = Find(n, ParameterKind::Float, "SetFloat")) v->f = value;
}
float Animator::GetFloat(std::string_view n) const {
    const Value* v = Find(n, ParameterKind::Float, "GetFloat");
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int value) {
    if (Value* v = Find(n, ParameterKind::Int, "SetInteger")) v->i = value;
}
int Animator::GetInteger(std::string_view n) const {
    const Value* v = Find(n, ParameterKind::Int, "GetInteger");
    return v ? v->i : 0;
}
void Animator::SetBool(std::string_view n, bool value) {
    if (Value* v = Find(n, ParameterKind::Bool, "SetBool")) v->b = value;
}
bool Animator::GetBool(std::string_view n) const {
    const Value* v = Find(n, ParameterKind::Bool, "GetBool");
    return v && v->b;
}
// Triggers live in the same bool slot type as Bool parameters; the kind check in Find is what
// keeps SetBool from setting one.
void Animator::SetTrigger(std::string_view n) {
    if (Value* v = Find(n, ParameterKind::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    if (Value* v = Find(n, ParameterKind::Trigger, "ResetTrigger")) v->b = false;
}
bool Animator::IsTriggerSet(std::string_view n) const {
    const Value* v = Find(n, ParameterKind::Trigger, "IsTriggerSet");
    return v && v->b;
}

// ---- stepping

void Animator::Step(float deltaSeconds) {
    StepContext cx;
    cx.controller = controller_.get();
    cx.graph = cx.controller ? cx.controller->graph() : nullptr;
    if (!cx.graph) return;
    // Must come before any layer is touched: the controller may present a different graph, or one
    // that has grown, since the last step.
    if (bound_graph_.get() != cx.graph) ResetTo(cx.graph);
    Sync(cx.graph);
    cx.self = Ref<Animator>(this);
    cx.generation = generation_;
    // A non-finite delta counts as 0, so requests and entries still happen. A negative speed plays
    // backwards: 0.5 seconds at speed -2 gives -1.
    cx.delta = std::isfinite(deltaSeconds) ? static_cast<double>(deltaSeconds) * speed_ : 0.0;
    // Memory of anything a callback destroys stays valid until the step is over.
    detail::CallScope scope;

    std::vector<int> consumed;
    // Counted once, so a layer added by a callback waits for the next step.
    int layers = cx.graph->layerCount();
    for (int l = 0; l < layers; ++l)
        if (!StepLayer(cx, l, consumed)) return;
    // A trigger is consumed once every layer has had its chance at it.
    for (int p : consumed)
        if (p < static_cast<int>(values_.size())) values_[p].b = false;
}

bool Animator::StepLayer(StepContext& cx, int l, std::vector<int>& consumed) {
    const StateController* g = cx.graph;
    if (l >= static_cast<int>(layers_.size()) || layers_[l].current.state < 0) return true;

    // 1. A request, else the first matching route.
    Request req = layers_[l].request;
    // Cleared before any callback runs; a Play made from a callback is then kept for the next step
    // instead of being wiped here.
    layers_[l].request = Request{};
    if (req.kind == Request::None) {
        const LayerRun& run = layers_[l];
        // While fading, routes are matched against the target, as that is the state the layer is
        // heading for.
        int at = run.next.state >= 0 ? run.next.state : run.current.state;
        for (const TriggerRoute& r : g->routes()) {
            if (r.layer != l || (r.fromState != -1 && r.fromState != at)) continue;
            int p = g->FindParameter(r.trigger);
            if (p < 0 || p >= static_cast<int>(values_.size()) || !values_[p].b) continue;
            // The route gives an explicit time of 0, so a route into the state already playing
            // restarts it.
            req = Request{r.fadeSeconds > 0 ? Request::Fade : Request::Jump, r.toState, 0.0f, r.fadeSeconds};
            // Only noted here. The value stays set so that a later layer can answer the same
            // trigger in this step.
            consumed.push_back(p);
            break;
        }
    }
    if (req.kind != Request::None && !Apply(cx, l, req)) return false;

    // 2. The default state's first entry.
    if (!layers_[l].current.entered) {
        // Set before the callback so that the entry is told once. A state entered through Apply
        // already has it set and skips this.
        layers_[l].current.entered = true;
        if (!Tell(cx, l, layers_[l].current, Notice::Entered)) return false;
    }

    // 3, 4. Advance and fire, the fading-out state first.
    bool currentWasPlaying = !layers_[l].current.fresh;
    bool fading = layers_[l].next.state >= 0;
    bool nextWasPlaying = fading && !layers_[l].next.fresh;
    if (!AdvanceAndFire(cx, l, false)) return false;
    if (fading) {
        if (!AdvanceAndFire(cx, l, true)) return false;
        LayerRun& run = layers_[l];
        // The absolute value lets a fade finish when playing backwards, while a delta of 0 holds
        // it. A 0.5 second fade with steps of 0.25 ends in its second step, as the step that
        // starts it counts too.
        run.fadeElapsed += std::fabs(cx.delta);
        // 5. The fade ends: the source exits and the target is current.
        if (run.fadeElapsed + kCross >= run.fadeSeconds) {
            // The layer is switched before the exit is told, so a behaviour that asks for the
            // current state sees the target. The copy keeps the old playback for the call.
            Playback leaving = run.current;
            run.current = run.next;
            run.next = Playback{};
            if (!Tell(cx, l, leaving, Notice::Exited)) return false;
            // The target has taken the current slot, so the update below must depend on whether
            // the target was playing before.
            currentWasPlaying = nextWasPlaying;
            fading = false;
        }
    }

    // 6. Updates of the states that played before this step and still play.
    if (currentWasPlaying && !Tell(cx, l, layers_[l].current, Notice::Updated)) return false;
    if (fading && nextWasPlaying && layers_[l].next.state >= 0 && !Tell(cx, l, layers_[l].next, Notice::Updated))
        return false;
    return true;
}

// Moves one playback and then fires what it passed. A clip of 2 seconds at speed 1 with a delta of
// 0.5 moves the time by 0.25.
bool Animator::AdvanceAndFire(StepContext& cx, int l, bool next) {
    Playback& p = next ? layers_[l].next : layers_[l].current;
    const StateDesc* s = cx.graph->state(l, p.state);
    if (!s) return true;
    AnimClip* clip = cx.controller->Resolve(s->clip.get());
    StatePlayback info = Describe(l, p);
    bool loop = info.loop;
    double from = loop ? p.time : std::clamp(p.time, 0.0, 1.0);
    double to = from + cx.delta * static_cast<double>(info.speed) / LengthOf(clip);
    if (!loop) to = std::clamp(to, 0.0, 1.0);
    bool inclusive = p.fresh;
    // Stored before any event fires, so listeners read the new time and a callback cannot have it
    // overwritten afterwards.
    p.time = to;
    p.fresh = false;
    if (!clip || clip->events().empty()) return true;
    // A listener can make layers_ grow and move, which would leave the reference dangling, so a
    // copy is passed on.
    Playback copy = p;
    return FireEvents(cx, l, copy, clip, from, to, inclusive, loop);
}

bool Animator::FireEvents(StepContext& cx, int l, const Playback& p, const AnimClip* clip, double from, double to,
                          bool inclusive, bool loop) {
    // A standing time crosses nothing, but the first step after an entry still fires events at the
    // start, even with a delta of 0.
    if (to == from && !inclusive) return true;
    // Copies: a listener may change the clip's events.
    std::vector<ClipEvent> events = clip->events();
    double length = clip->length();
    // Puts an event on the normalised scale. One placed at 3 seconds in a 2 second clip lands on
    // the end, at 1.
    auto at = [&](const ClipEvent& e) { return length > 0 ? std::clamp(e.time / length, 0.0, 1.0) : 0.0; };

    std::vector<const ClipEvent*> fired;
    if (to >= from) {
        // Loop k holds the events at k + e; entering at a whole number starts that loop.
        double k0 = loop ? std::floor(from) : 0, k1 = loop ? std::floor(to + kCross) : 0;
        // Keeps the loops nearest the end of the step: going from 0 to 1000 starts at loop 936,
        // and events of earlier loops are dropped.
        k0 = std::max(k0, k1 - kMaxLoopsPerStep);
        for (double k = k0; k <= k1; ++k)
            for (const ClipEvent& e : events) {
                double a = k + at(e);
                // The start is left out because the previous step already fired it. Looping from
                // 0.75 to 1.25, an event at 0.25 fires as 1.25 in loop 1, while one at 0.75 does
                // not fire again.
                bool after = inclusive ? a >= from - kCross : a > from + kCross;
                if (after && a <= to + kCross) fired.push_back(&e);
            }
    } else {
        // Backwards: latest first.
        // Entering at a whole number k going back starts at the end of loop k - 1.
        double k0 = loop ? std::ceil(from) - 1 : 0, k1 = loop ? std::floor(to - kCross) : 0;
        k1 = std::max(k1, k0 - kMaxLoopsPerStep);
        for (double k = k0; k >= k1; --k)
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                double a = k + at(*it);
                // The forward test mirrored. From 1 back to 0.75, an event at 0.75 fires, and one
                // at 1 fires only if the state was just entered.
                bool before = inclusive ? a <= from + kCross : a < from - kCross;
                if (before && a >= to - kCross) fired.push_back(&*it);
            }
    }
    if (fired.empty()) return true;

    const StateDesc* s = cx.graph->state(l, p.state);
    int hash = s ? s->shortNameHash : 0;
    for (const ClipEvent* e : fired) {
        // Fetched again for each event, as an earlier listener may have changed the object;
        // without one the remaining events are dropped but the step goes on.
        SceneObject* go = sceneObject();
        if (!go) return true;
        ClipEvent out = *e;
        out.clip = clip;
        out.animator = this;
        out.layer = l;
        out.stateShortNameHash = hash;
        // The listeners as they are now; one destroyed meanwhile is skipped.
        std::vector<Ref<Component>> listeners;
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (!c || c->IsDestroyed()) continue;
            auto* listener = dynamic_cast<ClipEventListener*>(c);
            if (listener && listener->TakesClipEvent(e->function)) listeners.emplace_back(c);
        }
        if (listeners.empty()) {
            Log::Warning(Format("Animator '{0}': no component of '{1}' takes the animation event '{2}' of clip '{3}'",
                                name(), go->name(), e->function, clip->name()));
            continue;
        }
        for (auto& ref : listeners) {
            Component* c = ref.get();
            if (!c) continue;
            // Liveness is tested at delivery, since an earlier listener may have switched this one
            // off. Components that are not a LiveComponent have no such test.
            if (auto* b = dynamic_cast<LiveComponent*>(c); b && !b->isLive()) continue;
            auto* listener = dynamic_cast<ClipEventListener*>(c);
            detail::Guarded([&] { listener->OnClipEvent(out); });
            if (!cx.still(*this)) return false;
        }
    }
    return true;
}

// Calls the state's behaviours in list order and returns false as soon as one ends the step. They
// all receive the same description, made before the first call.
bool Animator::Tell(StepContext& cx, int layer, const Playback& p, Notice notice) {
    const StateDesc* s = cx.graph->state(layer, p.state);
    if (!s || s->liveComponents.empty()) return cx.still(*this);
    // Copies: a callback may add components or change the playback.
    std::vector<std::shared_ptr<StateBehaviour>> list = s->liveComponents;
    StatePlayback info = Describe(layer, p);
    for (auto& b : list) {
        detail::Guarded([&] {
            switch (notice) {
                case Notice::Entered: b->OnStateEntered(*this, info); break;
                case Notice::Updated: b->OnStateUpdated(*this, info); break;
                case Notice::Exited: b->OnStateExited(*this, info); break;
            }
        });
        if (!cx.still(*this)) return false;
    }
    return true;
}

// Carries out one request as a jump or the start of a fade. The layer is changed before the
// callbacks run, so they see the new state.
bool Animator::Apply(StepContext& cx, int l, const Request& req) {
    LayerRun* run = &layers_[l];
    bool explicitTime = req.time.has_value();
    double start = explicitTime ? std::max(0.0, static_cast<double>(*req.time)) : 0.0;
    // A fade needs an entered state to fade from. With none yet, or with a duration of 0 or less,
    // the request becomes a jump.
    bool fade = req.kind == Request::Fade && req.fade > 0 && run->current.entered;

    if (!fade) {
        // Returns before anything is touched. If this is a default state not yet entered,
        // StepLayer enters it right after.
        if (!explicitTime && req.state == run->current.state && run->next.state < 0) return true;
        Playback leaving = run->current, target = run->next;
        run->next = Playback{};
        run->current = Playback{req.state, start, false, true};
        // A state whose entry was never told gets no exit either, which keeps the calls paired.
        if (leaving.entered && !Tell(cx, l, leaving, Notice::Exited)) return false;
        if (target.state >= 0 && target.entered && !Tell(cx, l, target, Notice::Exited)) return false;
        // Taken again because a callback may have made layers_ grow, leaving the old pointer
        // dangling.
        run = &layers_[l];
        run->current.entered = true;
        return Tell(cx, l, run->current, Notice::Entered);
    }

    if (run->next.state >= 0) {
        if (!explicitTime && req.state == run->next.state) return true;
        // A new fade first ends the running one.
        Playback leaving = run->current;
        // With A fading to B, a fade to C makes B current at its present time, A exits, and C then
        // fades in from B.
        run->current = run->next;
        run->current.fresh = false;
        run->next = Playback{};
        if (!Tell(cx, l, leaving, Notice::Exited)) return false;
        run = &layers_[l];
    }
    if (!explicitTime && req.state == run->current.state) return true;
    // Marked as entered and fresh: StepLayer will not announce it twice, and its first advance
    // includes events at the start time.
    run->next = Playback{req.state, start, true, true};
    run->fadeSeconds = req.fade;
    run->fadeElapsed = 0;
    return Tell(cx, l, run->next, Notice::Entered);
}

}  // namespace engine
