#pragma once
// Plays a timeline, stepped by the frame.
//
// Stepping. The animation phase of every frame (after the animators) steps each player that is
// active, enabled and playing by the frame's delta (scaled, or unscaled with useUnscaledTime)
// times speed(); Step() does the same by hand. One step moves time from t to t + delta and:
//   1. delivers the signals crossed, those after t up to and including the new time (and at t
//      itself on the first step after Play from stopped or after set_time), in time order, then
//      track order, then marker order, to the components of the player's scene object that
//      implement TimelineSignalReceiver (components only while active and enabled);
//   2. at the end (time reaches duration()): Stop mode stops (as Stop()), Hold keeps time at
//      the end and goes on playing, Loop wraps to the start (each wrap crosses the end and the
//      start, at most 64 whole loops in one step); an empty timeline never loops;
//   3. tells the clip components: clips left (OnClipStopped), clips entered (OnClipStarted),
//      then every clip playback is in (OnClipFrame), in track then clip order. A clip is in
//      when start <= time < end, and while a Hold player rests at the end, when it ends there.
//      A clip stepped over entirely within one step is never entered.
// Callbacks are each guarded: an exception is logged and the step goes on. Stop, Play after a
// stop or a new timeline from a callback end the step at once. Main thread only.
#include <memory>
#include <vector>

#include "engine/animation/timeline.h"
#include "engine/object/scene_object.h"

namespace engine {

namespace detail {
// The animation phase's step of every timeline player.
void StepTimelinePlayers(float scaledDelta, float unscaledDelta);
}  // namespace detail

class TimelinePlayer;

// Components on the player's scene object implementing this receive its signals.
class TimelineSignalReceiver {
public:
    virtual ~TimelineSignalReceiver() = default;
    virtual void OnTimelineSignal(TimelinePlayer& player, int track, const TimelineSignal& signal) = 0;
};

enum class PlayState { Stopped, Playing, Paused };
enum class TimelineEnd { Stop, Hold, Loop };

class TimelinePlayer : public Cloneable<TimelinePlayer> {
public:
    TimelinePlayer();
    // Same timeline, bindings, speed, end mode and time mode; stopped.
    TimelinePlayer(const TimelinePlayer& other);
    ~TimelinePlayer() override;

    Timeline* timeline() const noexcept { return timeline_.get(); }
    // Stops the current one first (its clips are told OnClipStopped).
    void set_timeline(Timeline* timeline);

    // From stopped: builds the timeline (a fresh component for every clip that makes one, the
    // once-signals re-armed; an animation track with nothing bound logs a warning) and plays
    // from time(). From paused: resumes. Playing: nothing.
    // Without a timeline: nothing.
    void Play();
    // Playing only; no clip is told anything.
    void Pause();
    // Clips that playback is in are told OnClipStopped, the built components are dropped, time
    // goes back to 0.
    void Stop();
    PlayState state() const noexcept { return state_; }
    bool playing() const noexcept { return state_ == PlayState::Playing; }

    double time() const noexcept { return time_; }
    // Clamped to [0, duration()]; crosses no signals: the next step goes on from there (a
    // signal exactly at the new time fires then).
    void set_time(double seconds);
    double duration() const noexcept;

    // Multiplies every delta; negative or non-finite values are refused.
    float speed() const noexcept { return speed_; }
    void set_speed(float speed) noexcept;
    TimelineEnd endMode() const noexcept { return end_; }
    void set_endMode(TimelineEnd mode) noexcept { end_ = mode; }
    bool useUnscaledTime() const noexcept { return unscaled_; }
    void set_useUnscaledTime(bool on) noexcept { unscaled_ = on; }

    // The object bound to a track of the current timeline (an animator, a scene object, ...).
    // A track index out of range changes nothing / reads null. Bindings are kept by track, so
    // they come back when the timeline does.
    void SetBinding(int track, Object* object);
    Object* binding(int track) const;

    // The built component of a clip, or null (not built, out of range, or the clip makes none).
    TimelineClipBehaviour* behaviourOf(int track, int clip) const;
    // Whether playback is in the clip (as of the last step).
    bool inClip(int track, int clip) const;

    // One step of deltaSeconds (already scaled) x speed(); see the top of this file.
    void Step(float deltaSeconds);

private:
    struct Binding {
        const TimelineTrack* track;
        Ref<Object> object;
    };
    void Build();
    void Grow();
    void StopNow();
    bool DeliverSignal(int track, const TimelineSignal& signal, const Ref<TimelinePlayer>& self, unsigned generation);

    Ref<Timeline> timeline_;
    PlayState state_ = PlayState::Stopped;
    double time_ = 0;
    bool fresh_ = true;  // the next step's window includes time_
    float speed_ = 1;
    TimelineEnd end_ = TimelineEnd::Stop;
    bool unscaled_ = false;
    unsigned generation_ = 0;  // bumped by every stop, build and change of timeline
    int stepping_ = 0;
    std::vector<Binding> bindings_;
    // Per track, per clip.
    std::vector<std::vector<std::unique_ptr<TimelineClipBehaviour>>> live_components_;
    std::vector<std::vector<char>> active_;
    std::vector<std::vector<char>> fired_;  // once-signals fired since the build
    // Behaviours dropped while one of them may be running; freed when the step ends.
    std::vector<std::unique_ptr<TimelineClipBehaviour>> retired_;
    bool built_ = false;
};

}  // namespace engine
