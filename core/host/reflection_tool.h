#pragma once
// ReflectionTool: lookups by name over the types registered with the script environment (no
// script wrapper and no caller in the shell; kept for tooling).
#include <optional>
#include <string>
#include <string_view>

#include "script/state/env.h"
#include "script/class/reflection.h"
#include "script/convert/stack.h"

namespace vorne {

class ReflectionTool {
public:
    // First hit wins: the registered name as given ("Connector", "Engine.SceneObject", also with
    // a leading "Native."), then the first type in registration order whose short name (after
    // the last ".") equals typeName. Nothing when no type matches.
    static std::optional<script::TypeInfo> FindTypeInCurrentDomain(const script::Env& env, std::string_view typeName);

    // Text form of the model's public field fieldName. A missing field or a nil value throws
    // engine::NullObjectError; a script-side failure throws script::ScriptError.
    template <class T>
    static std::string GetPropertyValue(script::Env& env, T& model, std::string_view fieldName) {
        std::lock_guard<std::recursive_mutex> lock(env.Lock());
        lua_State* L = env.L();
        const int top = lua_gettop(L);
        script::Push(L, &model);
        return GetFieldText(env, top + 1, fieldName);
    }

    // Writes every public field name of the model's type to standard output, one per line, and
    // stores fieldValue (converted to the field's type: text, number or boolean) into the field
    // named fieldName when the value is given. Returns the model. A value that fits no form the
    // field accepts throws engine::FormatError.
    template <class T>
    static T& SetPropertyValue(script::Env& env, T& model, std::string_view fieldName,
                               const std::optional<std::string>& fieldValue) {
        std::lock_guard<std::recursive_mutex> lock(env.Lock());
        lua_State* L = env.L();
        const int top = lua_gettop(L);
        script::Push(L, &model);
        SetField(env, top + 1, fieldName, fieldValue);
        return model;
    }

private:
    // Both take the object at `index` and leave the stack as it was below it.
    static std::string GetFieldText(script::Env& env, int index, std::string_view fieldName);
    static void SetField(script::Env& env, int index, std::string_view fieldName,
                         const std::optional<std::string>& fieldValue);
};

}  // namespace vorne
