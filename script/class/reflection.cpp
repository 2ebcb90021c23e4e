#include "script/class/reflection.h"

#include <set>
#include <string>

#include "script/state/error.h"

namespace script {
namespace {

void CollectNames(const detail::ClassInfo& cls, std::vector<std::string>& out,
                  std::set<std::string>& seen) {
    for (const MemberInfo& m : cls.members) {
        if (m.kind == MemberKind::Constructor) continue;
        if (seen.insert(m.name).second) out.push_back(m.name);
    }
    for (const detail::BaseLink& b : cls.bases) CollectNames(*b.base, out, seen);
}

}  // namespace

std::vector<std::string> RegisteredTypes(const Env& env) {
    std::vector<std::string> names;
    for (const detail::ClassInfo* cls : env.Classes()) names.push_back(cls->name);
    return names;
}

std::optional<TypeInfo> DescribeType(const Env& env, std::string_view name) {
    const detail::ClassInfo* cls = env.FindClass(name);
    if (!cls) return std::nullopt;
    TypeInfo info;
    info.name = cls->name;
    info.reflectionOnly = cls->reflectionOnly;
    for (const detail::BaseLink& b : cls->bases)
        if (b.base->registered) info.bases.push_back(b.base->name);
    info.members = cls->members;
    return info;
}

std::vector<std::string> MemberNames(const Env& env, std::string_view name) {
    std::vector<std::string> out;
    if (const detail::ClassInfo* cls = env.FindClass(name)) {
        std::set<std::string> seen;
        CollectNames(*cls, out, seen);
    }
    return out;
}

namespace detail {

// Native.reflect(typeOrObject) -> array of member names in declaration order.
int NativeReflect(lua_State* L) {
    const ClassInfo* cls = ClassAt(L, 1);
    if (!cls) return luaL_argerror(L, 1, "registered type or object expected");
    std::vector<std::string> names;
    std::string error;
    try {
        std::set<std::string> seen;
        CollectNames(*cls, names, seen);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) return luaL_error(L, "reflect: %s", error.c_str());
    lua_createtable(L, static_cast<int>(names.size()), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        lua_pushlstring(L, names[i].data(), names[i].size());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

}  // namespace detail
}  // namespace script
