#pragma once
// Script surface of navigation/astar (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterAStar(script::Env& env);    // Native.AStar
void RegisterMapData(script::Env& env);  // Native.MapData

}  // namespace vorne
