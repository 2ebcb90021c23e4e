#include "navigation/queries/nav_mesh_util.h"

#include <optional>

#include "engine/base/exception.h"
#include "engine/navmesh/nav_mesh.h"
#include "engine/object/transform.h"
#include "navigation/mover/nav_component.h"
#include "navigation/queries/vorne_func_helper.h"

namespace vorne {

using engine::Vector3;
using engine::nav::NavAgent;
using engine::nav::NavHit;
using engine::nav::NavMesh;
using engine::nav::NavPath;

namespace {

constexpr float kDestinationReach = 100.0f;
constexpr float kCanMoveReach = 10.0f;
constexpr int kCanMoveAreas = 1;

engine::Ref<engine::SceneObject>& RobotObject() {
    static engine::Ref<engine::SceneObject> robot;
    return robot;
}
engine::Ref<NavAgent>& RobotAgent() {
    static engine::Ref<NavAgent> agent;
    return agent;
}

bool Sample(Vector3 p, NavHit& hit, float reach, int areaMask) {
    return VorneFuncHelper::SamplePosition(p.x, p.y, p.z, hit, reach, areaMask);
}

bool Blocked(Vector3 from, Vector3 to) {
    NavHit hit;
    return NavMesh::Raycast(from, to, hit, NavMesh::AllAreas);
}

// The robot stands at p and its agent is warped there (a failed warp leaves it at p).
void PlaceRobot(NavAgent* agent, Vector3 p) {
    agent->transform()->set_position(p);
    agent->Warp(p);
}


}  // namespace

engine::SceneObject* NavMeshUtil::robot() { return RobotObject().get(); }
NavAgent* NavMeshUtil::robotAgent() { return RobotAgent().get(); }

NavAgent* NavMeshUtil::EnsureRobot() {
    if (RobotObject().get() && RobotAgent().get()) return RobotAgent().get();
    engine::SceneObject* unit = engine::SceneObject::Find("GameLuach/Unit");
    if (!unit) throw engine::NullObjectError("NavMeshUtil: the scene object GameLuach/Unit is missing");
    if (engine::SceneObject* stale = RobotObject().get()) engine::Object::Destroy(stale);
    engine::SceneObject* go = engine::SceneObject::Create("Robot");
    go->transform()->SetParent(unit->transform(), false);
    RobotObject() = go;
    RobotAgent() = go->AddComponent<NavAgent>();
    return RobotAgent().get();
}

std::vector<Vector3> NavMeshUtil::GetPath(Vector3 oriPos, Vector3 dstPos, bool needCheck) {
    NavAgent* agent = EnsureRobot();
    std::vector<Vector3> points;
    NavHit target;
    if (!Sample(dstPos, target, kDestinationReach, NavMesh::AllAreas)) return points;

    agent->set_enabled(true);
    PlaceRobot(agent, oriPos);
    NavPath path;
    agent->CalculatePath(target.position, path);
    std::vector<Vector3>& corners = path.corners();
    // No path: nothing to walk, so nothing to return (rather than failing the caller).
    if (corners.empty()) return points;

    points.push_back(corners.front());
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        if (needCheck) corners[i] = NavComponent::PushedOffEdge(corners[i]);
        points.push_back(corners[i]);
    }
    points.push_back(corners.back());
    if (!needCheck) return points;

    // Repair: a segment that a nav-mesh line cannot follow gets the path's inner corners.
    std::vector<Vector3> repaired;
    repaired.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 prev = points[i == 0 ? 0 : i - 1];
        if (Blocked(prev, points[i])) {
            PlaceRobot(agent, prev);
            NavPath detour;
            agent->CalculatePath(points[i], detour);
            const auto& d = detour.corners();
            if (d.size() > 2) repaired.insert(repaired.end(), d.begin() + 1, d.end() - 1);
        }
        repaired.push_back(points[i]);
    }

    // Shortening: keep only the corners where the straight line from the last kept one breaks,
    // with the point just before the break. The pending point is "none" explicitly: a corner at
    // the world origin is a corner like any other.
    std::vector<Vector3> out;
    Vector3 anchor = repaired.front();
    out.push_back(anchor);
    std::optional<Vector3> pending;
    for (std::size_t i = 1; i < repaired.size(); ++i) {
        if (Blocked(anchor, repaired[i])) {
            if (pending) out.push_back(*pending);
            pending.reset();
            anchor = repaired[i];
            out.push_back(anchor);
        } else {
            pending = repaired[i];
        }
    }
    out.push_back(repaired.back());
    return out;
}

bool NavMeshUtil::CanMoveToPos(Vector3 dstPos) {
    EnsureRobot();
    NavHit hit;
    return Sample(dstPos, hit, kCanMoveReach, kCanMoveAreas);
}

float NavMeshUtil::GetPosY(Vector3 pos) {
    NavAgent* agent = EnsureRobot();
    PlaceRobot(agent, pos);
    return agent->transform()->position().y;
}

}  // namespace vorne
