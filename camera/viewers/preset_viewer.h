#pragma once
// The shared body of the two UI viewers: an orthographic camera child "Camera" and one moved
// transform glide between presets (orthographic size, local position and rotation offsets from
// the start state) when the scripts ask for another one. A viewer at rest keeps forcing its
// current preset every frame. Main thread only.
#include <memory>
#include <optional>

#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"

namespace vorne {

// One framing: the camera's orthographic size, and the moved transform's local position and
// Euler offsets added to its start state.
struct PresetArgs {
    float size = 5;
    engine::Vector3 position;
    engine::Vector3 euler;
};

class PresetViewer : public engine::LiveComponent {
public:
    float transitionSpeed = 1;
    int m_viewType = 0;
    engine::Ref<engine::Transform> m_transCamera;
    engine::Ref<engine::Camera> m_camera;
    PresetArgs m_orgArgs;
    // The state a running blend started from; none before the first Transition, when the current
    // preset is shown as it is.
    std::optional<PresetArgs> m_curArgs;
    float m_time = 1;

    int viewType() const noexcept { return m_viewType; }
    // Glides from the present state to the preset of `type` (nothing when it is the current one).
    void Transition(int type);

    void Update() override;
    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

protected:
    PresetViewer() = default;
    PresetViewer(const PresetViewer&) = default;

    // The preset of a view type; null outside the enumeration or for an empty field.
    virtual const PresetArgs* PresetOf(int type) const = 0;
    // The transform the presets move and turn.
    virtual engine::Transform* Moved() const = 0;
    virtual void OnTransition() {}

    // Finds "Camera" and its camera.
    void FindCamera();
    // m_orgArgs from the camera and the moved transform as they are now.
    void RecordStart();
    // Puts the camera and the moved transform at the blend of m_time.
    void Apply();
    void Jump(int type);
};

}  // namespace vorne
