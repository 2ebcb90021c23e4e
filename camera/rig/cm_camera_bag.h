#pragma once
// The bag and ranking screens' camera: a rig virtual camera with a third-person body that
// follows the point "FollowTarget_Bag", placed at the player's camera mount moved along its
// right and up axes by the view's offsets and facing the player, turned by the view's yaw.
// A view switch with animation damps the body for 3 seconds, then follows without lag.
#include "camera/rig/icm_camera.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/rig/bodies.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"

namespace vorne {

class CMCameraManager;

class CMCameraBag : public engine::LiveComponent, public ICMCamera {
public:
    enum class ViewType : int { Bag = 1, Rank = 2 };

    CMCameraBag() = default;

    float bagXOffset = 0.0f;
    float bagYOffset = 0.0f;
    float rankXOffset = 0.0f;
    float rankYOffset = 0.0f;
    float bagCameraAnglesYOffset = 0.0f;
    float rankCameraAnglesYOffset = 0.0f;
    engine::Ref<engine::rig::RigBrain> m_OrvaneBrain;
    engine::Ref<CMCameraManager> m_Manager;
    engine::Ref<engine::rig::VirtualCamera> m_VirtualCamera;
    engine::Ref<engine::Transform> m_FollowTarget_Bag;
    ViewType m_CurViewType = ViewType::Bag;
    float m_AnimationTime = 0.0f;

    static constexpr float kAnimationTime = 3.0f;

    void SetEnable(bool isEnabled) override;
    void SetViewType(ViewType viewType, bool isAnimation);
    // The virtual camera's third-person body (null without one).
    engine::rig::ThirdPersonFollow* orvane3rdPersonFollow() const;

    void OnCreated() override;
    void Update() override;
};

}  // namespace vorne
