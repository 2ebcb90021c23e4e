/*
 * Builds the graph an animator plays and answers lookups on it. A state controller appends layers,
 * states, parameters and trigger routes to vectors and refers to them by index, so a layer must
 * exist before its states, and a trigger and its states before a route that uses them. An override
 * controller holds no states: it walks its chain of bases to the state controller at the end, and
 * swaps clips through a list keyed by that graph's authored clips. Lookups report a miss as -1 or
 * null.
 */
#include "engine/animation/anim_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/state_hash.h"
#include "engine/assets/asset_store.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// Linear search that keeps first-seen order, so a clip shared by several states is listed where it
// first appears.
void AddOnce(std::vector<AnimClip*>& list, AnimClip* clip) {
    if (clip && std::find(list.begin(), list.end(), clip) == list.end()) list.push_back(clip);
}

}  // namespace

// ---- AnimController

AnimController::~AnimController() = default;

// Resolve is virtual, so an override controller lists its replacements here. Duplicates are
// dropped after resolving: two authored clips replaced by the same clip give one entry.
std::vector<AnimClip*> AnimController::clips() const {
    std::vector<AnimClip*> out;
    const StateController* g = graph();
    if (!g) return out;
    for (int l = 0; l < g->layerCount(); ++l)
        for (const StateDesc& s : g->layer(l)->states) AddOnce(out, Resolve(s.clip.get()));
    return out;
}

// ---- StateController

StateController::StateController(std::string name) : AnimController(std::move(name)) {}
StateController::~StateController() = default;

StateController* StateController::Create(std::string name) { return AssetStore::Create<StateController>(std::move(name)); }

int StateController::AddLayer(std::string name, float defaultWeight) {
    LayerDesc l;
    // Hashed before the next line moves the name away.
    l.hash = StateHash(name);
    l.name = std::move(name);
    if (!std::isfinite(defaultWeight)) defaultWeight = 1;
    // The first layer ignores the weight passed in. For later layers 1.7 becomes 1 and -0.2
    // becomes 0; the finite check above comes first because clamp would let NaN through.
    l.defaultWeight = layers_.empty() ? 1.0f : std::clamp(defaultWeight, 0.0f, 1.0f);
    layers_.push_back(std::move(l));
    return layerCount() - 1;
}

int StateController::AddState(int layer, std::string name, AnimClip* clip, float speed, std::optional<bool> loop) {
    if (layer < 0 || layer >= layerCount()) {
        Log::Error(Format("Controller '{0}': no layer {1} to add state '{2}' to", this->name(), layer, name));
        return -1;
    }
    LayerDesc& l = layers_[layer];
    StateDesc s;
    s.shortNameHash = StateHash(name);
    // Both hashes need the name intact, so they precede the move. State "Idle" in layer "Base"
    // gets the hash of "Idle" and the hash of "Base.Idle", and FindStateByHash accepts either.
    s.fullPathHash = StateHash(l.name + "." + name);
    s.name = std::move(name);
    s.clip = Ref<AnimClip>(clip);
    s.speed = std::isfinite(speed) ? speed : 1.0f;
    s.loop = loop;
    l.states.push_back(std::move(s));
    return static_cast<int>(l.states.size()) - 1;
}

bool StateController::SetDefaultState(int layer, int state) {
    // The state lookup checks both indices, so the unchecked indexing below stays in range. On a
    // layer without states every index is refused.
    if (!this->state(layer, state)) return false;
    layers_[layer].defaultState = state;
    return true;
}

// Only the indices are checked; the parameter name is stored as given, whether or not such a
// parameter has been added.
bool StateController::SetSpeedParameter(int layer, int state, std::string parameter) {
    if (!this->state(layer, state)) return false;
    layers_[layer].states[state].speedParameter = std::move(parameter);
    return true;
}

bool StateController::AddBehaviour(int layer, int state, std::shared_ptr<StateBehaviour> behaviour) {
    if (!behaviour || !this->state(layer, state)) return false;
    layers_[layer].states[state].liveComponents.push_back(std::move(behaviour));
    return true;
}

int StateController::AddParameter(std::string name, ParameterKind kind) {
    // Names must be unique because FindParameter returns the first match, so a second entry of the
    // same name could not be reached by name.
    if (FindParameter(name) >= 0) {
        Log::Error(Format("Controller '{0}' already has a parameter named '{1}'", this->name(), name));
        return -1;
    }
    ParameterDesc p;
    p.hash = StateHash(name);
    p.name = std::move(name);
    p.kind = kind;
    parameters_.push_back(std::move(p));
    return static_cast<int>(parameters_.size()) - 1;
}

int StateController::AddFloat(std::string name, float value) {
    int i = AddParameter(std::move(name), ParameterKind::Float);
    // On a duplicate name the index is -1 and the existing parameter keeps its default.
    if (i >= 0) parameters_[i].defaultFloat = value;
    return i;
}

int StateController::AddInt(std::string name, int value) {
    int i = AddParameter(std::move(name), ParameterKind::Int);
    if (i >= 0) parameters_[i].defaultInt = value;
    return i;
}

int StateController::AddBool(std::string name, bool value) {
    int i = AddParameter(std::move(name), ParameterKind::Bool);
    if (i >= 0) parameters_[i].defaultBool = value;
    return i;
}

bool StateController::AddTriggerRoute(std::string trigger, int layer, int toState, float fadeSeconds, int fromState) {
    int p = FindParameter(trigger);
    if (p < 0 || parameters_[p].kind != ParameterKind::Trigger) {
        Log::Error(Format("Controller '{0}': '{1}' is not a trigger parameter", name(), trigger));
        return false;
    }
    // -1 as fromState means any state, so it skips the lookup that would otherwise refuse it.
    if (!state(layer, toState) || (fromState != -1 && !state(layer, fromState))) {
        Log::Error(Format("Controller '{0}': a route of '{1}' names a state that layer {2} does not have", name(),
                          trigger, layer));
        return false;
    }
    routes_.push_back({std::move(trigger), layer, fromState, toState, std::isfinite(fadeSeconds) ? fadeSeconds : 0.0f});
    return true;
}

// The pointer goes into the vector, so a later AddLayer may leave it dangling; keep the index
// across additions. The same holds for a state pointer after AddState or AddLayer.
const LayerDesc* StateController::layer(int index) const noexcept {
    return index >= 0 && index < layerCount() ? &layers_[index] : nullptr;
}

const StateDesc* StateController::state(int layer, int state) const noexcept {
    const LayerDesc* l = this->layer(layer);
    if (!l || state < 0 || state >= static_cast<int>(l->states.size())) return nullptr;
    return &l->states[state];
}

int StateController::FindLayer(std::string_view name) const noexcept {
    for (int i = 0; i < layerCount(); ++i)
        if (layers_[i].name == name) return i;
    return -1;
}

// Plain names are tried first, so a state whose own name contains a dot wins over a path that
// reads the same.
int StateController::FindState(int layer, std::string_view nameOrPath) const noexcept {
    const LayerDesc* l = this->layer(layer);
    if (!l) return -1;
    for (std::size_t i = 0; i < l->states.size(); ++i)
        if (l->states[i].name == nameOrPath) return static_cast<int>(i);
    // "<layer>.<state>"
    if (nameOrPath.size() > l->name.size() + 1 && nameOrPath.starts_with(l->name) && nameOrPath[l->name.size()] == '.') {
        // The size test above guarantees at least one character after the dot. For "Base.Idle" in
        // layer "Base", 9 > 5 holds, character 4 is the dot and the rest is "Idle".
        std::string_view rest = nameOrPath.substr(l->name.size() + 1);
        for (std::size_t i = 0; i < l->states.size(); ++i)
            if (l->states[i].name == rest) return static_cast<int>(i);
    }
    return -1;
}

int StateController::FindStateByHash(int layer, int hash) const noexcept {
    const LayerDesc* l = this->layer(layer);
    if (!l) return -1;
    for (std::size_t i = 0; i < l->states.size(); ++i)
        if (l->states[i].shortNameHash == hash || l->states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

int StateController::FindParameter(std::string_view name) const noexcept {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---- OverrideController

OverrideController::OverrideController(AnimController* base)
    : AnimController(base ? base->name() : std::string()), base_(base) {}

OverrideController::~OverrideController() = default;

OverrideController* OverrideController::Create(AnimController* base) { return AssetStore::Create<OverrideController>(base); }

// Follows the bases until one is a state controller. A loop through this controller stops at the
// test against this; a loop further up the chain runs into the limit of 64 steps. Both give null,
// as does a missing base.
const StateController* OverrideController::graph() const {
    AnimController* b = base_.get();
    // A chain that loops back on itself has no graph rather than no end.
    for (int depth = 0; b && depth < 64; ++depth) {
        if (auto* sc = dynamic_cast<StateController*>(b)) return sc;
        auto* o = dynamic_cast<OverrideController*>(b);
        if (!o || o == this) return nullptr;
        b = o->base_.get();
    }
    return nullptr;
}

AnimClip* OverrideController::Resolve(AnimClip* authored) const {
    if (!authored) return nullptr;
    for (const Entry& e : overrides_)
        if (e.original.get() == authored) {
            if (AnimClip* r = e.replacement.get()) return r;
            break;  // the replacement is gone: play what the base plays
        }
    AnimController* b = base_.get();
    // Resolving recurses along the chain, so it goes on only when graph() has found an end to it;
    // otherwise a loop of overrides would recurse without end.
    if (!b || b == this || !graph()) return authored;
    // The authored clip is passed on, not a replacement, since each override in the chain keys its
    // entries by authored clips. The outermost live replacement therefore wins.
    return b->Resolve(authored);
}

// Collects the clips as the states hold them, without resolving, so replacements made by a base
// override are not among the valid keys.
std::vector<AnimClip*> OverrideController::BaseClips() const {
    std::vector<AnimClip*> out;
    const StateController* g = graph();
    if (!g) return out;
    for (int l = 0; l < g->layerCount(); ++l)
        for (const StateDesc& s : g->layer(l)->states) AddOnce(out, s.clip.get());
    return out;
}

void OverrideController::SetOverride(std::string_view clipName, AnimClip* replacement) {
    for (AnimClip* c : BaseClips())
        if (c->name() == clipName) SetOverride(c, replacement);
}

void OverrideController::SetOverride(const AnimClip* original, AnimClip* replacement) {
    if (!original) return;
    std::vector<AnimClip*> base = BaseClips();
    // Only clips of the current graph are accepted. Once the graph is gone the list is empty, and
    // even removing an override by this path does nothing; ClearOverrides still works.
    if (std::find(base.begin(), base.end(), original) == base.end()) return;
    auto it = std::find_if(overrides_.begin(), overrides_.end(), [&](const Entry& e) { return e.original.get() == original; });
    if (!replacement) {
        if (it != overrides_.end()) overrides_.erase(it);
        return;
    }
    if (it != overrides_.end()) {
        // Reusing the entry keeps one per original, which lets Resolve and OverrideOf stop at the
        // first match.
        it->replacement = Ref<AnimClip>(replacement);
    } else {
        overrides_.push_back({Ref<AnimClip>(const_cast<AnimClip*>(original)), Ref<AnimClip>(replacement)});
    }
}

AnimClip* OverrideController::OverrideOf(const AnimClip* original) const {
    if (!original) return nullptr;
    for (const Entry& e : overrides_)
        if (e.original.get() == original) return e.replacement.get();
    return nullptr;
}

// When several originals share the name, the first entry decides, even if its replacement is gone
// and the result is null.
AnimClip* OverrideController::OverrideOf(std::string_view clipName) const {
    for (const Entry& e : overrides_)
        if (AnimClip* o = e.original.get(); o && o->name() == clipName) return e.replacement.get();
    return nullptr;
}

// Entries stay in the list after a clip is destroyed, so only those with both clips alive are
// counted.
std::size_t OverrideController::overrideCount() const {
    return static_cast<std::size_t>(std::count_if(overrides_.begin(), overrides_.end(), [](const Entry& e) {
        return e.original.get() && e.replacement.get();
    }));
}

}  // namespace engine
