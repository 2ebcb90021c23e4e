/*
 * Moves a unit along a list of corner points, one step per FixedUpdate, and recovers when it gets
 * stuck. Path operations fill one of two lists: corners, from a computed path, or movelineCorners,
 * a queue of line waypoints; both share currentPathPointIndex, and corners goes first when both
 * are filled. One hidden agent, shared by all units, does the path calculations of SetDestination
 * and has to be placed at the unit before it is asked. The unit's own agent handles warps, repairs
 * and the pass-through properties. Stop empties both lists, which ends the movement.
 */
#include "navigation/mover/nav_component.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/navmesh/nav_mesh.h"
#include "engine/object/transform.h"
#include "engine/runtime/time.h"
#include "navigation/queries/vorne_func_helper.h"

namespace vorne {

using engine::Quaternion;
using engine::Vector3;
using engine::nav::NavAgent;
using engine::nav::NavHit;
using engine::nav::NavMesh;
using engine::nav::NavPath;

namespace {

constexpr float kDestinationReach = 100.0f;  // how far a destination may lie from the mesh
constexpr float kEdgeNear = 4.0f;            // corners closer than this to an edge are pushed
constexpr float kEdgePush = 2.0f;
constexpr float kEdgePushReach = 1.0f;
constexpr float kMoveLineReach = 10.0f;
constexpr int kMoveLineAreas = 1;
constexpr float kTurnRate = 10.0f;
constexpr float kNoDirection = 0.00001f;
constexpr double kMoveLineStep = 0.02;

// Height is left out, so a corner above or below the unit's pivot still counts as reached once the
// unit stands over it.
float Horizontal(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The static lives inside a function so that it is built on first use and not during program
// start-up.
engine::Ref<engine::SceneObject>& RobotObject() {
    static engine::Ref<engine::SceneObject> robot;
    return robot;
}
engine::Ref<NavAgent>& RobotAgentRef() {
    static engine::Ref<NavAgent> agent;
    return agent;
}

// The unit direction from `from` to `to`, zero when they (nearly) coincide.
Vector3 DirectionTo(Vector3 from, Vector3 to) {
    const Vector3 d = to - from;
    return d.magnitude() < kNoDirection ? Vector3() : d.normalized();
}

}  // namespace

engine::SceneObject* NavComponent::robot() { return RobotObject().get(); }
// Gives corners near an edge some clearance. A corner less than 4 from the closest edge is shifted
// 2 along the edge's normal, then snapped to the mesh within a reach of 1. If no edge is that
// near, or the shifted point finds no mesh, the corner comes back unchanged.
Vector3 NavComponent::PushedOffEdge(const Vector3& corner) {
    NavHit edge;
    if (!NavMesh::FindClosestEdge(corner, edge, NavMesh::AllAreas) || !(edge.distance < kEdgeNear)) return corner;
    NavHit onMesh;
    if (!NavMesh::SamplePosition(corner + edge.normal * kEdgePush, onMesh, kEdgePushReach, NavMesh::AllAreas))
        return corner;
    return onMesh.position;
}

// Null until EnsureRobot has run, and again once the agent is gone.
NavAgent* NavComponent::robotAgent() { return RobotAgentRef().get(); }

// Returns the shared agent, building it when either reference has gone empty, so callers need no
// null check. Callers must place it themselves, as it still stands where the last unit used it.
NavAgent* NavComponent::EnsureRobot() {
    if (RobotObject().get() && RobotAgentRef().get()) return RobotAgentRef().get();
    // The object can outlive its agent; it is removed before a new one is made, so that no second
    // "Robot" stays behind.
    if (engine::SceneObject* stale = RobotObject().get()) engine::Object::Destroy(stale);
    // A root of its own: the robot serves every unit, so it must not go with the first unit's
    // parent.
    engine::SceneObject* go = engine::SceneObject::Create("Robot");
    NavAgent* agent = go->AddComponent<NavAgent>();
    agent->set_enabled(false);
    agent->set_enabled(true);
    RobotObject() = engine::Ref<engine::SceneObject>(go);
    RobotAgentRef() = engine::Ref<NavAgent>(agent);
    return agent;
}

void NavComponent::OnCreated() {
    EnsureRobot();
    // An instantiated copy already carries the copy of its original's agent.
    NavAgent* agent = navMeshAgent.get();
    // A reference that leads to an agent on another scene object is not adopted, since this
    // component would then steer the wrong unit.
    if (!agent || agent->sceneObject() != sceneObject()) agent = sceneObject()->AddComponent<NavAgent>();
    agent->set_autoRepath(false);
    // The agent stays off until Start. The flag set below asks Start to switch it on, and a script
    // that sets "enabled" to false in between clears the flag and keeps it off.
    agent->set_enabled(false);
    navMeshAgent = engine::Ref<NavAgent>(agent);
    enabledFlag = true;
}

void NavComponent::Start() {
    if (enabledFlag) set_agentEnabled(true);
    // This does not cancel a path requested before Start: FixedUpdate looks at the corner lists
    // first and reads _isStop only when both are empty.
    _isStop = true;
}

void NavComponent::RetargetCopiedReferences(const engine::CopyMap& copies) {
    navMeshAgent = engine::Retarget(copies, navMeshAgent);
}

Vector3 NavComponent::position() const { return transform()->position(); }

// This is the straight horizontal distance to dstPos, not the length of the path, so it can grow
// while the unit walks around an obstacle.
void NavComponent::RefreshRemaining() { remainingDistance = Horizontal(position(), dstPos); }

// Stores only the rotation to aim for; StepTowards turns the unit to it gradually. A point at the
// unit's own position has no direction, so the previous aim is kept.
void NavComponent::LookTowards(Vector3 point) {
    const Vector3 d = point - position();
    if (d.lengthSquared() < kNoDirection * kNoDirection) return;
    rotation = Quaternion::Facing(d, Vector3::up());
}

// ---- path operations ---------------------------------------------------------------------------

void NavComponent::SetDestination(Vector3 destination) {
    // The requested point is kept even when no mesh is found near it, so that the facing and the
    // remaining distance below still refer to it. A successful sample replaces it.
    dstPos = destination;
    corners.clear();
    NavHit sampled;
    if (VorneFuncHelper::SamplePosition(destination.x, destination.y, destination.z, sampled, kDestinationReach,
                                        NavMesh::AllAreas)) {
        dstPos = sampled.position;
        NavAgent* agent = EnsureRobot();
        agent->set_enabled(true);
        const Vector3 from = position();
        // The path calculations below start from the shared agent, so it must stand at this unit
        // first; otherwise they would start from wherever it was last used.
        agent->transform()->set_position(from);
        agent->Warp(from);
        NavPath main;
        if (!agent->CalculatePath(dstPos, main) || main.corners().empty()) {
            // No way there: the unit stops where it is rather than following an empty path.
            Stop();
            RefreshRemaining();
            return;
        }
        auto& points = main.corners();
        const std::size_t last = points.size() - 1;
        std::vector<int> counts(last, 0);
        for (std::size_t i = 0; i < last; ++i) {
            // The push comes before the probe so that the count belongs to the point the unit will
            // really walk to.
            points[i] = PushedOffEdge(points[i]);
            NavPath probe;
            agent->CalculatePath(points[i], probe);
            counts[i] = probe.cornerCount();
        }
        // A corner whose own path from the unit is longer (in corners) than that of a later one
        // is a detour: drop it. A one-corner path has no counts to compare.
        std::vector<bool> dropped(last, false);
        // Walks backwards with m as the smallest count seen so far. Counts {2, 4, 3} start with m
        // = 3; the 4 is larger and is dropped, then the 2 becomes m, so corners 0 and 2 stay.
        // Testing k-- > 0 lets the unsigned index reach 0 without wrapping.
        if (last >= 2) {
            int m = counts[last - 1];
            for (std::size_t k = last - 1; k-- > 0;) {
                if (m < counts[k]) {
                    dropped[k] = true;
                } else {
                    m = counts[k];
                }
            }
        }
        for (std::size_t i = 0; i < last; ++i)
            if (counts[i] > 0 && !dropped[i]) corners.push_back(points[i]);
        // These two are added without any test, so a found path has at least two corners and index
        // 1 below is valid.
        corners.push_back(points[last]);
        corners.push_back(dstPos);
        previousPathPointIndex = 0;
        currentPathPointIndex = 1;
        pointDistance = Vector3::Distance(corners[1], corners[0]);
        LookTowards(corners[1]);
        // The repair span is a range of indices into the old list and would make FixedPath erase
        // corners of the new one.
        repair_count_ = 0;
    }
    // Reached only when no mesh was found near the destination, as a found path adds at least two
    // corners. The unit turns at once here, because no step will follow to turn it gradually.
    if (corners.size() < 2) {
        previousPathPointIndex = 0;
        currentPathPointIndex = 1;
        pointDistance = 0;
        const Vector3 d = dstPos - position();
        if (d.lengthSquared() >= kNoDirection * kNoDirection) transform()->set_rotation(Quaternion::Facing(d));
    }
    RefreshRemaining();
    // With no corners to follow, this lets the next FixedUpdate call Stop.
    _isStop = false;
}

// The current path is dropped even when no line is found, while the speed changes only if the line
// has at least two corners.
void NavComponent::MoveLine(Vector3 dst, float newSpeed) {
    corners.clear();
    const Vector3 from = position();
    std::optional<NavPath> line =
        VorneFuncHelper::GetLinePath(from.x, from.y, from.z, dst.x, dst.y, dst.z, NavMesh::AllAreas);
    if (!line) return;
    corners.insert(corners.end(), line->corners().begin(), line->corners().end());
    if (corners.size() >= 2) {
        speed = newSpeed;
        previousPathPointIndex = 0;
        currentPathPointIndex = 1;
        repair_count_ = 0;
    }
}

void NavComponent::SetMoveLineDestination(Vector3 desination, float newSpeed) {
    dstPos = desination;
    NavHit sampled;
    if (VorneFuncHelper::SamplePosition(desination.x, desination.y, desination.z, sampled, kMoveLineReach,
                                        kMoveLineAreas)) {
        // Restarts the index only for an empty queue. Further calls append waypoints behind the
        // one being walked to, and resetting the index then would send the unit back to the first.
        if (movelineCorners.empty()) currentPathPointIndex = 0;
        movelineCorners.push_back(sampled.position);
    }
    speed = newSpeed;
    LookTowards(desination);
    RefreshRemaining();
}

// Replaces the whole queue and starts at its first point, whatever index is passed. The points are
// taken as given, without sampling the mesh, and the last one becomes the destination.
void NavComponent::UpdateMoveLineCorner(const std::vector<Vector3>& cornersList, int /*curIndex*/) {
    corners.clear();
    previousPathPointIndex = 0;
    currentPathPointIndex = 0;
    movelineCorners = cornersList;
    if (!cornersList.empty()) {
        dstPos = cornersList.back();
        LookTowards(cornersList.front());
        RefreshRemaining();
    } else {
        remainingDistance = 0;
    }
}

// Leaves dstPos, remainingDistance and the indices alone, so callers that need a current distance
// refresh it themselves. The movement methods check the index before they use it, which makes the
// old values harmless.
void NavComponent::Stop() {
    _isStop = true;
    corners.clear();
    movelineCorners.clear();
    repair_count_ = 0;
}

bool NavComponent::Warp(Vector3 newPosition) {
    NavAgent* agent = navMeshAgent.get();
    return agent && agent->Warp(newPosition);
}

// Drops the computed path, so that it does not pull the unit back, but keeps the queued line
// waypoints.
void NavComponent::Move(Vector3 offset) {
    corners.clear();
    if (NavAgent* agent = navMeshAgent.get()) agent->Move(offset);
}

// ---- movement ----------------------------------------------------------------------------------

void NavComponent::FixedUpdate() {
    // The order gives a computed path priority over queued waypoints. Scripts can also call the
    // two movement methods directly, so both check their own index.
    if (!corners.empty()) {
        RunToTarget();
    } else if (!movelineCorners.empty()) {
        MoveLineToTarget();
    } else if (!_isStop) {
        // A destination that gave no path: the unit stops in its next step.
        Stop();
    }
}

void NavComponent::StepTowards(Vector3 corner) {
    engine::Transform* t = transform();
    // The turn covers a share of the remaining angle: with a fixed step of 0.02 s the factor is
    // 0.2, a fifth per step.
    t->set_rotation(Quaternion::Lerp(t->rotation(), rotation, engine::Time::fixedStepTime() * kTurnRate));
    const Vector3 at = t->position();
    remainPointDistance = Vector3::Distance(at, corner);
    const Vector3 step = DirectionTo(at, corner) * (engine::Time::frameTime() * speed * speedMulti);
    // A step longer than the distance left would carry the unit past the corner and make it swing
    // back. With 0.05 left and a step of 0.1 it is placed on the corner instead.
    if (remainPointDistance < step.magnitude()) {
        Warp(corner);
    } else {
        t->Translate(step, engine::RelativeTo::World);
    }
}

void NavComponent::RunToTarget() {
    // While the unit's own agent has a path, the corner list is left untouched.
    if (NavAgent* agent = navMeshAgent.get(); agent && agent->hasPath()) return;
    if (currentPathPointIndex < 0 || currentPathPointIndex >= static_cast<int>(corners.size())) {
        if (!_isStop) Stop();
        RefreshRemaining();
        return;
    }
    // At most one corner is passed per step. Both indices advance together, so that pointDistance
    // is the length of the segment now being walked.
    if (Horizontal(position(), corners[currentPathPointIndex]) <= aheadStop) {
        ++previousPathPointIndex;
        ++currentPathPointIndex;
        if (currentPathPointIndex >= static_cast<int>(corners.size())) {
            Stop();
            return;
        }
        pointDistance = Vector3::Distance(corners[currentPathPointIndex], corners[previousPathPointIndex]);
        LookTowards(corners[currentPathPointIndex]);
    }
    StepTowards(corners[currentPathPointIndex]);

    // Progress is judged against the step the unit should have made: a unit walking normally at
    // any speed and frame time covers its whole step, a stuck one (almost) none of it. A unit
    // that is not meant to move (speed or frame time 0) is never stuck.
    const Vector3 now = position();
    const double expected =
        static_cast<double>(engine::Time::frameTime()) * static_cast<double>(speed) * static_cast<double>(speedMulti);
    const double moved = (now - lastPos).lengthSquared();
    // Both sides are squares, so 0.25 means half the expected distance. For an expected step of
    // 0.1 the limit is 0.0025: a move of 0.04 gives 0.0016 and counts as stuck, one of 0.06 gives
    // 0.0036 and does not.
    if (moved < 0.25 * expected * expected) {
        ++remainCount;
        if (remainCount > kStallSteps) FixedPath();
    } else {
        remainCount = 0;
        // Once the unit moves again, the inserted corners are ordinary path, and a later repair
        // must not erase them.
        repair_count_ = 0;
    }
    lastPos = now;
    RefreshRemaining();
}

// Puts a fresh path from the unit's agent to the current corner in front of that corner.
// RunToTarget calls this again on each further stuck step, because the stall count falls back only
// when the unit moves.
void NavComponent::FixedPath() {
    NavAgent* agent = navMeshAgent.get();
    if (!agent || currentPathPointIndex >= static_cast<int>(corners.size())) return;
    // Replace what the previous repair left ahead of the unit instead of stacking another path on
    // it, so the corners stay bounded however long the unit is stuck.
    if (repair_count_ > 0) {
        const int end = repair_begin_ + repair_count_;
        // The upper bound is inclusive, since index end is the corner the repair was leading to.
        // With begin 2 and count 3, the repair fills 2 to 4 and its target sits at 5; erasing
        // those three moves the target to 2, where the index is set.
        if (currentPathPointIndex >= repair_begin_ && currentPathPointIndex <= end &&
            end <= static_cast<int>(corners.size())) {
            corners.erase(corners.begin() + repair_begin_, corners.begin() + end);
            currentPathPointIndex = repair_begin_;
            previousPathPointIndex = std::max(repair_begin_ - 1, 0);
        }
        repair_count_ = 0;
    }
    NavPath repair;
    agent->CalculatePath(corners[currentPathPointIndex], repair);
    if (repair.corners().empty()) return;
    // Inserting in front leaves currentPathPointIndex on the first repair corner, so the unit
    // follows the repair without any index change.
    corners.insert(corners.begin() + currentPathPointIndex, repair.corners().begin(), repair.corners().end());
    repair_begin_ = currentPathPointIndex;
    repair_count_ = repair.cornerCount();
}

// Works like RunToTarget on the waypoint queue, except that a stuck unit is warped to its waypoint
// instead of getting a repaired path.
void NavComponent::MoveLineToTarget() {
    const int count = static_cast<int>(movelineCorners.size());
    if (currentPathPointIndex < 0 || currentPathPointIndex >= count) {
        movelineCorners.clear();
        Stop();
        remainingDistance = 0;
        return;
    }
    if (Horizontal(position(), movelineCorners[currentPathPointIndex]) <= aheadStop) {
        ++currentPathPointIndex;
        // Counts the waypoints reached and holds at its upper limit instead of overflowing.
        movelineIndex = std::min(movelineIndex + 1, kMaxMovelineIndex);
        if (currentPathPointIndex >= count) {
            movelineCorners.clear();
            remainingDistance = 0;
            currentPathPointIndex = 0;
            Stop();
            return;
        }
        LookTowards(movelineCorners[currentPathPointIndex]);
    }
    const Vector3 corner = movelineCorners[currentPathPointIndex];
    StepTowards(corner);

    // 90% of the square of the distance covered in 0.02 s at the unit's speed.
    const Vector3 now = position();
    const double moved = (now - lastPos).lengthSquared();
    const double s = static_cast<double>(speed);
    // At speed 5 the reference distance is 0.1 and the limit 0.009, so moves under about 0.095
    // count as stuck. At speed 0 the limit is 0, which no square is below.
    if (moved < s * kMoveLineStep * kMoveLineStep * s * 0.9) {
        ++remainCount;
        if (remainCount > kStallSteps) Warp(corner);
    } else {
        remainCount = 0;
    }
    // Read again because the warp may have moved the unit; the saved position must include that
    // jump, or the next step would take it for progress.
    lastPos = position();
    RefreshRemaining();
}

// ---- previews ----------------------------------------------------------------------------------

std::vector<Vector3> NavComponent::GetPath() const {
    std::vector<Vector3> points;
    const float step = engine::Time::frameTime() * speed;
    // A zero, negative, NaN or infinite step has no usable spacing and would break the division
    // below, so the preview is empty.
    if (!(step > 0.0f) || !std::isfinite(step)) return points;
    const Vector3 at = position();
    for (int i = std::max(currentPathPointIndex, 0); i < static_cast<int>(corners.size()); ++i) {
        const Vector3 dir = DirectionTo(at, corners[i]);
        // Points start at the unit, one step apart: a distance of 1 with step 0.3 gives 3.33, so k
        // runs from 0 to 3 and the points lie at 0, 0.3, 0.6 and 0.9.
        const double d = Vector3::Distance(at, corners[i]) / step;
        for (int k = 0; k < d; ++k) {
            points.push_back(at + dir * (static_cast<float>(k) * step));
            if (static_cast<int>(points.size()) == kPreviewCap) return points;
        }
    }
    return points;
}

// Previews a path to any target without touching the corners being walked.
std::vector<Vector3> NavComponent::GetPathByPos(Vector3 target) const {
    std::vector<Vector3> points;
    const float step = engine::Time::frameTime() * speed;
    const NavAgent* agent = navMeshAgent.get();
    if (!agent || !(step > 0.0f) || !std::isfinite(step)) return points;
    NavPath path;
    agent->CalculatePath(target, path);
    const Vector3 at = position();
    for (const Vector3& corner : path.corners()) {
        const Vector3 dir = DirectionTo(at, corner);
        const double d = Vector3::Distance(at, corner) / step;
        // Starts one step away from the unit, unlike GetPath: distance 1 with step 0.3 gives
        // points at 0.3, 0.6, 0.9 and 1.2.
        for (int j = 1; j - 1 < d; ++j) points.push_back(at + dir * (static_cast<float>(j) * step));
    }
    return points;
}

// ---- agent pass-throughs -----------------------------------------------------------------------

bool NavComponent::agentEnabled() const {
    // Asks the agent itself, so the answer can differ from enabledFlag, which is already true
    // between OnCreated and Start while the agent is still off.
    const NavAgent* a = navMeshAgent.get();
    return a && a->enabled();
}
void NavComponent::set_agentEnabled(bool on) {
    // The wish is recorded even without an agent, as Start reads it later.
    enabledFlag = on;
    if (NavAgent* a = navMeshAgent.get()) a->set_enabled(on);
}

// Expands to a getter and setter that forward to agent members of the same names. Without an agent
// the getter gives the fallback and the setter does nothing.
#define VORNE_AGENT_PASS(Name, Type, Fallback)                      \
    Type NavComponent::Name() const {                               \
        const NavAgent* a = navMeshAgent.get();                     \
        return a ? a->Name() : Fallback;                            \
    }                                                               \
    void NavComponent::set_##Name(Type v) {                         \
        if (NavAgent* a = navMeshAgent.get()) a->set_##Name(v);     \
    }
VORNE_AGENT_PASS(baseOffset, float, 0.0f)
VORNE_AGENT_PASS(stoppingDistance, float, 0.0f)
VORNE_AGENT_PASS(acceleration, float, 0.0f)
VORNE_AGENT_PASS(angularSpeed, float, 0.0f)
VORNE_AGENT_PASS(height, float, 0.0f)
#undef VORNE_AGENT_PASS

int NavComponent::obstacleAvoidanceType() const {
    // Written out by hand because the value crosses as an int and the agent's accessor has another
    // name, which the macro cannot express.
    const NavAgent* a = navMeshAgent.get();
    return a ? static_cast<int>(a->avoidanceType()) : 0;
}
void NavComponent::set_obstacleAvoidanceType(int v) {
    if (NavAgent* a = navMeshAgent.get()) a->set_avoidanceType(static_cast<engine::nav::NavAvoidance>(v));
}

bool NavComponent::pathPending() const {
    const NavAgent* a = navMeshAgent.get();
    return a && a->pathPending();
}

}  // namespace vorne
