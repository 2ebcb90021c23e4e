#pragma once
// The animator component: plays a controller's states, one current state per layer, stepped by
// the frame (time advances, events fire, state components hear about it); nothing is posed.
//
// Stepping. The animation phase of every frame steps each animator that is active and enabled
// by the frame's delta (scaled, or unscaled with useUnscaledTime) times speed(); Step() does the
// same by hand. Per layer, in layer order, one step:
//   1. takes the layer's pending request (the last Play or CrossFade since the previous step),
//      or else the first trigger route (controller order) whose trigger is set and whose
//      from-state matches the layer's state (the fade target while fading), consuming the
//      trigger: exits and entries happen here (see Play and CrossFade);
//   2. enters the layer's default state when the animator never stepped it;
//   3. advances the current state, and the fade target while fading, by
//      delta x state speed / clip length in normalised time (whole loops count up: 1.5 is half
//      way through the second loop); a state that does not loop clamps to [0, 1];
//   4. fires the clip events crossed by that advance, in time order: those after the previous
//      time up to and including the new one; on the first step after a state was entered the
//      window also includes its start time, so an event at the start fires once; a looping
//      state fires each event once per loop crossed (at most 64 whole loops in one step);
//      events of the fading-out state come before those of the fade target;
//   5. ends a fade whose seconds have run out: the source state exits, the target is current;
//   6. tells OnStateUpdated to the components of each state that was playing before the step
//      and still plays after it (a state entered in this step gets no update in it).
// A state's speed is its speed times its speed parameter (a float parameter, when it names
// one). Its length is the played clip's length; with no clip, or a clip of no length, a state
// runs as one second. Its loop flag is the state's own when set, else the played clip's.
// Clips are read through the controller every step, so an override installed mid-state takes
// effect at the next step, keeping the normalised time.
//
// Callbacks (state components, event listeners) are each guarded: an exception is logged and the
// step goes on. A callback that destroys the animator or changes its controller ends that
// animator's step at once; Play, CrossFade and parameter changes made from a callback apply at
// the next step. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/anim_controller.h"
#include "engine/object/scene_object.h"

namespace engine {

namespace detail {
// The animation phase's step of every animator.
void StepAnimators(float scaledDelta, float unscaledDelta);
}  // namespace detail

// What a layer plays. Invalid (state -1, zero hashes) for a layer out of range or without states.
struct StatePlayback {
    int layer = -1;
    int state = -1;  // index in the layer
    std::string name;
    int shortNameHash = 0;  // StateHash(name)
    int fullPathHash = 0;   // StateHash("<layer>.<name>")
    float normalizedTime = 0;
    float length = 0;  // seconds
    float speed = 0;   // the state's speed with its speed parameter (not the animator's speed)
    bool loop = false;
    AnimClip* clip = nullptr;  // the clip played (after overrides)

    bool valid() const noexcept { return state >= 0; }
    bool IsName(std::string_view nameOrPath) const noexcept;
};

class Animator : public Cloneable<Animator> {
public:
    Animator();
    // Same controller, speed, time mode, layer weights and parameter values; states from the start.
    Animator(const Animator& other);
    ~Animator() override;

    AnimController* controller() const noexcept { return controller_.get(); }
    // Another controller over the same state graph (an override of the current one, or the base
    // of the current override) keeps the layers' states, times and parameter values; any other
    // controller starts over from its defaults (no exit notifications for the states left).
    void set_controller(AnimController* controller);

    // Multiplies every delta; non-finite values are refused.
    float speed() const noexcept { return speed_; }
    void set_speed(float speed) noexcept;
    bool useUnscaledTime() const noexcept { return unscaled_; }
    void set_useUnscaledTime(bool on) noexcept { unscaled_ = on; }

    int layerCount() const noexcept;
    // Empty / -1 when missing.
    std::string layerName(int layer) const;
    int layerIndex(std::string_view name) const noexcept;
    // Clamped to [0, 1]; layer 0 always weighs 1. Weights do not change stepping (nothing is
    // blended); they are kept for the code that reads them.
    float layerWeight(int layer) const noexcept;
    void SetLayerWeight(int layer, float weight);

    StatePlayback currentState(int layer) const;
    // The target of a running cross-fade, else invalid.
    StatePlayback nextState(int layer) const;
    bool inTransition(int layer) const noexcept;
    // Whether the layer has a state with this short-name or full-path hash.
    bool HasState(int layer, int stateHash) const noexcept;

    // At the next step the layer leaves its state(s) (exit of the current state, then of a fade
    // target) and enters `state` (name or "<layer>.<name>") at normalisedTime (below 0 reads 0).
    // Without a time, a state that is already current and not fading keeps playing untouched,
    // and another state starts at 0. Layer -1 picks the first layer that has the state. An
    // unknown state or layer logs a warning and does nothing. The last request before a step wins.
    void Play(std::string_view state, int layer = -1, std::optional<float> normalizedTime = {});
    void Play(int stateHash, int layer = -1, std::optional<float> normalizedTime = {});
    // At the next step the layer starts fading into `state` over fadeSeconds of (animator) time:
    // the target enters at once at normalizedTime (0 without one) and both states play; when
    // the fade ends the source exits. A fade of 0 or less is Play. Fading into the current state
    // (or the running fade's target) without a time does nothing; a new fade while one runs
    // first ends the running one (its source exits, its target is current).
    void CrossFade(std::string_view state, float fadeSeconds, int layer = -1, std::optional<float> normalizedTime = {});
    void CrossFade(int stateHash, float fadeSeconds, int layer = -1, std::optional<float> normalizedTime = {});

    // Parameters by name. Every animator has its own values, starting at the controller's
    // defaults. A name the controller does not have, or of another kind, logs a warning and
    // changes nothing (reads give 0 / false). Triggers stay set until a route consumes them or
    // ResetTrigger.
    bool HasParameter(std::string_view name) const noexcept;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // One step of deltaSeconds (already scaled) x speed(); see the top of this file.
    void Step(float deltaSeconds);

private:
    struct Playback {
        int state = -1;
        double time = 0;       // normalised
        bool entered = false;  // OnStateEntered was told
        bool fresh = true;     // the next advance's window includes its start
    };
    struct Request {
        enum Kind { None, Jump, Fade } kind = None;
        int state = -1;
        std::optional<float> time;
        float fade = 0;
    };
    struct LayerRun {
        Playback current;
        Playback next;  // the fade target; state -1 when not fading
        double fadeSeconds = 0;
        double fadeElapsed = 0;
        float weight = 1;
        Request request;
    };
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    enum class Notice { Entered, Updated, Exited };
    struct StepContext;

    const StateController* Graph() const noexcept;
    void Sync(const StateController* graph);
    void ResetTo(const StateController* graph);
    Playback PlaybackOf(int layer, bool next) const;
    StatePlayback Describe(int layer, const Playback& p) const;
    void Queue(std::string_view name, int hash, bool byHash, int layer, Request::Kind kind, float fade,
               std::optional<float> time);
    Value* Find(std::string_view name, ParameterKind kind, const char* op);
    const Value* Find(std::string_view name, ParameterKind kind, const char* op) const;

    bool StepLayer(StepContext& cx, int layer, std::vector<int>& consumed);
    bool Apply(StepContext& cx, int layer, const Request& request);
    bool Tell(StepContext& cx, int layer, const Playback& p, Notice notice);
    bool AdvanceAndFire(StepContext& cx, int layer, bool next);
    bool FireEvents(StepContext& cx, int layer, const Playback& p, const AnimClip* clip, double from, double to,
                    bool inclusive, bool loop);

    Ref<AnimController> controller_;
    Ref<StateController> bound_graph_;  // the graph layers_ and values_ were made for
    std::vector<LayerRun> layers_;
    std::vector<Value> values_;
    float speed_ = 1;
    bool unscaled_ = false;
    unsigned generation_ = 0;  // bumped by every controller change
};

}  // namespace engine
