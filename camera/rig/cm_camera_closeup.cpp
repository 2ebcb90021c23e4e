/*
 * Plays a timeline that moves the camera along a track placed at the player. SetTrackInfo builds
 * the track copy, hands its path to the dolly body and starts the director. The director's curves
 * arrive through SetAnimatedFloat and are only stored; Update pushes the stored values to the
 * dolly and the lens. SetEnable(false) ends the flight and removes the copy.
 */
#include "camera/rig/cm_camera_closeup.h"

#include <cmath>

#include "camera/rig/cm_camera_manager.h"
#include "engine/base/exception.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"

namespace vorne {

CMCameraCloseup::~CMCameraCloseup() = default;

engine::rig::TrackedDolly* CMCameraCloseup::m_TrackedDolly() const {
    engine::rig::VirtualCamera* v = m_VirtualCamera.get();
    return v ? v->body<engine::rig::TrackedDolly>() : nullptr;
}

engine::rig::Composer* CMCameraCloseup::m_CamAim() const {
    engine::rig::VirtualCamera* v = m_VirtualCamera.get();
    return v ? v->aim<engine::rig::Composer>() : nullptr;
}

void CMCameraCloseup::OnCreated() {
    // Replaces the singleton's creation step: not kept across loads, no Init.
    if (!mInstance) mInstance = engine::Ref<CMCameraCloseup>(this);
    m_Manager = CMCameraManager::Instance();
    m_VirtualCamera = GetComponent<engine::rig::VirtualCamera>();
    if (engine::Camera* main = engine::Camera::Main()) m_OrvaneBrain = engine::rig::RigBrain::Of(*main);
    m_timeLine = GetComponent<engine::rig::Director>();
    // Update writes m_FieldOfView to the lens in each frame, so it starts from the lens's own
    // value; left at 0 it would overwrite the lens before any curve had run.
    if (engine::rig::VirtualCamera* v = m_VirtualCamera.get()) m_FieldOfView = v->lens.fieldOfView;
}

// Enabling just switches the virtual camera on. Disabling also clears the body and aim offsets, so
// the next flight does not inherit them, and stops the director before the track it plays along is
// destroyed.
void CMCameraCloseup::SetEnable(bool isEnabled) {
    engine::rig::VirtualCamera* v = m_VirtualCamera.get();
    if (v) v->set_enabled(isEnabled);
    if (isEnabled) return;
    if (auto* dolly = m_TrackedDolly()) dolly->pathOffset = engine::Vector3::zero();
    if (auto* aim = m_CamAim()) aim->trackedObjectOffset = engine::Vector3::zero();
    if (engine::rig::Director* d = m_timeLine.get()) d->Stop();
    DestoryTrack();
}

void CMCameraCloseup::DestoryTrack() {
    if (engine::SceneObject* go = TrackGo.get()) engine::Object::Destroy(go);
    TrackGo.reset();
}

// The track object and the player are checked before DestoryTrack, so a call refused for either
// leaves the current flight untouched.
void CMCameraCloseup::SetTrackInfo(engine::SceneObject* go, engine::Timeline* timeRes) {
    CMCameraManager* manager = m_Manager.get();
    engine::Transform* player = manager ? manager->m_MainPlayer.get() : nullptr;
    if (!go) throw engine::NullObjectError("SetTrackInfo needs a track object");
    if (!player) throw engine::NullObjectError("SetTrackInfo needs a main player");
    // A track set while another still plays replaces it: the old copy is destroyed rather than
    // left under the player for ever.
    DestoryTrack();
    engine::SceneObject* track = engine::Instantiate(go);
    TrackGo = track;
    if (engine::rig::VirtualCamera* v = m_VirtualCamera.get()) v->lookAt = manager->m_cameraHandNode.get();
    track->transform()->SetParent(player, false);
    track->transform()->set_localPosition(engine::Vector3::zero());
    // The copy is parented first, since a local position of zero means the player's position only
    // under the player. The rotation is then set in world space, which replaces any turn the
    // source object carried.
    track->transform()->set_rotation(player->rotation());
    if (auto* dolly = m_TrackedDolly()) dolly->path = track->GetComponent<engine::rig::SmoothPath>();
    engine::rig::Director* director = m_timeLine.get();
    if (!director) throw engine::NullObjectError("the close-up camera has no timeline director");
    director->set_timeline(timeRes);
    director->BindAllOutputs(sceneObject());
    director->Stop();
    director->Play();
}

bool CMCameraCloseup::SetAnimatedFloat(std::string_view field, float value) {
    // A curve that yields NaN leaves the field as it was.
    if (!std::isfinite(value)) return false;
    // These strings must match the field names used by the timeline's curves. An unknown name
    // returns false and changes nothing, so renaming a member means keeping its string or changing
    // the timelines too.
    if (field == "m_PathPosition") m_PathPosition = value;
    else if (field == "m_FieldOfView") m_FieldOfView = value;
    else if (field == "m_dutch") m_dutch = value;
    else return false;
    return true;
}

void CMCameraCloseup::Update() {
    if (auto* dolly = m_TrackedDolly()) dolly->pathPosition = m_PathPosition;
    if (engine::rig::VirtualCamera* v = m_VirtualCamera.get()) {
        v->lens.fieldOfView = m_FieldOfView;
        v->lens.dutch = m_dutch;
    }
}

}  // namespace vorne
