#pragma once
// TimelineBindController: the component beside a story scene's timeline player. It relays the
// plot signals of the timeline (PlotSignalTrack) to script callbacks and lets the scripts bind
// run-time objects (the player's model, NPCs) to the timeline's output tracks, swap animation
// clips and set the playback speed. Scripts reach it through reflection only. Main thread only.
//
// Output-track indices are the timeline's track indices. A binding call with an index outside
// the tracks, or on a controller with no timeline, logs a warning and changes nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/anim_clip.h"
#include "engine/animation/timeline.h"
#include "engine/animation/timeline_player.h"
#include "engine/object/scene_object.h"
#include "presentation/animator/plot_signal.h"
#include "script/state/function.h"

namespace vorne {

// The subscribers of one signal event, called with (signal type, parameter) in subscription
// order. A call runs the subscribers as they were when it began, so a subscriber may subscribe
// or unsubscribe (itself or others) while it runs; the change counts from the next call.
class PlotSignalEvent {
public:
    // A function already subscribed is subscribed again (it then runs twice), as events do.
    void Add(script::Function callback);
    // Removes the latest subscription of that function; nothing when it has none.
    void Remove(const script::Function& callback);
    int Count() const noexcept { return static_cast<int>(subscribers_.size()); }
    bool empty() const noexcept { return subscribers_.empty(); }
    void Raise(PlotSignalTypeDefine type, const std::string& param) const;

private:
    std::vector<script::Function> subscribers_;
};

class TimelineBindController : public engine::LiveComponent {
public:
    engine::Ref<engine::TimelinePlayer> playableDirector;
    engine::Ref<engine::Timeline> timelineAsset;

    // Shared so that a script holding one keeps it valid after the component is gone.
    std::shared_ptr<PlotSignalEvent> SignalTriggerCB = std::make_shared<PlotSignalEvent>();
    std::shared_ptr<PlotSignalEvent> SignalFinishCB = std::make_shared<PlotSignalEvent>();

    // The timeline player of this object, and its timeline when it has one.
    void OnInit();
    // Binds the object to the output track; for a control track, the object also becomes the
    // source of the track's first clip.
    void SetTimelineBinding(int index, engine::Object* object);
    // The animator on the object or below it (one added to the object when there is none),
    // bound to the track. The root-motion flag is not used.
    void SetTimelineAnimatorBinding(int index, engine::SceneObject* object, bool applyRootMotion);
    // On an animation track: every clip playing a clip of the given clip's name plays it.
    void SetTimelineBindingAnimatorClip(int index, engine::AnimClip* clip);
    // The player's playback speed, as a whole number.
    void SetSpeed(int speed);
    void OnSignalTrigger(PlotSignalTypeDefine type, const std::string& param);
    void OnSignalFinish(PlotSignalTypeDefine type, const std::string& param);

    // When the engine creates the component with no timeline set yet: OnInit.
    void OnCreated() override;

private:
    engine::TimelineTrack* TrackAt(int index, const char* operation) const;
};

}  // namespace vorne
