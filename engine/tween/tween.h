#pragma once
// Value animations ("tweens"): a value moves from where it is to an end value over a duration,
// shaped by an ease, and a completion callback runs when it arrives.
//
//   auto t = tween::MoveAlong(transform, {a, b, c}, 2.0f);   // Catmull-Rom through a, b, c
//   t.set_ease(tween::EaseKind::Linear).set_onDone([] { ... });
//   tween::KillAllOf(transform);                              // stops it where it stands
//
// Stepping. The animation phase of every frame (Player phase 6) steps every running tween, in
// the order they were made, by the frame's scaled delta (unscaled with set_unscaled(true)).
// Tweens made during a step start stepping in the next frame. One step:
//   1. ends the tween silently when it has a target and the target was destroyed: no setter
//      and no completion callback runs, nothing of the dead object is touched;
//   2. on the tween's first step, reads the start value (the getter; the world position for
//      moves and paths; the local scale for scale tweens) and, for paths, measures the path
//      from that start through the waypoints;
//   3. advances the elapsed time; progress = elapsed / duration, eased, and applies the value
//      (start + (end - start) x eased progress; for paths the point at that fraction of the
//      path's length, the eased fraction clamped to [0, 1]);
//   4. when elapsed reaches the duration: the exact end value was applied; the tween is over
//      (its handle reads not alive) and then its completion callback runs once.
// Durations that are negative, NaN or infinite count as 0: the tween arrives at its first step.
//
// Killing stops a tween where it stands: no more values and no completion callback. Killing,
// retargeting or making tweens from inside a setter or a completion callback is safe, on the same
// target too. Callbacks are each guarded: an exception is logged and the step goes on.
// A running tween allocates nothing per step. Everything ends when the Player ends.
// Main thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_path.h"

namespace engine {
class Transform;
}

namespace engine::tween {

// Refers to one tween; stays valid (reading not alive) after the tween ended. Copies refer to
// the same tween. An empty handle ignores every call.
class TweenHandle {
public:
    TweenHandle() = default;

    // Running: made and neither arrived nor killed.
    bool alive() const;
    explicit operator bool() const { return alive(); }

    // Settings; ignored once the tween is over. They return the handle to chain calls.
    TweenHandle& set_ease(EaseKind kind);
    // Replaces the completion callback.
    TweenHandle& set_onDone(std::function<void()> onDone);
    // Step by the unscaled frame delta instead of the scaled one.
    TweenHandle& set_unscaled(bool unscaled);

    // Stops it where it stands; the completion callback does not run.
    void Kill();
    // Jumps to the end value and completes (the completion callback runs) at once.
    void JumpToEnd();
    // Gives a running value tween (not a path) a new end value and starts it over (elapsed 0).
    // A newDuration above 0 (and finite) replaces the duration; otherwise it is kept. With
    // fromCurrent the start becomes the value the getter reports now, else the old start is
    // kept (the value goes back to it on the next step). False when not running or a path.
    bool Retarget(Vector3 end, float newDuration, bool fromCurrent);

    EaseKind ease() const;
    float duration() const;
    float elapsed() const;
    bool unscaled() const;
    // Start value (meaningful after the first step) and end value; for paths the end is the
    // last waypoint.
    Vector3 startValue() const;
    Vector3 endValue() const;
    // The object whose destruction ends the tween, or null.
    Object* target() const;
    // The measured path of a path tween (after its first step), else null.
    const TweenPath* path() const;

    friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
        return a.slot_ == b.slot_ && a.serial_ == b.serial_;
    }

private:
    friend struct TweenAccess;
    TweenHandle(int slot, std::uint64_t serial) : slot_(slot), serial_(serial) {}
    int slot_ = -1;
    std::uint64_t serial_ = 0;
};

// Moves the transform's world position through the waypoints, starting from where it is when
// the tween starts. The default is the Catmull-Rom shape with 10 samples per segment. No
// waypoints: the position stays and the tween completes after the duration.
TweenHandle MoveAlong(Transform* transform, std::span<const Vector3> waypoints, float duration,
                      PathShape shape = PathShape::CatmullRom, int resolution = TweenPath::kDefaultResolution);
// World position to `end`.
TweenHandle MoveTo(Transform* transform, Vector3 end, float duration);
// Uniform local scale to (scale, scale, scale).
TweenHandle ScaleTo(Transform* transform, float scale, float duration);

// Values through a getter and a setter. A target, when given, ends the tween when destroyed
// (and KillAllOf finds the tween by it).
TweenHandle FloatTo(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                    Object* target = nullptr);
TweenHandle Vector2To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration,
                      Object* target = nullptr);
TweenHandle VectorTo(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration,
                     Object* target = nullptr);
// A float from `from` to `to`: the getter always reports `from`, so the setter sees every value
// from there (also after Retarget with fromCurrent).
TweenHandle FloatFromTo(float from, float to, float duration, std::function<void(float)> set,
                        Object* target = nullptr);

// Kills every running tween whose target is `target`; returns how many.
int KillAllOf(const Object* target);
// Kills every running tween.
int KillEveryTween();
int RunningCount();
int RunningCountOf(const Object* target);

// The moves, paths and scales throw NullObjectError for a null transform.

namespace detail {
// The animation phase's step of every tween (the Player calls it through its phase hook).
void StepTweens(float scaledDelta, float unscaledDelta);
// Drops every tween without running anything (the Player's end).
void ResetTweens();
}  // namespace detail

}  // namespace engine::tween
