// Native.Engine types of engine/animation that scripts hold and hand to the shell's helpers: the
// animator component and the animation clip. Members keep the engine's names.
#include <optional>
#include <string>
#include <string_view>

#include "engine/animation/anim_clip.h"
#include "engine/animation/animator.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::AnimClip;
using engine::Animator;

void RegisterAnimator(Env& env) {
    Class<Animator>(env, "Engine.Animator")
        .Base<engine::LiveComponent>()
        .Property("speed", &Animator::speed, &Animator::set_speed)
        .Property("useUnscaledTime", &Animator::useUnscaledTime, &Animator::set_useUnscaledTime)
        .Property("layerCount", &Animator::layerCount)
        .Method("Play", [](Animator& a, std::string_view state, std::optional<int> layer, std::optional<float> time) {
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
    AllowAddComponent<Animator>();
}

void RegisterAnimClip(Env& env) {
    Class<AnimClip>(env, "Engine.AnimClip")
        .Base<engine::Object>()
        // Native.Engine.AnimClip(name, length): owned by the engine's asset store.
        .Constructor([](std::string name, float length) { return AnimClip::Create(std::move(name), length); })
        .Property("length", &AnimClip::length, &AnimClip::set_length)
        .Property("looping", &AnimClip::looping, &AnimClip::set_looping)
        .Property("hasCurves", &AnimClip::hasCurves);
}

}  // namespace script
