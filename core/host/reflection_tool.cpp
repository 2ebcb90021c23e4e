/*
 * Reads and writes fields of registered native objects by name, and finds registered types by full
 * or short name. Field access goes through Lua indexing on an object the header templates have
 * pushed, so the binding's own accessors and conversions do the work. Those templates hold the
 * environment lock around the call. Lua errors are caught in protected calls and turned into C++
 * exceptions or into a further conversion attempt, and the stack is cut back on every way out.
 */
#include "core/host/reflection_tool.h"

#include <cstdio>
#include <set>
#include <vector>

#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "script/class/class_info.h"

namespace vorne {

namespace {

// Resets the stack on scope exit, exceptions included. Return values are built as std::string
// before this runs, so they don't point into popped Lua strings.
struct RestoreTop {
    lua_State* L;
    int top;
    ~RestoreTop() { lua_settop(L, top); }
};

// (object, name) -> object[name]
int GetThunk(lua_State* L) {
    // Slot 1 holds the object and the name is on top; lua_gettable replaces the name with the
    // value. Metamethods may raise errors here, so this runs only under Protected.
    lua_gettable(L, 1);
    return 1;
}

// (object, name, value): object[name] = value
int SetThunk(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

// Runs thunk over the values pushed above `base` (the object and what follows) under the
// binding's error handling; leaves `results` values on success and returns the error otherwise.
std::optional<std::string> Protected(lua_State* L, lua_CFunction thunk, int nargs, int results) {
    lua_pushcfunction(L, thunk);
    // Moves the thunk below its arguments, as lua_pcall expects: with nargs = 2, (object, name,
    // thunk) becomes (thunk, object, name).
    lua_insert(L, -(nargs + 1));
    if (lua_pcall(L, nargs, results, 0) == LUA_OK) return std::nullopt;
    std::size_t n = 0;
    const char* msg = lua_tolstring(L, -1, &n);
    // Copied before the pop, after which Lua may collect the string.
    std::string text = msg ? std::string(msg, n) : std::string("error object is not a string");
    lua_pop(L, 1);
    return text;
}

// Lists a type's own fields before those of its bases, depth first. The seen set keeps a name
// reached twice, such as through a shared base, from being listed again. An unregistered type adds
// nothing.
void CollectFields(const script::Env& env, const std::string& type, std::vector<std::string>& out,
                   std::set<std::string>& seen) {
    auto info = script::DescribeType(env, type);
    if (!info) return;
    for (const auto& m : info->members) {
        if (m.kind == script::MemberKind::Field && seen.insert(m.name).second) out.push_back(m.name);
    }
    for (const auto& base : info->bases) CollectFields(env, base, out, seen);
}

}  // namespace

std::optional<script::TypeInfo> ReflectionTool::FindTypeInCurrentDomain(const script::Env& env,
                                                                     std::string_view typeName) {
    std::string_view name = typeName;
    if (auto t = script::DescribeType(env, name)) return t;
    constexpr std::string_view kRoot = "Native.";
    if (name.substr(0, kRoot.size()) == kRoot) {
        if (auto t = script::DescribeType(env, name.substr(kRoot.size()))) return t;
    }
    for (const auto& registered : script::RegisteredTypes(env)) {
        const auto dot = registered.rfind('.');
        const std::string_view shortName =
            dot == std::string::npos ? std::string_view(registered) : std::string_view(registered).substr(dot + 1);
        // Short names contain no dot, so a dotted typeName can match only in the direct lookups
        // above.
        if (shortName == typeName) return script::DescribeType(env, registered);
    }
    return std::nullopt;
}

std::string ReflectionTool::GetFieldText(script::Env& env, int index, std::string_view fieldName) {
    lua_State* L = env.L();
    RestoreTop restore{L, index - 1};  // the object goes too
    lua_pushvalue(L, index);
    lua_pushlstring(L, fieldName.data(), fieldName.size());
    if (auto error = Protected(L, &GetThunk, 2, 1)) throw engine::InvalidStateError(*error);
    switch (lua_type(L, -1)) {
        case LUA_TNIL:
        case LUA_TNONE:
            throw engine::NullObjectError(engine::Format("GetPropertyValue: no value in field '{0}'", fieldName));
        case LUA_TBOOLEAN:
            return engine::ToText(lua_toboolean(L, -1) != 0);
        case LUA_TNUMBER:
            // Integers are formatted without passing through double, which would round
            // 9007199254740993 to 9007199254740992.
            if (lua_isinteger(L, -1)) return engine::ToText(static_cast<long long>(lua_tointeger(L, -1)));
            return engine::ToText(static_cast<double>(lua_tonumber(L, -1)));
        case LUA_TSTRING: {
            std::size_t n = 0;
            const char* s = lua_tolstring(L, -1, &n);
            return std::string(s, n);
        }
        default: {
            // Userdata and tables: the __tostring form, run protected like the read.
            lua_getglobal(L, "tostring");
            // Puts the function below the value, the order lua_pcall needs.
            lua_insert(L, -2);
            if (lua_pcall(L, 1, 1, 0) != LUA_OK || lua_type(L, -1) != LUA_TSTRING) {
                return engine::Format("{0}", lua_typename(L, lua_type(L, -1)));
            }
            std::size_t n = 0;
            const char* s = lua_tolstring(L, -1, &n);
            return std::string(s, n);
        }
    }
}

void ReflectionTool::SetField(script::Env& env, int index, std::string_view fieldName,
                              const std::optional<std::string>& fieldValue) {
    lua_State* L = env.L();
    RestoreTop restore{L, index - 1};
    const script::detail::Box* box = script::detail::ToBox(L, index);
    if (!box || !box->cls) throw engine::ArgumentError("SetPropertyValue: the model is not a registered object");

    std::vector<std::string> fields;
    std::set<std::string> seen;
    CollectFields(env, box->cls->name, fields, seen);
    bool found = false;
    for (const auto& name : fields) {
        // All field names are printed before the early return below, so the listing appears even
        // when the field is unknown or no value is given.
        std::printf("%s\n", name.c_str());
        if (name == fieldName) found = true;
    }
    std::fflush(stdout);
    if (!found || !fieldValue) return;

    // The field's declared type decides which form fits: try the text itself, then a number,
    // then a boolean, as a general value conversion would.
    auto attempt = [&](auto pushValue) {
        // Pushes a fresh copy of the object each time because the protected call consumes its
        // arguments. A failed attempt therefore leaves the stack ready for the next form.
        lua_pushvalue(L, index);
        lua_pushlstring(L, fieldName.data(), fieldName.size());
        pushValue();
        return !Protected(L, &SetThunk, 3, 0).has_value();
    };
    const std::string& text = *fieldValue;
    if (attempt([&] { lua_pushlstring(L, text.data(), text.size()); })) return;
    // A trial conversion: it pushes a number only on success, and that number is popped so the
    // attempt can push its own after the object and the name.
    if (lua_stringtonumber(L, text.c_str()) != 0) {
        lua_pop(L, 1);
        if (attempt([&] { lua_stringtonumber(L, text.c_str()); })) return;
    }
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Case is ignored for ASCII letters, so "True" and "TRUE" both count as true; "1" is tried as
    // text and as a number but not as a boolean.
    if (lower == "true" || lower == "false") {
        if (attempt([&] { lua_pushboolean(L, lower == "true"); })) return;
    }
    throw engine::FormatError(
        engine::Format("SetPropertyValue: '{0}' does not convert to the type of field '{1}'", text, fieldName));
}

}  // namespace vorne
