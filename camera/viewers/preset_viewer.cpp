/*
 * Blends a camera's size and a transform's pose towards the chosen preset. RecordStart fixes the
 * base that position and Euler offsets are added to, Transition captures where a glide begins, and
 * Update moves m_time towards 1 and calls Apply. Jump only sets the type and time, so its callers
 * follow it with Apply.
 */
#include "camera/viewers/preset_viewer.h"

#include <cmath>

#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/runtime/time.h"

namespace vorne {

namespace {

using engine::Quaternion;
using engine::Vector3;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A missing camera or transform leaves the PresetArgs defaults in its fields.
PresetArgs Present(const engine::Camera* camera, const engine::Transform* moved) {
    PresetArgs a;
    if (camera) a.size = camera->orthographicSize();
    if (moved) {
        a.position = moved->localPosition();
        a.euler = moved->localEuler();
    }
    return a;
}

}  // namespace

void PresetViewer::FindCamera() {
    engine::Transform* cam = transform()->Find("Camera");
    m_transCamera = cam;
    m_camera = cam ? cam->GetComponent<engine::Camera>() : nullptr;
}

void PresetViewer::RetargetCopiedReferences(const engine::CopyMap& copies) {
    m_transCamera = engine::Retarget(copies, m_transCamera);
    m_camera = engine::Retarget(copies, m_camera);
}

void PresetViewer::RecordStart() { m_orgArgs = Present(m_camera.get(), Moved()); }

void PresetViewer::Transition(int type) {
    if (type == m_viewType) return;
    m_viewType = type;
    // Captured from the live pose, so a glide interrupted halfway continues from where it is
    // without a jump.
    m_curArgs = Present(m_camera.get(), Moved());
    m_time = 0;
    OnTransition();
}

void PresetViewer::Jump(int type) {
    m_viewType = type;
    m_time = 1;
}

void PresetViewer::Update() {
    float step = transitionSpeed * engine::Time::frameTime();
    // Lands exactly on 1 instead of stepping past it: with speed 2 and a frame of 0.1 s the step
    // is 0.2, so 0.9 goes to 1, not 1.1.
    if (std::fabs(1.0f - m_time) <= step) {
        m_time = 1;
    } else {
        m_time += 1.0f > m_time ? step : -step;
    }
    Apply();
}

void PresetViewer::Apply() {
    engine::Camera* camera = m_camera.get();
    engine::Transform* moved = Moved();
    const PresetArgs* p = PresetOf(m_viewType);
    if (!camera || !moved || !p) return;
    // A broken speed from the scripts must not reach the pose: such a blend ends at once.
    if (!std::isfinite(m_time)) m_time = 1;
    float t = engine::MathUtil::Clamp01(m_time);
    Vector3 toPosition = m_orgArgs.position + p->position;
    Vector3 toEuler = m_orgArgs.euler + p->euler;
    // Without a recorded start the blend runs from the target to itself, so any t shows the
    // preset.
    const PresetArgs from = m_curArgs ? *m_curArgs : PresetArgs{p->size, toPosition, toEuler};
    // Size is absolute, while position and angles are offsets: a start x of 2 and a preset x of 3
    // aim at 5.
    float size = from.size + t * (p->size - from.size);
    Vector3 position = Vector3::Lerp(from.position, toPosition, t);
    Quaternion rotation = Quaternion::Lerp(Quaternion::Euler(from.euler), Quaternion::Euler(toEuler), t);
    // Preset values that are not finite (set so by a script) are not applied.
    if (!std::isfinite(size) || !Finite(position) || !Finite(toEuler) || !Finite(from.euler)) return;
    // The writes come after all the checks, so a rejected preset leaves both size and pose as they
    // were.
    camera->set_orthographicSize(size);
    moved->set_localPosition(position);
    moved->set_localRotation(rotation);
}

}  // namespace vorne
