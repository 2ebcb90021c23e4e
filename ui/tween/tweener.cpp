/*
 * Advances a normalised factor by a signed rate and passes the eased result to a subclass, which
 * blends its two ends and writes the property. The static Begin functions find or add the tweener,
 * set its targets and ends, then call `Tweener::Begin`; after that Update feeds Advance until a
 * once-tweener finishes, is disabled and runs its callbacks. The sign of `mAmountPerDelta` is the
 * direction. Tweeners that ignore the time scale share the clock at the end, which a component
 * updates.
 */
#include "ui/tween/tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/object/scene.h"
#include "engine/render/property_ids.h"
#include "engine/render/renderer.h"
#include "engine/runtime/time.h"

namespace vorne {

namespace {

Tweener* g_current = nullptr;

// The property id is looked up on the first call and kept for later ones.
int CutoffId() {
    static const int id = engine::PropertyIds::Of("_Cutoff");
    return id;
}

float Mix(float a, float b, float k) { return a * (1.0f - k) + b * k; }

}  // namespace

Tweener* Tweener::Current() { return g_current; }

// Recomputes the rate only when `duration` has changed, and the new rate is positive, so a change
// made during a backward run also turns it forwards. A duration of 0.5 gives 2 per second; one of
// 0 or less gives 1000.
float Tweener::amountPerDelta() {
    if (duration != mDuration) {
        mAmountPerDelta = duration > 0.0f ? std::fabs(1.0f / duration) : 1000.0f;
        mDuration = duration;
    }
    return mAmountPerDelta;
}

void Tweener::set_tweenFactor(float f) { mFactor = std::clamp(f, 0.0f, 1.0f); }

// Restarts forwards from factor 0 as a once-tweener. A negative argument keeps the stored
// `duration` but, like 0, jumps straight to the end without waiting for `delay`.
void Tweener::Begin(float newDuration) {
    if (newDuration >= 0.0f) duration = newDuration;
    mStarted = false;
    mFactor = 0.0f;
    mAmountPerDelta = std::fabs(amountPerDelta());
    style = TweenStyle::Once;
    set_enabled(true);
    if (newDuration <= 0.0f) {
        Sample(1.0f, true);
        // Disabled before the callbacks, so one that starts this tweener again is not undone.
        set_enabled(false);
        CallbackAll();
    }
}

// Continues from the current factor rather than from an end, and takes a step at once instead of
// waiting for the next frame.
void Tweener::Play(bool forward) {
    mAmountPerDelta = std::fabs(amountPerDelta());
    if (!forward) mAmountPerDelta = -mAmountPerDelta;
    set_enabled(true);
    Update();
}

void Tweener::Toggle() {
    // Above factor 0 the direction flips; at 0 it can only go forwards.
    if (mFactor > 0.0f) mAmountPerDelta = -amountPerDelta();
    else mAmountPerDelta = std::fabs(amountPerDelta());
    set_enabled(true);
}

// The beginning depends on the direction: factor 1 when running backwards. The value is applied
// immediately, and the delay counts anew.
void Tweener::ResetToBeginning() {
    mStarted = false;
    mFactor = amountPerDelta() < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void Tweener::Reset() {
    if (mStarted) return;
    SetStartToCurrentValue();
    SetEndToCurrentValue();
}

void Tweener::Sample(float factor, bool isFinished) {
    OnUpdate(EaseFactor(method, steeperCurves, factor), isFinished);
}

// Replaces the whole list; a null callback just empties it.
void Tweener::SetFinishedCallback(Callback callback) {
    _finishedCallbackMap.clear();
    if (!callback.IsNull()) _finishedCallbackMap.push_back(std::move(callback));
}

void Tweener::AddFinishedCallback(Callback callback) {
    if (callback.IsNull()) return;
    // A callback already in the list is not added twice, so it runs once per finish.
    if (std::find(_finishedCallbackMap.begin(), _finishedCallbackMap.end(), callback) != _finishedCallbackMap.end())
        return;
    _finishedCallbackMap.push_back(std::move(callback));
}

void Tweener::RemoveFinishedCallback(const Callback& callback) { std::erase(_finishedCallbackMap, callback); }

void Tweener::CallbackAll() {
    if (_finishedCallbackMap.empty()) return;
    // Taken out first: callbacks are one-shot, and one may register callbacks for the next finish.
    std::vector<Callback> running;
    running.swap(_finishedCallbackMap);
    // The destructor restores the previous tweener even when a callback throws, and nested
    // finishes unwind in order.
    struct CurrentScope {
        Tweener* previous;
        ~CurrentScope() { g_current = previous; }
    } scope{g_current};
    g_current = this;
    for (const Callback& c : running) c.Call();
}

void Tweener::Start() { Update(); }

void Tweener::Update() {
    const float dt = ignoreTimeScale ? RealTime::deltaTime() : engine::Time::frameTime();
    const float now = ignoreTimeScale ? RealTime::time() : engine::Time::scaledElapsed();
    Advance(dt, now);
}

// The next Advance sets a new start time, so `delay` applies again after reactivation, while the
// factor is kept.
void Tweener::OnDeactivated() { mStarted = false; }

void Tweener::Advance(float dt, float now) {
    if (!mStarted) {
        mStarted = true;
        // Fixed on the first advance, since only then is the current time of the chosen clock
        // known.
        mStartTime = now + delay;
    }
    if (now < mStartTime) return;
    const float rate = amountPerDelta();
    mFactor += dt * rate;
    switch (style) {
        case TweenStyle::Loop:
            // Both ways: a tweener looping backwards wraps below 0 to the top.
            if (mFactor > 1.0f || mFactor < 0.0f) mFactor -= std::floor(mFactor);
            break;
        case TweenStyle::PingPong:
            if (mFactor > 1.0f) {
                // Reflects the overshoot: 1.25 becomes 1 - 1.25 + 1 = 0.75 and the rate changes
                // sign. Below 0, -0.25 becomes 0.25 in the same way.
                mFactor = std::floor(mFactor) - mFactor + 1.0f;
                mAmountPerDelta = -mAmountPerDelta;
            } else if (mFactor < 0.0f) {
                mFactor = -mFactor - std::floor(-mFactor);
                mAmountPerDelta = -mAmountPerDelta;
            }
            break;
        case TweenStyle::Once:
            // The comparisons are strict, so landing exactly on an end does not finish yet. At
            // rate 2 and steps of 0.25 the factor goes 0.5, 1.0, then 1.5, which is clamped to 1
            // and finishes. A duration of 0 finishes on this step whatever the factor.
            if (duration == 0.0f || mFactor > 1.0f || mFactor < 0.0f) {
                mFactor = std::clamp(mFactor, 0.0f, 1.0f);
                Sample(mFactor, true);
                const float end = rate > 0.0f ? 1.0f : 0.0f;
                if (duration != 0.0f && mFactor != end) {
                    CallbackAll();
                } else {
                    // As in Begin, disabling comes first so that a callback can enable the tweener
                    // again.
                    set_enabled(false);
                    CallbackAll();
                }
                return;
            }
            break;
    }
    Sample(mFactor, false);
}

// ---- the three subclasses ----

void TweenAlpha::set_Value(float v) {
    _value = v;
    const int id = CutoffId();
    for (const auto& ref : _matList)
        if (engine::Material* m = ref.get()) m->SetFloat(id, v);
}
void TweenAlpha::OnUpdate(float factor, bool) { set_Value(Mix(_from, _to, factor)); }

TweenAlpha* TweenAlpha::Begin(engine::SceneObject& go, float duration, float to, Callback callback) {
    return Begin(go, duration, to, 1, std::move(callback));
}

// With `iIncludeChildren` equal to 1 the materials come from the renderers of the whole subtree,
// with any other value from the object's own renderer. The list is rebuilt on every call.
TweenAlpha* TweenAlpha::Begin(engine::SceneObject& go, float duration, float to, int iIncludeChildren, Callback callback) {
    TweenAlpha* t = Get(go);
    t->_matList.clear();
    std::vector<engine::Material*> found;
    if (iIncludeChildren == 1) {
        for (engine::Renderer* r : go.FindAllInSubtree<engine::Renderer>(true)) r->AppendOwnMaterials(found);
    } else if (auto* r = go.GetComponent<engine::Renderer>()) {
        r->AppendOwnMaterials(found);
    }
    for (engine::Material* m : found)
        if (m) t->_matList.emplace_back(m);
    if (t->fresh_) {
        t->fresh_ = false;
        if (!t->_matList.empty() && t->_matList.front()) t->_value = t->_matList.front()->GetFloat(CutoffId());
    }
    // A reused tweener starts from the value it last wrote: interrupted at 0.4 on the way to 1, a
    // new Begin towards 0 runs from 0.4 without a jump.
    t->_from = t->_value;
    t->_to = to;
    // A null callback leaves earlier registrations in place.
    if (!callback.IsNull()) t->SetFinishedCallback(std::move(callback));
    // Comes last, because a duration of 0 or less samples `_from` and `_to` and runs the callbacks
    // inside this call.
    t->Tweener::Begin(duration);
    return t;
}

void TweenCanvasGroupAlpha::set_Value(float v) {
    _value = v;
    if (auto* g = _canvasGroup.get()) g->set_alpha(v);
}
void TweenCanvasGroupAlpha::OnUpdate(float factor, bool) { set_Value(Mix(_from, _to, factor)); }

TweenCanvasGroupAlpha* TweenCanvasGroupAlpha::Begin(engine::SceneObject& go, float duration, float to, Callback callback) {
    TweenCanvasGroupAlpha* t = Get(go);
    t->_canvasGroup = go.GetComponent<engine::ui::CanvasGroup>();
    if (t->fresh_) {
        t->fresh_ = false;
        if (auto* g = t->_canvasGroup.get()) t->_value = g->alpha();
    }
    t->_from = t->_value;
    t->_to = to;
    if (duration < 0.0f) {
        // Callbacks registered by earlier calls still run here.
        t->Tweener::Begin(-1.0f);  // jumps to `to`; the callback of this call is not registered
        return t;
    }
    if (!callback.IsNull()) t->SetFinishedCallback(std::move(callback));
    t->Tweener::Begin(duration);
    return t;
}

void TweenAnimatorWeight::set_Value(float v) {
    _weight = v;
    if (auto* a = _animator.get()) a->SetLayerWeight(_layer, v);
}
void TweenAnimatorWeight::OnUpdate(float factor, bool) { set_Value(Mix(_from, _to, factor)); }

TweenAnimatorWeight* TweenAnimatorWeight::Begin(engine::SceneObject& go, int layer, float duration, float to,
                                                Callback callback) {
    engine::Animator* animator = go.GetComponent<engine::Animator>();
    // Without an animator the tweener still runs its time and callbacks, so a caller waiting for
    // the finish is not left hanging; only the weight write is skipped.
    if (!animator) {
        TweenAnimatorWeight* t = Get(go);
        t->_animator = nullptr;
        t->_layer = layer;
        t->_from = t->_weight;
        t->_to = to;
        if (!callback.IsNull()) t->SetFinishedCallback(std::move(callback));
        t->Tweener::Begin(duration);
        return t;
    }
    return Begin(*animator, layer, duration, to, std::move(callback));
}

TweenAnimatorWeight* TweenAnimatorWeight::Begin(engine::Animator& animator, int layer, float duration, float to,
                                                Callback callback) {
    TweenAnimatorWeight* t = Get(*animator.sceneObject());
    t->fresh_ = false;
    t->_animator = &animator;
    t->_layer = layer;
    // Read from the layer on every call, as the layer may differ from the last one; `_weight` is
    // not used as the start.
    t->_from = animator.layerWeight(layer);
    t->_to = to;
    if (!callback.IsNull()) t->SetFinishedCallback(std::move(callback));
    t->Tweener::Begin(duration);
    return t;
}

// ---- real time ----

RealTime& RealTime::Instance() {
    static engine::Ref<RealTime> instance;
    // The reference tests null once the component is destroyed, and a new clock is then made.
    if (RealTime* r = instance.get()) return *r;
    engine::SceneObject* go = engine::SceneObject::Create("_RealTime");
    engine::KeepAcrossLoads(go);
    RealTime* r = go->AddComponent<RealTime>();
    // Seeded with the current clock, so the first delta spans one frame and not the time since the
    // clock's zero.
    r->mRealTime = engine::Time::clockSeconds();
    instance = r;
    return *r;
}

float RealTime::deltaTime() { return Instance().mRealDelta; }
float RealTime::time() { return Instance().mRealTime; }

void RealTime::Update() {
    const float now = engine::Time::clockSeconds();
    // Only the delta is limited: after a stall of 5 seconds it is 1, while `mRealTime` moves on by
    // the full 5, so start delays still count real time.
    mRealDelta = std::clamp(now - mRealTime, 0.0f, 1.0f);
    mRealTime = now;
}

}  // namespace vorne
