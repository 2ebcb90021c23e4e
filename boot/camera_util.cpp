/*
 * Tests whether a small box at a world point has a corner in the main camera's view, switches
 * layers in a camera's mask, and hands the player's transform to the camera's collider component.
 * The box size and its corners are static state shared by all callers; each test that finds a main
 * camera overwrites the corners, and Reset restores the starting values.
 */
#include "boot/camera_util.h"

#include "camera/occluder/camera_collider.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"

namespace vorne {

// x and y are half extents but z is the full depth, so the default box measures 0.5 x 0.5 x 0.8.
engine::Vector3 CameraUtil::size{0.25f, 0.25f, 0.8f};
bool CameraUtil::isInit = false;
engine::Vector3 CameraUtil::pos1, CameraUtil::pos2, CameraUtil::pos3, CameraUtil::pos4, CameraUtil::pos5,
    CameraUtil::pos6, CameraUtil::pos7, CameraUtil::pos8;
std::vector<engine::Vector3> CameraUtil::posList;

bool CameraUtil::IsVisableInCamera(float posX, float posY, float posZ) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    if (!isInit) {
        posList.assign(8, engine::Vector3());
        isInit = true;
    }
    // The box grows from the point in +z only: the test looks at what stands in front of it.
    pos1 = {posX - size.x, posY - size.y, posZ};
    pos2 = {posX - size.x, posY + size.y, posZ};
    pos3 = {posX + size.x, posY - size.y, posZ};
    pos4 = {posX + size.x, posY + size.y, posZ};
    // For the point (0, 0, 10) and the default size, the corners span -0.25 to 0.25 in x and y,
    // and 10 to 10.8 in z.
    const float farZ = posZ + size.z;
    pos5 = {pos1.x, pos1.y, farZ};
    pos6 = {pos2.x, pos2.y, farZ};
    pos7 = {pos3.x, pos3.y, farZ};
    pos8 = {pos4.x, pos4.y, farZ};
    // The scripts may have replaced the list; it is the corners' list again from here on.
    posList.assign({pos1, pos2, pos3, pos4, pos5, pos6, pos7, pos8});
    const float farClip = camera->farClip();
    for (const engine::Vector3& corner : posList) {
        const engine::Vector3 v = camera->WorldToViewport(corner);
        // One corner in view is enough. The lower x and y edges are excluded and the upper ones
        // included; a negative depth or one past the far clip rejects the corner.
        if (v.x > 0 && v.x <= 1 && v.y > 0 && v.y <= 1 && v.z >= 0 && v.z <= farClip) return true;
    }
    return false;
}

void CameraUtil::AddCullingMaskByLayerID(engine::Camera& camera, int id) {
    // The OR keeps the other layers, so adding a visible layer again changes nothing.
    camera.set_visibleLayers(camera.visibleLayers() | LayerBit(id));
}

void CameraUtil::RemoveCullingMaskByLayerID(engine::Camera& camera, int id) {
    camera.set_visibleLayers(camera.visibleLayers() & ~LayerBit(id));
}

void CameraUtil::ClearCullingMaskByLayerID(engine::Camera& camera) { camera.set_visibleLayers(0); }

void CameraUtil::SetColliderTarget(engine::Camera* mainCamera, engine::Transform* mainPlayer) {
    if (!mainCamera || mainCamera->IsDestroyed()) return;
    // A camera without the collider is left alone; a null mainPlayer is passed on like any other.
    if (auto* collider = mainCamera->GetComponent<CameraCollider>()) collider->mainPlayer = mainPlayer;
}

void CameraUtil::Reset() {
    // Repeats the initial value from the definition; the two must change together.
    size = {0.25f, 0.25f, 0.8f};
    isInit = false;
    pos1 = pos2 = pos3 = pos4 = pos5 = pos6 = pos7 = pos8 = engine::Vector3();
    posList.clear();
}

}  // namespace vorne
