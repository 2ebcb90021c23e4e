#pragma once
// Start-up check of the whole script surface. Registration records the type of every parameter,
// result, field and base (class_builder.h); a type named there that is neither registered nor a
// conversion the binding knows (stack.h, containers.h) would only fail when a script reaches the
// member. Run the check once every registrar has run:
//
//   vorne::RegisterShellBindings(env);     // ends with script::ValidateSurface(env)
//
// Each problem names the member and the type, for example
//   "Native.ResourceManager.Init: parameter 1 is unregistered(engine::LiveComponent)"
//   "Native.CheckFPS: base unregistered(engine::LiveComponent)"
//   "Native.Door: the patchable accessor "Lock" names no property"
#include <string>
#include <vector>

#include "script/state/env.h"

namespace script {

// Every problem of the registered surface, in the order of the surface listing (by type name,
// members in declaration order); empty when the surface is whole.
std::vector<std::string> SurfaceProblems(const Env& env);

// Throws script::BindingError listing every problem.
void ValidateSurface(const Env& env);

}  // namespace script
