#pragma once
// A decal projector: projects its material along its object's +Z onto what lies in its box.
// The box is `size` (x, y across, z the projection depth) around the object's position moved by
// `pivot`; `fade` (0..1) scales the decal's opacity. The stand-in keeps the data; the shell's
// warning shapes size decals through their objects' scale. Main thread only.
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"

namespace engine {

class DecalProjector : public Cloneable<DecalProjector> {
public:
    DecalProjector() = default;

    Material* material() const noexcept { return material_.get(); }
    void set_material(Material* m) { material_ = Ref<Material>(m); }
    Vector3 size() const noexcept { return size_; }
    // Negative components count as 0.
    void set_size(Vector3 s);
    Vector3 pivot() const noexcept { return pivot_; }
    void set_pivot(Vector3 p) noexcept { pivot_ = p; }
    float fade() const noexcept { return fade_; }
    // Clamped to 0..1; NaN reads as 0.
    void set_fade(float f);

private:
    Ref<Material> material_;
    Vector3 size_{1, 1, 1};
    Vector3 pivot_{0, 0, 0.5f};
    float fade_ = 1;
};

}  // namespace engine
