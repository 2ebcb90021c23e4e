#pragma once
// Lets a script debugger look inside an object a script holds: its elements, items or public
// members as LuaValueInfo records of name, type and text. Both types are script-facing.
//   Native.LuaDebugTool.getUserDataInfo(obj)  -> { LuaValueInfo, ... }
// For an object of a registered type: its properties (instance and static, declaration order,
// own before inherited), then its fields. A type with a "Count" property and an "Item" method
// lists its items instead; a Lua sequence lists its elements as texts. A null element, item or
// property is an error for the script; a null field reports "Null".
#include <string>

#include "script/state/lua_api.h"

namespace vorne {

struct LuaValueInfo {
    std::string name;
    std::string valueType;
    std::string valueStr;
    bool isValue = false;
};

class LuaDebugTool {
public:
    // Raw binding function: the object at index 1; returns one table of LuaValueInfo.
    static int getUserDataInfo(lua_State* L);
    // Simple types: booleans, integers, floating-point numbers and texts.
    static bool checkIsValue(const std::string& valueType);
};

}  // namespace vorne
