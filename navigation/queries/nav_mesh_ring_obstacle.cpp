/*
 * Builds a ring of carving obstacles from one template cube and moves its segments when the radius
 * changes. OnCreated makes the template, then the pool, then calls Split, which needs both. Each
 * segment's rotation is set once and fixes its direction; ResetRadius only reads it back and moves
 * the segment along it.
 */
#include "navigation/queries/nav_mesh_ring_obstacle.h"

#include "engine/base/exception.h"
#include "engine/navmesh/nav_obstacle.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/primitives.h"
#include "engine/render/mesh_renderer.h"

namespace vorne {

using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr Vector3 kSegmentScale{1.0f, 10.0f, 0.01f};
// Equal x and z scales keep the segments unsheared when they turn about y. Under an unscaled ring,
// local (1, 10, 0.01) becomes 10 x 10 x 0.1.
constexpr Vector3 kPoolScale{10.0f, 1.0f, 10.0f};
constexpr float kStepDegrees = 360.0f / NavMeshRingObstacle::SPLIT_CNT;

}  // namespace

void NavMeshRingObstacle::OnCreated() {
    SceneObject* cube = engine::CreateCubePrimitive();
    cube->transform()->set_localScale(kSegmentScale);
    if (auto* r = cube->GetComponent<engine::MeshRenderer>()) r->set_enabled(false);
    // The collider has to be gone before Split copies the cube, or the segments would carry one
    // too.
    engine::Object::DestroyNow(cube->GetComponent<engine::BoxCollider>());
    cube->AddComponent<engine::nav::NavObstacle>()->set_carving(true);
    template_ = cube;

    SceneObject* holder = SceneObject::Create("Obstacle");
    holder->transform()->SetParent(transform(), false);
    holder->transform()->set_localScale(kPoolScale);
    pool = holder;

    Split();
}

void NavMeshRingObstacle::Split() {
    if (!templateList.empty()) return;
    const Vector3 centre = transform()->position();
    for (int i = 0; i < SPLIT_CNT; ++i) {
        SceneObject* segment = engine::Instantiate(template_.get(), pool->transform());
        if (!segment) continue;
        // Rotation comes first because forward depends on it. The position is set in world space,
        // so the pool's scale of 10 does not multiply the radius.
        segment->transform()->set_localEuler({0.0f, static_cast<float>(i) * kStepDegrees, 0.0f});
        segment->transform()->set_position(centre + segment->transform()->forward() * radius);
        templateList.emplace_back(segment);
    }
}

void NavMeshRingObstacle::ResetRadius(float scale) {
    int alive = 0;
    for (const auto& s : templateList) alive += s ? 1 : 0;
    if (static_cast<int>(templateList.size()) < SPLIT_CNT || alive < SPLIT_CNT)
        throw engine::InvalidStateError("NavMeshRingObstacle.ResetRadius: the ring needs all 36 segments");
    const Vector3 centre = transform()->position();
    for (int i = 0; i < SPLIT_CNT; ++i) {
        engine::Transform* t = templateList[static_cast<std::size_t>(i)]->transform();
        t->set_localScale(kSegmentScale);
        // The scale applies to the radius field, not to the last result: with radius 20, 0.5 gives
        // 10 and a later 1 gives 20 again.
        t->set_position(centre + t->forward() * (radius * scale));
    }
}

// template_ keeps pointing at the original's cube, which lies outside this object's hierarchy.
void NavMeshRingObstacle::RetargetCopiedReferences(const engine::CopyMap& copies) {
    pool = engine::Retarget(copies, pool);
    for (auto& s : templateList) s = engine::Retarget(copies, s);
}

}  // namespace vorne
