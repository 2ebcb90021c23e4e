#pragma once
// NavComponent: moves one unit over the nav mesh under script control. The engine's nav-mesh
// agents only compute paths and snap positions; the component moves the unit itself, in each
// physics step, along its own list of corners: it turns towards the current corner, steps at the
// unit's speed, snaps onto the corner when the step would overshoot, and repairs the path when the
// unit stops making progress.
//
// Paths come from a destination (SetDestination: a nav-mesh path with corners pushed away from
// the mesh's edges and detours dropped), a straight nav-mesh line (MoveLine) or corner lists the
// scripts give (move lines). Every unit computes its paths with one shared agent, the robot: a
// root scene object "Robot", made again whenever it is gone. Main thread only.
#include <limits>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/navmesh/nav_agent.h"
#include "engine/object/scene_object.h"

namespace vorne {

class NavComponent : public engine::Cloneable<NavComponent> {
public:
    NavComponent() = default;

    // ---- path operations ----
    void SetDestination(engine::Vector3 destination);
    void MoveLine(engine::Vector3 dst, float speed);
    void SetMoveLineDestination(engine::Vector3 desination, float speed);
    void UpdateMoveLineCorner(const std::vector<engine::Vector3>& cornersList, int curIndex);
    void Stop();
    // One movement step each (the physics step calls them; scripts may too).
    void RunToTarget();
    void MoveLineToTarget();
    bool Warp(engine::Vector3 newPosition);
    void Move(engine::Vector3 offset);
    void SetIsMainRole(bool bMainRole) { isMainRole = bMainRole; }
    // Preview samples of the walk, one frame's step apart (at most 15 from GetPath). Without a
    // positive step (speed or frame time 0) there is nothing to sample: an empty list.
    std::vector<engine::Vector3> GetPath() const;
    std::vector<engine::Vector3> GetPathByPos(engine::Vector3 dstPos) const;

    // ---- properties ----
    bool isDirty() const { return false; }
    bool hasPath() const { return !corners.empty(); }
    std::vector<engine::Vector3> path() const { return corners; }
    void set_path(const std::vector<engine::Vector3>&) {}
    std::vector<engine::Vector3> pathCorners() const { return {}; }
    engine::Vector3 destination() const { return engine::Vector3(); }
    bool isOnNavMesh() const { return true; }
    // The script property "enabled": the unit's agent, not this component.
    bool agentEnabled() const;
    void set_agentEnabled(bool on);
    float baseOffset() const;
    void set_baseOffset(float v);
    float stoppingDistance() const;
    void set_stoppingDistance(float v);
    float acceleration() const;
    void set_acceleration(float v);
    float angularSpeed() const;
    void set_angularSpeed(float v);
    int obstacleAvoidanceType() const;
    void set_obstacleAvoidanceType(int v);
    float height() const;
    void set_height(float v);
    bool pathPending() const;
    bool isStopped() const { return _isStop; }

    // ---- state, in declaration order ----
    engine::Ref<engine::nav::NavAgent> navMeshAgent;
    std::vector<engine::Vector3> corners;
    std::vector<engine::Vector3> movelineCorners;
    int previousPathPointIndex = 0;
    int currentPathPointIndex = 1;
    int movelineIndex = 0;
    float remainPointDistance = 0;
    float pointDistance = 0;
    float radius = 1;
    float aheadStop = 0.1f;
    float speed = 1;
    float speedMulti = 1;
    bool _isStop = true;
    float remainingDistance = 0;
    engine::Vector3 dstPos;
    bool isMainRole = false;
    engine::Quaternion rotation = engine::Quaternion::identity();
    engine::Vector3 lastPos{kUnmoved, kUnmoved, kUnmoved};
    int remainCount = 0;
    bool enabledFlag = true;

    // A path corner closer than 4 to a nav-mesh edge (all areas) moves 2 along the edge's normal
    // when the mesh holds a point within 1 of there; otherwise it stays. Path tools use the same rule.
    static engine::Vector3 PushedOffEdge(const engine::Vector3& corner);

    // The shared path agent and its object (null until the first unit needs them).
    static engine::SceneObject* robot();
    static engine::nav::NavAgent* robotAgent();

    static constexpr int kMaxMovelineIndex = 255;
    static constexpr int kPreviewCap = 15;
    static constexpr int kStallSteps = 3;

    void OnCreated() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override {}
    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

private:
    static constexpr float kUnmoved = std::numeric_limits<float>::infinity();  // no step taken yet
    static engine::nav::NavAgent* EnsureRobot();
    engine::Vector3 position() const;
    void RefreshRemaining();
    // Looks towards the point; a point at the unit's own position leaves the rotation as it is.
    void LookTowards(engine::Vector3 point);
    // Turning, step and warp-or-translate towards the corner (shared by both steps).
    void StepTowards(engine::Vector3 corner);
    void FixedPath();

    // The corners the latest repair inserted that still lie ahead, so that a unit that stays stuck
    // gets its repair replaced instead of another one stacked on it.
    int repair_begin_ = 0;
    int repair_count_ = 0;
};

}  // namespace vorne
