#pragma once
// Timelines: tracks of clips (a start and a duration in seconds) and signal markers (a time and
// a payload). A timeline is an asset; a TimelinePlayer plays it. Nothing is evaluated: a clip
// only tells its component that playback entered it, stepped in it and left it, and an
// animation clip on an animation track is kept for the code that reads it. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/anim_clip.h"
#include "engine/object/object.h"

namespace engine {

class TimelinePlayer;
struct TimelineClip;

enum class TrackKind { Custom, Animation, Control, Signal };

// A marker on a track, delivered to the player's receivers when playback crosses its time.
struct TimelineSignal {
    double time = 0;
    std::string name;
    std::string parameter;
    int intParameter = 0;
    // Fires only the first time it is crossed after the player built the timeline (Play from
    // stopped); otherwise every crossing fires (each loop of a looping player).
    bool once = false;
};

// Made per player for a clip when the player builds the timeline; told, in each step of the
// player, that playback entered the clip, stepped while in it (with the step's delta and the
// time since the clip's start), and left it (or stopped).
class TimelineClipBehaviour {
public:
    virtual ~TimelineClipBehaviour() = default;
    virtual void OnClipStarted(TimelinePlayer& /*player*/, const TimelineClip& /*clip*/) {}
    virtual void OnClipFrame(TimelinePlayer& /*player*/, const TimelineClip& /*clip*/, float /*deltaTime*/,
                             double /*localTime*/) {}
    virtual void OnClipStopped(TimelinePlayer& /*player*/, const TimelineClip& /*clip*/) {}
};

struct TimelineClip {
    std::string name;
    double start = 0;     // seconds
    double duration = 0;  // seconds; a clip of no duration is never entered
    // Animation tracks: the clip played (kept, not evaluated).
    Ref<AnimClip> animation;
    // Control tracks: the object the clip drives.
    Ref<Object> source;
    // The clip's own data asset (custom tracks), read by the track's component maker.
    Ref<Object> asset;
    // Makes the clip's component when a player builds the timeline; empty: the track's maker.
    std::function<std::unique_ptr<TimelineClipBehaviour>(TimelinePlayer&, const TimelineClip&)> makeBehaviour;

    double end() const noexcept { return start + duration; }
};

class TimelineTrack {
public:
    using BehaviourMaker = std::function<std::unique_ptr<TimelineClipBehaviour>(TimelinePlayer&, const TimelineClip&)>;

    TimelineTrack(std::string name, TrackKind kind) : name_(std::move(name)), kind_(kind) {}

    const std::string& name() const noexcept { return name_; }
    TrackKind kind() const noexcept { return kind_; }

    // A custom track type asks the track, not each clip, for the clips' components: used for
    // every clip that has no maker of its own.
    const BehaviourMaker& behaviourMaker() const noexcept { return maker_; }
    void set_behaviourMaker(BehaviourMaker maker) { maker_ = std::move(maker); }

    // Clips and signals are only appended (indices stay valid for players). Negative or
    // non-finite starts, durations and times read 0. Returns the new index.
    int AddClip(TimelineClip clip);
    int AddSignal(TimelineSignal signal);
    const std::vector<TimelineClip>& clips() const noexcept { return clips_; }
    const std::vector<TimelineSignal>& signals() const noexcept { return signals_; }
    // Null out of range; the clip may be changed in place (its animation clip, its source).
    TimelineClip* clip(int index) noexcept;

private:
    std::string name_;
    TrackKind kind_;
    BehaviourMaker maker_;
    std::vector<TimelineClip> clips_;
    std::vector<TimelineSignal> signals_;
};

class Timeline : public Object {
public:
    explicit Timeline(std::string name = {});
    ~Timeline() override;

    // Made in and owned by the asset store.
    static Timeline* Create(std::string name);

    // The new track, owned by the timeline (its address is stable).
    TimelineTrack* AddTrack(std::string name, TrackKind kind = TrackKind::Custom);
    int trackCount() const noexcept { return static_cast<int>(tracks_.size()); }
    TimelineTrack* track(int index) const noexcept;

    // The set duration when above 0, else the latest clip end or signal time.
    double duration() const noexcept;
    void set_duration(double seconds) noexcept;

private:
    std::vector<std::unique_ptr<TimelineTrack>> tracks_;
    double duration_ = 0;
};

}  // namespace engine
