/*
 * Frames one outfit part by moving a follow point and easing the lens size. OnActivated creates
 * the point and snaps the camera to the last stored position; SetPart only stores the new part and
 * position and may turn damping on. LateUpdate then applies the stored values with the part's row
 * from argsList, and OnDeactivated destroys the point.
 */
#include "camera/rig/cm_camera_fashion.h"

#include <string>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/math/math_util.h"
#include "engine/math/smooth_damp.h"
#include "engine/runtime/time.h"

namespace vorne {

using engine::Vector3;

engine::rig::FramingTransposer* CMCameraFashion::m_FramingTransposer() const {
    engine::rig::VirtualCamera* v = m_VirtualCamera.get();
    return v ? v->body<engine::rig::FramingTransposer>() : nullptr;
}

void CMCameraFashion::OnCreated() { m_VirtualCamera = GetComponent<engine::rig::VirtualCamera>(); }

void CMCameraFashion::SetEnable(bool isEnabled) {
    if (engine::rig::VirtualCamera* v = m_VirtualCamera.get()) v->set_enabled(isEnabled);
    set_enabled(isEnabled);
}

// Activation returns the part type to Suit but keeps m_CurPartPos, so a SetPart meant to choose
// another part has to follow it. Damping is zeroed and the previous state marked invalid so that
// the camera starts at the part instead of gliding in from its old place.
void CMCameraFashion::OnActivated() {
    engine::rig::VirtualCamera* v = m_VirtualCamera.get();
    if (!m_TargetPos) {
        engine::SceneObject* go = engine::SceneObject::Create("FollowTarget_Fashion");
        go->transform()->SetParent(transform()->parent(), false);
        m_TargetPos = go->transform();
    }
    if (auto* body = m_FramingTransposer()) body->damping = Vector3(0, 0, 0);
    if (v) v->transform()->set_position(m_CurPartPos);
    m_TargetPos->set_position(m_CurPartPos);
    if (v) {
        v->follow = m_TargetPos.get();
        v->lookAt = m_TargetPos.get();
        v->PreviousStateIsValid(false);
    }
    m_CurPartType = PartType::Suit;
    isManualRotate = false;
}

void CMCameraFashion::OnDeactivated() {
    if (engine::Transform* t = m_TargetPos.get()) engine::Object::Destroy(t->sceneObject());
    m_TargetPos.reset();
    if (auto* body = m_FramingTransposer()) body->damping = Vector3(0, 0, 0);
}

// Part types count from 1 and rows from 0. With three rows, Hair (3) maps to row 2 and is
// accepted, while Body (4) maps to row 3 and is refused.
bool CMCameraFashion::HasRow(PartType partType) const {
    int index = static_cast<int>(partType) - 1;
    return index >= 0 && index < static_cast<int>(argsList.size());
}

void CMCameraFashion::SetPart(PartType partType, Vector3 pos, bool isFrist) {
    int type = static_cast<int>(partType);
    if (type < static_cast<int>(PartType::Suit) || type > static_cast<int>(PartType::Weapon) || !HasRow(partType)) {
        engine::Log::Error("CMCameraFashion.SetPart: no framing for part type " + std::to_string(type));
        return;
    }
    if (!engine::IsFinite(pos)) {
        engine::Log::Error("CMCameraFashion.SetPart: the part position is not finite");
        return;
    }
    // The first part keeps the zero damping set by activation, so it is framed at once; later
    // parts turn damping on and the body glides to them.
    if (!isFrist)
        if (auto* body = m_FramingTransposer()) body->damping = Vector3(1, 1, 1);
    m_CurPartType = partType;
    m_CurPartPos = pos;
}

CMCameraFashion::Args CMCameraFashion::GetArgs(PartType partType) const {
    if (!HasRow(partType))
        throw engine::ArgumentError("CMCameraFashion has no framing for part type " +
                                    std::to_string(static_cast<int>(partType)));
    return argsList[static_cast<std::size_t>(static_cast<int>(partType) - 1)];
}

void CMCameraFashion::LateUpdate() {
    engine::Transform* point = m_TargetPos.get();
    if (!point) return;
    Args row = GetArgs(m_CurPartType);
    point->set_position(m_CurPartPos + row.positionOffset);
    if (engine::rig::VirtualCamera* v = m_VirtualCamera.get()) {
        // The clamp keeps a long frame from overshooting. At speed 3, a 0.1 s frame moves size 5
        // towards 2 by 0.3 of the gap, giving 4.1; a 0.5 s frame would give 1.5, which is cut to 1
        // and lands on 2.
        float size = v->lens.orthographicSize;
        v->lens.orthographicSize =
            size + (row.size - size) * engine::MathUtil::Clamp01(engine::Time::frameTime() * magnifySpeed);
    }
}

}  // namespace vorne
