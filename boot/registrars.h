#pragma once
// The one list of the shell's script-surface registrars, run in every new script environment
// (the engine surface, Native.Engine.*, comes with the environment itself: script/engine/).
#include <span>

namespace script {
class Env;
}

namespace vorne {

using Registrar = void (*)(script::Env&);

// Every registrar of the shell's types, one per type. Their order does not matter.
std::span<const Registrar> ShellRegistrars() noexcept;

// Runs them all, in list order, then checks the whole surface (script::ValidateSurface): a
// member that names a type the scripts cannot receive throws script::BindingError.
void RegisterShellBindings(script::Env& env);

}  // namespace vorne
