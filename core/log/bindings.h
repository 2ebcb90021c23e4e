#pragma once
// Script surface of core/log (bindings.cpp): one registrar per type; boot/registrars.cpp runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterLoggerHelper(script::Env& env);  // Native.LoggerHelper
void RegisterLogger(script::Env& env);        // Native.Logger (reached by name only)
void RegisterDebugger(script::Env& env);      // Native.Debugger (reached by name only)

}  // namespace vorne
