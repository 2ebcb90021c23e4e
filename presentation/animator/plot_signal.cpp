/*
 * Turns playback of timeline clips into start and finish signals for the controller on the
 * player's object. The track's maker creates a behaviour per clip, and Give copies the clip's
 * signal into it, so later edits to the clip asset do not reach a behaviour already built. The
 * behaviour refers back to its clip, and the clip keeps a plain pointer to the latest behaviour,
 * which that behaviour's destructor clears.
 */
#include "presentation/animator/plot_signal.h"

#include "engine/assets/asset_store.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "presentation/animator/timeline_bind_controller.h"

namespace vorne {

namespace {

// Looked up for each signal and not cached. If the player, its object or the controller is absent,
// the result is null and the callers send nothing.
TimelineBindController* BindControllerOf(const engine::Ref<engine::TimelinePlayer>& director) {
    engine::TimelinePlayer* player = director.get();
    engine::SceneObject* go = player ? player->sceneObject() : nullptr;
    return go ? go->GetComponent<TimelineBindController>() : nullptr;
}

}  // namespace

// ---- behaviour

PlotSignalBehaviour::~PlotSignalBehaviour() {
    // A newer behaviour may have taken the clip's pointer before this one is destroyed, so it is
    // cleared only if it still points here. The clip's template has no owner and skips this.
    if (PlotSignalClip* clip = owner_.get(); clip && clip->playable_behaviour_ == this) clip->playable_behaviour_ = nullptr;
}

void PlotSignalBehaviour::OnClipStarted(engine::TimelinePlayer&, const engine::TimelineClip&) {
    // Each pass through the clip times its own finish.
    timer = kTimerStart;
    finishSent = false;
    if (isPlayed || static_cast<int>(signalType) < 0) return;
    // Marked before the call, so a callback that causes this clip to start again does not get a
    // second start signal.
    isPlayed = true;
    if (TimelineBindController* c = BindControllerOf(playableDirector)) c->OnSignalTrigger(signalType, signalParam);
}

void PlotSignalBehaviour::OnClipFrame(engine::TimelinePlayer&, const engine::TimelineClip& clip, float deltaTime,
                                      double) {
    timer += deltaTime;
    // The timer begins at 0.1 and adds frame times, so a 3.0 s clip finishes after about 2.9 s of
    // playback. It counts from entry, not from the position within the clip.
    if (clip.duration > timer || finishSent) return;
    // A clip of 0.1 s or less would otherwise finish on every frame it is in.
    finishSent = true;
    timer = kTimerStart;
    if (TimelineBindController* c = BindControllerOf(playableDirector)) c->OnSignalFinish(signalType, signalParam);
}

// ---- clip

PlotSignalClip::PlotSignalClip(std::string name) : engine::Object(std::move(name)) {}

PlotSignalClip::~PlotSignalClip() = default;

PlotSignalClip* PlotSignalClip::Create(PlotSignalTypeDefine type, std::string param, std::string name) {
    auto* clip = engine::AssetStore::Create<PlotSignalClip>(std::move(name));
    clip->signalType = type;
    clip->signalParam = std::move(param);
    return clip;
}

// Ownership passes through to the caller while the clip keeps only the address. When one asset
// serves several clips, the last behaviour made is the one remembered.
std::unique_ptr<PlotSignalBehaviour> PlotSignalClip::Give(std::unique_ptr<PlotSignalBehaviour> b) {
    b->playableDirector = playableDirector;
    b->signalType = signalType;
    b->signalParam = signalParam;
    b->owner_ = engine::Ref<PlotSignalClip>(this);
    playable_behaviour_ = b.get();
    return b;
}

std::unique_ptr<PlotSignalBehaviour> PlotSignalClip::CreatePlayable(engine::TimelinePlayer& player) {
    playableDirector = engine::Ref<engine::TimelinePlayer>(&player);
    auto b = std::make_unique<PlotSignalBehaviour>();
    // The behaviour type cannot be copied, so the template's state is carried over by hand. A
    // template with isPlayed already true suppresses the start signal.
    b->isPlayed = template_.isPlayed;
    b->timer = template_.timer;
    return Give(std::move(b));
}

// ---- track

engine::TimelineTrack* PlotSignalTrack::Add(engine::Timeline& timeline, std::string name) {
    engine::TimelineTrack* track = timeline.AddTrack(std::move(name), engine::TrackKind::Custom);
    track->set_behaviourMaker(&PlotSignalTrack::CreatePlayable);
    return track;
}

int PlotSignalTrack::AddClip(engine::TimelineTrack& track, PlotSignalClip* clip, double start, double duration) {
    engine::TimelineClip c;
    c.name = clip ? clip->name() : std::string("PlotSignalClip");
    c.start = start;
    c.duration = duration;
    c.asset = engine::Ref<engine::Object>(clip);
    return track.AddClip(std::move(c));
}

std::unique_ptr<engine::TimelineClipBehaviour> PlotSignalTrack::CreatePlayable(engine::TimelinePlayer& player,
                                                                               const engine::TimelineClip& clip) {
    // The cast gives null both for an empty asset and for one of another type, so one test covers
    // both.
    auto* asset = dynamic_cast<PlotSignalClip*>(clip.asset.get());
    if (!asset) {
        engine::Log::Warning(engine::Format("PlotSignalTrack: clip '{0}' has no signal clip asset; it sends nothing", clip.name));
        return nullptr;
    }
    // Must precede Give, which copies the director from the asset into the behaviour.
    asset->playableDirector = engine::Ref<engine::TimelinePlayer>(&player);
    return asset->Give(std::make_unique<PlotSignalBehaviour>());
}

}  // namespace vorne
