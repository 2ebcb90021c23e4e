#pragma once
// TweenBase: a component that animates one property of its object between a source and a
// target over a duration, stepped by its own frame hook: a start delay, once, loop or ping-pong,
// reverse play, pause and jumps to any progress. The members (component_tweens.h) say what the
// property is; screen templates set their fields and the scripts drive them.
//
// The frame step advances the elapsed time towards the end the tween runs to (`ReverseVal` 1:
// towards `Duration`, -1: towards 0) and applies the progress. A once-tween finishes when it
// reaches that end: a step of zero seconds at the start does not finish it, and a duration of 0
// finishes it on the first step. A negative or NaN duration counts as 0. Main thread only.
#include "engine/object/scene_object.h"
#include "engine/ui/notice.h"
#include "engine/ui/rect_transform.h"
#include "script/state/function.h"

namespace vorne {

enum class TweenModeType { Once = 0, Loop = 1, PingPong = 2 };

class TweenBase : public engine::LiveComponent {
public:
    TweenModeType ModelType = TweenModeType::Once;
    bool IsPlayOnActive = true;
    bool OnPlaySetSource = true;  // kept for the templates; nothing reads it
    float Duration = 2.0f;
    float Delay = 0.0f;
    float CurDuration = 0.0f;
    float CurDelay = 0.0f;
    bool IgnoreTimeScale = false;
    bool IsPlaying = false;
    bool IsOver = false;
    bool IsPause = false;
    script::Function FinishEvent;
    engine::ui::Notice<> VorneFinishEvent;
    int ReverseVal = 1;
    float TestProgressValue = 0.0f;

    bool IsReverse() const noexcept { return ReverseVal == -1; }
    float Progress() const noexcept;
    engine::RectTransform* rectTransform() const noexcept { return rect_.get(); }

    void Init() { OnInit(); }
    void Play(script::Function onFinish = {});
    void Reverse(script::Function onFinish = {});
    void Reset();
    void TweenToSource();
    void TweenToTarget();
    void Over();
    void Stop();
    void Pause() { IsPause = true; }
    void Continue() { IsPause = false; }
    void SetToSource();
    void SetToTarget();
    void SetToProgress(float p);
    void SetProgressValue(float p);
    void TestSetProgress() { SetProgressValue(TestProgressValue); }

    // Members' steps, in slot order after the when-enabled step.
    virtual void OnReset() {}
    virtual void OnInit() {}
    virtual void OnStop() {}
    virtual void OnRun(float /*progress*/) {}
    virtual void OnPlaying() {}

    // The frame step; public so that a benchmark or a test may step a tween by hand.
    void Step(float seconds);

    void OnCreated() override;
    void OnActivated() override;
    void Update() override;

protected:
    TweenBase() = default;
    TweenBase(const TweenBase&) = default;
    // The duration the stepping uses: 0 for negative and NaN values.
    float length() const noexcept { return Duration > 0.0f ? Duration : 0.0f; }

private:
    void Finish();

    engine::Ref<engine::RectTransform> rect_;
};

}  // namespace vorne
