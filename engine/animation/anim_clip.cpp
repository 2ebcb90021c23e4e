/*
 * Holds a clip's length, curves and timed events, and cleans the values on the way in. Both ways
 * of filling the event list keep it sorted by time, with equal times in the order given.
 */
#include "engine/animation/anim_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_store.h"

namespace engine {

AnimClip::AnimClip(std::string name, float length) : Object(std::move(name)) { set_length(length); }

AnimClip::~AnimClip() = default;

AnimClip* AnimClip::Create(std::string name, float length) {
    return AssetStore::Create<AnimClip>(std::move(name), length);
}

void AnimClip::set_length(float seconds) noexcept { length_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

void AnimClip::AddCurve(std::string path, std::string property, Curve curve) {
    curves_.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimClip::AddEvent(ClipEvent event) {
    // A NaN time compares false with everything, which would break the sorted order that the
    // binary search below relies on.
    if (!std::isfinite(event.time)) event.time = 0;
    // After every event of the same time, so equal times keep the order they were added in.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

void AnimClip::SetEvents(std::vector<ClipEvent> events) {
    for (auto& e : events)
        if (!std::isfinite(e.time)) e.time = 0;
    // The stable sort gives the same order as adding the events one by one: times 2, 1, 1 become
    // 1, 1, 2 with the two 1s unswapped.
    std::stable_sort(events.begin(), events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    events_ = std::move(events);
}

bool IsClipEmpty(const AnimClip* clip) noexcept { return !clip || clip->IsDestroyed() || !clip->hasCurves(); }

}  // namespace engine
