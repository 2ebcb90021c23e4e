#pragma once
// NavMeshUtil: nav-mesh path, reachability and height questions for points no unit stands on.
// It asks them with a hidden agent of its own, the robot: a scene object "Robot" under the
// scene object "GameLuach/Unit" (which the scene provides), made on first need and again once
// it is gone. Paths can be tidied: corners pushed away from nav-mesh edges, segments that cut
// through obstacles repaired, and corners a straight nav-mesh line can skip dropped.
// Main thread only; every call uses the robot from start to end.
#include <vector>

#include "engine/math/vector.h"
#include "engine/navmesh/nav_agent.h"
#include "engine/object/scene_object.h"

namespace vorne {

class NavMeshUtil {
public:
    // The path points from oriPos to the nav-mesh point nearest dstPos (within 100, all
    // areas); empty when there is no such point or no path. With needCheck the corners are
    // pushed off the edges, repaired and shortened. Throws engine::NullObjectError without
    // "GameLuach/Unit".
    static std::vector<engine::Vector3> GetPath(engine::Vector3 oriPos, engine::Vector3 dstPos, bool needCheck);
    // Whether the nav mesh has a point within 10 of dstPos in area mask 1.
    static bool CanMoveToPos(engine::Vector3 dstPos);
    // The robot's height after it is placed at pos and its agent warped there: the nav-mesh
    // height under the point when the warp succeeds, pos.y otherwise.
    static float GetPosY(engine::Vector3 pos);

    static engine::SceneObject* robot();
    static engine::nav::NavAgent* robotAgent();

private:
    static engine::nav::NavAgent* EnsureRobot();
};

}  // namespace vorne
