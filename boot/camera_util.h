#pragma once
// CameraUtil: a cheap visibility test of a small box against the main camera, the culling-mask
// bits of layers, and the occluder-fading target of the world camera.
//
// The box test keeps its eight corners as shared static state (made on the first test and
// reused), so it is not re-entrant. Layer ids wrap at 32 as bit numbers: 33 is bit 1 and -1 is
// bit 31, so no id shifts by a negative count or by 32 or more. Main thread only.
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace vorne {

class CameraUtil {
public:
    // Half-extents in x and y, and the depth in +z, of the test box.
    static engine::Vector3 size;
    static bool isInit;
    static engine::Vector3 pos1, pos2, pos3, pos4, pos5, pos6, pos7, pos8;
    static std::vector<engine::Vector3> posList;

    // True at the first corner of the box (x and y grown by size, z from posZ to posZ + size.z)
    // whose viewport point lies in (0, 1] x (0, 1] with a depth in [0, far clip]; false without a
    // main camera.
    static bool IsVisableInCamera(float posX, float posY, float posZ);
    static void AddCullingMaskByLayerID(engine::Camera& camera, int id);
    static void RemoveCullingMaskByLayerID(engine::Camera& camera, int id);
    // The camera draws no layer.
    static void ClearCullingMaskByLayerID(engine::Camera& camera);
    // The camera object's CameraCollider, when it has one, fades what stands before mainPlayer.
    static void SetColliderTarget(engine::Camera* mainCamera, engine::Transform* mainPlayer);

    // The mask bit of a layer id (wrapped to 0..31).
    static int LayerBit(int id) noexcept { return static_cast<int>(1u << (static_cast<unsigned>(id) & 31u)); }
    // Back to the state before the first test (tests).
    static void Reset();
};

}  // namespace vorne
