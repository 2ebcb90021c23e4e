#pragma once
// Reflection over the registered types: members in declaration order, by name.
//
// Scripts:  Native.reflect(Native.Connector)  -> { "Connect", "Send", "_receiveCallback", ... }
//           Native.reflect(obj)               -> the members of obj's type
// (own members in declaration order, then the inherited ones not hidden by an own member).
// Every registered type, also one marked ReflectionOnly, is reached by name the ordinary way:
//   Native.Main.Instance.LuaManager._onUpdate = function(dt, udt) ... end
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/class/class_info.h"
#include "script/state/env.h"

namespace script {

struct TypeInfo {
    std::string name;  // as registered ("Connector", "Engine.GameObject")
    bool reflectionOnly = false;
    std::vector<std::string> bases;
    std::vector<MemberInfo> members;  // own members, declaration order
};

// Registered types in registration order.
std::vector<std::string> RegisteredTypes(const Env& env);
// A registered type by its registered name; nothing when unknown.
std::optional<TypeInfo> DescribeType(const Env& env, std::string_view name);
// Own and inherited member names in the order Native.reflect returns them.
std::vector<std::string> MemberNames(const Env& env, std::string_view name);

}  // namespace script
