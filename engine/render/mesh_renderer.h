#pragma once
// Renderers of meshes. Material slot i draws sub-mesh i; slots beyond the last sub-mesh draw the
// last sub-mesh again (a second pass over it); sub-meshes without a slot are not drawn.
#include <vector>

#include "engine/object/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

// Draws the mesh of the MeshFilter on its object, placed by the object's transform.
class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
public:
    MeshRenderer() = default;
    // The filter's mesh, or null.
    Mesh* mesh() const;
    Bounds localBounds() const override;
    bool BuildGeometry(int slot, const DrawView& view, DrawGeometry& out) const override;
};

// Draws its own mesh deformed by bones: each vertex moves by the weighted sum of
// bone.localToWorld x bindPose[bone] applied to it (linear blend skinning, weights normalised).
// Without bones or without skin data in the mesh it draws the mesh rigidly with its own transform.
// A bone index outside the bone list or the bind poses counts as the renderer's own transform.
class SkinnedMeshRenderer : public Cloneable<SkinnedMeshRenderer, Renderer> {
public:
    SkinnedMeshRenderer() = default;
    Mesh* mesh() const noexcept { return mesh_.get(); }
    void set_mesh(Mesh* mesh) { mesh_ = Ref<Mesh>(mesh); }
    std::vector<Transform*> bones() const;
    void set_bones(const std::vector<Transform*>& bones);
    Transform* rootBone() const noexcept { return root_.get(); }
    void set_rootBone(Transform* t) { root_ = Ref<Transform>(t); }

    // The skinned vertices in world space (the rigid ones without skin data).
    std::vector<Vector3> WorldPositions() const;
    // Computed from the skinned vertices.
    Bounds worldBounds() const override;
    Bounds localBounds() const override;
    bool BuildGeometry(int slot, const DrawView& view, DrawGeometry& out) const override;

private:
    Ref<Mesh> mesh_;
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> root_;
};

namespace detail {
// Geometry of one material slot of a mesh whose vertices are already in world space.
bool MeshSlotGeometry(const Mesh& mesh, const std::vector<Vector3>& worldPositions, int slot, DrawGeometry& out);
}

}  // namespace engine
