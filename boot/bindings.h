#pragma once
// Script surface of boot/ (bindings.cpp): one registrar per type; registrars.cpp runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterMain(script::Env& env);  // Native.Main (reached by name only)
void RegisterFileError(script::Env& env);  // Native.FileError
void RegisterLuaHelper(script::Env& env);  // Native.LuaHelper

}  // namespace vorne
