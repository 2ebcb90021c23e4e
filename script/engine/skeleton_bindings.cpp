// Native.Engine types of engine/skeleton that script-facing helpers take or hand out: the skeleton
// model asset and the UI skeleton graphic, with read-outs of what a track plays.
#include <optional>
#include <string>

#include "engine/assets/asset_store.h"
#include "engine/render/material.h"
#include "engine/skeleton/skeleton_image.h"
#include "engine/skeleton/skeleton_model.h"
#include "engine/ui/rect_transform.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::skeleton::AnimationTracks;
using engine::skeleton::SkeletonImage;
using engine::skeleton::SkeletonModel;
using engine::skeleton::TrackPlay;

namespace {

const TrackPlay* Current(SkeletonImage& g, int track) {
    if (track < 0 || track >= AnimationTracks::kMaxTracks) return nullptr;
    return g.tracks().current(track);
}

}  // namespace

void RegisterSkeletonModel(Env& env) {
    Class<SkeletonModel>(env, "Engine.SkeletonModel")
        .Base<engine::Object>()
        // A model from its JSON form, owned by the asset store like loaded assets; nil (with an
        // error line) when the text is broken.
        .StaticMethod("FromJson",
                      [](std::string text) -> SkeletonModel* {
                          auto model = SkeletonModel::FromJson(text);
                          if (!model) return nullptr;
                          SkeletonModel* raw = model.get();
                          engine::AssetStore::Adopt(std::move(model));
                          return raw;
                      })
        .Property("animationCount", [](const SkeletonModel& m) { return static_cast<int>(m.animations().size()); })
        .Method("HasAnimation", [](const SkeletonModel& m, std::string name) { return m.FindAnimation(name) != nullptr; });
}

void RegisterSkeletonImage(Env& env) {
    Class<SkeletonImage>(env, "Engine.SkeletonImage")
        .Base<engine::LiveComponent>()
        .Property("model", &SkeletonImage::model)
        .Property("material", [](const SkeletonImage& g) { return g.material(); },
                  [](SkeletonImage& g, engine::Material* m) { g.set_material(m); })
        .Property("raycastTarget", &SkeletonImage::raycastTarget, &SkeletonImage::set_raycastTarget)
        .Property("color", [](const SkeletonImage& g) { return g.color(); },
                  [](SkeletonImage& g, engine::Color c) { g.set_color(c); })
        .Property("rectTransform", &SkeletonImage::rectTransform)
        .Property("initialized", &SkeletonImage::initialized)
        .Property("unscaled", &SkeletonImage::unscaled, &SkeletonImage::set_unscaled)
        // What a track plays: nil for an empty track (or one out of range).
        .Method("TrackAnimation", [](SkeletonImage& g, int track) -> std::optional<std::string> {
            if (const TrackPlay* e = Current(g, track)) return e->animationName();
            return std::nullopt;
        })
        .Method("TrackLoop", [](SkeletonImage& g, int track) -> std::optional<bool> {
            if (const TrackPlay* e = Current(g, track)) return e->loop();
            return std::nullopt;
        })
        .Method("TrackTimeScale", [](SkeletonImage& g, int track) -> std::optional<float> {
            if (const TrackPlay* e = Current(g, track)) return e->timeScale();
            return std::nullopt;
        })
        .Method("TrackTime", [](SkeletonImage& g, int track) -> std::optional<double> {
            if (const TrackPlay* e = Current(g, track)) return e->trackTime();
            return std::nullopt;
        })
        .Method("TrackCompletions", [](SkeletonImage& g, int track) -> std::optional<int> {
            if (const TrackPlay* e = Current(g, track)) return e->completions();
            return std::nullopt;
        });
}

}  // namespace script
