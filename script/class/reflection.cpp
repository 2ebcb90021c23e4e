/*
 * Answers questions about the types bound to scripts, for C++ callers and for Lua, by reading the
 * class records held in Env. The member walks take a class first and then its bases recursively,
 * with one shared set of seen names deciding what is hidden. TypeName and SignatureText turn
 * recorded types into text, which DescribeSurface, the member records and the surface checks build
 * on. NativeReflect gathers its answer in C++ containers first and only then builds Lua tables
 * from them.
 */
#include "script/class/reflection.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "script/state/error.h"

namespace script {
namespace {

// Names and constructors are looked up per type; operators live in each type's own metatable.
bool Listed(MemberKind kind) {
    return kind != MemberKind::Constructor && kind != MemberKind::MetaMethod;
}

// Walks depth first, own members before each base in turn. The set is shared by the whole
// recursion, so an own Send and a base holding Send and Close give Send, Close, and a base reached
// along two paths adds its names once.
void CollectNames(const detail::ClassInfo& cls, std::vector<std::string>& out,
                  std::set<std::string>& seen) {
    for (const MemberInfo& m : cls.members) {
        if (!Listed(m.kind)) continue;
        if (seen.insert(m.name).second) out.push_back(m.name);
    }
    for (const detail::BaseLink& b : cls.bases) CollectNames(*b.base, out, seen);
}

using Record = std::pair<const detail::ClassInfo*, const MemberInfo*>;

// Native.reflect's names as records, with the own constructors and operators among them.
void CollectRecords(const detail::ClassInfo& cls, bool own, std::vector<Record>& out,
                    std::set<std::string>& seen) {
    for (const MemberInfo& m : cls.members) {
        if (!Listed(m.kind)) {
            // Own constructors and operators bypass the name set, so they neither hide a listed
            // member nor get dropped as duplicates.
            if (own) out.emplace_back(&cls, &m);
            continue;
        }
        if (seen.insert(m.name).second) out.emplace_back(&cls, &m);
    }
    for (const detail::BaseLink& b : cls.bases) {
        // Passing false keeps inherited constructors and operators out. An unregistered base ends
        // the walk along that branch, including whatever lies above it.
        if (b.base->registered) CollectRecords(*b.base, false, out, seen);
    }
}

std::string ClassName(const detail::ClassInfo& cls) {
    if (cls.registered) return cls.name;
    return "unregistered(" + detail::Demangle(cls.type.name()) + ")";
}

std::vector<const detail::ClassInfo*> SortedClasses(const Env& env) {
    std::vector<const detail::ClassInfo*> out;
    for (const detail::ClassInfo* cls : env.Classes())
        if (cls->registered) out.push_back(cls);
    // Sorting by name makes the output independent of the order in which the types were
    // registered.
    std::sort(out.begin(), out.end(),
              [](const detail::ClassInfo* a, const detail::ClassInfo* b) { return a->name < b->name; });
    return out;
}

bool IsFunction(MemberKind kind) {
    return kind == MemberKind::Constructor || kind == MemberKind::Method ||
           kind == MemberKind::StaticMethod || kind == MemberKind::MetaMethod;
}

std::string Access(const MemberInfo& m) {
    if (m.readable && m.writable) return "read write";
    return m.writable ? "write" : "read";
}

void AppendMember(const Env& env, const MemberInfo& m, std::string& out) {
    const std::string head = std::string("  ") + detail::MemberKindName(m.kind) +
                             (m.kind == MemberKind::Constructor ? " " : " " + m.name);
    if (IsFunction(m.kind)) {
        // A function without recorded overloads still gets one line, marked (?), so it does not
        // vanish from the text. Otherwise each overload has its own line.
        if (m.overloads.empty()) out += head + "(?)\n";
        for (const Signature& s : m.overloads) out += head + SignatureText(env, s) + "\n";
        return;
    }
    if (m.kind == MemberKind::Enum) {
        out += head + "\n";
        for (const auto& [name, value] : m.values)
            out += "    enum value " + name + " = " + std::to_string(value) + "\n";
        return;
    }
    out += head + ": " + (m.type ? TypeName(env, *m.type) : std::string("?")) + " (" + Access(m) +
           ")\n";
}

// ---- Native.reflect's tables ----------------------------------------------------------------

void SetString(lua_State* L, const char* key, const std::string& value) {
    // Expects the target table on top of the stack. Once the value is pushed the table sits at -2,
    // and lua_setfield pops the value again. Passing the length keeps embedded zero bytes.
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key);
}

void PushStrings(lua_State* L, const std::vector<std::string>& items) {
    lua_createtable(L, static_cast<int>(items.size()), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        lua_pushlstring(L, items[i].data(), items[i].size());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
}

// One member as plain data, filled before the Lua tables are built. The strings are owned, but
// values points into an enum's MemberInfo and stays null for other kinds, so the class record must
// not change until the table is pushed.
struct MemberRecord {
    std::string name, kind, owner, type;
    bool readable = false;
    bool writable = false;
    std::vector<std::string> signatures;
    const std::vector<std::pair<std::string, long long>>* values = nullptr;
};

void PushMemberRecords(lua_State* L, const std::vector<MemberRecord>& records) {
    lua_createtable(L, static_cast<int>(records.size()), 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const MemberRecord& r = records[i];
        // Room for the eight possible keys. The last three, type, signatures and values, are set
        // only when they apply and otherwise read as nil.
        lua_createtable(L, 0, 8);
        SetString(L, "name", r.name);
        SetString(L, "kind", r.kind);
        SetString(L, "owner", r.owner);
        lua_pushboolean(L, r.readable);
        lua_setfield(L, -2, "readable");
        lua_pushboolean(L, r.writable);
        lua_setfield(L, -2, "writable");
        if (!r.type.empty()) SetString(L, "type", r.type);
        if (!r.signatures.empty()) {
            PushStrings(L, r.signatures);
            lua_setfield(L, -2, "signatures");
        }
        // Tests the pointer, not the size, so an enum without values still gets an empty values
        // table.
        if (r.values) {
            lua_createtable(L, static_cast<int>(r.values->size()), 0);
            for (std::size_t v = 0; v < r.values->size(); ++v) {
                lua_createtable(L, 0, 2);
                SetString(L, "name", (*r.values)[v].first);
                lua_pushinteger(L, static_cast<lua_Integer>((*r.values)[v].second));
                lua_setfield(L, -2, "value");
                lua_rawseti(L, -2, static_cast<lua_Integer>(v + 1));
            }
            lua_setfield(L, -2, "values");
        }
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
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
    // Only direct bases are listed. An unregistered one is skipped here, while DescribeSurface and
    // the "type" mode of NativeReflect show it as unregistered(...).
    for (const detail::BaseLink& b : cls->bases)
        if (b.base->registered) info.bases.push_back(b.base->name);
    info.members = cls->members;
    return info;
}

std::vector<std::string> MemberNames(const Env& env, std::string_view name) {
    std::vector<std::string> out;
    // An unknown name gives an empty list, just like a type without listed members; DescribeType
    // tells the two apart.
    if (const detail::ClassInfo* cls = env.FindClass(name)) {
        std::set<std::string> seen;
        CollectNames(*cls, out, seen);
    }
    return out;
}

// Resolves nested shapes by recursion, adding each suffix after the element's text: a list of
// optional strings becomes string?[]. A missing part is written as ?, so an incomplete record
// still gives text.
std::string TypeName(const Env& env, const TypeRef& type) {
    switch (type.shape) {
        case TypeRef::Shape::Lua: return type.name ? type.name : "?";
        case TypeRef::Shape::Optional: return (type.element ? TypeName(env, *type.element) : "?") + "?";
        case TypeRef::Shape::List: return (type.element ? TypeName(env, *type.element) : "?") + "[]";
        case TypeRef::Shape::Rest: return (type.element ? TypeName(env, *type.element) : "?") + "...";
        case TypeRef::Shape::Map:
            return "map<" + (type.key ? TypeName(env, *type.key) : std::string("?")) + ", " +
                   (type.element ? TypeName(env, *type.element) : std::string("?")) + ">";
        case TypeRef::Shape::Class: break;
    }
    const detail::ClassInfo* cls = type.classId ? env.FindClass(type.classId()) : nullptr;
    if (cls && cls->registered) return cls->name;
    std::string cxx = type.pointer ? detail::Demangle(type.pointer->name()) : std::string("?*");
    // The recorded type_info is that of a pointer to the class, so the star is cut off: Foo* reads
    // unregistered(Foo). The placeholder ?* takes the same step and ends as unregistered(?).
    if (!cxx.empty() && cxx.back() == '*') cxx.pop_back();
    return "unregistered(" + cxx + ")";
}

std::string SignatureText(const Env& env, const Signature& signature) {
    if (signature.raw) return "(...) -> ...";
    std::string s = "(";
    for (std::size_t i = 0; i < signature.params.size(); ++i) {
        if (i) s += ", ";
        s += TypeName(env, *signature.params[i]);
    }
    s += ")";
    for (std::size_t i = 0; i < signature.results.size(); ++i) {
        // The arrow precedes the first result and commas the later ones; without results neither
        // appears. Out parameters count as results after the return value, so a bool function with
        // an int out parameter ends in -> boolean, integer.
        s += i ? ", " : " -> ";
        s += TypeName(env, *signature.results[i]);
    }
    return s;
}

std::string DescribeSurface(const Env& env) {
    std::string out;
    for (const detail::ClassInfo* cls : SortedClasses(env)) {
        out += cls->name;
        for (std::size_t i = 0; i < cls->bases.size(); ++i) {
            out += i ? ", " : " : ";
            out += ClassName(*cls->bases[i].base);
        }
        if (cls->reflectionOnly) out += "  (reflection only)";
        out += "\n";
        for (const MemberInfo& m : cls->members) AppendMember(env, m, out);
    }
    return out;
}

namespace detail {

// Native.reflect([typeOrObjectOrName [, "members" | "type"]]): see reflection.h.
int NativeReflect(lua_State* L) {
    Env* env = Env::From(L);
    std::string error;
    if (lua_isnoneornil(L, 1)) {
        std::vector<std::string> names;
        // C++ exceptions must not travel through Lua's C frames, so the text is saved and raised
        // as a Lua error once the handler has ended.
        try {
            for (const ClassInfo* cls : SortedClasses(*env)) names.push_back(cls->name);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty()) return luaL_error(L, "reflect: %s", error.c_str());
        PushStrings(L, names);
        return 1;
    }
    const ClassInfo* cls = nullptr;
    // The exact type test sends numbers to the other branch; lua_isstring would have accepted them
    // as names.
    if (lua_type(L, 1) == LUA_TSTRING) {
        cls = env->FindClass(std::string_view(lua_tostring(L, 1)));
        if (cls && !cls->registered) cls = nullptr;
        if (!cls) return luaL_argerror(L, 1, "no type registered by that name");
    } else {
        cls = ClassAt(L, 1);
        if (!cls) return luaL_argerror(L, 1, "registered type or object expected");
    }
    static const char* const kModes[] = {"names", "members", "type", nullptr};
    // The result is a position in kModes, so the order of that array fixes what 0, 1 and 2 mean
    // below. A missing or nil argument selects "names", and an unlisted string raises an argument
    // error before anything is collected.
    const int mode = luaL_checkoption(L, 2, "names", kModes);

    std::vector<std::string> names;
    std::vector<MemberRecord> records;
    std::vector<std::string> bases;
    try {
        if (mode == 0) {
            std::set<std::string> seen;
            CollectNames(*cls, names, seen);
        } else if (mode == 1) {
            std::vector<Record> found;
            std::set<std::string> seen;
            CollectRecords(*cls, true, found, seen);
            for (const auto& [owner, m] : found) {
                MemberRecord r;
                r.name = m->name;
                r.kind = MemberKindName(m->kind);
                r.owner = owner->name;
                r.readable = m->readable;
                r.writable = m->writable;
                if (m->type) r.type = TypeName(*env, *m->type);
                for (const Signature& s : m->overloads) r.signatures.push_back(SignatureText(*env, s));
                if (m->kind == MemberKind::Enum) r.values = &m->values;
                records.push_back(std::move(r));
            }
        } else {
            for (const BaseLink& b : cls->bases) bases.push_back(ClassName(*b.base));
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) return luaL_error(L, "reflect: %s", error.c_str());
    if (mode == 0) {
        PushStrings(L, names);
    } else if (mode == 1) {
        PushMemberRecords(L, records);
    } else {
        lua_createtable(L, 0, 3);
        SetString(L, "name", cls->name);
        PushStrings(L, bases);
        lua_setfield(L, -2, "bases");
        lua_pushboolean(L, cls->reflectionOnly);
        lua_setfield(L, -2, "reflectionOnly");
    }
    // Each branch above leaves its one finished table on top of the stack, which is the single
    // result.
    return 1;
}

}  // namespace detail
}  // namespace script
