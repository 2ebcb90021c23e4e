#pragma once
// The one list of the shell's script-surface registrars, run in every new script environment.
namespace script {
class Env;
}

namespace vorne {

void RegisterShellBindings(script::Env& env);

}  // namespace vorne
