#pragma once
// The component that tells a MeshRenderer on the same object which mesh to draw. The mesh is an
// asset held weakly (a destroyed mesh reads null).
#include "engine/object/scene_object.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Cloneable<MeshFilter, Component> {
public:
    MeshFilter() = default;
    Mesh* mesh() const noexcept { return mesh_.get(); }
    void set_mesh(Mesh* mesh) { mesh_ = Ref<Mesh>(mesh); }

private:
    Ref<Mesh> mesh_;
};

}  // namespace engine
