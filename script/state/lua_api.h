#pragma once
// The Lua C API. The library is the C++ build of Lua (exported with C linkage): lua_error throws a
// C++ exception, so destructors of C++ frames between the error and its protected call run.
// Consequence for every bound function: never swallow that exception (no catch (...) without
// rethrow) and never let a C++ exception travel through a Lua frame.
#include <lua.hpp>
