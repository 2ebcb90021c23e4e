/*
 * Keeps a table of the four switchable cameras and turns them on and off through
 * ICMCamera::SetEnable. FillCameraTable runs at creation and again from CameraComponent when an
 * entry is still empty, so references set after creation are picked up on demand. GetCMCamera
 * builds on that lookup and turns a missing camera into an exception; Start and SwitchSceneCamera
 * go through it for each type, so they need the whole rig to be present. The free camera's target
 * and offset updates use the scene reference directly and are skipped when it is unset.
 */
#include "camera/rig/cm_camera_manager.h"

#include <string>

#include "camera/free/cm_camera_free.h"
#include "camera/rig/cm_camera_bag.h"
#include "camera/rig/cm_camera_closeup.h"
#include "camera/rig/cm_camera_fashion.h"
#include "camera/rig/cm_camera_impulse.h"
#include "engine/base/exception.h"

namespace vorne {

namespace {
const char* TypeName(CameraType t) {
    switch (t) {
        case CameraType::None: return "None";
        case CameraType::Free: return "Free";
        case CameraType::Bag: return "Bag";
        case CameraType::Fashion: return "Fashion";
        case CameraType::Closeup: return "Closeup";
    }
    return "?";
}

// Null when the parent, the named child or the component on it is missing, so the table entry just
// stays empty.
template <class T>
engine::Component* ChildCamera(engine::Transform* parent, const char* name) {
    engine::Transform* child = parent ? parent->Find(name) : nullptr;
    return child ? child->GetComponent<T>() : nullptr;
}
}  // namespace

CMCameraManager::CMCameraManager() = default;
CMCameraManager::~CMCameraManager() = default;

// When mInstance is already set it is left alone, but this manager still fills its own table.
void CMCameraManager::OnCreated() {
    // Replaces the singleton's own step: not kept across loads, no Init.
    if (!mInstance) mInstance = engine::Ref<CMCameraManager>(this);
    FillCameraTable();
}

void CMCameraManager::FillCameraTable() const {
    auto fill = [this](CameraType type, engine::Component* c) {
        // operator[] inserts the key even when no camera is found, so a present key does not prove
        // there is a camera; CameraComponent tests the entry as well.
        engine::Ref<engine::Component>& entry = cmCameraDic[type];
        // A filled entry is kept: changing cmCameraFree or cmCameraBag later does not replace the
        // camera in the table.
        if (!entry) entry = c;
    };
    fill(CameraType::Free, cmCameraFree.get());
    fill(CameraType::Bag, cmCameraBag.get());
    fill(CameraType::Fashion, ChildCamera<CMCameraFashion>(transform(), "CMCameraFashion"));
    fill(CameraType::Closeup, ChildCamera<CMCameraCloseup>(transform(), "CMCameraCloseUp"));
}

// Leaves cameraType alone; its initial value, Free, matches the state set here. A missing camera
// throws and the calls after it do not run.
void CMCameraManager::Start() {
    GetCMCamera(CameraType::Free)->SetEnable(true);
    GetCMCamera(CameraType::Bag)->SetEnable(false);
    GetCMCamera(CameraType::Fashion)->SetEnable(false);
    GetCMCamera(CameraType::Closeup)->SetEnable(false);
}

engine::Component* CMCameraManager::CameraComponent(CameraType type) const {
    if (type == CameraType::None) return nullptr;
    auto it = cmCameraDic.find(type);
    if (it == cmCameraDic.end() || !it->second) {
        FillCameraTable();
        // The refill may have inserted the key, so the earlier iterator cannot be reused. After
        // it, the four types have a key, possibly with an empty entry.
        it = cmCameraDic.find(type);
    }
    return it == cmCameraDic.end() ? nullptr : it->second.get();
}

ICMCamera* CMCameraManager::GetCMCamera(CameraType type) const {
    // The cast gives null both for a missing component and for one that does not implement
    // ICMCamera, so both end in the exception.
    auto* camera = dynamic_cast<ICMCamera*>(CameraComponent(type));
    if (!camera) throw engine::InvalidStateError(std::string("no camera of type ") + TypeName(type));
    return camera;
}

void CMCameraManager::InitMainPlayer(engine::Transform* mainPlayer, engine::Transform* cameraPoint,
                                     engine::Transform* secondTarget) {
    m_MainPlayer = mainPlayer;
    second_target_ = secondTarget;
    m_cameraHandNode = cameraPoint;
    // The mount node doubles as the third-person follow target.
    followTarget_3rd = cameraPoint;
    if (CMCameraFree* free = cmCameraFree.get()) free->UpdateTarget();
}

void CMCameraManager::UpdateOffesetY(float offsetY) {
    followOffsetY = offsetY;
    if (CMCameraFree* free = cmCameraFree.get()) free->set_YOffset(offsetY);
}

// Passing None turns all four cameras off.
void CMCameraManager::SwitchSceneCamera(CameraType cType) {
    GetCMCamera(CameraType::Free)->SetEnable(cType == CameraType::Free);
    GetCMCamera(CameraType::Bag)->SetEnable(cType == CameraType::Bag);
    GetCMCamera(CameraType::Closeup)->SetEnable(cType == CameraType::Closeup);
    GetCMCamera(CameraType::Fashion)->SetEnable(cType == CameraType::Fashion);
    // Written last, so when a camera is missing and GetCMCamera throws, the old type stays
    // recorded.
    cameraType = cType;
}

// Touches one camera only; the others and cameraType stay as they are.
void CMCameraManager::EnableCamera(CameraType type, bool enable) { GetCMCamera(type)->SetEnable(enable); }

// Undoes at most one full turn before clamping. With the range -80 to 80, 370 becomes 10 and is
// returned, while 800 becomes 440 and is cut to 80.
float CMCameraManager::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

void CMCameraManager::StartImpulse(engine::Vector3 velocity, int count, float time, float holdTime) {
    CMCameraImpulse* impulse = cmCameraImpulse.get();
    // Unlike the free camera, the emitter is required: an unset reference throws instead of being
    // skipped.
    if (!impulse) throw engine::NullObjectError("cmCameraImpulse is not set");
    impulse->StartImpulse(velocity, count, time, holdTime);
}

void CMCameraManager::ResetImpulse() {
    CMCameraImpulse* impulse = cmCameraImpulse.get();
    if (!impulse) throw engine::NullObjectError("cmCameraImpulse is not set");
    impulse->ResetImpulse();
}

}  // namespace vorne
