/*
 * Finds the main player once on activation, then each frame places the camera at an offset
 * measured along the player's own axes and turns it against the player's forward.
 */
#include "camera/occluder/main_role_camera.h"

#include <cmath>

#include "engine/base/exception.h"

namespace vorne {

void MainRoleCamera::OnCreated() { camera = GetComponent<engine::Camera>(); }

void MainRoleCamera::OnActivated() {
    engine::SceneObject* player = engine::SceneObject::Find(kPlayerPath);
    if (!player) throw engine::NullObjectError(std::string("MainRoleCamera: no scene object ") + kPlayerPath);
    target = player->transform();
}

void MainRoleCamera::Update() {
    engine::Transform* t = target.get();
    if (!t) return;
    engine::Vector3 p = t->position() + t->up() * offsetY + t->forward() * offsetZ + t->right() * offsetX;
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) return;
    // Despite its name this holds the resulting world position; the displacement itself is in
    // offsetX, offsetY and offsetZ.
    offset = p;
    transform()->set_forward(-t->forward());
    transform()->set_position(p);
}

}  // namespace vorne
