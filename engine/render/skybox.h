#pragma once
// A camera's own sky box: the material its sky is drawn with when the camera clears with the sky,
// in place of the scene's. This stand-in draws no sky (ClearMode::Sky clears to the background
// colour); the component keeps the material for the code that copies or reads it. Main thread only.
#include "engine/object/scene_object.h"
#include "engine/render/material.h"

namespace engine {

class SkyBox : public Cloneable<SkyBox> {
public:
    SkyBox() = default;
    SkyBox(const SkyBox&) = default;
    // Held weakly: a destroyed material reads null.
    Material* material() const noexcept { return material_.get(); }
    void set_material(Material* m) { material_ = Ref<Material>(m); }

private:
    Ref<Material> material_;
};

}  // namespace engine
