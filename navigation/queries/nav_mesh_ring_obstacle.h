#pragma once
// NavMeshRingObstacle: fences an area with a ring of 36 invisible carving obstacles around its
// scene object, which the scripts can widen or narrow. Built when the component is created:
// a segment template (an engine cube, 1 x 10 x 0.01, renderer off, collider removed, carving
// obstacle on) that stays where it was made, a pool "Obstacle" under this object scaled
// (10, 1, 10), and the 36 segments under the pool at 0, 10, ... 350 degrees, each at the centre
// plus its forward x radius. Its own frame hooks do nothing. Main thread only.
#include <vector>

#include "engine/object/scene_object.h"

namespace vorne {

class NavMeshRingObstacle : public engine::Cloneable<NavMeshRingObstacle> {
public:
    static constexpr int SPLIT_CNT = 36;

    NavMeshRingObstacle() = default;

    // Every segment gets local scale (1, 10, 0.01) and the position centre + its forward x
    // radius x scale. Throws engine::InvalidStateError, changing nothing, unless all 36
    // segments are there.
    void ResetRadius(float scale);

    engine::Ref<engine::SceneObject> template_;  // "template" to the scripts
    float radius = 20.0f;
    std::vector<engine::Ref<engine::SceneObject>> templateList;
    engine::Ref<engine::SceneObject> pool;

    void OnCreated() override;
    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

protected:
    NavMeshRingObstacle(const NavMeshRingObstacle&) = default;
    friend class engine::Cloneable<NavMeshRingObstacle>;

private:
    void Split();
};

}  // namespace vorne
