#pragma once
// SmoothNormal: when created, replaces the meshes under it (mesh filters, then skinned renderers,
// on the object and its active children) by copies whose normals are averaged over vertices that
// share a position exactly. Averages are not re-normalised, as the content's outline shaders expect.
// Main thread only.
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/render/mesh.h"

namespace vorne {

class SmoothNormal : public engine::Cloneable<SmoothNormal> {
public:
    void OnCreated() override;

    // The averaged normals of a position and normal list of equal length (empty otherwise).
    static std::vector<engine::Vector3> AveragedNormals(const std::vector<engine::Vector3>& positions,
                                                        const std::vector<engine::Vector3>& normals);
    // A processed copy of the mesh (owned by the asset store), or null when it has no normals.
    static engine::Mesh* SmoothedCopy(const engine::Mesh& mesh);
};

}  // namespace vorne
