#pragma once
// Ready-made scene objects of simple shapes, each with a mesh filter, a mesh renderer and the
// matching collider, like content built in an editor.
//
//   SceneObject* cube = CreateCubePrimitive();          // "Cube": 1 x 1 x 1 at the origin
//   Object::DestroyNow(cube->GetComponent<BoxCollider>());
#include <string>

#include "engine/object/scene_object.h"

namespace engine {

// A root object of the active scene: MeshFilter with the shared unit cube mesh, MeshRenderer,
// BoxCollider of size 1.
SceneObject* CreateCubePrimitive(std::string name = "Cube");

}  // namespace engine
