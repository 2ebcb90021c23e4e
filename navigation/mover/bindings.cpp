// Script surface of the unit nav-mesh mover: every path operation, the script-visible fields, and
// the properties that pass through to the unit's own agent ("enabled" is the agent's switch).
#include "navigation/mover/bindings.h"

#include <vector>

#include "engine/math/vector.h"
#include "navigation/mover/nav_component.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

// Describes NavComponent to the script side in one builder chain that ties script names to member
// pointers. Fields are tied straight to the data members, so a script write to speed or aheadStop
// runs no code of the component and takes effect when the next movement step reads it. Properties
// go through accessor functions, and those given a single accessor, such as hasPath or
// destination, get no setter here. OnDestroy is bound to an empty function, so a script call to it
// has no effect.
void RegisterNavComponent(script::Env& env) {
    using N = NavComponent;
    script::AllowAddComponent<NavComponent>();
    // The quoted names are what scripts use, so renaming a C++ member leaves scripts working as
    // long as its string stays the same. "enabled" is the one name that differs from its
    // accessors, agentEnabled and set_agentEnabled.
    script::Class<NavComponent>(env, "NavComponent")
        .Base<engine::LiveComponent>()
        .Field("movelineIndex", &N::movelineIndex)
        .Field("radius", &N::radius)
        .Field("aheadStop", &N::aheadStop)
        .Field("speed", &N::speed)
        .Field("speedMulti", &N::speedMulti)
        .Field("remainingDistance", &N::remainingDistance)
        .Method("SetDestination", &N::SetDestination)
        .Method("MoveLine", &N::MoveLine)
        .Method("SetMoveLineDestination", &N::SetMoveLineDestination)
        .Method("UpdateMoveLineCorner", &N::UpdateMoveLineCorner)
        .Method("Stop", &N::Stop)
        .Method("RunToTarget", &N::RunToTarget)
        .Method("MoveLineToTarget", &N::MoveLineToTarget)
        .Method("Warp", &N::Warp)
        .Method("Move", &N::Move)
        .Method("SetIsMainRole", &N::SetIsMainRole)
        .Method("GetPath", &N::GetPath)
        .Method("GetPathByPos", &N::GetPathByPos)
        .Method("OnDestroy", [](N&) {})
        .Property("isDirty", &N::isDirty)
        .Property("hasPath", &N::hasPath)
        .Property("path", &N::path, &N::set_path)
        .Property("pathCorners", &N::pathCorners)
        .Property("destination", &N::destination)
        .Property("isOnNavMesh", &N::isOnNavMesh)
        .Property("enabled", &N::agentEnabled, &N::set_agentEnabled)
        .Property("baseOffset", &N::baseOffset, &N::set_baseOffset)
        .Property("stoppingDistance", &N::stoppingDistance, &N::set_stoppingDistance)
        .Property("acceleration", &N::acceleration, &N::set_acceleration)
        .Property("angularSpeed", &N::angularSpeed, &N::set_angularSpeed)
        .Property("obstacleAvoidanceType", &N::obstacleAvoidanceType, &N::set_obstacleAvoidanceType)
        .Property("height", &N::height, &N::set_height)
        .Property("pathPending", &N::pathPending);
}

}  // namespace vorne
