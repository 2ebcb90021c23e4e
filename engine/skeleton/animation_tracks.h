#pragma once
// What a skeleton plays: numbered tracks, each with at most one current entry (an animation of
// the model, looping or not, with its own time scale). Time only: nothing is posed.
//
//   AnimationTracks tracks(model);
//   tracks.set_onNotice([](const TrackNotice& n) { ... });
//   tracks.Play(0, "run", true);
//   tracks.Step(dt);
//
// Stepping. Step(dt) moves every current entry, in track order, by dt x timeScale() x the
// entry's timeScale() and tells, in time order:
//   - Event for each event of the animation crossed: those after the previous time up to and
//     including the new one; the entry's first step, and each loop start, also include time 0;
//   - Completed when the time reaches the animation's end: for a looping entry at every loop
//     end (at most kMaxLoopsPerStep in one step; a zero-length loop completes once per step),
//     for a non-looping one once; the non-looping entry then stays current, held at its end.
// Play and Clear tell Ended for the entry they take off the track (after the new one is in).
// Notices are guarded (an exception is logged and stepping goes on). A notice may Play, Clear
// or change time scales on any track: the entry it was told about stops being stepped once it
// is no longer current. An entry pointer stays valid while the entry is current and until the
// outermost call of this object returns.
//
// Guards: negative, NaN or infinite time scales are refused (the old value stays); Step treats
// such a dt as 0. Tracks are 0 .. kMaxTracks - 1. When the model is destroyed, every track
// empties silently at the next call. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"
#include "engine/skeleton/skeleton_model.h"

namespace engine::skeleton {

// One animation playing on a track.
class TrackPlay {
public:
    int track() const noexcept { return track_; }
    const SkeletonAnimation& animation() const noexcept { return *animation_; }
    const std::string& animationName() const noexcept { return animation_->name; }
    float duration() const noexcept { return animation_->duration; }
    bool loop() const noexcept { return loop_; }
    float timeScale() const noexcept { return time_scale_; }
    // Refused when negative or not finite. 0 freezes the entry where it stands.
    void set_timeScale(float scale) noexcept;
    // Seconds played since it started (loops counted up).
    double trackTime() const noexcept { return time_; }
    // Where in the animation it is: within [0, duration] (wrapped for loops, held at the end
    // for a finished non-looping entry).
    float animationTime() const noexcept;
    int completions() const noexcept { return completions_; }

private:
    friend class AnimationTracks;
    int track_ = 0;
    const SkeletonAnimation* animation_ = nullptr;
    bool loop_ = false;
    float time_scale_ = 1;
    double time_ = 0;
    double local_ = 0;  // time within the current loop
    int completions_ = 0;
    bool stepped_ = false;
};

enum class NoticeKind { Event, Completed, Ended };

struct TrackNotice {
    NoticeKind kind;
    int track;
    const TrackPlay* entry;
    const SkeletonEvent* event;  // for Event, else null
};

class AnimationTracks {
public:
    static constexpr int kMaxTracks = 16;
    static constexpr int kMaxLoopsPerStep = 64;

    explicit AnimationTracks(SkeletonModel* model = nullptr);
    ~AnimationTracks();
    AnimationTracks(const AnimationTracks&) = delete;
    AnimationTracks& operator=(const AnimationTracks&) = delete;

    SkeletonModel* model() const { return model_.get(); }
    // Empties every track (telling Ended) and takes the new model.
    void set_model(SkeletonModel* model);

    // Replaces what the track plays with the named animation from its start. Null (track
    // unchanged, an error line in the log) for an unknown name, a track out of range or no model.
    TrackPlay* Play(int track, std::string_view animation, bool loop);
    // The track's current entry, or null.
    TrackPlay* current(int track) const;
    void Clear(int track);
    void ClearAll();

    void Step(float dt);

    float timeScale() const noexcept { return time_scale_; }
    void set_timeScale(float scale) noexcept;

    using NoticeFn = std::function<void(const TrackNotice&)>;
    void set_onNotice(NoticeFn fn) { on_notice_ = std::move(fn); }

private:
    void StepEntry(int track, TrackPlay* entry, double delta);
    // False when the entry is no longer current after the notice.
    bool Tell(NoticeKind kind, int track, TrackPlay* entry, const SkeletonEvent* event);
    bool FireEvents(int track, TrackPlay* entry, double from, double to, bool includeFrom);
    void Retire(int track);
    void CheckModel();
    void Release();

    Ref<SkeletonModel> model_;
    bool had_model_ = false;
    std::vector<std::unique_ptr<TrackPlay>> tracks_;
    std::vector<std::unique_ptr<TrackPlay>> retired_;
    NoticeFn on_notice_;
    float time_scale_ = 1;
    int busy_ = 0;
};

}  // namespace engine::skeleton
