/*
 * Advances the tracks of each live playback once per animation phase. Constructors put an entry of
 * raw pointers into a process-wide list, the phase hook walks that list with both frame deltas,
 * and destructors take the entry out again. A step can run code that makes or frees owners, so
 * removal during a walk only blanks the entry, and the list is compacted when the outermost walk
 * ends.
 */
#include "engine/skeleton/skeleton_playback.h"

#include <algorithm>
#include <vector>

#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine::skeleton {

namespace {

struct Entry {
    // Doubles as the validity mark: the tracks and flag pointers lead into the owner, so they may
    // be followed only while this is non-null.
    const LiveComponent* owner;
    AnimationTracks* tracks;
    const bool* unscaled;
    void (*stepped)(const LiveComponent*);
};

struct Registry {
    std::vector<Entry> list;  // creation order; owner null where one was freed
    // A depth count rather than a flag, so a nested walk does not compact the list under the outer
    // one.
    int stepping = 0;
    bool holes = false;
};

Registry& TheRegistry() {
    // Never freed, so a component destroyed during process exit can still unregister.
    static auto* r = new Registry();
    return *r;
}

void EnsureHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Hooks outlive players, so one registration serves every player of the process.
    Player::AddPhaseHook(Phase::Animation, [] { detail::StepSkeletons(Time::frameTime(), Time::unscaledFrameTime()); });
}

}  // namespace

SkeletonPlayback::SkeletonPlayback() { detail::RegisterTracks(this, &tracks_, &unscaled_); }

SkeletonPlayback::SkeletonPlayback(const SkeletonPlayback& other)
    : Cloneable<SkeletonPlayback>(other), tracks_(other.tracks_.model()), unscaled_(other.unscaled_) {
    tracks_.set_timeScale(other.tracks_.timeScale());
    detail::RegisterTracks(this, &tracks_, &unscaled_);
}

SkeletonPlayback::~SkeletonPlayback() { detail::UnregisterTracks(this); }

Rect SkeletonPlayback::Bounds() const {
    const SkeletonModel* m = model();
    return m ? m->Bounds() : Rect::zero();
}

namespace detail {

void RegisterTracks(const LiveComponent* owner, AnimationTracks* tracks, const bool* unscaled,
                    void (*stepped)(const LiveComponent*)) {
    EnsureHook();
    TheRegistry().list.push_back({owner, tracks, unscaled, stepped});
}

void UnregisterTracks(const LiveComponent* owner) {
    Registry& r = TheRegistry();
    for (Entry& e : r.list)
        if (e.owner == owner) e.owner = nullptr;
    r.holes = true;
    if (r.stepping == 0) {
        std::erase_if(r.list, [](const Entry& e) { return e.owner == nullptr; });
        r.holes = false;
    }
}

void StepSkeletons(float scaledDelta, float unscaledDelta) {
    Registry& r = TheRegistry();
    ++r.stepping;
    // Playbacks made during the step join behind this count and first step next frame.
    const std::size_t n = r.list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy, because a registration during Step can reallocate the list and leave a reference
        // dangling. The index stays good since nothing is erased while stepping is above zero.
        const Entry e = r.list[i];
        if (!e.owner || e.owner->IsDestroyed() || !e.owner->isLive()) continue;
        e.tracks->Step(*e.unscaled ? unscaledDelta : scaledDelta);
        // A notice may have freed the owner; its entry then reads null.
        if (e.stepped && r.list[i].owner) e.stepped(e.owner);
    }
    --r.stepping;
    if (r.stepping == 0 && r.holes) {
        std::erase_if(r.list, [](const Entry& e) { return e.owner == nullptr; });
        r.holes = false;
    }
}

}  // namespace detail

}  // namespace engine::skeleton
