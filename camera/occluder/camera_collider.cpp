/*
 * Fades the scenery between the player and this component by moving the "_cutOff" value of its
 * materials. When the camera has moved, Update casts a ray and passes each hit other than the
 * player to TriggerEnter, and each earlier hit that is gone to TriggerExit. These two set the
 * blending and move materials between two lists, which FadeOut and FadeIn then work off frame by
 * frame. A material sits in at most one of the lists, or the two fades would pull against each
 * other. preList carries the hits from one look to the next.
 */
#include "camera/occluder/camera_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/runtime/time.h"

namespace vorne {

namespace {

using engine::Material;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

constexpr std::string_view kCutOff = "_cutOff";
constexpr std::string_view kBlendSrc = "_BlendSrc";
constexpr std::string_view kBlendDst = "_BlendDrc";
constexpr std::string_view kRenderType = "RenderType";

template <class T>
bool Contains(const std::vector<Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const Ref<T>& r) { return r.get() == item; });
}

template <class T>
void Remove(std::vector<Ref<T>>& list, const T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return r.get() == item; });
}

void SetCut(Material& m, float v) {
    m.SetFloat(kCutOff, v);
    // The tag turns opaque slightly below 1, so float rounding cannot leave a finished material
    // tagged transparent.
    m.SetTag(kRenderType, v >= 0.999f ? "Opaque" : "Transparent");
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

template <class F>
void CameraCollider::ForEachFadable(Transform* other, F&& f) {
    if (!other || !other->sceneObject()) return;
    for (engine::MeshRenderer* r : other->sceneObject()->FindAllInSubtree<engine::MeshRenderer>()) {
        for (Material* m : r->ownMaterials())
            if (m && m->HasProperty(kCutOff)) f(*m);
    }
}

// Also runs again for an occluder that is still in the way. If its fade had finished at 0, FadeOut
// sets it to 0 once more and drops it, so nothing visible changes.
void CameraCollider::TriggerEnter(Transform* other) {
    ForEachFadable(other, [this](Material& m) {
        Remove(addCutOffMats, &m);
        if (!Contains(reduceCutOffMats, &m)) reduceCutOffMats.emplace_back(&m);
        m.set_queue(kFadingQueue);
        m.SetInt(kBlendSrc, 5);
        m.SetInt(kBlendDst, 10);
    });
}

// The queue stays at kFadingQueue here, since the material is still partly faded; FadeIn changes
// it at the end.
void CameraCollider::TriggerExit(Transform* other) {
    ForEachFadable(other, [this](Material& m) {
        Remove(reduceCutOffMats, &m);
        if (!Contains(addCutOffMats, &m)) addCutOffMats.emplace_back(&m);
        m.SetInt(kBlendSrc, 1);
        m.SetInt(kBlendDst, 0);
    });
}

// Stores the pose as well, so a newly taken camera counts as still until it moves.
void CameraCollider::TakeMainCamera() {
    mainCamera = engine::Camera::Main();
    cameraTrans = mainCamera ? mainCamera->transform() : nullptr;
    if (cameraTrans) {
        cameraPos = cameraTrans->position();
        cameraRotation = cameraTrans->rotation();
    }
}

void CameraCollider::Start() { TakeMainCamera(); }

void CameraCollider::FadeIn(float dt) {
    // Each material advances once; those that finish leave together, and materials destroyed
    // mid-fade are dropped.
    std::erase_if(addCutOffMats, [dt](const Ref<Material>& r) {
        Material* m = r.get();
        if (!m) return true;
        // Starting from at least kFloorCut skips the range that FadeOut jumps over. From 0 with a
        // frame of 0.1 s the value becomes 0.02 + 0.13 = 0.15; a whole fade takes about 0.98 / 1.3
        // = 0.75 s.
        float v = std::max(m->GetFloat(kCutOff), kFloorCut) + dt * kFadeRate;
        bool done = v >= 1.0f;
        if (done) {
            m->set_queue(-1);
            v = 1.0f;
        }
        SetCut(*m, v);
        return done;
    });
}

void CameraCollider::FadeOut(float dt) {
    std::erase_if(reduceCutOffMats, [dt](const Ref<Material>& r) {
        Material* m = r.get();
        if (!m) return true;
        float v = m->GetFloat(kCutOff) - dt * kFadeRate;
        bool done = v <= kFloorCut;
        // Values at or below the floor go straight to 0: 0.1 less 0.13 is -0.03 and ends as 0.
        if (done) v = 0.0f;
        SetCut(*m, v);
        return done;
    });
}

void CameraCollider::Update() {
    Transform* player = mainPlayer.get();
    if (!player) {
        // preList is kept: the occluders faded for the last player are looked at again as soon
        // as there is a player, so none stays faded out for good.
        newList.clear();
        player_was_missing_ = true;
        return;
    }
    float dt = engine::Time::frameTime();
    // Fades advance before the checks below, so they go on while the camera is still. Materials
    // found in this frame start changing in the next.
    FadeIn(dt);
    FadeOut(dt);

    if (!cameraTrans) TakeMainCamera();
    Transform* cam = cameraTrans.get();
    if (!cam) return;
    Vector3 playerPos = player->position();
    // Returns before the stored pose and player_was_missing_ change, so a look that is due still
    // happens later.
    if (!Finite(playerPos)) return;
    Vector3 camPos = cam->position();
    engine::Quaternion camRot = cam->rotation();
    bool cameraStill = (camPos - cameraPos).lengthSquared() < 1e-10f &&
                       engine::Quaternion::Dot(camRot, cameraRotation) > 0.999999f;
    // A player back after there was none has the occluders of the last one looked at again at
    // once, whether the camera moved or not.
    bool cameBack = player_was_missing_ && !preList.empty();
    player_was_missing_ = false;
    if (cameraStill && !cameBack) return;
    // Updated just when a look takes place, so slow drift adds up against the old pose until it
    // passes the threshold.
    cameraPos = camPos;
    cameraRotation = camRot;

    Vector3 to = transform()->position() - playerPos;
    // A missing "Ground" layer gives an empty mask: nothing is faded.
    int mask = engine::LayerNames::MaskOf({"Ground"});
    newList.clear();
    if (mask != 0) {
        for (const engine::RayHit& hit :
             engine::physics::CastRayAll(engine::Ray(playerPos, to), to.magnitude(), mask)) {
            Transform* t = hit.collider ? hit.collider->transform() : nullptr;
            if (!t) continue;
            newList.emplace_back(t);
            if (t != player) TriggerEnter(t);
        }
    }
    // Runs after all hits are collected, so an occluder still in the way is not faded back in.
    // With no hits, every earlier one is released.
    for (const Ref<Transform>& was : preList) {
        Transform* t = was.get();
        if (t && !Contains(newList, t)) TriggerExit(t);
    }
    preList = newList;
    newList.clear();
}

}  // namespace vorne
