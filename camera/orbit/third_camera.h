#pragma once
// ThirdCamera: a camera that orbits a character without the rig. It keeps an offset from the
// character's mount point ("Camera_REF"), turns around it under a right-hand touch drag, zooms
// under a two-finger pinch, pulls in when scenery blocks the view, and offers scripted views: the
// bag and stage views, turning behind the character while it auto-navigates, a timed return
// behind it, and a glide down to a fixed pitch. Stepped in its own frame hook. Main thread only.
//
// No pose that is not finite is ever written: a mount at a non-finite or absurd position skips
// the frame, and every step that would compute such a pose keeps the previous one instead.
#include <array>
#include <memory>

#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace vorne {

class ThirdCamera : public engine::Cloneable<ThirdCamera> {
public:
    enum class CameraState { Ready = 0, Staying = 1, Following = 2, AutoNav = 3, Virtual3D = 4, Reset = 5 };
    enum class StayingType { None = 0, BagView = 1, StageView = 2 };

    // Framing that InitCamera starts from.
    class DefaultArgs2D {
    public:
        virtual ~DefaultArgs2D() = default;
        float distance = 10;
        float yaw = 0;
    };
    class DefaultArgs3D : public DefaultArgs2D {
    public:
        float pitch = 60;
    };

    // The mount's name under the character, and its path for the bag view.
    static constexpr const char* kMountName = "Camera_REF";
    static constexpr const char* kBagMountPath = "Root_1/Camera_REF";
    static constexpr const char* kNoMountMessage = "模型没有相机挂点，请配置";

    std::shared_ptr<DefaultArgs2D> defaultArgs2d = std::make_shared<DefaultArgs2D>();
    std::shared_ptr<DefaultArgs3D> defaultArgs3d = std::make_shared<DefaultArgs3D>();
    CameraState cameraState = CameraState::Following;
    StayingType stayingType = StayingType::None;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> cameraPoint;
    float distance = 0;
    float realDistance = 0;
    bool isRotate = false;
    float maxDistance = 10;
    float minDistance = 5;
    float maxAngle = 90;
    float minAngle = 10;
    float initMinAngle = 30;
    float initMaxAngle = 30;
    float scrollSpeed = 10;
    float VerticalRotateSpeed = 3;
    float HorizontalRotateSpeed = 5;
    float hitZoomInSpeed = 10;
    float hitZoomOutSpeed = 2;
    float moveSpeed = 10;
    engine::Vector3 initEular;
    engine::Vector3 initOffsetPosition{0, 3, -5};
    bool _isFollowPlayer = true;
    engine::Vector3 offset;
    engine::Vector3 oriPos;
    engine::Vector3 oriEular;
    float deltaAngle = 0;
    float deltaAngle2 = 0;
    float needRotateTime = 0;
    engine::Vector3 preTargetPoint;
    engine::Vector3 offsetTargetPoint;
    float hitDistScale = 1;
    float autoNavMinAngle = 30;
    float autoNavMaxAngle = 70;
    float autoNavSpeed1 = 1;
    float autoNavSpeed2 = 1;
    float resetCameraSpeed = 1;
    float resetCameraAngle = 35;
    float virtualCameraAngle = 35;
    float virtual3DSpeed = 1;
    // Row 1 when actorCareer is 2, else row 0; along the character's right, up and forward.
    std::array<engine::Vector3, 2> bagViewPos{{{0.75f, 0.5f, 0.7f}, {0.6f, 0.2f, 0.7f}}};
    // Pitch and yaw; the third value is not used.
    std::array<engine::Vector3, 2> bagViewEular{{{5.765f, -7, 0}, {-2.765f, -7, 0}}};
    std::array<engine::Vector3, 2> stageViewPos{{{1.65f, 0.5f, 0.7f}, {1.5f, 0.2f, 0.7f}}};
    int actorCareer = -1;
    engine::Vector3 autoMeshDst;
    float deltaTime = 0;
    bool isAuoMesh = false;
    engine::Touch oldTouch1;
    engine::Touch oldTouch2;

    ThirdCamera() = default;
    ThirdCamera(const ThirdCamera&) = default;

    void SetActorCareer(int career) { actorCareer = career; }
    // Finds the mount and frames the character from the default rows. Without a target or a
    // mount it logs and raises engine::NullObjectError.
    void InitCamera();
    // The character back to the origin with no turn.
    void InitPlayer();
    void UpdateBagView(int type);
    void CloseBagView();
    void StartNavView(engine::Vector3 destination);
    void StopNavView();
    void AutoNavMesh();
    void ResetCamera();
    void UpdateResetCamera();
    void Set3DCamera();
    void SetVirtual3DCamera();
    void UpdateVirtual3DCamera();

    bool isFollowPlayer() const noexcept { return _isFollowPlayer; }
    void set_isFollowPlayer(bool value);
    // The stored "CameraMode" preference (default 1) is 1.
    bool is3DMode() const;

    void Start() override;
    void Update() override;
    // A copy gets rows of its own and follows a copied character.
    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

    // Euler x, lowered by 360 above 180.
    static float SignedPitch(const engine::Transform& t);

private:
    // The mount, or null when it is missing or destroyed.
    engine::Transform* Mount() const { return cameraPoint.get(); }
    // The mount for a script operation that needs one: raises without it.
    engine::Transform& RequireMount() const;
    engine::Transform& RequireTarget() const;
    // The character's axes; the world's when the character is gone.
    engine::Vector3 TargetUp() const;
    engine::Vector3 TargetRight() const;
    engine::Vector3 TargetForward() const;
    float TargetYaw() const;

    void DragStep(engine::Transform& mount, float dt);
    void PinchStep(float dt);
    void ObstacleStep(engine::Transform& mount, float dt);
    // Camera = mount + unit(offset) x distance x hitDistScale.
    void PlaceCamera(const engine::Transform& mount);
    // Guarded writes: values that are not finite are dropped and the old one kept.
    void SetOffset(engine::Vector3 value);
    void SetPose(engine::Vector3 position, engine::Quaternion rotation);
    void OrbitCamera(engine::Vector3 point, engine::Vector3 axis, float angle);
    void LookAtMount(const engine::Transform& mount);

    bool has_pinch_start_ = false;
};

}  // namespace vorne
