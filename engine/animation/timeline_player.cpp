/*
 * Moves a playhead over a timeline and turns its movement into callbacks. Play builds one
 * component slot per clip, each Step advances the time, fires the signals crossed and then tells
 * the clips, and StopNow tears everything down. Callbacks may call back into the player, so two
 * counters guard the state: generation_ changes whenever the built lists are replaced, which tells
 * an outer call to give up, and stepping_ delays freeing behaviours until no step is running.
 * Players enter a global list on construction, and the frame's step walks that list.
 */
#include "engine/animation/timeline_player.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_phase.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/world.h"

namespace engine {

namespace {

// Allocated once and never freed, so a player destroyed late in process exit still has a list to
// remove itself from.
std::vector<TimelinePlayer*>& Registry() {
    static auto* r = new std::vector<TimelinePlayer*>();
    return *r;
}

// Times are sums of float steps: a hair of tolerance so that ten steps of 0.1 s reach a signal
// at 1 s, and a signal is never fired by two neighbouring windows.
constexpr double kCross = 1e-6;
// Bounds the windows one step can queue. On a 1 s looping timeline a 100 s step from 0 leaves 99
// whole loops, of which 64 fire signals; the new time is still worked out from all 99.
constexpr double kMaxLoopsPerStep = 64;

struct Window {
    double from, to;
    bool inclusive;
};

struct Crossed {
    double time;
    int track;
    int index;
};

}  // namespace

TimelinePlayer::TimelinePlayer() {
    Registry().push_back(this);
    detail::EnsureAnimationHook();
}

// Run state keeps its defaults, so a copy of a playing player starts stopped at time 0 with no
// built components.
TimelinePlayer::TimelinePlayer(const TimelinePlayer& o)
    : Cloneable<TimelinePlayer>(o),
      timeline_(o.timeline_),
      speed_(o.speed_),
      end_(o.end_),
      unscaled_(o.unscaled_),
      bindings_(o.bindings_) {
    Registry().push_back(this);
}

TimelinePlayer::~TimelinePlayer() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void detail::StepTimelinePlayers(float scaledDelta, float unscaledDelta) {
    // Players made during the step wait for the next frame.
    std::vector<Ref<TimelinePlayer>> all(Registry().begin(), Registry().end());
    // State is checked again for each player because callbacks of an earlier one may have
    // destroyed, paused or disabled it.
    for (auto& ref : all) {
        TimelinePlayer* p = ref.get();
        if (!p || !p->playing() || !p->isLive()) continue;
        p->Step(p->useUnscaledTime() ? unscaledDelta : scaledDelta);
    }
}

// ---- controls

void TimelinePlayer::set_timeline(Timeline* timeline) {
    if (timeline_.get() == timeline) return;
    if (built_ || state_ != PlayState::Stopped) StopNow();
    timeline_ = Ref<Timeline>(timeline);
    // Bumped even when nothing had to be stopped, so a step or build further up the stack notices
    // that its timeline was replaced.
    ++generation_;
    time_ = 0;
    fresh_ = true;
}

void TimelinePlayer::Play() {
    if (!timeline_ || state_ == PlayState::Playing) return;
    // Resuming leaves fresh_ and the built components alone, so a signal exactly at the pause time
    // does not fire twice and clips are not started again.
    if (state_ == PlayState::Paused) {
        state_ = PlayState::Playing;
        return;
    }
    state_ = PlayState::Playing;
    fresh_ = true;
    Build();
}

void TimelinePlayer::Pause() {
    if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void TimelinePlayer::Stop() {
    // With nothing built there is no clip to tell, so this only rewinds; a time chosen with
    // set_time before Play is lost here.
    if (state_ == PlayState::Stopped && !built_) {
        time_ = 0;
        fresh_ = true;
        return;
    }
    StopNow();
}

void TimelinePlayer::set_time(double seconds) {
    // NaN has to be refused before the clamp, which would let it through. Without a timeline the
    // duration is 0, so any finite value becomes 0.
    if (!std::isfinite(seconds)) return;
    time_ = std::clamp(seconds, 0.0, duration());
    fresh_ = true;
}

double TimelinePlayer::duration() const noexcept {
    Timeline* tl = timeline_.get();
    return tl ? tl->duration() : 0.0;
}

void TimelinePlayer::set_speed(float speed) noexcept {
    if (std::isfinite(speed) && speed >= 0) speed_ = speed;
}

void TimelinePlayer::SetBinding(int track, Object* object) {
    Timeline* tl = timeline_.get();
    const TimelineTrack* t = tl ? tl->track(track) : nullptr;
    if (!t) return;
    // Matched by the track's address, not its index, so track 0 of one timeline never picks up the
    // object bound to track 0 of another.
    auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.track == t; });
    if (it != bindings_.end()) {
        it->object = Ref<Object>(object);
    } else {
        bindings_.push_back({t, Ref<Object>(object)});
    }
}

Object* TimelinePlayer::binding(int track) const {
    Timeline* tl = timeline_.get();
    const TimelineTrack* t = tl ? tl->track(track) : nullptr;
    if (!t) return nullptr;
    for (const Binding& b : bindings_)
        if (b.track == t) return b.object.get();
    return nullptr;
}

TimelineClipBehaviour* TimelinePlayer::behaviourOf(int track, int clip) const {
    if (track < 0 || track >= static_cast<int>(live_components_.size())) return nullptr;
    const auto& list = live_components_[track];
    return clip >= 0 && clip < static_cast<int>(list.size()) ? list[clip].get() : nullptr;
}

bool TimelinePlayer::inClip(int track, int clip) const {
    if (track < 0 || track >= static_cast<int>(active_.size())) return false;
    const auto& list = active_[track];
    return clip >= 0 && clip < static_cast<int>(list.size()) && list[clip];
}

// ---- building and stopping

void TimelinePlayer::Build() {
    // Play can be called from a behaviour's own callback, so old behaviours are set aside instead
    // of being destroyed while one may be running.
    for (auto& list : live_components_)
        for (auto& b : list)
            if (b) retired_.push_back(std::move(b));
    live_components_.clear();
    active_.clear();
    fired_.clear();
    built_ = true;
    ++generation_;
    // An animation track with nothing bound plays nothing; say so once per build, and go on.
    if (Timeline* tl = timeline_.get()) {
        for (int t = 0; t < tl->trackCount(); ++t)
            if (tl->track(t)->kind() == TrackKind::Animation && !binding(t))
                Log::Warning(Format("Timeline '{0}' on '{1}': animation track {2} '{3}' has no bound object", tl->name(),
                                    name(), t, tl->track(t)->name()));
    }
    Grow();
    if (stepping_ == 0) retired_.clear();
}

void TimelinePlayer::Grow() {
    Timeline* tl = timeline_.get();
    if (!tl || !built_) return;
    // Tracks and clips are only appended: size the lists and make components for new clips.
    Ref<TimelinePlayer> self(this);
    unsigned generation = generation_;
    for (int t = 0; t < tl->trackCount(); ++t) {
        if (static_cast<int>(live_components_.size()) <= t) {
            live_components_.emplace_back();
            active_.emplace_back();
            fired_.emplace_back();
        }
        const TimelineTrack* track = tl->track(t);
        // Growing keeps the marks of once-signals that already fired and adds zeros for new
        // markers.
        fired_[t].resize(track->signals().size(), 0);
        // The list's length records how far building has come. The slot is added before the maker
        // runs and stays null when there is no maker or it throws, so each clip is asked once per
        // build and indices keep matching the track's.
        while (live_components_[t].size() < track->clips().size()) {
            std::size_t c = live_components_[t].size();
            live_components_[t].emplace_back();
            active_[t].push_back(0);
            const TimelineClip& clip = track->clips()[c];
            // A copy: the maker may change the track.
            auto maker = clip.makeBehaviour ? clip.makeBehaviour : track->behaviourMaker();
            if (!maker) continue;
            std::unique_ptr<TimelineClipBehaviour> made;
            detail::Guarded([&] { made = maker(*this, clip); });
            // The maker may have stopped or rebuilt the player. The lists indexed here are then
            // gone, and the new behaviour is dropped.
            if (self.get() != this || generation_ != generation) return;
            live_components_[t][c] = std::move(made);
        }
    }
}

void TimelinePlayer::StopNow() {
    // Everything is reset before the clips hear of it, so that a callback sees a stopped player.
    std::vector<std::pair<std::size_t, std::size_t>> wasIn;
    // Positions are noted first, since the flags that tell which clips are owed OnClipStopped are
    // cleared below.
    for (std::size_t t = 0; t < active_.size(); ++t)
        for (std::size_t c = 0; c < active_[t].size(); ++c)
            if (active_[t][c]) wasIn.emplace_back(t, c);
    // Moved to a local so the behaviours stay alive for their last callback while the player
    // already looks empty.
    std::vector<std::vector<std::unique_ptr<TimelineClipBehaviour>>> dropped = std::move(live_components_);
    live_components_.clear();
    active_.clear();
    fired_.clear();
    built_ = false;
    state_ = PlayState::Stopped;
    time_ = 0;
    fresh_ = true;
    ++generation_;

    Timeline* tl = timeline_.get();
    Ref<TimelinePlayer> self(this);
    detail::CallScope scope;
    // Counts as a step, so a Play from one of the callbacks below leaves retired_ unfreed until
    // the outermost level ends.
    ++stepping_;
    // There is no generation check here: if a callback starts the player again, the remaining old
    // clips are still told that they stopped.
    for (const auto& entry : wasIn) {
        // Named copies, not a structured binding: the lambda below captures them.
        const auto t = entry.first;
        const auto c = entry.second;
        TimelineClipBehaviour* b = t < dropped.size() && c < dropped[t].size() ? dropped[t][c].get() : nullptr;
        const TimelineTrack* track = tl ? tl->track(static_cast<int>(t)) : nullptr;
        if (!b || !track || c >= track->clips().size()) continue;
        detail::Guarded([&] { b->OnClipStopped(*this, track->clips()[c]); });
        if (self.get() != this) break;
    }
    for (auto& list : dropped)
        for (auto& b : list)
            if (b) retired_.push_back(std::move(b));
    if (--stepping_ == 0) retired_.clear();
}

// ---- stepping

bool TimelinePlayer::DeliverSignal(int track, const TimelineSignal& signal, const Ref<TimelinePlayer>& self,
                                   unsigned generation) {
    SceneObject* go = sceneObject();
    // True means the step may go on; without a scene object there is nobody to tell, but clips
    // still need their turn.
    if (!go) return true;
    // Receivers are collected before any is called, because a callback may add or remove
    // components and upset the index walk.
    std::vector<Ref<Component>> receivers;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (c && !c->IsDestroyed() && dynamic_cast<TimelineSignalReceiver*>(c)) receivers.emplace_back(c);
    }
    TimelineSignal copy = signal;  // the marker may change under a receiver
    for (auto& ref : receivers) {
        Component* c = ref.get();
        if (!c) continue;
        // Liveness is tested at delivery, so a component disabled by an earlier receiver of this
        // signal is skipped. Receivers that are not a LiveComponent have no such state and are
        // always told.
        if (auto* b = dynamic_cast<LiveComponent*>(c); b && !b->isLive()) continue;
        auto* r = dynamic_cast<TimelineSignalReceiver*>(c);
        detail::Guarded([&] { r->OnTimelineSignal(*this, track, copy); });
        if (self.get() != this || generation_ != generation) return false;
    }
    return true;
}

void TimelinePlayer::Step(float deltaSeconds) {
    Timeline* tl = timeline_.get();
    if (state_ != PlayState::Playing || !tl) return;
    Ref<TimelinePlayer> self(this);
    detail::CallScope scope;
    // Runs on every way out of Step. It looks at the handle first, since a callback may have
    // destroyed the player, and only the outermost of nested steps frees the retired behaviours.
    struct Busy {
        TimelinePlayer* p;
        Ref<TimelinePlayer> self;
        ~Busy() {
            if (self.get() == p && --p->stepping_ == 0) p->retired_.clear();
        }
    } busy{this, self};
    ++stepping_;
    if (!built_) Build();
    Grow();
    unsigned generation = generation_;
    auto still = [&] { return self.get() == this && generation_ == generation; };
    if (!still()) return;

    // A zero, negative or non-finite delta still makes a full step of length 0: a signal at a
    // freshly set time fires and clips get OnClipFrame.
    double d = std::isfinite(deltaSeconds) && deltaSeconds > 0 ? static_cast<double>(deltaSeconds) * speed_ : 0.0;
    double D = tl->duration();
    // The duration may have shrunk since the last step, for example through set_duration.
    double from = std::clamp(time_, 0.0, D);
    double to = from + d;
    bool inclusive = fresh_;
    fresh_ = false;

    std::vector<Window> windows;
    bool stopAtEnd = false;
    double now = to;
    if (to + kCross >= D) {
        // With D = 2, from = 1.5 and a step of 5, to is 6.5 and over is 4.5, which gives 2 loops
        // and a rest of 0.5. The windows are 1.5 to 2, 0 to 2 twice, then 0 to 0.5, and time ends
        // at 0.5. Windows after a wrap include their start, so a signal at 0 fires on every pass.
        if (end_ == TimelineEnd::Loop && D > 0) {
            windows.push_back({from, D, inclusive});
            double over = std::max(0.0, to - D);
            double loops = std::floor(over / D + kCross);
            double rest = std::max(0.0, over - loops * D);
            for (double i = 0; i < std::min(loops, kMaxLoopsPerStep); ++i) windows.push_back({0, D, true});
            windows.push_back({0, rest, true});
            now = rest;
        } else {
            // A Hold player resting at the end gets the window D to D without its start on later
            // steps, so end signals do not repeat.
            windows.push_back({from, D, inclusive});
            now = D;
            stopAtEnd = end_ == TimelineEnd::Stop;
        }
    } else {
        windows.push_back({from, to, inclusive});
    }
    // Stored before any callback, so receivers read the new time and a set_time they make is not
    // overwritten. The clip phase of this step still uses now.
    time_ = now;

    // 1. Signals.
    for (const Window& w : windows) {
        std::vector<Crossed> crossed;
        for (int t = 0; t < tl->trackCount(); ++t) {
            const auto& signals = tl->track(t)->signals();
            for (std::size_t i = 0; i < signals.size(); ++i) {
                double at = signals[i].time;
                // Both bounds lean the same way, so neighbouring windows share no signal. One at 1
                // s fires in a window ending at 0.9999995, and the next window, starting there,
                // needs a time above 1.0000005.
                bool after = w.inclusive ? at >= w.from - kCross : at > w.from + kCross;
                if (after && at <= w.to + kCross) crossed.push_back({at, t, static_cast<int>(i)});
            }
        }
        // Stability matters: signals at equal times keep the track and marker order in which they
        // were collected.
        std::stable_sort(crossed.begin(), crossed.end(), [](const Crossed& a, const Crossed& b) { return a.time < b.time; });
        for (const Crossed& x : crossed) {
            const TimelineTrack* track = tl->track(x.track);
            if (!track || x.index >= static_cast<int>(track->signals().size())) continue;
            const TimelineSignal& s = track->signals()[x.index];
            if (s.once) {
                if (fired_[x.track][x.index]) continue;
                // Marked before delivery, so a receiver that steps the player again cannot trigger
                // the same marker twice.
                fired_[x.track][x.index] = 1;
            }
            if (!DeliverSignal(x.track, s, self, generation)) return;
        }
    }

    // 2. The end of a Stop player.
    if (stopAtEnd) {
        // Stopping comes before the clip phase: clips entered in earlier steps hear OnClipStopped,
        // and one first reached in this last step is never started.
        StopNow();
        return;
    }

    // 3. Clips: left, entered, then every clip playback is in.
    auto isIn = [&](const TimelineClip& c) {
        if (c.duration <= 0) return false;
        // The end is excluded, so of two clips covering 0 to 1 and 1 to 2 only the second is in at
        // time 1. The line below keeps a clip ending at D in while a Hold player rests there.
        if (c.start <= now && now < c.end()) return true;
        return end_ == TimelineEnd::Hold && now >= D && c.start <= now && c.end() + kCross >= D;
    };
    // Looks up track, behaviour and clip by index on every call, since an earlier callback may
    // have appended clips and moved them in memory. False means the step must end.
    auto call = [&](int t, int c, auto&& f) {
        const TimelineTrack* track = tl->track(t);
        TimelineClipBehaviour* b = behaviourOf(t, c);
        if (b && track && c < static_cast<int>(track->clips().size())) detail::Guarded([&] { f(*b, track->clips()[c]); });
        return still();
    };
    // Tracks and clips added by a callback in this step have no flags yet; they wait for the Grow
    // of the next step.
    int tracks = static_cast<int>(std::min<std::size_t>(active_.size(), tl->trackCount()));
    // Two passes over all tracks, so every clip left is told before any clip is entered, whatever
    // their tracks.
    for (int pass = 0; pass < 2; ++pass) {
        for (int t = 0; t < tracks; ++t) {
            int clips = static_cast<int>(std::min(active_[t].size(), tl->track(t)->clips().size()));
            for (int c = 0; c < clips; ++c) {
                bool was = active_[t][c], in = isIn(tl->track(t)->clips()[c]);
                if (pass == 0 && was && !in) {
                    // Cleared before the call, so a Stop made inside OnClipStopped does not tell
                    // this clip again. Likewise the flag is set before OnClipStarted, so a Stop
                    // from there does reach the clip.
                    active_[t][c] = 0;
                    if (!call(t, c, [&](TimelineClipBehaviour& b, const TimelineClip& clip) { b.OnClipStopped(*this, clip); }))
                        return;
                } else if (pass == 1 && !was && in) {
                    active_[t][c] = 1;
                    if (!call(t, c, [&](TimelineClipBehaviour& b, const TimelineClip& clip) { b.OnClipStarted(*this, clip); }))
                        return;
                }
            }
        }
    }
    // This is the whole step times speed, even when playback wrapped or was cut at the end, so it
    // can be larger than the local time passed beside it.
    float fd = static_cast<float>(d);
    for (int t = 0; t < tracks; ++t) {
        int clips = static_cast<int>(std::min(active_[t].size(), tl->track(t)->clips().size()));
        for (int c = 0; c < clips; ++c) {
            if (!active_[t][c]) continue;
            double local = now - tl->track(t)->clips()[c].start;
            if (!call(t, c, [&](TimelineClipBehaviour& b, const TimelineClip& clip) { b.OnClipFrame(*this, clip, fd, local); }))
                return;
        }
    }
}

}  // namespace engine
