/*
 * Turns the value at stack index 1 into a Lua list of LuaValueInfo records. A table is walked
 * directly; for a bound object CollectMembers first flattens its class and bases into one list,
 * and HasMember decides from that list whether the object is read item by item or member by
 * member. Each value is brought to the top of the Lua stack, described there by TypeName and
 * ValueText, popped, and then stored by Append. A null that may not be reported ends the whole
 * call with a script error, so no partial list is returned.
 */
#include "core/host/lua_inspector.h"

#include <memory>
#include <set>
#include <vector>

#include "engine/base/format.h"
#include "script/class/class_info.h"
#include "script/convert/stack.h"
#include "script/convert/value_text.h"

namespace vorne {

namespace {

// Type names as the inspector reports them: the registered name for objects of the binding.
std::string TypeName(lua_State* L, int index) {
    // Goes by the actual Lua type without conversion: the text "12" stays "string", 3 is "int64"
    // and 3.0 is "double".
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return "bool";
        case LUA_TNUMBER: return lua_isinteger(L, index) ? "int64" : "double";
        case LUA_TSTRING: return "string";
        case LUA_TTABLE: return "table";
        case LUA_TFUNCTION: return "function";
        case LUA_TTHREAD: return "thread";
        case LUA_TUSERDATA:
            if (const script::detail::Box* box = script::detail::ToBox(L, index)) {
                if (box->cls) return box->cls->name;
            }
            return "userdata";
        default: return "nil";
    }
}

// The list index must be absolute, because the push moves the top. The list never holds nil, so
// its raw length is exact: with two records stored, the next goes to slot 3.
void Append(lua_State* L, int list, LuaValueInfo info) {
    script::Push(L, std::make_shared<LuaValueInfo>(std::move(info)));
    lua_rawseti(L, list, static_cast<lua_Integer>(lua_rawlen(L, list)) + 1);
}

// Own members first, then the bases' members that an own member does not hide.
void CollectMembers(const script::detail::ClassInfo* cls, std::set<std::string>& seen,
                    std::vector<std::pair<const script::detail::ClassInfo*, script::MemberInfo>>& out) {
    // The set is shared by the whole recursion, so a name is kept once, from the first class that
    // has it, even when two bases lead to the same ancestor. Each entry remembers its declaring
    // class, which the reading of static members needs.
    for (const auto& m : cls->members) {
        if (seen.insert(m.name).second) out.emplace_back(cls, m);
    }
    for (const auto& b : cls->bases) {
        if (b.base && b.base->registered) CollectMembers(b.base, seen, out);
    }
}

bool HasMember(const std::vector<std::pair<const script::detail::ClassInfo*, script::MemberInfo>>& members,
               const char* name, bool method) {
    // Names are unique in this list, so the first match decides. Static members do not qualify: a
    // static "Count" does not make a type a container.
    for (const auto& [cls, m] : members) {
        if (m.name != name) continue;
        const bool isMethod = m.kind == script::MemberKind::Method;
        return method ? isMethod : (m.kind == script::MemberKind::Property || m.kind == script::MemberKind::Field);
    }
    return false;
}

}  // namespace

bool LuaDebugTool::checkIsValue(const std::string& t) {
    return t == "bool" || t == "int64" || t == "double" || t == "string";
}

int LuaDebugTool::getUserDataInfo(lua_State* L) {
    const int obj = 1;
    // Nothing to look inside is the script's error, as for any other call without its object.
    if (lua_isnoneornil(L, obj)) return luaL_error(L, "getUserDataInfo: the object is null");
    lua_newtable(L);
    const int list = lua_gettop(L);

    // A Lua sequence: its elements, each reported as its text.
    if (lua_type(L, obj) == LUA_TTABLE) {
        // The raw length ignores metamethods and keyed entries, so {x = 1} gives an empty list.
        const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, obj));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, obj, i);
            // Positions are reported from zero, in the error as in the names: Lua element 1 is
            // "[0]".
            if (lua_isnil(L, -1)) return luaL_error(L, "element [%d] is null", static_cast<int>(i - 1));
            LuaValueInfo info{"[" + engine::ToText(static_cast<long long>(i - 1)) + "]", "string", script::ValueText(L, -1, script::NilText::Word), true};
            lua_pop(L, 1);
            Append(L, list, std::move(info));
        }
        return 1;
    }

    const script::detail::Box* box = script::detail::ToBox(L, obj);
    if (!box || !box->cls) return luaL_error(L, "getUserDataInfo: not an object of the binding");
    std::set<std::string> seen;
    std::vector<std::pair<const script::detail::ClassInfo*, script::MemberInfo>> members;
    CollectMembers(box->cls, seen, members);

    // Lists, maps and the like: Count items through Item(i).
    if (HasMember(members, "Count", false) && HasMember(members, "Item", true)) {
        lua_getfield(L, obj, "Count");
        int isnum = 0;
        const lua_Number count = lua_tonumberx(L, -1, &isnum);
        lua_pop(L, 1);
        // Written as !(count >= 0) so that NaN is refused too; the upper bound keeps the cast to
        // int in range. A fractional count is cut, 2.7 giving 2 items.
        if (!isnum || !(count >= 0) || count > 1e9) return luaL_error(L, "getUserDataInfo: bad Count");
        const int n = static_cast<int>(count);
        for (int i = 0; i < n; ++i) {
            // Calls the method as obj:Item(i) would, with the object as first argument and indices
            // from 0 to Count - 1.
            lua_getfield(L, obj, "Item");
            lua_pushvalue(L, obj);
            lua_pushinteger(L, i);
            lua_call(L, 2, 1);
            if (lua_isnil(L, -1)) return luaL_error(L, "item [%d] is null", i);
            LuaValueInfo info{"[" + engine::ToText(i) + "]", TypeName(L, -1), script::ValueText(L, -1, script::NilText::Word), false};
            info.isValue = checkIsValue(info.valueType);
            lua_pop(L, 1);
            Append(L, list, std::move(info));
        }
        return 1;
    }

    // Leaves exactly one value on the stack in either branch. A static member is read from its
    // declaring class's table, which is then removed from under the value.
    auto read = [&](const script::detail::ClassInfo* cls, const script::MemberInfo& m) {
        const bool isStatic = m.kind == script::MemberKind::StaticField || m.kind == script::MemberKind::StaticProperty;
        if (isStatic) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
            lua_getfield(L, -1, m.name.c_str());
            lua_remove(L, -2);
        } else {
            lua_getfield(L, obj, m.name.c_str());
        }
    };
    // Two passes over the same list put properties before fields while keeping the collected order
    // within each group; methods match neither pass.
    for (bool fields : {false, true}) {
        for (const auto& [cls, m] : members) {
            const bool isField = m.kind == script::MemberKind::Field || m.kind == script::MemberKind::StaticField;
            const bool isProperty = m.kind == script::MemberKind::Property || m.kind == script::MemberKind::StaticProperty;
            if (fields ? !isField : !isProperty) continue;
            if (!m.readable) continue;
            read(cls, m);
            LuaValueInfo info;
            info.name = m.name;
            if (lua_isnil(L, -1)) {
                if (!fields) return luaL_error(L, "property %s is null", m.name.c_str());
                info.valueStr = "Null";
                info.valueType = " ";
                info.isValue = false;
            } else {
                info.valueType = TypeName(L, -1);
                info.valueStr = script::ValueText(L, -1, script::NilText::Word);
                info.isValue = checkIsValue(info.valueType);
            }
            // Balances the one value pushed by read, so the stack does not grow with the number of
            // members.
            lua_pop(L, 1);
            Append(L, list, std::move(info));
        }
    }
    return 1;
}

}  // namespace vorne
