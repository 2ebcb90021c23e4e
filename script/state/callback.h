#pragma once
// A Lua function made from a C++ callable, for callbacks the shell hands to scripts (a script
// calls it when its work is done). The callable lives as long as the Lua function; an exception
// it throws reaches the calling script as a Lua error.
#include <functional>

#include "script/state/env.h"
#include "script/state/function.h"

namespace script {

Function MakeFunction(Env& env, std::function<void()> fn);

}  // namespace script
