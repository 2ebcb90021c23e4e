/*
 * Moves a follow point with the player each frame and lets the virtual camera's third-person body
 * trail it. OnCreated caches the manager and the virtual camera; Update takes the target from the
 * manager, creates the point when there is none, then places and turns it. SetViewType only
 * records the view, so its offsets take effect at the next Update, which also counts down the
 * damping of an animated switch.
 */
#include "camera/rig/cm_camera_bag.h"

#include "camera/rig/cm_camera_manager.h"
#include "engine/math/smooth_damp.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"

namespace vorne {

using engine::Vector3;

engine::rig::ThirdPersonFollow* CMCameraBag::orvane3rdPersonFollow() const {
    engine::rig::VirtualCamera* v = m_VirtualCamera.get();
    return v ? v->body<engine::rig::ThirdPersonFollow>() : nullptr;
}

void CMCameraBag::OnCreated() {
    m_Manager = CMCameraManager::Instance();
    m_VirtualCamera = GetComponent<engine::rig::VirtualCamera>();
    if (engine::Camera* main = engine::Camera::Main()) m_OrvaneBrain = engine::rig::RigBrain::Of(*main);
    if (auto* body = orvane3rdPersonFollow()) body->damping = Vector3(1, 1, 0);
}

void CMCameraBag::SetEnable(bool isEnabled) {
    if (engine::rig::VirtualCamera* v = m_VirtualCamera.get()) v->set_enabled(isEnabled);
}

// Without animation the damping and the countdown stay as they are, so a countdown already running
// still finishes. The damping set in OnCreated likewise lasts until an animated switch has run
// out.
void CMCameraBag::SetViewType(ViewType viewType, bool isAnimation) {
    m_CurViewType = viewType;
    if (!isAnimation) return;
    if (auto* body = orvane3rdPersonFollow()) body->damping = Vector3(1, 1, 0);
    m_AnimationTime = kAnimationTime;
}

void CMCameraBag::Update() {
    CMCameraManager* manager = m_Manager.get();
    engine::rig::VirtualCamera* vcam = m_VirtualCamera.get();
    engine::Transform* target = manager ? manager->followTarget_3rd.get() : nullptr;
    if (!target) {
        // No player yet: drop references to destroyed targets and idle. (A Ref to a destroyed
        // object already reads null; resetting it lets go of the handle.)
        if (vcam) {
            if (!vcam->follow) vcam->follow.reset();
            if (!vcam->lookAt) vcam->lookAt.reset();
        }
        return;
    }
    // The point is parented beside the camera, not under it, so the camera's own motion does not
    // feed back into its target. A destroyed point reads null and is made again here.
    if (!m_FollowTarget_Bag) {
        engine::SceneObject* go = engine::SceneObject::Create("FollowTarget_Bag");
        go->transform()->SetParent(transform()->parent(), false);
        m_FollowTarget_Bag = go->transform();
        if (vcam) {
            vcam->follow = go->transform();
            vcam->lookAt = go->transform();
        }
    }
    float x = 0, y = 0, yaw = 0;
    if (m_CurViewType == ViewType::Rank) {
        x = rankXOffset, y = rankYOffset, yaw = rankCameraAnglesYOffset;
    } else if (m_CurViewType == ViewType::Bag) {
        x = bagXOffset, y = bagYOffset, yaw = bagCameraAnglesYOffset;
    }
    engine::Transform* point = m_FollowTarget_Bag.get();
    Vector3 position = target->position() + target->right() * x + target->up() * y;
    // A player far out of the world (NaN, huge) is not followed; the point stays where it was.
    if (engine::IsFinite(position)) point->set_position(position);
    if (engine::Transform* player = manager->m_MainPlayer.get()) {
        Vector3 back = player->forward() * -1.0f;
        if (engine::IsFinite(back) && back.lengthSquared() > 0.0f) {
            // The direction is rebuilt from the player each frame before the yaw is added, so the
            // offset never accumulates. A level player at yaw 30 with an offset of 15 gives 30 +
            // 180 + 15 = 225.
            point->set_forward(back);
            Vector3 e = point->euler();
            point->set_euler(Vector3(e.x, e.y + yaw, e.z));
        }
    }
    if (m_AnimationTime > 0.0f) {
        m_AnimationTime -= engine::Time::frameTime();
        if (m_AnimationTime <= 0.0f)
            if (auto* body = orvane3rdPersonFollow()) body->damping = Vector3(0, 0, 0);
    }
}

}  // namespace vorne
