#pragma once
// The scene component through which the scripts reach the world camera rig: the table of the
// four switchable cameras, the transforms every rig camera follows (main player, camera mount
// node, optional second target) and the impulse emitter. A MonoSingleton whose own creation
// step replaces the base's: it is not kept across scene loads, its Init is not called, and
// Instance() finds the scene's component.
#include <map>

#include "camera/rig/icm_camera.h"
#include "core/routines/mono_singleton.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "engine/rig/rig_brain.h"

namespace vorne {

class CMCameraFree;
class CMCameraBag;
class CMCameraImpulse;

class CMCameraManager : public MonoSingleton<CMCameraManager> {
public:
    CMCameraManager();
    ~CMCameraManager() override;

    engine::Ref<engine::rig::RigBrain> orvaneBrain;
    engine::Ref<CMCameraImpulse> cmCameraImpulse;
    // Components implementing ICMCamera, by type.
    mutable std::map<CameraType, engine::Ref<engine::Component>> cmCameraDic;
    engine::Ref<CMCameraFree> cmCameraFree;
    engine::Ref<CMCameraBag> cmCameraBag;
    CameraType cameraType = CameraType::Free;
    engine::Ref<engine::Transform> m_MainPlayer;
    engine::Ref<engine::Transform> m_cameraHandNode;
    engine::Ref<engine::Transform> followTarget_3rd;
    float followOffsetY = 0.0f;

    // Creation: fills the table (Free, Bag, Fashion from the child "CMCameraFashion", Closeup
    // from the child "CMCameraCloseUp"). Replaces the singleton base's step.
    void OnCreated() override;
    // Before the first frame: Free enabled, then Bag, Fashion, Closeup disabled.
    void Start() override;

    CameraType GetCameraType() const noexcept { return cameraType; }
    engine::Transform* secondTarget() const noexcept { return second_target_.get(); }
    void set_secondTarget(engine::Transform* t) { second_target_ = t; }
    engine::Transform* mainPlayer() const noexcept { return m_MainPlayer.get(); }
    engine::Transform* CameraHandNode() const noexcept { return m_cameraHandNode.get(); }

    void InitMainPlayer(engine::Transform* mainPlayer, engine::Transform* cameraPoint, engine::Transform* secondTarget);
    void UpdateOffesetY(float offsetY);
    // The table's entry; throws engine::InvalidStateError when there is none (None, a missing
    // child or scene reference).
    ICMCamera* GetCMCamera(CameraType cameraType) const;
    // The entry as the component it is (null when missing).
    engine::Component* CameraComponent(CameraType cameraType) const;
    void SwitchSceneCamera(CameraType cType);
    void EnableCamera(CameraType cameraType, bool enable);
    static float ClampAngle(float angle, float min, float max);
    void StartImpulse(engine::Vector3 velocity, int count, float time, float holdTime);
    void ResetImpulse();

private:
    // Fills the entries that are empty from the scene references and the two children. The
    // engine creates a component as soon as it is added, so code that builds the scene may set
    // the references only afterwards; an empty entry is looked up again when it is needed.
    void FillCameraTable() const;
    engine::Ref<engine::Transform> second_target_;
};

}  // namespace vorne
