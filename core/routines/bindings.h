#pragma once
// Script surface of core/routines (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterTaskState(script::Env& env);     // Native.TaskManager.TaskState (by name only)
void RegisterTaskManager(script::Env& env);   // Native.TaskManager
void RegisterCoroutineTool(script::Env& env); // Native.CoroutineTool
void RegisterCheckFPS(script::Env& env);      // Native.CheckFPS

}  // namespace vorne
