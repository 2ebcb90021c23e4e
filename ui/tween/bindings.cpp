// Script surface of ui/tween. The graphic lists of the UI tweens stay on the C++ side: scripts see
// no graphic base type.
#include "ui/tween/bindings.h"

#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"
#include "ui/tween/component_tweens.h"
#include "ui/tween/tween_base.h"
#include "ui/tween/tweener.h"

namespace vorne {

namespace {

// Names the scripts use for the eased tweeners' direction enumeration.
struct AnimationOrTween {};

// Binds the playback calls shared by the component tweens. RegisterTweenBase applies it to
// TweenBase alone; the concrete tweens name TweenBase as their base instead of repeating the list.
template <class C>
void Members(script::Class<C>& cls) {
    // Play and Reverse are each bound twice under one name, without and with a script function.
    // The lambdas spell out which C++ call each form makes, and the function arrives by value so
    // that it can be moved on into the tween.
    cls.Method("Init", [](C& t) { t.Init(); })
        .Method("Play", [](C& t) { t.Play(); })
        .Method("Play", [](C& t, script::Function f) { t.Play(std::move(f)); })
        .Method("Reverse", [](C& t) { t.Reverse(); })
        .Method("Reverse", [](C& t, script::Function f) { t.Reverse(std::move(f)); })
        .Method("Reset", [](C& t) { t.Reset(); })
        .Method("TweenToSource", [](C& t) { t.TweenToSource(); })
        .Method("TweenToTarget", [](C& t) { t.TweenToTarget(); })
        .Method("Over", [](C& t) { t.Over(); })
        .Method("Stop", [](C& t) { t.Stop(); })
        .Method("Pause", [](C& t) { t.Pause(); })
        .Method("Continue", [](C& t) { t.Continue(); })
        .Method("SetToSource", [](C& t) { t.SetToSource(); })
        .Method("SetToTarget", [](C& t) { t.SetToTarget(); })
        .Method("SetToProgress", [](C& t, float p) { t.SetToProgress(p); })
        .Method("SetProgressValue", [](C& t, float p) { t.SetProgressValue(p); })
        .Method("TestSetProgress", [](C& t) { t.TestSetProgress(); });
}

// Common start for a concrete tween: permits adding it as a component, opens its script class and
// declares its base. The builder is returned so that the caller can chain its own fields; callers
// with nothing to add drop the result.
template <class C, class Base>
script::Class<C> Tween(script::Env& env, const char* name) {
    // Done here for concrete tweens only; RegisterTweenBase and RegisterTweener make no such call
    // for their base classes.
    script::AllowAddComponent<C>();
    script::Class<C> cls(env, name);
    // The first Base is the builder's method, the second this function's template parameter. The
    // template keyword is required because the type of cls depends on C.
    cls.template Base<Base>();
    return cls;
}

}  // namespace

void RegisterTweenBase(script::Env& env) {
    using T = TweenBase;
    // Kept as a named object, unlike the one-chain registrations below, because Members needs it
    // again after the fields.
    script::Class<T> cls(env, "TweenBase");
    // Fields are bound by member pointer. IsReverse, Progress and rectTransform are given a getter
    // and no setter, so they are computed on each read. The enum numbers are literals: renumbering
    // the modes in C++ means changing them here as well.
    cls.Base<engine::LiveComponent>()
        .Enum("TweenModeType", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}})
        .Field("ModelType", &T::ModelType)
        .Field("IsPlayOnActive", &T::IsPlayOnActive)
        .Field("OnPlaySetSource", &T::OnPlaySetSource)
        .Field("Duration", &T::Duration)
        .Field("Delay", &T::Delay)
        .Field("CurDuration", &T::CurDuration)
        .Field("CurDelay", &T::CurDelay)
        .Field("IgnoreTimeScale", &T::IgnoreTimeScale)
        .Field("IsPlaying", &T::IsPlaying)
        .Field("IsOver", &T::IsOver)
        .Field("IsPause", &T::IsPause)
        .Field("FinishEvent", &T::FinishEvent)
        .Field("ReverseVal", &T::ReverseVal)
        .Field("TestProgressValue", &T::TestProgressValue)
        .Property("IsReverse", [](const T& t) { return t.IsReverse(); })
        .Property("Progress", [](const T& t) { return t.Progress(); })
        .Property("rectTransform", [](const T& t) { return t.rectTransform(); });
    Members(cls);
}

// Each block keeps its own cls and type alias, so the short names do not clash. TweenEuler,
// TweenPosition and TweenScale are registered ahead of the UI classes that name them as base. The
// curves that shape the progress are not bound, so scripts get the end values and switches but not
// the curve.
void RegisterComponentTweens(script::Env& env) {
    {
        auto cls = Tween<TweenEuler, TweenBase>(env, "TweenEuler");
        cls.Field("IsWorldSpace", &TweenEuler::IsWorldSpace).Field("Source", &TweenEuler::Source).Field("Target", &TweenEuler::Target);
    }
    {
        auto cls = Tween<TweenPosition, TweenBase>(env, "TweenPosition");
        cls.Field("IsWorldSpace", &TweenPosition::IsWorldSpace)
            .Field("Source", &TweenPosition::Source)
            .Field("Target", &TweenPosition::Target);
    }
    {
        // No IsWorldSpace here: TweenScale writes the local scale only.
        auto cls = Tween<TweenScale, TweenBase>(env, "TweenScale");
        cls.Field("Source", &TweenScale::Source).Field("Target", &TweenScale::Target);
    }
    {
        using R = TweenRendererAlpha;
        // ListGraphic is built anew on each read from the renderers still alive, so a script holds
        // a snapshot and not the tween's own list.
        auto cls = Tween<R, TweenBase>(env, "TweenRendererAlpha");
        cls.Field("Source", &R::Source)
            .Field("Target", &R::Target)
            .Field("EffectChild", &R::EffectChild)
            .Field("IncludeUnActive", &R::IncludeUnActive)
            .Property("ListGraphic", [](const R& r) { return r.ListGraphic(); });
    }
    {
        using A = UITweenAlpha;
        // mcanvasGroup hands out the plain pointer behind the reference. OnInit fills it only when
        // EffectChild is on and ImageOnly is off, so scripts must expect no group otherwise.
        auto cls = Tween<A, TweenBase>(env, "UITweenAlpha");
        cls.Field("Source", &A::Source)
            .Field("Target", &A::Target)
            .Field("EffectChild", &A::EffectChild)
            .Field("ImageOnly", &A::ImageOnly)
            .Field("IncludeUnActive", &A::IncludeUnActive)
            .Property("mcanvasGroup", [](const A& a) { return a.mcanvasGroup.get(); });
    }
    {
        using C = UITweenColor;
        // Here and in UITweenSize the end values are spelled source and target in lower case,
        // while the other tweens use Source and Target; scripts depend on the exact spelling.
        // OnInit reads the three switches when it gathers the graphics, so a later change does not
        // alter the list until OnInit runs again.
        auto cls = Tween<C, TweenBase>(env, "UITweenColor");
        cls.Field("source", &C::source)
            .Field("target", &C::target)
            .Field("EffectChild", &C::EffectChild)
            .Field("ImageOnly", &C::ImageOnly)
            .Field("IncludeUnActive", &C::IncludeUnActive);
    }
    {
        using F = UITweenFillAmount;
        // image is read-only for scripts; OnInit finds or adds it.
        auto cls = Tween<F, TweenBase>(env, "UITweenFillAmount");
        cls.Field("Source", &F::Source).Field("Target", &F::Target).Property("image", [](const F& f) {
            return f.image.get();
        });
    }
    // Adds no members of its own; Source, Target and IsWorldSpace are bound on TweenPosition, its
    // declared base. UITweenEuler and UITweenScale below follow the same pattern.
    Tween<UITweenPosition, TweenPosition>(env, "UITweenPosition");
    {
        auto cls = Tween<UITweenSize, TweenBase>(env, "UITweenSize");
        cls.Field("source", &UITweenSize::source).Field("target", &UITweenSize::target);
    }
    Tween<UITweenEuler, TweenEuler>(env, "UITweenEuler");
    Tween<UITweenScale, TweenScale>(env, "UITweenScale");
}

// These setters take plain floats, so a script can set both ends of a position or scale in one
// call without building vectors. None is overloaded, which is why their addresses can be passed
// directly where the Begin functions further down need lambdas.
void RegisterTweenUtil(script::Env& env) {
    script::Class<TweenUtil>(env, "TweenUtil")
        .StaticMethod("SetAlpha", &TweenUtil::SetAlpha)
        .StaticMethod("SetRendererAlpha", &TweenUtil::SetRendererAlpha)
        .StaticMethod("SetPos", &TweenUtil::SetPos)
        .StaticMethod("SetPosSource", &TweenUtil::SetPosSource)
        .StaticMethod("SetPosTarget", &TweenUtil::SetPosTarget)
        .StaticMethod("SetScale", &TweenUtil::SetScale);
}

void RegisterTweener(script::Env& env) {
    using T = Tweener;
    // Current and BACK_CONST go through getters, so they are evaluated when read. tweenFactor is
    // the one property here with a setter. SetFinishedCallback and AddFinishedCallback move the
    // function into the tweener, while RemoveFinishedCallback only passes it along. BounceLogic is
    // static in C++ but bound as an instance method, so its lambda takes a tweener and ignores it.
    // The numbers of Method and Style are literals and must keep matching the C++ values.
    script::Class<T>(env, "Tweener")
        .Base<engine::LiveComponent>()
        .Enum("Method", {{"Linear", 0},     {"EaseIn", 1},      {"EaseOut", 2},       {"EaseInOut", 3},
                         {"BounceIn", 4},   {"BounceOut", 5},   {"BounceInOut", 6},   {"BackIn", 7},
                         {"BackOut", 8},    {"BackInOut", 9},   {"CircIn", 10},       {"CircOut", 11},
                         {"CircInOut", 12}, {"CubicIn", 13},    {"CubicOut", 14},     {"CubicInOut", 15},
                         {"ElasticIn", 16}, {"ElasticOut", 17}, {"ElasticInOut", 18}, {"ExpoIn", 19},
                         {"ExpoOut", 20},   {"ExpoInOut", 21},  {"QuadIn", 22},       {"QuadOut", 23},
                         {"QuadInOut", 24}})
        .Enum("Style", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}})
        .StaticProperty("BACK_CONST", [] { return T::BACK_CONST; })
        .StaticProperty("Current", [] { return T::Current(); })
        .Field("delay", &T::delay)
        .Field("duration", &T::duration)
        .Field("ignoreTimeScale", &T::ignoreTimeScale)
        .Field("method", &T::method)
        .Field("steeperCurves", &T::steeperCurves)
        .Field("style", &T::style)
        .Field("tweenGroup", &T::tweenGroup)
        .Property("amountPerDelta", [](T& t) { return t.amountPerDelta(); })
        .Property("tweenFactor", [](const T& t) { return t.tweenFactor(); }, [](T& t, float f) { t.set_tweenFactor(f); })
        .Property("direction", [](T& t) { return t.direction(); })
        .Method("Begin", [](T& t, float d) { t.Begin(d); })
        .Method("Play", [](T& t) { t.Play(); })
        .Method("Play", [](T& t, bool forward) { t.Play(forward); })
        .Method("PlayForward", [](T& t) { t.PlayForward(); })
        .Method("PlayReverse", [](T& t) { t.PlayReverse(); })
        .Method("Toggle", [](T& t) { t.Toggle(); })
        .Method("ResetToBeginning", [](T& t) { t.ResetToBeginning(); })
        .Method("Reset", [](T& t) { t.Reset(); })
        .Method("Sample", [](T& t, float f, bool finished) { t.Sample(f, finished); })
        .Method("SetFinishedCallback", [](T& t, script::Function f) { t.SetFinishedCallback(std::move(f)); })
        .Method("AddFinishedCallback", [](T& t, script::Function f) { t.AddFinishedCallback(std::move(f)); })
        .Method("RemoveFinishedCallback", [](T& t, script::Function f) { t.RemoveFinishedCallback(f); })
        .Method("CallbackAll", [](T& t) { t.CallbackAll(); })
        .Method("BounceLogic", [](T&, float v) { return T::BounceLogic(v); });
}

// The two Begin forms differ only in the trailing script function. Value is bound straight to its
// getter and setter, so assigning it from a script runs set_Value.
void RegisterTweenCanvasGroupAlpha(script::Env& env) {
    using C = TweenCanvasGroupAlpha;
    script::AllowAddComponent<C>();
    script::Class<C>(env, "TweenCanvasGroupAlpha")
        .Base<Tweener>()
        .Property("Value", &C::Value, &C::set_Value)
        .StaticMethod("Get", [](engine::SceneObject& go) { return C::Get(go); })
        .StaticMethod("Begin", [](engine::SceneObject& go, float d, float to) { return C::Begin(go, d, to); })
        .StaticMethod("Begin", [](engine::SceneObject& go, float d, float to, script::Function f) {
            return C::Begin(go, d, to, std::move(f));
        });
}

void RegisterTweenAnimatorWeight(script::Env& env) {
    using W = TweenAnimatorWeight;
    script::AllowAddComponent<W>();
    // Begin has four forms: the first argument is a scene object or an animator, each with or
    // without a trailing function. The layer follows directly as an integer, ahead of the two
    // floats, so the argument order differs from TweenCanvasGroupAlpha.
    script::Class<W>(env, "TweenAnimatorWeight")
        .Base<Tweener>()
        .Property("Value", &W::Value, &W::set_Value)
        .StaticMethod("Get", [](engine::SceneObject& go) { return W::Get(go); })
        .StaticMethod("Begin", [](engine::SceneObject& go, int layer, float d, float to) { return W::Begin(go, layer, d, to); })
        .StaticMethod("Begin",
                      [](engine::SceneObject& go, int layer, float d, float to, script::Function f) {
                          return W::Begin(go, layer, d, to, std::move(f));
                      })
        .StaticMethod("Begin", [](engine::Animator& a, int layer, float d, float to) { return W::Begin(a, layer, d, to); })
        .StaticMethod("Begin", [](engine::Animator& a, int layer, float d, float to, script::Function f) {
            return W::Begin(a, layer, d, to, std::move(f));
        });
}

void RegisterAnimationOrTween(script::Env& env) {
    // The empty struct only gives the enumeration a script name to hang on; no fields or methods
    // are bound. The values are signed, with Reverse at -1 and Forward at 1 on either side of
    // Toggle at 0.
    script::Class<AnimationOrTween>(env, "AnimationOrTween").Enum("Direction", {{"Reverse", -1}, {"Toggle", 0}, {"Forward", 1}});
}

}  // namespace vorne
