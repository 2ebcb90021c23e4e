#pragma once
// Script surface of the nav-mesh path queries and the ring obstacle (bindings_nav.cpp); one
// registrar per type, run by boot/registrars.cpp.
namespace script {
class Env;
}

namespace vorne {

void RegisterNavMeshUtil(script::Env& env);          // Native.NavMeshUtil
void RegisterNavMeshRingObstacle(script::Env& env);  // Native.NavMeshRingObstacle

}  // namespace vorne
