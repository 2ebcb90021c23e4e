/*
 * Draws a skeleton as a UI graphic. BuildMesh asks the model for attachment quads, posed by track
 * 0 or in the setup pose, and hands each to the mesh builder. Both constructors register the
 * tracks and the unscaled flag by address and the destructor withdraws them, so the registration
 * must not outlive the object. After a step the callback marks the mesh dirty only when bones can
 * have turned; a change of model or rectangle marks it directly.
 */
#include "engine/skeleton/skeleton_image.h"

#include <array>

#include "engine/object/transform.h"
#include "engine/skeleton/skeleton_playback.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_component.h"

namespace engine::skeleton {

SkeletonImage::SkeletonImage() { detail::RegisterTracks(this, &tracks_, &unscaled_, &AfterStep); }

// The copy takes the model, time scale and unscaled flag, but starts with nothing playing and not
// initialised, and registers its own members.
SkeletonImage::SkeletonImage(const SkeletonImage& other)
    : Cloneable<SkeletonImage, ui::Graphic>(other), tracks_(other.tracks_.model()), unscaled_(other.unscaled_) {
    tracks_.set_timeScale(other.tracks_.timeScale());
    detail::RegisterTracks(this, &tracks_, &unscaled_, &AfterStep);
}

// Only an animation that moves bones changes the mesh; the rest keeps the frame's rebuild free.
void SkeletonImage::AfterStep(const LiveComponent* owner) {
    auto* self = const_cast<SkeletonImage*>(static_cast<const SkeletonImage*>(owner));
    const TrackPlay* play = self->tracks_.current(0);
    if (play && !play->animation().rotations.empty()) self->SetVerticesDirty();
}

SkeletonImage::~SkeletonImage() { detail::UnregisterTracks(this); }

SkeletonImage* SkeletonImage::Create(SkeletonModel* model, Material* material, Transform* parent) {
    if (!model || model->IsDestroyed()) return nullptr;
    SceneObject* go = ui::CreateElement(model->name(), parent);
    auto* image = go->AddComponent<SkeletonImage>();
    image->set_model(model);
    image->set_material(material);
    return image;
}

void SkeletonImage::set_model(SkeletonModel* model) {
    tracks_.set_model(model);
    initialized_ = false;
    SetVerticesDirty();
}

void SkeletonImage::Initialize(bool rebuild) {
    if (initialized_ && !rebuild) return;
    // Handing the tracks their own model back is what empties them.
    tracks_.set_model(tracks_.model());
    initialized_ = true;
    SetVerticesDirty();
}

void SkeletonImage::FitRectToBounds() {
    RectTransform* rt = rectTransform();
    const SkeletonModel* m = model();
    if (!rt || !m) return;
    const Rect b = m->Bounds();
    const float w = b.width, h = b.height;
    rt->set_sizeDelta({w, h});
    // The pivot is the fraction of the size at which the origin lies: b.x = -20 with w = 80 gives
    // 0.25.
    rt->set_pivot({w > 0 ? -b.x / w : 0.5f, h > 0 ? -b.y / h : 0.5f});
    SetVerticesDirty();
}

void SkeletonImage::BuildMesh(ui::MeshBuilder& mb) {
    const SkeletonModel* m = model();
    if (!m) return;
    const Rgba8 c = color8();
    static constexpr Vector2 kUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const TrackPlay* play = tracks_.current(0);
    const auto quads = play ? m->AttachmentQuads(&play->animation(), play->animationTime()) : m->AttachmentQuads();
    for (const auto& q : quads) {
        std::array<ui::Vertex, 4> v;
        for (std::size_t k = 0; k < 4; ++k) v[k] = ui::Vertex{{q[k].x, q[k].y, 0}, c, kUv[k], {}};
        mb.AddQuad(v);
    }
}

}  // namespace engine::skeleton
