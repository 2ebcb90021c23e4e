// Native.Engine types of engine/animation that scripts hold and hand to the shell's helpers: the
// animator component, animation clips with their events, state and override controllers, and
// the timeline player. Members keep the engine's names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/anim_clip.h"
#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"
#include "engine/animation/timeline.h"
#include "engine/animation/timeline_player.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/animation_values.h"
#include "script/engine/bindings.h"

namespace script {

using engine::AnimClip;
using engine::Animator;

// Speed, time mode and controller can be read and written, while layerCount is bound with a getter
// alone. The parameter calls take names, not hashes, and each value type has its own Set and Get
// pair; a trigger has Set and Reset but no getter.
void RegisterAnimator(Env& env) {
    Class<Animator>(env, "Engine.Animator")
        .Base<engine::LiveComponent>()
        .Property("speed", &Animator::speed, &Animator::set_speed)
        .Property("useUnscaledTime", &Animator::useUnscaledTime, &Animator::set_useUnscaledTime)
        .Property("layerCount", &Animator::layerCount)
        .Property("controller", &Animator::controller, [](Animator& a, engine::AnimController* c) { a.set_controller(c); })
        .Method("Play", [](Animator& a, std::string_view state, std::optional<int> layer, std::optional<float> time) {
            // The two optionals are treated differently: an absent layer becomes -1, but an absent
            // time is passed on still empty, so the engine can tell "not given" from an explicit
            // 0. Play with just a state thus arrives as Play(state, -1, nullopt). CrossFade below
            // follows the same rule.
            a.Play(state, layer.value_or(-1), time);
        })
        .Method("CrossFade", [](Animator& a, std::string_view state, float seconds, std::optional<int> layer,
                                std::optional<float> time) { a.CrossFade(state, seconds, layer.value_or(-1), time); })
        .Method("HasParameter", [](const Animator& a, std::string_view name) { return a.HasParameter(name); })
        .Method("SetFloat", [](Animator& a, std::string_view name, float v) { a.SetFloat(name, v); })
        .Method("GetFloat", [](const Animator& a, std::string_view name) { return a.GetFloat(name); })
        .Method("SetInteger", [](Animator& a, std::string_view name, int v) { a.SetInteger(name, v); })
        .Method("GetInteger", [](const Animator& a, std::string_view name) { return a.GetInteger(name); })
        .Method("SetBool", [](Animator& a, std::string_view name, bool v) { a.SetBool(name, v); })
        .Method("GetBool", [](const Animator& a, std::string_view name) { return a.GetBool(name); })
        .Method("SetTrigger", [](Animator& a, std::string_view name) { a.SetTrigger(name); })
        .Method("ResetTrigger", [](Animator& a, std::string_view name) { a.ResetTrigger(name); });
    // A step of its own beside the class binding, made for the two types here whose base is
    // LiveComponent: this one and TimelinePlayer. The clip and controller types, which are engine
    // objects but not components, go without it.
    AllowAddComponent<Animator>();
}

// Clips come from AnimClip::Create rather than a plain constructor call, so the script holds an
// object it doesn't own. The events getter has a deduced return type, which drops any reference:
// scripts get a value, and changes to the clip's list go through AddEvent and ClearEvents.
void RegisterAnimClip(Env& env) {
    Class<AnimClip>(env, "Engine.AnimClip")
        .Base<engine::Object>()
        // Native.Engine.AnimClip(name, length): owned by the engine's asset store.
        .Constructor([](std::string name, float length) { return AnimClip::Create(std::move(name), length); })
        .Property("length", &AnimClip::length, &AnimClip::set_length)
        .Property("looping", &AnimClip::looping, &AnimClip::set_looping)
        .Property("hasCurves", &AnimClip::hasCurves)
        .Property("events", [](const AnimClip& c) { return c.events(); })
        .Method("AddEvent", [](AnimClip& c, engine::ClipEvent e) {
            // Both pointers are cleared before the event is stored. An event that a receiver was
            // handed may still carry the clip and animator it fired from, and adding it to another
            // clip would otherwise keep those links. The parameter is taken by value, so the
            // caller's own event stays as it was.
            e.clip = nullptr;
            e.animator = nullptr;
            c.AddEvent(std::move(e));
        })
        .Method("ClearEvents", &AnimClip::ClearEvents);
}

// A value type, so it has no engine base class. Its clip and animator pointers are not bound as
// fields, which keeps them out of the scripts' reach; layer and stateShortNameHash are fields but
// can't be given to the constructor.
void RegisterClipEvent(Env& env) {
    using engine::ClipEvent;
    Class<ClipEvent>(env, "Engine.ClipEvent")
        .Constructor<>()
        // Native.Engine.ClipEvent(time, function[, int, float, text])
        .Constructor([](float time, std::string function, std::optional<int> i, std::optional<float> f,
                        std::optional<std::string> text) {
            // Only time and function are required. ClipEvent(0.5, "Step") yields intParameter 0,
            // floatParameter 0 and an empty stringParameter, and the members not assigned here
            // keep the defaults of the struct.
            ClipEvent e;
            e.time = time;
            e.function = std::move(function);
            e.intParameter = i.value_or(0);
            e.floatParameter = f.value_or(0.0f);
            e.stringParameter = text.value_or(std::string());
            return e;
        })
        .Field("time", &ClipEvent::time)
        .Field("function", &ClipEvent::function)
        .Field("stringParameter", &ClipEvent::stringParameter)
        .Field("floatParameter", &ClipEvent::floatParameter)
        .Field("intParameter", &ClipEvent::intParameter)
        .Field("layer", &ClipEvent::layer)
        .Field("stateShortNameHash", &ClipEvent::stateShortNameHash);
}

// The shared base of the state and override controllers below, and the type Animator's controller
// property accepts. It has no constructor here, so scripts make one of the two derived kinds and
// read clips through this binding.
void RegisterAnimController(Env& env) {
    using engine::AnimController;
    Class<AnimController>(env, "Engine.AnimController")
        .Base<engine::Object>()
        .Property("clips", [](const AnimController& c) { return c.clips(); });
}

// Lets scripts build a controller piece by piece: layers first, then states placed by layer
// number, and the named float, int and bool parameters. The results of the Add calls are passed
// back to the script.
void RegisterStateController(Env& env) {
    using engine::StateController;
    Class<StateController>(env, "Engine.StateController")
        .Base<engine::AnimController>()
        // Native.Engine.StateController(name): owned by the engine's asset store.
        .Constructor([](std::string name) { return StateController::Create(std::move(name)); })
        .Property("layerCount", &StateController::layerCount)
        .Method("AddLayer", [](StateController& c, std::string name, std::optional<float> weight) {
            // value_or acts on an absent weight alone, so an explicit 0 stays 0. AddState fills in
            // speed 1 the same way but forwards loop still optional, keeping "not given" distinct
            // from false.
            return c.AddLayer(std::move(name), weight.value_or(1.0f));
        })
        .Method("AddState", [](StateController& c, int layer, std::string name, AnimClip* clip, std::optional<float> speed,
                               std::optional<bool> loop) { return c.AddState(layer, std::move(name), clip, speed.value_or(1.0f), loop); })
        .Method("SetDefaultState", &StateController::SetDefaultState)
        .Method("AddFloat", [](StateController& c, std::string name, float v) { return c.AddFloat(std::move(name), v); })
        .Method("AddInt", [](StateController& c, std::string name, int v) { return c.AddInt(std::move(name), v); })
        .Method("AddBool", [](StateController& c, std::string name, bool v) { return c.AddBool(std::move(name), v); });
}

// The base is chosen at construction and has just a getter afterwards. Its parameter is the
// general AnimController, so the type doesn't limit it to a StateController. Overrides are set and
// looked up by name.
void RegisterOverrideController(Env& env) {
    using engine::OverrideController;
    Class<OverrideController>(env, "Engine.OverrideController")
        .Base<engine::AnimController>()
        // Native.Engine.OverrideController(base): owned by the engine's asset store.
        .Constructor([](engine::AnimController* base) { return OverrideController::Create(base); })
        .Property("base", &OverrideController::base)
        .Method("SetOverride", [](OverrideController& o, std::string_view name, AnimClip* clip) { o.SetOverride(name, clip); })
        .Method("OverrideOf", [](const OverrideController& o, std::string_view name) { return o.OverrideOf(name); })
        .Method("ClearOverrides", &OverrideController::ClearOverrides);
}

// The playing flag is read-only here and changes through Play, Pause and Stop. Time is taken as a
// double: a float near 100000 seconds has steps of about 0.008, too coarse for smooth seeking.
void RegisterTimelinePlayer(Env& env) {
    using engine::TimelinePlayer;
    Class<TimelinePlayer>(env, "Engine.TimelinePlayer")
        .Base<engine::LiveComponent>()
        .Property("timeline", &TimelinePlayer::timeline, [](TimelinePlayer& p, engine::Timeline* t) { p.set_timeline(t); })
        .Property("time", &TimelinePlayer::time, [](TimelinePlayer& p, double t) { p.set_time(t); })
        .Property("duration", &TimelinePlayer::duration)
        .Property("speed", &TimelinePlayer::speed, [](TimelinePlayer& p, float s) { p.set_speed(s); })
        .Property("playing", &TimelinePlayer::playing)
        .Method("Play", &TimelinePlayer::Play)
        .Method("Pause", &TimelinePlayer::Pause)
        .Method("Stop", &TimelinePlayer::Stop)
        .Method("GetBinding", &TimelinePlayer::binding);
    // Needed here as for Animator, since the player is a component too.
    AllowAddComponent<TimelinePlayer>();
}

}  // namespace script
