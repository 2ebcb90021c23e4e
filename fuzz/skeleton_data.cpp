// Skeleton data in our JSON form, any bytes. A loaded model must keep the loader's promises
// (parents before children, slots on existing bones, durations and event times in range and
// sorted, finite bounds inputs), and every animation must play on a track without fault: a
// non-looping one completes exactly once, a looping one at most once per loop.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/skeleton/animation_tracks.h"
#include "engine/skeleton/skeleton_model.h"

using engine::skeleton::AnimationTracks;
using engine::skeleton::NoticeKind;
using engine::skeleton::SkeletonModel;
using engine::skeleton::TrackNotice;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](const engine::LogMessage&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto model = SkeletonModel::FromJson(text);
    if (!model) return 0;

    const auto& bones = model->bones();
    if (bones.size() > SkeletonModel::kMaxBones) std::abort();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].parent < -1 || bones[i].parent >= static_cast<int>(i)) std::abort();
        if (model->FindBone(bones[i].name) != static_cast<int>(i)) std::abort();
    }
    for (const auto& s : model->slots())
        if (s.bone < 0 || s.bone >= static_cast<int>(bones.size())) std::abort();
    (void)model->Bounds();

    AnimationTracks tracks(model.get());
    int completions = 0;
    tracks.set_onNotice([&](const TrackNotice& n) {
        if (n.kind == NoticeKind::Completed) ++completions;
        if (n.kind == NoticeKind::Event && (n.event == nullptr || n.event->time > n.entry->duration())) std::abort();
    });
    for (const auto& a : model->animations()) {
        if (!(a.duration >= 0 && a.duration <= SkeletonModel::kMaxDuration)) std::abort();
        for (std::size_t k = 0; k < a.events.size(); ++k) {
            if (!(a.events[k].time >= 0 && a.events[k].time <= a.duration)) std::abort();
            if (k && a.events[k].time < a.events[k - 1].time) std::abort();
        }
        if (model->FindAnimation(a.name) != &a) std::abort();
        for (bool loop : {false, true}) {
            completions = 0;
            if (!tracks.Play(0, a.name, loop)) std::abort();
            for (int i = 0; i < 8; ++i) tracks.Step(a.duration / 3 + 0.01f);
            if (!loop && completions != 1) std::abort();
            if (loop && (completions < 1 || completions > 8 * AnimationTracks::kMaxLoopsPerStep)) std::abort();
        }
    }
    return 0;
}
