#pragma once
// The wardrobe screen's camera: an orthographic rig virtual camera with a framing-transposer
// body that frames one outfit part. The follow point "FollowTarget_Fashion" exists while the
// camera is enabled; late in each frame it sits at the part's position plus the part's offset,
// and the lens's orthographic size eases towards the part's size.
#include <vector>

#include "camera/rig/icm_camera.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/rig/bodies.h"
#include "engine/rig/virtual_camera.h"

namespace vorne {

class CMCameraFashion : public engine::LiveComponent, public ICMCamera {
public:
    enum class PartType : int { Suit = 1, Headwear = 2, Hair = 3, Body = 4, Back = 5, Weapon = 6 };

    struct Args {
        float size = 5.0f;
        engine::Vector3 positionOffset;
        engine::Vector3 euler;
    };

    CMCameraFashion() = default;

    float magnifySpeed = 3.0f;
    std::vector<Args> argsList;
    engine::Ref<engine::rig::VirtualCamera> m_VirtualCamera;
    engine::Ref<engine::Transform> m_TargetPos;
    PartType m_CurPartType = PartType::Suit;
    engine::Vector3 m_CurPartPos;
    bool isManualRotate = false;

    engine::rig::FramingTransposer* m_FramingTransposer() const;

    void SetEnable(bool isEnabled) override;
    // A part type outside PartType, or one without a row in argsList, is refused with an
    // error line and changes nothing.
    void SetPart(PartType partType, engine::Vector3 pos, bool isFrist);
    // Row partType - 1 of argsList; throws engine::ArgumentError when there is none.
    Args GetArgs(PartType partType) const;

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void LateUpdate() override;

private:
    bool HasRow(PartType partType) const;
};

}  // namespace vorne
