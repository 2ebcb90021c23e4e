/*
 * Links a timeline player to scripts in two ways: it passes plot signals to subscribers, and it
 * rebinds tracks and clips while the game runs. OnInit takes the player and its timeline from the
 * same object. The methods that take a track index go through TrackAt, which logs the reason for a
 * refusal, so they simply stop on null.
 */
#include "presentation/animator/timeline_bind_controller.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

// ---- event

void PlotSignalEvent::Add(script::Function callback) {
    // Empty functions are kept out, which lets Raise call each entry without testing it.
    if (callback) subscribers_.push_back(std::move(callback));
}

void PlotSignalEvent::Remove(const script::Function& callback) {
    // Searches from the back, so of several equal entries the latest goes and the others stay. A
    // reverse iterator's base lies one past its element, hence the extra step: in A, B, A,
    // removing A erases index 2.
    auto it = std::find(subscribers_.rbegin(), subscribers_.rend(), callback);
    if (it != subscribers_.rend()) subscribers_.erase(std::next(it).base());
}

void PlotSignalEvent::Raise(PlotSignalTypeDefine type, const std::string& param) const {
    if (subscribers_.empty()) return;
    // The list as it is now: subscribers may change it while they run.
    const std::vector<script::Function> now = subscribers_;
    // A subscriber removed during this loop is still called this time, and one added waits for the
    // next signal.
    for (const script::Function& f : now) f.Call(static_cast<int>(type), param);
}

// ---- controller

void TimelineBindController::OnCreated() {
    // A timeline that is already set counts as a finished setup, because OnInit would overwrite
    // both references.
    if (!timelineAsset) OnInit();
}

void TimelineBindController::OnInit() {
    engine::TimelinePlayer* player = GetComponent<engine::TimelinePlayer>();
    playableDirector = engine::Ref<engine::TimelinePlayer>(player);
    timelineAsset = engine::Ref<engine::Timeline>(player ? player->timeline() : nullptr);
}

engine::TimelineTrack* TimelineBindController::TrackAt(int index, const char* operation) const {
    engine::Timeline* timeline = timelineAsset.get();
    if (!timeline || !playableDirector) {
        engine::Log::Warning(engine::Format("TimelineBindController on '{0}': {1} without a timeline", name(), operation));
        return nullptr;
    }
    // Negative indices are refused like those past the end.
    if (index < 0 || index >= timeline->trackCount() || !timeline->track(index)) {
        engine::Log::Warning(engine::Format("TimelineBindController on '{0}': {1}: timeline '{2}' has no output track {3} ({4} tracks)",
                                            name(), operation, timeline->name(), index, timeline->trackCount()));
        return nullptr;
    }
    return timeline->track(index);
}

void TimelineBindController::SetTimelineBinding(int index, engine::Object* object) {
    engine::TimelineTrack* track = TrackAt(index, "SetTimelineBinding");
    if (!track) return;
    playableDirector->SetBinding(index, object);
    if (track->kind() == engine::TrackKind::Control) {
        // A control track also takes the object as the source of its first clip; later clips keep
        // theirs, and an empty track is skipped.
        if (engine::TimelineClip* first = track->clip(0)) first->source = engine::Ref<engine::Object>(object);
    }
}

void TimelineBindController::SetTimelineAnimatorBinding(int index, engine::SceneObject* object, bool) {
    if (!object || object->IsDestroyed()) {
        engine::Log::Warning(engine::Format("TimelineBindController on '{0}': SetTimelineAnimatorBinding of no object", name()));
        return;
    }
    // An animator found in the subtree is reused, and one is added to the object itself only when
    // there is none. The track is bound to the animator, not to the object.
    auto* animator = object->FindInSubtree<engine::Animator>(true);
    if (!animator) animator = object->AddComponent<engine::Animator>();
    SetTimelineBinding(index, animator);
}

void TimelineBindController::SetTimelineBindingAnimatorClip(int index, engine::AnimClip* clip) {
    if (!clip) return;
    engine::TimelineTrack* track = TrackAt(index, "SetTimelineBindingAnimatorClip");
    if (!track || track->kind() != engine::TrackKind::Animation) return;
    // The loop ends at the first null clip. In a track playing "run", "idle", "run", a new clip
    // named "run" replaces the first and third.
    for (int i = 0; engine::TimelineClip* c = track->clip(i); ++i) {
        const engine::AnimClip* current = c->animation.get();
        if (current && current->name() == clip->name()) c->animation = engine::Ref<engine::AnimClip>(clip);
    }
}

void TimelineBindController::SetSpeed(int speed) {
    // The speed is a whole number, so 0, 1 or 2 can be set but not one half.
    if (engine::TimelinePlayer* player = playableDirector.get()) player->set_speed(static_cast<float>(speed));
}

// Reached from the signal behaviours and from scripts alike; with no subscribers the signal is
// simply dropped.
void TimelineBindController::OnSignalTrigger(PlotSignalTypeDefine type, const std::string& param) {
    SignalTriggerCB->Raise(type, param);
}

void TimelineBindController::OnSignalFinish(PlotSignalTypeDefine type, const std::string& param) {
    SignalFinishCB->Raise(type, param);
}

}  // namespace vorne
