#pragma once
// Story-timeline signals: the custom track type PlotSignalTrack, whose clips (PlotSignalClip
// assets) each carry one typed signal and a text parameter. When the timeline is built, the
// track makes a PlotSignalBehaviour for each clip; when playback enters the clip the behaviour
// sends the start signal (once per built timeline), and shortly before the clip ends (0.1 s,
// the starting value of its timer) the finish signal (once each time playback is in the clip),
// both to the TimelineBindController on the player's object. Pausing a clip does nothing.
// Main thread only (the timeline step of the frame).
//
//   engine::TimelineTrack* track = PlotSignalTrack::Add(*timeline, "Plot");
//   PlotSignalTrack::AddClip(*track, PlotSignalClip::Create(PlotSignalTypeDefine::Talk, "npc_01"), 2.0, 3.0);
#include <memory>
#include <string>

#include "engine/animation/timeline.h"
#include "engine/animation/timeline_player.h"

namespace vorne {

// Negative values mean no signal.
enum class PlotSignalTypeDefine : int { Talk = 0, Speech = 1, OpenView = 2, Qte = 3, TimeScale = 4, PlaySound = 5, Customize = 6 };

class PlotSignalClip;

class PlotSignalBehaviour : public engine::TimelineClipBehaviour {
public:
    static constexpr float kTimerStart = 0.1f;

    PlotSignalBehaviour() = default;
    ~PlotSignalBehaviour() override;
    PlotSignalBehaviour(const PlotSignalBehaviour&) = delete;
    PlotSignalBehaviour& operator=(const PlotSignalBehaviour&) = delete;

    engine::Ref<engine::TimelinePlayer> playableDirector;
    PlotSignalTypeDefine signalType = PlotSignalTypeDefine::Talk;
    std::string signalParam;
    bool isPlayed = false;  // the start signal was sent
    float timer = kTimerStart;
    bool finishSent = false;  // the finish signal was sent since playback last entered the clip

    void OnClipStarted(engine::TimelinePlayer& player, const engine::TimelineClip& clip) override;
    void OnClipFrame(engine::TimelinePlayer& player, const engine::TimelineClip& clip, float deltaTime,
                     double localTime) override;
    // Leaving (or pausing) the clip does nothing.
    void OnClipStopped(engine::TimelinePlayer&, const engine::TimelineClip&) override {}

private:
    friend class PlotSignalClip;
    engine::Ref<PlotSignalClip> owner_;  // the clip whose playableBehaviour this may be
};

// The clip asset, set up in the content.
class PlotSignalClip : public engine::Object {
public:
    explicit PlotSignalClip(std::string name = "PlotSignalClip");
    ~PlotSignalClip() override;

    // Made in and owned by the asset store.
    static PlotSignalClip* Create(PlotSignalTypeDefine type, std::string param, std::string name = "PlotSignalClip");

    PlotSignalTypeDefine signalType = PlotSignalTypeDefine::Talk;
    std::string signalParam;
    // The template the clip's own playable creation copies (timer 0.1).
    PlotSignalBehaviour template_;
    // The timeline player, set by the track when the timeline is built.
    engine::Ref<engine::TimelinePlayer> playableDirector;

    // The behaviour last given this clip's data; null once it is gone.
    const PlotSignalBehaviour* playableBehaviour() const noexcept { return playable_behaviour_; }

    // The clip's own playable creation: a behaviour copied from the template, with this clip's
    // director and signal.
    std::unique_ptr<PlotSignalBehaviour> CreatePlayable(engine::TimelinePlayer& player);

private:
    friend class PlotSignalBehaviour;
    friend class PlotSignalTrack;
    std::unique_ptr<PlotSignalBehaviour> Give(std::unique_ptr<PlotSignalBehaviour> behaviour);
    const PlotSignalBehaviour* playable_behaviour_ = nullptr;
};

// The custom track type.
class PlotSignalTrack {
public:
    // A new custom track on the timeline whose clips' components are PlotSignalBehaviours.
    static engine::TimelineTrack* Add(engine::Timeline& timeline, std::string name = "PlotSignalTrack");
    // A clip of the track playing the asset; returns its index.
    static int AddClip(engine::TimelineTrack& track, PlotSignalClip* clip, double start, double duration);
    // What the engine asks the track for each clip when the timeline is built: a new behaviour
    // with the director and the clip's signal, the clip asset's director set. Null for a clip
    // without a PlotSignalClip asset.
    static std::unique_ptr<engine::TimelineClipBehaviour> CreatePlayable(engine::TimelinePlayer& player,
                                                                         const engine::TimelineClip& clip);
};

}  // namespace vorne
