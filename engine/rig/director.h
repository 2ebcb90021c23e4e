#pragma once
// A timeline player whose tracks animate float fields: each float-curve track's clip holds a
// keyed curve and the name of a field; while playback is in the clip, the curve's value at the
// clip's local time is written into that field of every AnimatedFloats component on the
// object bound to the track (a scene object, or a component's own object). Play, stop, time
// and duration are the player's; `ended` is told once when playback runs off the end (not on
// Stop). Main thread only.
//
//   Timeline* asset = Timeline::Create("closeup");
//   AddFloatCurveTrack(*asset, "m_FieldOfView", curve);
//   director->set_timeline(asset);
//   director->BindAllOutputs(go);
//   director->Play();
#include <functional>
#include <string>
#include <string_view>

#include "engine/animation/timeline.h"
#include "engine/animation/timeline_player.h"
#include "engine/math/curve.h"

namespace engine::rig {

// Components whose float fields a Director may animate.
class AnimatedFloats {
public:
    virtual ~AnimatedFloats() = default;
    // False when the component has no such field.
    virtual bool SetAnimatedFloat(std::string_view field, float value) = 0;
};

// A new track on the asset with one clip from `start` over the curve's key span (the clip's
// local time is the curve's time). Returns the track's index.
int AddFloatCurveTrack(Timeline& asset, std::string field, Curve curve, double start = 0);

class Director : public Cloneable<Director, TimelinePlayer> {
public:
    Director() = default;
    Director(const Director& other) : Cloneable<Director, TimelinePlayer>(other) {}

    // Binds every track of the current asset to the object.
    void BindAllOutputs(Object* object);
    int outputCount() const noexcept { return timeline() ? timeline()->trackCount() : 0; }

    void Play();
    void Stop();
    std::function<void(Director&)> ended;
    // Played and not stopped by hand since (true while the end is being reached).
    bool playingToEnd() const noexcept { return watching_; }

    void LateUpdate() override;

private:
    bool watching_ = false;
};

}  // namespace engine::rig
