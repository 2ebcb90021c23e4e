#pragma once
// Script tables handed to the request helpers as text fields (form fields, request headers).
#include <map>
#include <string>

#include "script/state/lua_api.h"
#include "script/state/table.h"

namespace vorne {

// The text keys of a script table with text or number values; other entries are skipped.
// Called from inside a bound function, with the environment's lock held.
std::map<std::string, std::string> TextFields(lua_State* L, const script::Table& t);

}  // namespace vorne
