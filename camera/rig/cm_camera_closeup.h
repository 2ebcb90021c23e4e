#pragma once
// The close-up camera: flies along a dolly track that a timeline plays. SetTrackInfo puts a
// copy of the track object under the player and plays the timeline, whose tracks animate this
// component's m_PathPosition, m_FieldOfView and m_dutch; each frame those reach the dolly body
// and the lens. A MonoSingleton whose own creation step replaces the base's (not kept across
// loads, no Init); Instance() finds the scene's component.
#include <string>
#include <string_view>

#include "camera/rig/icm_camera.h"
#include "core/routines/mono_singleton.h"
#include "engine/animation/timeline.h"
#include "engine/object/scene_object.h"
#include "engine/rig/aims.h"
#include "engine/rig/bodies.h"
#include "engine/rig/director.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"

namespace vorne {

class CMCameraManager;

class CMCameraCloseup : public MonoSingleton<CMCameraCloseup>, public ICMCamera, public engine::rig::AnimatedFloats {
public:
    CMCameraCloseup() = default;
    ~CMCameraCloseup() override;

    std::string path = "Animation/Camera/CloseUpView";
    engine::Ref<engine::SceneObject> TrackGo;
    engine::Ref<engine::rig::RigBrain> m_OrvaneBrain;
    engine::Ref<CMCameraManager> m_Manager;
    engine::Ref<engine::rig::VirtualCamera> m_VirtualCamera;
    engine::Ref<engine::rig::Director> m_timeLine;
    std::string m_timeName;
    std::string m_trackName;
    float m_PathPosition = 0.0f;
    float m_FieldOfView = 0.0f;
    float m_dutch = 0.0f;

    // The virtual camera's dolly body and composer aim (null without them).
    engine::rig::TrackedDolly* m_TrackedDolly() const;
    engine::rig::Composer* m_CamAim() const;

    void SetEnable(bool isEnabled) override;
    void DestoryTrack();
    void SetTrackInfo(engine::SceneObject* go, engine::Timeline* timeRes);
    void SetTrackName(const std::string& name) { m_trackName = name; }
    void SetTimeName(const std::string& name) { m_timeName = name; }

    bool SetAnimatedFloat(std::string_view field, float value) override;

    void OnCreated() override;
    void Update() override;
};

}  // namespace vorne
