// Native.Engine types of engine/navmesh: the nav-mesh queries, their hit, filter and path, the
// agent and the obstacle.
//
//   local ok, hit = Native.Engine.NavMesh.SamplePosition(p, 10, Native.Engine.NavMesh.AllAreas)
//   local path = Native.Engine.NavPath()
//   if agent:CalculatePath(target, path) then local corners = path.corners end
#include <memory>
#include <vector>

#include "engine/navmesh/nav_agent.h"
#include "engine/navmesh/nav_mesh.h"
#include "engine/navmesh/nav_obstacle.h"
#include "engine/object/scene_object.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/engine/navmesh_values.h"

namespace script {

using engine::Vector3;
using engine::nav::NavAgent;
using engine::nav::NavHit;
using engine::nav::NavMesh;
using engine::nav::NavObstacle;
using engine::nav::NavPath;
using engine::nav::NavQueryFilter;

// Lets scripts query the navigation mesh and steer agents and obstacles. A query takes either an
// area mask or a filter; its hit comes back as an extra result, while a NavPath is an object the
// script makes first and passes in to be filled. Agents and obstacles are components that scripts
// may add to a scene object. Path status, avoidance and obstacle shape cross as plain integers,
// and the two that can be set are range-checked before the cast back to the engine's enum.
void RegisterNavHit(Env& env) {
    Class<NavHit>(env, "Engine.NavHit")
        .Constructor<>()
        .Field("position", &NavHit::position)
        .Field("normal", &NavHit::normal)
        .Field("distance", &NavHit::distance)
        .Field("mask", &NavHit::mask)
        .Field("hit", &NavHit::hit);
}

void RegisterNavQueryFilter(Env& env) {
    // Bundles an area mask with a cost for each area. The filter overloads of the NavMesh queries
    // take it in the place where the others take a bare int mask.
    Class<NavQueryFilter>(env, "Engine.NavQueryFilter")
        .Constructor<>()
        .Property("areaMask", &NavQueryFilter::areaMask, &NavQueryFilter::set_areaMask)
        .Method("GetAreaCost", &NavQueryFilter::GetAreaCost)
        .Method("SetAreaCost", &NavQueryFilter::SetAreaCost);
}

void RegisterNavPath(Env& env) {
    // status leaves as an int that matches the Status table: 0, 1 or 2. The table is written by
    // hand, so it has to agree with the engine's enum. Each read of corners builds a new list, so
    // a loop should read it once into a local; Clear or a later query does not change a list
    // already read.
    Class<NavPath>(env, "Engine.NavPath")
        .Constructor<>()
        .Property("status", [](const NavPath& p) { return static_cast<int>(p.status()); })
        // A copy of the corners, as a list of vectors.
        .Property("corners", [](const NavPath& p) { return std::vector<Vector3>(p.corners()); })
        .Property("cornerCount", &NavPath::cornerCount)
        .Method("Clear", [](NavPath& p) { p.Clear(); })
        .Enum("Status", {{"Complete", 0}, {"Partial", 1}, {"Invalid", 2}});
}

// Each query has two engine overloads, one with an int mask and one with a filter. The address of
// an overloaded function is ambiguous until a target type selects one, hence an alias per
// signature. If an engine signature changes, the matching static_cast stops compiling.
void RegisterNavMesh(Env& env) {
    using SampleByMask = bool (*)(Vector3, NavHit&, float, int);
    using SampleByFilter = bool (*)(Vector3, NavHit&, float, const NavQueryFilter&);
    using PathByMask = bool (*)(Vector3, Vector3, int, NavPath&);
    using PathByFilter = bool (*)(Vector3, Vector3, const NavQueryFilter&, NavPath&);
    using CastByMask = bool (*)(Vector3, Vector3, NavHit&, int);
    using CastByFilter = bool (*)(Vector3, Vector3, NavHit&, const NavQueryFilter&);
    using EdgeByMask = bool (*)(Vector3, NavHit&, int);
    using EdgeByFilter = bool (*)(Vector3, NavHit&, const NavQueryFilter&);
    // The NavHit reference is an output, so a script passes SamplePosition only the point, the
    // distance and the mask or filter. The NavPath reference stays an ordinary argument because
    // IsValueType is not specialised for NavPath. Both overloads of a query share one script name
    // and differ in whether a number or a filter is given. Bake answers false for a null root
    // without calling the engine.
    Class<NavMesh>(env, "Engine.NavMesh")
        .StaticProperty("AllAreas", [] { return NavMesh::AllAreas; })
        .StaticMethod("SamplePosition", static_cast<SampleByMask>(&NavMesh::SamplePosition))
        .StaticMethod("SamplePosition", static_cast<SampleByFilter>(&NavMesh::SamplePosition))
        .StaticMethod("CalculatePath", static_cast<PathByMask>(&NavMesh::CalculatePath))
        .StaticMethod("CalculatePath", static_cast<PathByFilter>(&NavMesh::CalculatePath))
        .StaticMethod("Raycast", static_cast<CastByMask>(&NavMesh::Raycast))
        .StaticMethod("Raycast", static_cast<CastByFilter>(&NavMesh::Raycast))
        .StaticMethod("FindClosestEdge", static_cast<EdgeByMask>(&NavMesh::FindClosestEdge))
        .StaticMethod("FindClosestEdge", static_cast<EdgeByFilter>(&NavMesh::FindClosestEdge))
        // Bakes the meshes under root (default settings) into the current surface.
        .StaticMethod("Bake", [](engine::SceneObject* root) { return root && NavMesh::Bake(*root); });
}

void RegisterNavAgent(Env& env) {
    // Opens the type to SceneObject.AddComponent. NavObstacle, MeshFilter, MeshRenderer and Camera
    // get the same call, while Renderer and Collider are registered without it.
    AllowAddComponent<NavAgent>();
    // path wraps a copy in its own shared_ptr, so it can outlive the agent, and clearing or
    // refilling it leaves the agent's route alone. A path read earlier does not follow the agent's
    // later changes; read the property again for that.
    Class<NavAgent>(env, "Engine.NavAgent")
        .Base<engine::LiveComponent>()
        .Method("Warp", &NavAgent::Warp)
        .Method("Move", &NavAgent::Move)
        .Method("SetDestination", &NavAgent::SetDestination)
        .Method("CalculatePath", &NavAgent::CalculatePath)
        .Method("ResetPath", &NavAgent::ResetPath)
        .Property("speed", &NavAgent::speed, &NavAgent::set_speed)
        .Property("stoppingDistance", &NavAgent::stoppingDistance, &NavAgent::set_stoppingDistance)
        .Property("acceleration", &NavAgent::acceleration, &NavAgent::set_acceleration)
        .Property("angularSpeed", &NavAgent::angularSpeed, &NavAgent::set_angularSpeed)
        .Property("baseOffset", &NavAgent::baseOffset, &NavAgent::set_baseOffset)
        .Property("height", &NavAgent::height, &NavAgent::set_height)
        .Property("radius", &NavAgent::radius, &NavAgent::set_radius)
        .Property("autoRepath", &NavAgent::autoRepath, &NavAgent::set_autoRepath)
        .Property("avoidanceType", [](const NavAgent& a) { return static_cast<int>(a.avoidanceType()); },
                  [](NavAgent& a, int v) {
                      // Numbers outside 0 to 4 are ignored without an error: 4 selects High, while
                      // 5 or -1 leaves the setting as it was. static_cast checks nothing itself,
                      // so this bound has to move together with the Avoidance table.
                      if (v >= 0 && v <= 4) a.set_avoidanceType(static_cast<engine::nav::NavAvoidance>(v));
                  })
        .Property("areaMask", &NavAgent::areaMask, &NavAgent::set_areaMask)
        .Property("destination", &NavAgent::destination, &NavAgent::set_destination)
        // A copy of the followed path.
        .Property("path", [](const NavAgent& a) { return std::make_shared<NavPath>(a.path()); })
        .Property("hasPath", &NavAgent::hasPath)
        .Property("pathPending", &NavAgent::pathPending)
        .Property("isOnNavMesh", &NavAgent::isOnNavMesh)
        .Enum("Avoidance", {{"None", 0}, {"Low", 1}, {"Medium", 2}, {"Good", 3}, {"High", 4}});
}

void RegisterNavObstacle(Env& env) {
    AllowAddComponent<NavObstacle>();
    Class<NavObstacle>(env, "Engine.NavObstacle")
        .Base<engine::LiveComponent>()
        .Property("shape", [](const NavObstacle& o) { return static_cast<int>(o.shape()); },
                  [](NavObstacle& o, int v) {
                      // Accepts 0 for a box and 1 for a cylinder. Any other number, such as 2,
                      // leaves the shape unchanged and raises nothing, so a script that must be
                      // sure reads shape back.
                      if (v == 0 || v == 1) o.set_shape(static_cast<engine::nav::NavObstacleShape>(v));
                  })
        .Property("center", &NavObstacle::center, &NavObstacle::set_center)
        .Property("size", &NavObstacle::size, &NavObstacle::set_size)
        .Property("radius", &NavObstacle::radius, &NavObstacle::set_radius)
        .Property("height", &NavObstacle::height, &NavObstacle::set_height)
        .Property("carving", &NavObstacle::carving, &NavObstacle::set_carving)
        .Enum("Shape", {{"Box", 0}, {"Cylinder", 1}});
}

}  // namespace script
