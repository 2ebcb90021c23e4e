/*
 * Cleans up times on the way in, so the readers here need no checks. Clips and signals are
 * appended to a track, and the returned index is how callers and players refer to them later.
 * Tracks sit behind unique_ptr, so their addresses survive growth of the list, while a clip's
 * address lasts only until the next AddClip.
 */
#include "engine/animation/timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_store.h"

namespace engine {

namespace {
double Seconds(double s) { return std::isfinite(s) && s > 0 ? s : 0.0; }
}  // namespace

int TimelineTrack::AddClip(TimelineClip clip) {
    clip.start = Seconds(clip.start);
    clip.duration = Seconds(clip.duration);
    clips_.push_back(std::move(clip));
    return static_cast<int>(clips_.size()) - 1;
}

int TimelineTrack::AddSignal(TimelineSignal signal) {
    signal.time = Seconds(signal.time);
    signals_.push_back(std::move(signal));
    return static_cast<int>(signals_.size()) - 1;
}

TimelineClip* TimelineTrack::clip(int index) noexcept {
    return index >= 0 && index < static_cast<int>(clips_.size()) ? &clips_[index] : nullptr;
}

Timeline::Timeline(std::string name) : Object(std::move(name)) {}
Timeline::~Timeline() = default;

Timeline* Timeline::Create(std::string name) { return AssetStore::Create<Timeline>(std::move(name)); }

TimelineTrack* Timeline::AddTrack(std::string name, TrackKind kind) {
    tracks_.push_back(std::make_unique<TimelineTrack>(std::move(name), kind));
    return tracks_.back().get();
}

TimelineTrack* Timeline::track(int index) const noexcept {
    return index >= 0 && index < trackCount() ? tracks_[index].get() : nullptr;
}

// A set duration wins even when it cuts content off. With none set, a clip from 1 s lasting 2 s
// and a signal at 3.5 s give 3.5.
double Timeline::duration() const noexcept {
    if (duration_ > 0) return duration_;
    double d = 0;
    for (const auto& t : tracks_) {
        for (const TimelineClip& c : t->clips()) d = std::max(d, c.end());
        for (const TimelineSignal& s : t->signals()) d = std::max(d, s.time);
    }
    return d;
}

void Timeline::set_duration(double seconds) noexcept { duration_ = Seconds(seconds); }

}  // namespace engine
