#pragma once
// Script surface of navigation/queries (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterVorneFuncHelper(script::Env& env);  // Native.VorneFuncHelper
void RegisterPhysicsTool(script::Env& env);      // Native.PhysicsTool
void RegisterNavMeshTool(script::Env& env);      // Native.NavMeshTool

}  // namespace vorne
