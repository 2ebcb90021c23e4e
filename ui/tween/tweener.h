#pragma once
// Tweener: a component that moves a factor from 0 to 1 over `duration` seconds (after `delay`;
// once, looping or ping-ponging; forwards or backwards), shapes it with one of the easing curves
// and hands the eased value to its subclass. Finished callbacks are one-shot: each finish runs
// the callbacks registered so far and forgets them.
//
// Kept sound where a plain reading would not be: a looping tweener running backwards wraps below
// 0 as it does above 1; a tweener just added starts from the property's real value rather than
// from 0; and running the finished callbacks uses a list of its own per call, so a callback that
// finishes another tweener (or raises) cannot disturb the callbacks being run. Main thread only.
#include <vector>

#include "engine/animation/animator.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "script/state/function.h"
#include "ui/tween/easing.h"

namespace vorne {

enum class TweenStyle { Once = 0, Loop = 1, PingPong = 2 };
enum class TweenDirection { Reverse = -1, Toggle = 0, Forward = 1 };

class Tweener : public engine::LiveComponent {
public:
    using Callback = script::Function;
    static constexpr float BACK_CONST = 1.70158f;

    std::vector<Callback> _finishedCallbackMap;
    float delay = 0.0f;
    float duration = 1.0f;
    bool ignoreTimeScale = true;
    float mAmountPerDelta = 1000.0f;
    float mDuration = 0.0f;
    TweenMethod method = TweenMethod::Linear;
    float mFactor = 0.0f;
    bool mStarted = false;
    float mStartTime = 0.0f;
    bool steeperCurves = false;
    TweenStyle style = TweenStyle::Once;
    int tweenGroup = 0;

    // The tweener whose finished callbacks are running, else null.
    static Tweener* Current();

    virtual void OnUpdate(float factor, bool isFinished) = 0;
    virtual void SetEndToCurrentValue() {}
    virtual void SetStartToCurrentValue() {}

    void Begin(float newDuration);
    void Play(bool forward = true);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Toggle();
    void ResetToBeginning();
    void Reset();
    void Sample(float factor, bool isFinished);
    void SetFinishedCallback(Callback callback);
    void AddFinishedCallback(Callback callback);
    void RemoveFinishedCallback(const Callback& callback);
    void CallbackAll();
    static float BounceLogic(float v) { return BounceCurve(v); }

    float amountPerDelta();
    float tweenFactor() const noexcept { return mFactor; }
    void set_tweenFactor(float f);
    TweenDirection direction() { return amountPerDelta() < 0.0f ? TweenDirection::Reverse : TweenDirection::Forward; }

    // One frame's advance by `dt` seconds at time `now`; public for benchmarks and tests.
    void Advance(float dt, float now);

    void Start() override;
    void Update() override;
    void OnDeactivated() override;

protected:
    Tweener() = default;
    Tweener(const Tweener&) = default;
    // The first tweener of type T on the object in group 0, else a new one.
    template <class T>
    static T* Find(engine::SceneObject& go) {
        T* first = go.GetComponent<T>();
        if (first && first->tweenGroup != 0) {
            first = nullptr;
            for (T* t : go.GetComponents<T>())
                if (t->tweenGroup == 0) {
                    first = t;
                    break;
                }
        }
        if (first) return first;
        T* made = go.AddComponent<T>();
        made->fresh_ = true;
        return made;
    }
    // True until the first Begin of a tweener that Get added: its value is read from the property.
    bool fresh_ = false;
};

// "_Cutoff" of a list of materials.
class TweenAlpha : public engine::Cloneable<TweenAlpha, Tweener> {
public:
    float _from = 0.0f;
    float _to = 0.0f;
    float _value = 0.0f;
    std::vector<engine::Ref<engine::Material>> _matList;

    float Value() const noexcept { return _value; }
    void set_Value(float v);
    void OnUpdate(float factor, bool isFinished) override;

    static TweenAlpha* Get(engine::SceneObject& go) { return Find<TweenAlpha>(go); }
    static TweenAlpha* Begin(engine::SceneObject& go, float duration, float to, Callback callback = {});
    static TweenAlpha* Begin(engine::SceneObject& go, float duration, float to, int iIncludeChildren, Callback callback);
};

class TweenCanvasGroupAlpha : public engine::Cloneable<TweenCanvasGroupAlpha, Tweener> {
public:
    float _from = 0.0f;
    float _to = 0.0f;
    float _value = 0.0f;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;

    float Value() const noexcept { return _value; }
    void set_Value(float v);
    void OnUpdate(float factor, bool isFinished) override;

    static TweenCanvasGroupAlpha* Get(engine::SceneObject& go) { return Find<TweenCanvasGroupAlpha>(go); }
    static TweenCanvasGroupAlpha* Begin(engine::SceneObject& go, float duration, float to, Callback callback = {});
};

class TweenAnimatorWeight : public engine::Cloneable<TweenAnimatorWeight, Tweener> {
public:
    int _layer = 0;
    engine::Ref<engine::Animator> _animator;
    float _from = 0.0f;
    float _to = 0.0f;
    float _weight = 0.0f;

    float Value() const noexcept { return _weight; }
    void set_Value(float v);
    void OnUpdate(float factor, bool isFinished) override;

    static TweenAnimatorWeight* Get(engine::SceneObject& go) { return Find<TweenAnimatorWeight>(go); }
    static TweenAnimatorWeight* Begin(engine::SceneObject& go, int layer, float duration, float to, Callback callback = {});
    static TweenAnimatorWeight* Begin(engine::Animator& animator, int layer, float duration, float to,
                                      Callback callback = {});
};

// A real-time clock for tweens that ignore the time scale: the first read makes a scene object
// "_RealTime" (kept across scene loads) whose component measures the real time between frames;
// a stall counts as at most one second.
class RealTime : public engine::Cloneable<RealTime> {
public:
    float mRealDelta = 0.0f;
    float mRealTime = 0.0f;

    static float deltaTime();
    static float time();

    void Update() override;

private:
    static RealTime& Instance();
};

}  // namespace vorne
