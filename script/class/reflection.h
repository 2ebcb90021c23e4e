#pragma once
// Reflection over the registered types: members in declaration order, by name, with their kinds
// and signatures.
//
// Scripts:  Native.reflect(Native.Connector)  -> { "Connect", "Send", "_receiveCallback", ... }
//           Native.reflect(obj)               -> the members of obj's type
// (own members in declaration order, then the inherited ones not hidden by an own member;
// constructors and operators are not among the names). A type may also be given by its
// registered name ("Connector", "Engine.Transform"). For tooling:
//           Native.reflect()                  -> every registered type name, sorted
//           Native.reflect(t, "members")      -> the same members as records, own constructors
//                                                and operators included: { name = "Connect",
//                                                kind = "method", owner = "Connector",
//                                                readable = true, writable = false,
//                                                signatures = { "(string, integer)" } }
//                                                (fields and properties: type = "integer";
//                                                enums: values = { { name = "init", value = 0 } })
//           Native.reflect(t, "type")         -> { name = ..., bases = { ... }, reflectionOnly }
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
    std::string name;  // as registered ("Connector", "Engine.SceneObject")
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

// A recorded type as the scripts see it: "integer", "Engine.Vector3", "string?", "string[]";
// a class nobody registered reads "unregistered(<C++ name>)".
std::string TypeName(const Env& env, const TypeRef& type);
// "(string, integer) -> boolean"; "(...) -> ..." for a raw function.
std::string SignatureText(const Env& env, const Signature& signature);

// The whole script surface as text, one type after another sorted by name, each with its own
// members in declaration order: kinds, signatures, value types and access, enumeration values.
// The same registrations give the same text whatever their order (tests/golden).
std::string DescribeSurface(const Env& env);

}  // namespace script
