#include "engine/rig/director.h"

#include <memory>
#include <utility>

#include "engine/object/scene_object.h"

namespace engine::rig {

namespace {

// Writes one curve into the named field of the components on the bound object.
class FloatCurveWriter : public TimelineClipBehaviour {
public:
    FloatCurveWriter(int track, std::string field, Curve curve)
        : track_(track), field_(std::move(field)), curve_(std::move(curve)) {}

    void OnClipFrame(TimelinePlayer& player, const TimelineClip&, float, double localTime) override {
        Write(player, curve_.Evaluate(static_cast<float>(localTime)));
    }
    void OnClipStopped(TimelinePlayer& player, const TimelineClip& clip) override {
        // Playback ran past the clip (or off the end of the timeline, which resets the time
        // before the clips hear of it): leave the field on the curve's end value.
        auto* director = dynamic_cast<Director*>(&player);
        bool ranOff = director && director->playingToEnd() && player.state() == PlayState::Stopped;
        if (ranOff || player.time() >= clip.end()) Write(player, curve_.Evaluate(static_cast<float>(clip.duration)));
    }

private:
    void Write(TimelinePlayer& player, float value) {
        Object* bound = player.binding(track_);
        SceneObject* go = dynamic_cast<SceneObject*>(bound);
        if (!go) {
            if (auto* c = dynamic_cast<Component*>(bound)) go = c->sceneObject();
        }
        if (!go || go->IsDestroyed()) return;
        for (std::size_t i = 0; i < go->componentCount(); ++i)
            if (auto* target = dynamic_cast<AnimatedFloats*>(go->ComponentAt(i))) target->SetAnimatedFloat(field_, value);
    }

    int track_;
    std::string field_;
    Curve curve_;
};

}  // namespace

int AddFloatCurveTrack(Timeline& asset, std::string field, Curve curve, double start) {
    int index = asset.trackCount();
    TimelineTrack* track = asset.AddTrack(field, TrackKind::Custom);
    TimelineClip clip;
    clip.name = field;
    clip.start = start;
    double span = curve.length() > 0 ? static_cast<double>(curve[curve.length() - 1].time) : 0.0;
    // A single key still holds for one short clip, so its value is written.
    clip.duration = span > 0.0 ? span : 1e-3;
    clip.makeBehaviour = [index, field, curve](TimelinePlayer&, const TimelineClip&) {
        return std::unique_ptr<TimelineClipBehaviour>(new FloatCurveWriter(index, field, curve));
    };
    track->AddClip(std::move(clip));
    return index;
}

void Director::BindAllOutputs(Object* object) {
    for (int i = 0; i < outputCount(); ++i) SetBinding(i, object);
}

void Director::Play() {
    TimelinePlayer::Play();
    watching_ = playing();
}

void Director::Stop() {
    watching_ = false;
    TimelinePlayer::Stop();
}

void Director::LateUpdate() {
    if (!watching_ || state() != PlayState::Stopped) return;
    watching_ = false;
    if (ended) ended(*this);
}

}  // namespace engine::rig
