#pragma once
// Script surface of presentation/debug (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterDrawType(script::Env& env);       // Native.DrawType
void RegisterDebugDrawTool(script::Env& env);  // Native.DebugDrawTool
void RegisterDrawTool(script::Env& env);       // Native.DrawTool

}  // namespace vorne
