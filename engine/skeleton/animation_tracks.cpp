/*
 * Plays skeleton animations on numbered tracks, one entry per track, and reports ends, events and
 * completions through a single notice callback. Play puts an entry on a track, Step advances the
 * entries, and every notice goes through Tell. The callback may call back in and replace or clear
 * entries, so an entry taken off its track is parked in `retired_` and freed only when `busy_` is
 * back at zero. After a notice, code goes on with an entry only if it is still current.
 */
#include "engine/skeleton/animation_tracks.h"

#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/object/world.h"

namespace engine::skeleton {

namespace {
bool GoodScale(float s) { return std::isfinite(s) && s >= 0.0f; }
}  // namespace

void TrackPlay::set_timeScale(float scale) noexcept {
    if (GoodScale(scale)) time_scale_ = scale;
}

float TrackPlay::animationTime() const noexcept {
    const double d = animation_->duration;
    if (!(d > 0)) return 0.0f;
    if (!loop_) return static_cast<float>(time_ < d ? time_ : d);
    return static_cast<float>(local_);
}

AnimationTracks::AnimationTracks(SkeletonModel* model) : model_(model), had_model_(model != nullptr) {}

AnimationTracks::~AnimationTracks() = default;

// The old entries get their Ended notices while the old model is still set; holding `busy_` keeps
// them alive until the switch is done.
void AnimationTracks::set_model(SkeletonModel* model) {
    ++busy_;
    ClearAll();
    model_ = model;
    had_model_ = model != nullptr;
    --busy_;
    Release();
}

void AnimationTracks::set_timeScale(float scale) noexcept {
    if (GoodScale(scale)) time_scale_ = scale;
}

// Entries dropped here get no Ended notice, unlike those that go through Retire.
void AnimationTracks::CheckModel() {
    // The animations live in the model: once it is gone the entries must not be read.
    if (had_model_ && !model_) {
        had_model_ = false;
        for (auto& t : tracks_)
            if (t) retired_.push_back(std::move(t));
    }
}

void AnimationTracks::Release() {
    if (busy_ == 0) retired_.clear();
}

TrackPlay* AnimationTracks::current(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    if (had_model_ && !model_) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].get();
}

TrackPlay* AnimationTracks::Play(int track, std::string_view animation, bool loop) {
    CheckModel();
    if (track < 0 || track >= kMaxTracks) {
        Log::Error("skeleton: track " + std::to_string(track) + " is out of range");
        return nullptr;
    }
    SkeletonModel* model = model_.get();
    const SkeletonAnimation* anim = model ? model->FindAnimation(animation) : nullptr;
    if (!anim) {
        Log::Error("skeleton: no animation \"" + std::string(animation) + "\"" +
                   (model ? " in \"" + model->name() + "\"" : std::string(" (no skeleton data)")));
        return nullptr;
    }
    // The checks above come first, so a failed Play leaves the track's present entry running.
    auto entry = std::make_unique<TrackPlay>();
    entry->track_ = track;
    entry->animation_ = anim;
    entry->loop_ = loop;
    TrackPlay* raw = entry.get();
    if (tracks_.size() <= static_cast<std::size_t>(track)) tracks_.resize(static_cast<std::size_t>(track) + 1);
    ++busy_;
    std::unique_ptr<TrackPlay> old = std::move(tracks_[static_cast<std::size_t>(track)]);
    // The new entry is in place before Ended is told, so a handler asking for the current entry
    // sees the new one.
    tracks_[static_cast<std::size_t>(track)] = std::move(entry);
    if (old) {
        TrackPlay* o = old.get();
        retired_.push_back(std::move(old));
        Tell(NoticeKind::Ended, track, o, nullptr);
    }
    --busy_;
    Release();
    // A notice may have replaced it again; the caller gets what plays now.
    return current(track) == raw ? raw : current(track);
}

void AnimationTracks::Retire(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
    // The slot is emptied before the notice, so an entry a handler plays on this track is kept.
    std::unique_ptr<TrackPlay> old = std::move(tracks_[static_cast<std::size_t>(track)]);
    if (!old) return;
    TrackPlay* o = old.get();
    retired_.push_back(std::move(old));
    Tell(NoticeKind::Ended, track, o, nullptr);
}

void AnimationTracks::Clear(int track) {
    CheckModel();
    ++busy_;
    Retire(track);
    --busy_;
    Release();
}

void AnimationTracks::ClearAll() {
    CheckModel();
    ++busy_;
    for (std::size_t i = 0; i < tracks_.size(); ++i) Retire(static_cast<int>(i));
    --busy_;
    Release();
}

bool AnimationTracks::Tell(NoticeKind kind, int track, TrackPlay* entry, const SkeletonEvent* event) {
    if (on_notice_) {
        const TrackNotice notice{kind, track, entry, event};
        engine::detail::Guarded([&] { on_notice_(notice); });
    }
    // False means the handler replaced or cleared the entry, or the model is gone; the caller must
    // then stop using its animation.
    return current(track) == entry;
}

// Covers times after `from` up to and including `to`, so with steps 0.4 to 0.5 and 0.5 to 0.6 an
// event at 0.5 fires once. `includeFrom` adds the start itself, for a first step or a new loop.
// The early break relies on events sorted by time.
bool AnimationTracks::FireEvents(int track, TrackPlay* entry, double from, double to, bool includeFrom) {
    for (const SkeletonEvent& e : entry->animation_->events) {
        const double t = e.time;
        if (t > to) break;
        if (t < from || (t == from && !includeFrom)) continue;
        if (!Tell(NoticeKind::Event, track, entry, &e)) return false;
    }
    return true;
}

void AnimationTracks::StepEntry(int track, TrackPlay* entry, double delta) {
    const double prev = entry->time_;
    const bool first = !entry->stepped_;
    entry->stepped_ = true;
    const double next = prev + delta;
    entry->time_ = next;
    const double d = entry->animation_->duration;

    if (!entry->loop_) {
        const double end = next < d ? next : d;
        // Once the time has passed the end no events fire, though the entry stays on its track and
        // its time keeps growing.
        if (prev <= d && !FireEvents(track, entry, prev, end, first)) return;
        if (entry->completions_ == 0 && next >= d) {
            entry->completions_ = 1;
            Tell(NoticeKind::Completed, track, entry, nullptr);
        }
        return;
    }
    if (!(d > 0)) {
        // A loop of no length: its events and one completion per step that moves (and the first).
        if (!first && delta <= 0) return;
        if (!FireEvents(track, entry, 0, 0, true)) return;
        ++entry->completions_;
        Tell(NoticeKind::Completed, track, entry, nullptr);
        return;
    }
    // Loop-local time is kept apart from the track time, so long runs do not drift at loop ends.
    double from = entry->local_;
    double remaining = delta;
    bool includeFrom = first;
    // With length 1, local time 0.9 and a delta of 1.3, the first pass ends a loop and leaves 1.2,
    // the second ends another and leaves 0.2, and the third stops at 0.2: two completions.
    for (int loops = 0;; ++loops) {
        if (from + remaining < d) {
            entry->local_ = from + remaining;
            FireEvents(track, entry, from, entry->local_, includeFrom);
            return;
        }
        remaining -= d - from;
        entry->local_ = 0;
        if (!FireEvents(track, entry, from, d, includeFrom)) return;
        ++entry->completions_;
        if (!Tell(NoticeKind::Completed, track, entry, nullptr)) return;
        if (loops + 1 >= kMaxLoopsPerStep) {
            // A huge step: the time jumps on, the loops in between are not told.
            entry->local_ = std::fmod(remaining, d);
            return;
        }
        from = 0;
        includeFrom = true;
    }
}

void AnimationTracks::Step(float dt) {
    CheckModel();
    // A bad delta becomes zero instead of skipping the step, so a new entry still fires its events
    // at time 0.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    ++busy_;
    // The size is read again each round because a handler's Play may grow `tracks_`.
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        TrackPlay* entry = tracks_[i].get();
        if (!entry) continue;
        const double delta = static_cast<double>(dt) * time_scale_ * entry->time_scale_;
        StepEntry(static_cast<int>(i), entry, delta);
        if (had_model_ && !model_) break;
    }
    --busy_;
    Release();
}

}  // namespace engine::skeleton
