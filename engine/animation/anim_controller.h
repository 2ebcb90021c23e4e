#pragma once
// What an animator plays: a state controller (layers of states with clips, parameters, the
// trigger table and the state components), or an override controller that plays its base's
// states with some clips replaced.
//
//   auto* ctl = StateController::Create("Hero");
//   int base = ctl->AddLayer("Base");
//   ctl->AddState(base, "Idle", idleClip);              // the first state is the layer's default
//   int attack = ctl->AddState(base, "Attack", attackClip, 1.5f, false);
//   ctl->AddParameter("attack", ParameterKind::Trigger);
//   ctl->AddTriggerRoute("attack", base, attack, 0.1f);  // any state -> Attack, 0.1 s fade
//
// States, layers and parameters are only ever appended, so their indices stay valid for the
// animators already playing the controller. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/anim_clip.h"
#include "engine/animation/state_hash.h"
#include "engine/object/object.h"

namespace engine {

class Animator;
class StateController;
struct StatePlayback;

// Attached to a state; told when an animator starts playing the state, on every later step
// while it plays, and when it stops. One instance is shared by every animator that plays the
// controller, so per-animator data must be keyed by the animator.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEntered(Animator& /*animator*/, const StatePlayback& /*state*/) {}
    virtual void OnStateUpdated(Animator& /*animator*/, const StatePlayback& /*state*/) {}
    virtual void OnStateExited(Animator& /*animator*/, const StatePlayback& /*state*/) {}
};

enum class ParameterKind { Float, Int, Bool, Trigger };

struct ParameterDesc {
    std::string name;
    ParameterKind kind = ParameterKind::Float;
    int hash = 0;  // StateHash(name)
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
};

struct StateDesc {
    std::string name;
    int shortNameHash = 0;  // StateHash(name)
    int fullPathHash = 0;   // StateHash("<layer>.<name>")
    Ref<AnimClip> clip;     // as authored; an override controller may play another
    float speed = 1;        // negative plays backwards
    std::optional<bool> loop;  // unset: the played clip's looping flag
    // A float parameter multiplying speed every step; empty for none.
    std::string speedParameter;
    std::vector<std::shared_ptr<StateBehaviour>> liveComponents;
};

struct LayerDesc {
    std::string name;
    int hash = 0;
    float defaultWeight = 1;
    int defaultState = 0;
    std::vector<StateDesc> states;
};

// When `trigger` is set and the layer is in `fromState` (-1: any state), the animator consumes
// the trigger and moves to `toState`: a cross-fade of `fadeSeconds`, or at once when <= 0.
struct TriggerRoute {
    std::string trigger;
    int layer = 0;
    int fromState = -1;
    int toState = 0;
    float fadeSeconds = 0;
};

class AnimController : public Object {
public:
    using Object::Object;
    ~AnimController() override;

    // The states played: the controller itself, or an override's base graph (null once the
    // base is gone).
    virtual const StateController* graph() const = 0;
    // The clip played for an authored clip: a replacement when one is set, else the clip itself.
    virtual AnimClip* Resolve(AnimClip* authored) const = 0;

    // Every clip played, resolved, in state order (layer by layer), each once; null clips skipped.
    std::vector<AnimClip*> clips() const;
};

class StateController : public AnimController {
public:
    explicit StateController(std::string name = {});
    ~StateController() override;

    // Made in and owned by the asset store.
    static StateController* Create(std::string name);

    const StateController* graph() const override { return this; }
    AnimClip* Resolve(AnimClip* authored) const override { return authored; }

    // Returns the new layer's index. Weights are clamped to [0, 1]; layer 0 always weighs 1.
    int AddLayer(std::string name, float defaultWeight = 1);
    // Returns the new state's index in the layer, or -1 (with an error line) for a layer out of
    // range. A non-finite speed counts as 1.
    int AddState(int layer, std::string name, AnimClip* clip, float speed = 1, std::optional<bool> loop = {});
    // False for indices out of range.
    bool SetDefaultState(int layer, int state);
    bool SetSpeedParameter(int layer, int state, std::string parameter);
    bool AddBehaviour(int layer, int state, std::shared_ptr<StateBehaviour> behaviour);
    // A name already taken is refused with an error line; returns the parameter's index or -1.
    int AddParameter(std::string name, ParameterKind kind);
    int AddFloat(std::string name, float value);
    int AddInt(std::string name, int value);
    int AddBool(std::string name, bool value);
    // Routes are looked at in the order added; the first that matches a layer wins. Refused
    // (false, error line) when the trigger is not a trigger parameter or a state is out of range.
    bool AddTriggerRoute(std::string trigger, int layer, int toState, float fadeSeconds = 0, int fromState = -1);

    int layerCount() const noexcept { return static_cast<int>(layers_.size()); }
    const LayerDesc* layer(int index) const noexcept;
    const StateDesc* state(int layer, int state) const noexcept;
    // -1 when missing. Names match a layer's or state's own name; FindState also takes the full
    // path "<layer>.<state>".
    int FindLayer(std::string_view name) const noexcept;
    int FindState(int layer, std::string_view nameOrPath) const noexcept;
    // A state of the layer whose short-name or full-path hash is `hash`; -1 when none.
    int FindStateByHash(int layer, int hash) const noexcept;

    const std::vector<ParameterDesc>& parameters() const noexcept { return parameters_; }
    int FindParameter(std::string_view name) const noexcept;
    const std::vector<TriggerRoute>& routes() const noexcept { return routes_; }

private:
    std::vector<LayerDesc> layers_;
    std::vector<ParameterDesc> parameters_;
    std::vector<TriggerRoute> routes_;
};

// Plays its base's states with replacements for some of the base's clips. Named like its base.
// Replacements are keyed by the base's clip objects; setting one by name sets it for every clip
// of the base with that name. The base may itself be an override: a clip it does not replace
// here is resolved through the base.
class OverrideController : public AnimController {
public:
    explicit OverrideController(AnimController* base);
    ~OverrideController() override;

    // Made in and owned by the asset store.
    static OverrideController* Create(AnimController* base);

    AnimController* base() const noexcept { return base_.get(); }
    const StateController* graph() const override;
    AnimClip* Resolve(AnimClip* authored) const override;

    // The base's clips named `clipName` play `replacement` from now on; a null replacement
    // removes their overrides. A name no clip of the base has changes nothing.
    void SetOverride(std::string_view clipName, AnimClip* replacement);
    // The same for one clip of the base; a null or foreign original changes nothing.
    void SetOverride(const AnimClip* original, AnimClip* replacement);
    // The replacement set for the base's clip, or null.
    AnimClip* OverrideOf(const AnimClip* original) const;
    AnimClip* OverrideOf(std::string_view clipName) const;
    std::size_t overrideCount() const;
    // Every override is dropped: the base's clips play again.
    void ClearOverrides() { overrides_.clear(); }

private:
    struct Entry {
        Ref<AnimClip> original;
        Ref<AnimClip> replacement;
    };
    // The base's own (authored) clips, each once.
    std::vector<AnimClip*> BaseClips() const;

    Ref<AnimController> base_;
    std::vector<Entry> overrides_;
};

}  // namespace engine
