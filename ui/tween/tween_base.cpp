/*
 * Keeps the playback state of a tween and turns elapsed time into calls of `OnRun`. Play and
 * Reverse reset that state and call `OnPlaying`; each frame Update picks a clock and Step spends
 * the delay, moves `CurDuration` and handles arrival by mode. The SetTo jumps apply a progress at
 * once and leave the play flags alone.
 */
#include "ui/tween/tween_base.h"

#include <algorithm>
#include <exception>

#include "engine/base/log.h"
#include "engine/runtime/time.h"

namespace vorne {

float TweenBase::Progress() const noexcept {
    const float d = length();
    if (d == 0.0f) return 1.0f;
    return std::clamp(CurDuration / d, 0.0f, 1.0f);
}

void TweenBase::Play(script::Function onFinish) {
    FinishEvent = std::move(onFinish);
    ReverseVal = 1;
    IsPlaying = true;
    IsOver = false;
    IsPause = false;
    CurDelay = 0.0f;
    CurDuration = 0.0f;
    OnPlaying();
}

// Starts at the full duration and runs down to 0; `IsPause` is left as it was.
void TweenBase::Reverse(script::Function onFinish) {
    FinishEvent = std::move(onFinish);
    ReverseVal = -1;
    IsPlaying = true;
    IsOver = false;
    CurDelay = 0.0f;
    CurDuration = length();
    OnPlaying();
}

void TweenBase::Reset() {
    CurDelay = 0.0f;
    CurDuration = IsReverse() ? length() : 0.0f;
}

// Turns round from the current `CurDuration`, keeping the delay and finish function.
void TweenBase::TweenToSource() {
    ReverseVal = -1;
    IsPlaying = true;
    IsOver = false;
}

void TweenBase::TweenToTarget() {
    ReverseVal = 1;
    IsPlaying = true;
    IsOver = false;
}

// Ends stepping without calling the finish function or notice.
void TweenBase::Over() {
    IsPlaying = false;
    IsOver = true;
}

void TweenBase::Stop() {
    Over();
    OnStop();
}

void TweenBase::SetToSource() {
    CurDuration = 0.0f;
    OnRun(0.0f);
}

void TweenBase::SetToTarget() {
    CurDuration = length();
    OnRun(1.0f);
}

void TweenBase::SetToProgress(float p) {
    CurDuration = length() * p;
    OnRun(p);
}

void TweenBase::SetProgressValue(float p) {
    IsPlaying = false;
    IsOver = false;
    CurDuration = 0.0f;
    CurDelay = 0.0f;
    ReverseVal = 1;
    IsPause = true;
    // Must precede `OnRun`, so that `p` is the value applied last.
    OnPlaying();
    OnRun(p);
}

void TweenBase::OnCreated() {
    // Null when the object has a plain transform.
    rect_ = dynamic_cast<engine::RectTransform*>(sceneObject()->transform());
    IsOver = !IsPlayOnActive;
    OnInit();
}

void TweenBase::OnActivated() {
    if (IsPlayOnActive) Play();
}

void TweenBase::Update() { Step(IgnoreTimeScale ? engine::Time::unscaledFrameTime() : engine::Time::frameTime()); }

void TweenBase::Step(float seconds) {
    if (IsOver || IsPause) return;
    if (CurDelay < Delay) {
        // The rest of a step is not carried over: a delay of 0.1 and a step of 0.25 only end the
        // delay.
        CurDelay = std::clamp(CurDelay + seconds, 0.0f, Delay);
        return;
    }
    const float d = length();
    CurDuration = std::clamp(CurDuration + seconds * static_cast<float>(ReverseVal), 0.0f, d);
    const float progress = d == 0.0f ? 1.0f : std::clamp(CurDuration / d, 0.0f, 1.0f);
    OnRun(progress);
    TestProgressValue = progress;
    // The end this tween runs towards; a zero step at the other end is not an arrival.
    const bool arrived = ReverseVal < 0 ? CurDuration <= 0.0f : CurDuration >= d;
    if (!arrived) return;
    switch (ModelType) {
        case TweenModeType::PingPong: ReverseVal = -ReverseVal; break;
        // Play without an argument clears `FinishEvent`, sets the direction forwards and waits for
        // the delay again.
        case TweenModeType::Loop: Play(); break;
        case TweenModeType::Once:
            // The flags are set before Finish, so a handler may call Play and have its new state
            // kept.
            IsPlaying = false;
            IsOver = true;
            Finish();
            break;
    }
}

void TweenBase::Finish() {
    if (!FinishEvent.IsNull()) {
        // A standard exception is logged here, so the notice below is still raised.
        try {
            FinishEvent.Call();
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        }
    }
    VorneFinishEvent();
}

}  // namespace vorne
