#include "engine/physics/primitives.h"

#include <utility>

#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

// One cube mesh shared by every cube, as imported content shares its primitive meshes; made
// again when the asset store dropped it.
Mesh* SharedCube() {
    static Ref<Mesh> cube;
    if (!cube) cube = Ref<Mesh>(Mesh::CreateCube(1.0f));
    return cube.get();
}

}  // namespace

SceneObject* CreateCubePrimitive(std::string name) {
    SceneObject* go = SceneObject::Create(std::move(name));
    go->AddComponent<MeshFilter>()->set_mesh(SharedCube());
    go->AddComponent<MeshRenderer>();
    go->AddComponent<BoxCollider>();
    return go;
}

}  // namespace engine
