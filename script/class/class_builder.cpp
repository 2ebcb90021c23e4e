/*
 * Builds the Lua face of bound C++ types and serves what scripts do with them. BeginClass makes a
 * type's member tables, instance metatable and class table; AddFunction, AddAccessor and AddEnum
 * then fill these, so they come after it. At run time ObjIndex and StaticIndex look a key up in
 * those tables and then in the bases, and the dispatchers pick an overload. The closures hold
 * plain pointers to ClassInfo, OverloadSet and Accessor objects, which must therefore outlive
 * their use from Lua at a fixed address. C++ exceptions become text inside the catch block and are
 * raised as Lua errors after it.
 */
#include "script/class/class_builder.h"

#include <string>

#include "script/state/error.h"

namespace script {

// Both containers take a plain pointer and no ownership. The map is keyed by cls.name, so the name
// has to be set before Register is called.
struct EnvAccess {
    static void Register(Env& env, detail::ClassInfo& cls) {
        env.classes_.push_back(&cls);
        env.by_name_[cls.name] = &cls;
    }
};

namespace detail {

std::string Qualified(const ClassInfo& cls, std::string_view member) {
    std::string s = cls.name;
    s += '.';
    s.append(member);
    return s;
}

std::string DescribeError(const std::string& qualifiedName, const std::exception& e) {
    std::string msg = qualifiedName + ": " + e.what();
    // The traceback of a script error inside the call goes along once: an error that already
    // carries one (nested calls) carries the innermost, which holds the outer frames too.
    if (auto* se = dynamic_cast<const ScriptError*>(&e);
        se && !se->traceback().empty() && msg.find("\nstack traceback:") == std::string::npos) {
        msg += "\n" + se->traceback();
    }
    // The cap is applied last, so it covers the appended traceback too.
    return CapErrorMessage(std::move(msg));
}

// With min 1, max 3 and given 0 the text reads "1 to 3 expected, got 0"; with min equal to max a
// single number is named.
void ThrowArgumentCount(int min, int max, int given) {
    std::string expected = std::to_string(min);
    if (max != min) expected += " to " + std::to_string(max);
    throw ConversionError("wrong number of arguments (" + expected + " expected, got " +
                          std::to_string(given) + ")");
}

int RaiseError(lua_State* L, const std::string& text) {
    const std::string message = CapErrorMessage(text);
    // Level 1 is the function that called the running C function, so the message starts with the
    // script's own position when the caller is a script.
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
    lua_error(L);
    std::abort();  // lua_error does not return
}

namespace {

// The registry reference keeps the table alive; the stack is left as it was.
int NewTableRef(lua_State* L) {
    lua_newtable(L);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Finds `key` (at keyIndex) among the members of cls and its bases. Returns 1 with the method
// on the stack, 2 with *acc set for a field/property, 0 when absent.
int FindMember(lua_State* L, const ClassInfo* cls, int keyIndex, const Accessor** acc) {
    // Own methods come before own accessors, and both before the bases, so a derived type hides a
    // base member of the same name. keyIndex must be an absolute index, because the pushes here
    // would shift a relative one.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->methods);
    lua_pushvalue(L, keyIndex);
    if (lua_rawget(L, -2) != LUA_TNIL) {
        // Takes out the methods table from under the result, leaving the method alone on the
        // stack.
        lua_remove(L, -2);
        return 1;
    }
    lua_pop(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->accessors);
    lua_pushvalue(L, keyIndex);
    if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) {
        *acc = static_cast<const Accessor*>(lua_touserdata(L, -1));
        lua_pop(L, 2);
        return 2;
    }
    lua_pop(L, 2);
    for (const BaseLink& b : cls->bases) {
        // A base that is known but not yet registered has no member tables to read.
        if (!b.base->registered) continue;
        // Bases are searched depth first in the order AddBase received them, and the first hit
        // wins.
        if (int r = FindMember(L, b.base, keyIndex, acc)) return r;
    }
    return 0;
}

const Accessor* FindStatic(lua_State* L, const ClassInfo* cls, int keyIndex) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->statics);
    lua_pushvalue(L, keyIndex);
    const Accessor* acc = nullptr;
    if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA)
        acc = static_cast<const Accessor*>(lua_touserdata(L, -1));
    // The pointer stays good after the pop: the Accessor belongs to the class's accessorStore, not
    // to Lua.
    lua_pop(L, 2);
    if (acc) return acc;
    for (const BaseLink& b : cls->bases) {
        if (!b.base->registered) continue;
        if (const Accessor* a = FindStatic(L, b.base, keyIndex)) return a;
    }
    return nullptr;
}

// The value under the key at keyIndex in the table registered as `ref`, onto the stack (1), or
// nothing (0).
int RawFind(lua_State* L, int ref, int keyIndex) {
    // staticMembers stays LUA_NOREF until the type gets its first static method or enumeration.
    if (ref == LUA_NOREF) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushvalue(L, keyIndex);
    if (lua_rawget(L, -2) != LUA_TNIL) {
        lua_remove(L, -2);
        return 1;
    }
    lua_pop(L, 2);
    return 0;
}

// Static methods, enums and nested types of the bases, reached through a derived type.
int FindInheritedStatic(lua_State* L, const ClassInfo* cls, int keyIndex) {
    for (const BaseLink& b : cls->bases) {
        if (!b.base->registered) continue;
        // Both reads are raw, so the base's own __index does not run here; this function does the
        // walk up the bases itself. The class table is read for nested types.
        if (RawFind(L, b.base->staticMembers, keyIndex) || RawFind(L, b.base->classTable, keyIndex))
            return 1;
        if (FindInheritedStatic(L, b.base, keyIndex)) return 1;
    }
    return 0;
}

Box* SelfBox(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) luaL_error(L, "not an object of the binding");
    return box;
}

// first is the stack slot where the accessor's arguments begin: 1 for an instance, which is itself
// the argument, and 3 for a static one, past the table and the key. The error text is carried out
// of the catch block so that the exception is finished before Lua unwinds.
int CallAccessor(lua_State* L, int (*fn)(lua_State*, int, const void*), const void* data,
                 const std::string& name, int first) {
    std::string error;
    try {
        return fn(L, first, data);
    } catch (const std::exception& e) {
        error = DescribeError(name, e);
    }
    return RaiseError(L, error);
}

// An assignment: a value of the wrong type names the field and what it takes, not the stack
// slot the value happens to sit in.
int CallSetter(lua_State* L, const Accessor* acc, int first) {
    std::string error;
    try {
        return acc->set(L, first, acc->setData);
    } catch (const ConversionError& e) {
        error = acc->name + ": " + e.detail();
    } catch (const std::exception& e) {
        error = DescribeError(acc->name, e);
    }
    return RaiseError(L, error);
}

// Registered members are changed only through Native.hotpatch, never by assignment.
int RefuseAssignment(lua_State* L, const std::string& type, const char* key, const char* what) {
    return luaL_error(L,
                      "%s.%s is %s and read-only (to replace a patchable operation use "
                      "Native.hotpatch(Native.%s, \"%s\", fn))",
                      type.c_str(), key, what, type.c_str(), key);
}

// The instances' __index; upvalue 1 is the type's methods table. Finding one of the type's own
// methods, the common case, is a single read of that table; nothing there is dereferenced, so
// the object is checked only on the way to everything else (fields, properties, bases).
int ObjIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    lua_pop(L, 1);
    const Box* box = SelfBox(L);
    // Returning no value from __index reads as nil in the script, so an unknown member is nil when
    // read, while ObjNewIndex raises an error when one is assigned.
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const Accessor* acc = nullptr;
    switch (FindMember(L, box->cls, 2, &acc)) {
        case 1:
            return 1;
        case 2:
            // Drops the key, so the getter finds the object and nothing else.
            lua_settop(L, 1);
            return CallAccessor(L, acc->get, acc->getData, acc->name, 1);
        default:
            return 0;
    }
}

int ObjNewIndex(lua_State* L) {
    const Box* box = SelfBox(L);
    // lua_tostring turns a number key into a string in place, so a key of 5 passes the type test
    // below and is looked up as "5".
    const char* key = lua_tostring(L, 2);
    if (lua_type(L, 2) != LUA_TSTRING) return luaL_error(L, "%s has no such member", box->cls->name.c_str());
    const Accessor* acc = nullptr;
    const int found = FindMember(L, box->cls, 2, &acc);
    if (found == 1) return RefuseAssignment(L, box->cls->name, key, "a method");
    if (found == 0) return luaL_error(L, "%s has no member '%s'", box->cls->name.c_str(), key);
    if (!acc->set) return luaL_error(L, "%s is read-only", acc->name.c_str());
    // [object, key, value] becomes [object, value], the layout a setter called with first = 1
    // expects.
    lua_remove(L, 2);
    lua_settop(L, 2);
    return CallSetter(L, acc, 1);
}

int BoxGc(lua_State* L) {
    Box* box = static_cast<Box*>(lua_touserdata(L, 1));
    if (!box || !ToBox(L, 1)) return 0;
    const ClassInfo* cls = box->cls;
    // The bound object is destroyed while the box still holds its pointer. The box destructor is
    // then called by hand, because the memory belongs to Lua and is freed by its collector.
    if (box->destroy) box->destroy(box->ptr);
    box->~Box();
    // A finalised object may be resurrected by another finaliser: leave an empty husk.
    Box* husk = new (box) Box();
    // The husk keeps its class, since tostring and the error texts read box->cls without a check.
    husk->cls = cls;
    return 0;
}

int BoxToString(lua_State* L) {
    const Box* box = SelfBox(L);
    if (box->kind == BoxKind::Engine) {
        if (const engine::Object* o = box->ref.get()) {
            lua_pushfstring(L, "%s: %s", box->cls->name.c_str(), o->name().c_str());
        } else {
            lua_pushfstring(L, "%s: null", box->cls->name.c_str());
        }
    } else {
        lua_pushfstring(L, "%s: %p", box->cls->name.c_str(), box->ptr);
    }
    return 1;
}

// Lets two boxes around one object compare equal. Destroyed engine objects equal nothing here, and
// two separate value boxes are unequal even with the same content; a box compared with itself does
// not get here, as Lua settles that case first.
int BoxEq(lua_State* L) {
    const Box* a = ToBox(L, 1);
    const Box* b = ToBox(L, 2);
    bool eq = false;
    if (a && b) {
        if (a->kind == BoxKind::Engine || b->kind == BoxKind::Engine) {
            eq = a->kind == b->kind && a->ref.get() && a->ref.get() == b->ref.get();
        } else if (a->kind != BoxKind::Value && b->kind != BoxKind::Value) {
            eq = a->ptr && a->ptr == b->ptr;
        }
    }
    lua_pushboolean(L, eq);
    return 1;
}

// nil or a missing argument counts as null, any other value that is not a box does not, and a box
// is null once its object is no longer alive.
int EngineIsNull(lua_State* L) {
    const Box* box = ToBox(L, 1);
    if (!box) {
        lua_pushboolean(L, lua_isnoneornil(L, 1));
        return 1;
    }
    lua_pushboolean(L, !Alive(box));
    return 1;
}

const ClassInfo* UpvalueClass(lua_State* L) {
    return static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int StaticIndex(lua_State* L) {
    // The class comes from the upvalue and not from argument 1, which is the static members table
    // when the lookup arrives through that table's own __index.
    const ClassInfo* cls = UpvalueClass(L);
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    if (const Accessor* acc = FindStatic(L, cls, 2)) {
        // With two slots left and first = 3, the getter sees no arguments.
        lua_settop(L, 2);
        return CallAccessor(L, acc->get, acc->getData, acc->name, 3);
    }
    return FindInheritedStatic(L, cls, 2);
}

int StaticNewIndex(lua_State* L) {
    const ClassInfo* cls = UpvalueClass(L);
    const char* key = lua_tostring(L, 2);
    const Accessor* acc = lua_type(L, 2) == LUA_TSTRING ? FindStatic(L, cls, 2) : nullptr;
    if (!acc) {
        // A successful search leaves the member on top of the stack, where its Lua type tells a
        // static method from an enumeration for the message.
        if (key && (RawFind(L, cls->staticMembers, 2) || FindInheritedStatic(L, cls, 2)))
            return RefuseAssignment(L, cls->name, key,
                                    lua_type(L, -1) == LUA_TFUNCTION ? "a static method" : "an enumeration");
        return luaL_error(L, "%s has no static member '%s'", cls->name.c_str(), key ? key : "?");
    }
    if (!acc->set) return luaL_error(L, "%s is read-only", acc->name.c_str());
    // The value sits in slot 3, after the table and the key, and is the setter's first argument.
    lua_settop(L, 3);
    return CallSetter(L, acc, 3);
}

// Enumerations: upvalue 1 is the values table (EnumPairs, EnumLength) or the qualified name.
int EnumPairs(lua_State* L) {
    // Hands the loop the hidden values table in place of the proxy, which is empty and would give
    // no pairs.
    lua_getglobal(L, "next");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushnil(L);
    return 3;
}

int EnumLength(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(lua_rawlen(L, lua_upvalueindex(1))));
    return 1;
}

int EnumNewIndex(lua_State* L) {
    const char* key = lua_tostring(L, 2);
    return luaL_error(L,
                      "%s.%s: enumeration values are read-only (scripts change behaviour with "
                      "Native.hotpatch, not by assignment)",
                      lua_tostring(L, lua_upvalueindex(1)), key ? key : "?");
}

// The table of cls's static methods and enumerations, made on first use and put behind the class
// table's __index (a table, so a static method is found without a C call).
void PushStaticMembers(lua_State* L, ClassInfo& cls) {
    // Both paths leave the table on top of the stack for the caller to add to.
    if (cls.staticMembers != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.staticMembers);
        return;
    }
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, &StaticIndex, 1);  // static fields, properties and inherited statics
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTable);
    // The stack is now [members, class table, its metatable], so -3 is the members table. It
    // replaces the StaticIndex closure set by BeginClass: a lookup then goes from the class table
    // to the members table, and on a miss there to StaticIndex.
    lua_getmetatable(L, -1);
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 2);
    // luaL_ref pops what it stores, so a copy is made for the caller.
    lua_pushvalue(L, -1);
    cls.staticMembers = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Stands behind __call from BeginClass until AddFunction installs the first constructor.
int NoConstructor(lua_State* L) {
    return luaL_error(L, "%s has no constructor", UpvalueClass(L)->name.c_str());
}

// Builds text such as "(number, string)" for the error message; a bound object is named by its
// class, and an empty call gives "()".
std::string ArgumentTypes(lua_State* L, int first) {
    std::string s = "(";
    for (int i = first; i <= lua_gettop(L); ++i) {
        if (i > first) s += ", ";
        const Box* box = ToBox(L, i);
        s += box ? box->cls->name : luaL_typename(L, i);
    }
    return s + ")";
}

// The first match in registration order wins, so a narrow overload has to be registered before a
// wider one that would also accept its arguments.
const Overload* Choose(lua_State* L, const OverloadSet& set) {
    for (const Overload& o : set.overloads)
        if (o.match(L, set.first)) return &o;
    return nullptr;
}

int DispatchOverloads(lua_State* L) {
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string error;
    const Overload* o = Choose(L, *set);
    if (!o) {
        error = "no overload of " + set->name + " takes " + ArgumentTypes(L, set->first);
    } else {
        try {
            return o->invoke(L, set->first, o->data);
        } catch (const std::exception& e) {
            error = DescribeError(set->name, e);
        }
    }
    return RaiseError(L, error);
}

// Native.T(args...): [classTable, args...]. The "new" patch runs after the built-in body with
// the new object and the same arguments.
int DispatchConstructor(lua_State* L) {
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    const auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    const int top = lua_gettop(L);
    std::string error;
    // A lone constructor is invoked without asking match, so a wrong argument is reported by what
    // invoke throws instead of by the general "no constructor" text.
    const Overload* o = set->overloads.size() == 1 ? &set->overloads.front() : Choose(L, *set);
    bool patched = false;
    if (!o) {
        error = "no constructor of " + cls->name + " takes " + ArgumentTypes(L, set->first);
    } else {
        try {
            // Slot 1 holds the class table, so with first = 2 and top = 3 two arguments were
            // given. Raw constructors do their own counting.
            if (const int given = top - set->first + 1; !o->raw && given < o->minArgs)
                ThrowArgumentCount(o->minArgs, o->maxArgs, given);
            const int n = o->invoke(L, set->first, o->data);
            // Exactly one slot is kept above the arguments, at top + 1: the new object, or nil
            // when invoke returned nothing. The patch call below relies on that place, and on the
            // arguments still lying beneath it.
            lua_settop(L, top + (n > 0 ? 1 : 0));
            if (n <= 0) lua_pushnil(L);
            if (cls->constructorPatch && *cls->constructorPatch) {
                if (Function patch = cls->constructorPatch->Get()) {
                    patch.Push(L);  // throws, pushing nothing, for another environment's function
                    patched = true;
                }
            }
        } catch (const std::exception& e) {
            error = DescribeError(set->name, e);
        }
    }
    if (!error.empty()) return RaiseError(L, error);
    if (patched) {
        // The patch function is on top at top + 2. With two arguments, top = 3 and first = 2, the
        // call passes 3 - 2 + 2 = 3 values: the object and both arguments. Its results are
        // dropped, which leaves the object on top as the return value.
        lua_pushvalue(L, top + 1);
        for (int i = set->first; i <= top; ++i) lua_pushvalue(L, i);
        lua_call(L, top - set->first + 2, 0);
    }
    return 1;
}

}  // namespace

int NativeReflect(lua_State* L);  // reflection.cpp

namespace {

// Where a member lives: the instances' lookup, the class table, the metatable, the constructor.
enum class Side { Instance, Class, Meta, Constructor };

// Each side is a name space of its own: an instance method and a static method may share a name,
// while a field and a method may not.
Side SideOf(MemberKind kind) {
    switch (kind) {
        case MemberKind::Method:
        case MemberKind::Field:
        case MemberKind::Property: return Side::Instance;
        case MemberKind::MetaMethod: return Side::Meta;
        case MemberKind::Constructor: return Side::Constructor;
        default: return Side::Class;
    }
}

bool Overloadable(MemberKind kind) {
    return kind == MemberKind::Method || kind == MemberKind::StaticMethod ||
           kind == MemberKind::MetaMethod || kind == MemberKind::Constructor;
}

const ClassInfo* RegisteredClass(const Env& env, std::string_view name) {
    const ClassInfo* cls = env.FindClass(name);
    // The environment can also know a type that has been referred to but not registered; such an
    // entry does not count as a clash.
    return cls && cls->registered ? cls : nullptr;
}

// A nested type shares the parent's class table with its static members and enumerations.
void CheckNestedName(const Env& env, std::string_view name) {
    // For "A.B.C" the parent is "A.B" and the leaf "C". If the parent is not registered yet there
    // is nothing to compare; CheckMember catches the clash later, when the parent's member is
    // added.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return;
    const ClassInfo* parent = RegisteredClass(env, name.substr(0, dot));
    if (!parent) return;
    const std::string_view leaf = name.substr(dot + 1);
    for (const MemberInfo& m : parent->members) {
        if (m.name == leaf && SideOf(m.kind) == Side::Class)
            throw BindingError("Native." + std::string(name) + " is registered twice (type and " +
                               std::string(MemberKindName(m.kind)) + ")");
    }
}

// Constructors are matched by kind alone, so the name passed for one does not matter.
MemberInfo* FindRecord(ClassInfo& cls, std::string_view name, MemberKind kind) {
    for (auto it = cls.members.rbegin(); it != cls.members.rend(); ++it) {
        if (it->kind == kind && (kind == MemberKind::Constructor || it->name == name)) return &*it;
    }
    return nullptr;
}

}  // namespace

const char* MemberKindName(MemberKind kind) noexcept {
    switch (kind) {
        case MemberKind::Constructor: return "constructor";
        case MemberKind::Method: return "method";
        case MemberKind::StaticMethod: return "static method";
        case MemberKind::Field: return "field";
        case MemberKind::Property: return "property";
        case MemberKind::StaticField: return "static field";
        case MemberKind::StaticProperty: return "static property";
        case MemberKind::Enum: return "enum";
        case MemberKind::MetaMethod: return "meta method";
    }
    return "member";
}

// Run before a member is added, since AddFunction and AddAccessor do not check for clashes
// themselves. A second method "Move" passes as another overload; a field "Move" beside it throws.
void CheckMember(const ClassInfo& cls, std::string_view name, MemberKind kind) {
    const Side side = SideOf(kind);
    for (const MemberInfo& m : cls.members) {
        if (SideOf(m.kind) != side || (side != Side::Constructor && m.name != name)) continue;
        if (m.kind == kind && Overloadable(kind)) return;  // another overload
        throw BindingError("Native." + Qualified(cls, name) + " is registered twice (" +
                           MemberKindName(m.kind) + " and " + MemberKindName(kind) + ")");
    }
    if (side == Side::Class && RegisteredClass(*cls.env, Qualified(cls, name)))
        throw BindingError("Native." + Qualified(cls, name) + " is registered twice (type and " +
                           MemberKindName(kind) + ")");
}

void RecordOverload(ClassInfo& cls, std::string_view name, MemberKind kind, Signature signature) {
    MemberInfo* m = FindRecord(cls, name, kind);
    if (!m) {
        // Operators are not among the named members until their first overload is recorded.
        cls.members.push_back({std::string(name), kind, true, false});
        m = &cls.members.back();
    }
    m->overloads.push_back(std::move(signature));
}

void RecordValueType(ClassInfo& cls, std::string_view name, const TypeRef* type) {
    for (auto it = cls.members.rbegin(); it != cls.members.rend(); ++it) {
        // Operators are passed over, so a value type cannot land on a meta method of the same
        // name. When nothing matches, the call has no effect.
        if (it->name == name && SideOf(it->kind) != Side::Meta) {
            it->type = type;
            return;
        }
    }
}

// Gives a type an entry without a name, so that others can refer to it before BeginClass registers
// it.
ClassInfo& PlaceholderClass(Env& env, int typeId, std::type_index type) {
    return env.ClassFor(typeId, type, {});
}

ClassInfo& BeginClass(Env& env, int typeId, std::type_index type, std::string_view name,
                      bool engineObject, void* (*fromObject)(engine::Object*)) {
    ClassInfo& cls = env.ClassFor(typeId, type, name);
    // The checks down to CheckNestedName throw before the class is marked registered and before a
    // Lua table is made for it.
    if (cls.registered) {
        if (cls.name != name)
            throw BindingError("type registered twice, as " + cls.name + " and " + std::string(name));
        throw BindingError("Native." + cls.name + " is registered twice");
    }
    if (name.empty()) throw BindingError("a registered type needs a name");
    if (ClassInfo* other = env.FindClass(name); other && other != &cls)
        throw BindingError("two types registered as " + std::string(name));
    CheckNestedName(env, name);
    lua_State* L = env.L();
    std::lock_guard<std::recursive_mutex> lock(env.Lock());
    StackGuard guard(L);
    cls.name = std::string(name);
    cls.registered = true;
    cls.engineObject = engineObject;
    cls.fromObject = fromObject;
    cls.methods = NewTableRef(L);
    cls.accessors = NewTableRef(L);
    cls.statics = NewTableRef(L);
    // Made for each registered type, so "new" can be patched without an AddPatch call.
    cls.constructorPatch = std::make_unique<PatchSlot>();

    // Instance metatable.
    lua_createtable(L, 0, 8);
    lua_pushboolean(L, 1);
    // The key is the address of kBoxMarker, which no string key set by a script can equal.
    lua_rawsetp(L, -2, &kBoxMarker);
    // ObjIndex shares this very table with AddFunction, so methods added later are found without
    // touching the metatable again.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.methods);
    lua_pushcclosure(L, &ObjIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &ObjNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, &BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, &BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, &BoxEq);
    lua_setfield(L, -2, "__eq");
    lua_pushstring(L, cls.name.c_str());
    lua_setfield(L, -2, "__name");
    // Read before luaL_ref pops the table. The reference keeps the table alive, so the address
    // stays valid for comparison.
    cls.metatableAddress = lua_topointer(L, -1);
    cls.metatable = luaL_ref(L, LUA_REGISTRYINDEX);

    // Class table Native.<name>, reusing a table made earlier for a nested type.
    const std::size_t dot = name.rfind('.');
    const std::string_view parent = dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
    const std::string leaf(dot == std::string_view::npos ? name : name.substr(dot + 1));
    env.PushNamespace(parent);
    // Raw access: the parent may be a class table whose metamethods refuse unknown members.
    lua_pushstring(L, leaf.c_str());
    // If "A.B" was registered before "A", a plain table for A may already hold B; reusing it keeps
    // B reachable.
    if (lua_rawget(L, -2) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, leaf.c_str());
        lua_pushvalue(L, -2);
        // The stack is [parent, table, leaf, table], so -4 is the parent.
        lua_rawset(L, -4);
    }
    lua_createtable(L, 0, 8);
    lua_pushlightuserdata(L, &cls);
    // ClassAt reads this entry to tell a class table from any other table.
    lua_rawsetp(L, -2, &kClassMarker);
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, &StaticIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, &StaticNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, &NoConstructor, 1);
    lua_setfield(L, -2, "__call");
    lua_pushstring(L, cls.name.c_str());
    lua_setfield(L, -2, "__name");
    lua_setmetatable(L, -2);
    cls.classTable = luaL_ref(L, LUA_REGISTRYINDEX);

    EnvAccess::Register(env, cls);

    if (engineObject) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.methods);
        lua_pushcfunction(L, &EngineIsNull);
        // Written straight into the methods table, because EngineIsNull has to answer for an
        // object that is already destroyed. Its member record is added by hand for the same
        // reason: AddFunction is not involved.
        lua_setfield(L, -2, "IsNull");
        cls.members.push_back({"IsNull", MemberKind::Method, true, false});
        cls.members.back().overloads.push_back(Signature{{}, {&TypeRefOf<bool>::value}, false});
    }
    return cls;
}

void AddFunction(ClassInfo& cls, Target target, std::string_view name, MemberKind kind,
                 std::unique_ptr<CallableBase> callable, const Overload& overload,
                 lua_CFunction single) {
    static constexpr const char* kPrefix[] = {"m:", "s:", "c:", "t:"};
    // The prefix keeps an instance method and a static method of one name in separate overload
    // sets. kPrefix is indexed by the value of target, so its order has to follow that
    // enumeration.
    std::string key = kPrefix[static_cast<int>(target)];
    key.append(name);
    lua_State* L = cls.env->L();
    std::lock_guard<std::recursive_mutex> lock(cls.env->Lock());
    StackGuard guard(L);
    cls.callables.push_back(std::move(callable));
    // The set lives on the heap behind a unique_ptr, so the address held by the closures stays the
    // same when the map grows.
    std::unique_ptr<OverloadSet>& set = cls.overloadSets[key];
    if (!set) {
        set = std::make_unique<OverloadSet>();
        set->name = Qualified(cls, target == Target::Constructor ? std::string_view("new") : name);
        // A constructor is reached through __call, which puts the class table in slot 1 and the
        // script's arguments from slot 2 on.
        set->first = target == Target::Constructor ? 2 : 1;
        if (target != Target::Meta) {
            cls.members.push_back({std::string(name), kind, true, false});
        }
    }
    set->overloads.push_back(overload);

    if (target == Target::Constructor) {
        // Each further constructor installs the same closure over the same set again, which does
        // no harm; the first one replaces NoConstructor.
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTable);
        lua_getmetatable(L, -1);
        lua_pushlightuserdata(L, set.get());
        lua_pushlightuserdata(L, &cls);
        lua_pushcclosure(L, &DispatchConstructor, 2);
        lua_setfield(L, -2, "__call");
        return;
    }
    switch (target) {
        case Target::Methods: lua_rawgeti(L, LUA_REGISTRYINDEX, cls.methods); break;
        case Target::Statics: PushStaticMembers(L, cls); break;
        default: lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable); break;
    }
    lua_pushlstring(L, name.data(), name.size());
    // The first overload may be called directly through single, with no matching. Adding a second
    // one overwrites that entry with DispatchOverloads over the whole set, which already holds the
    // first.
    if (set->overloads.size() == 1 && single) {
        lua_pushlightuserdata(L, const_cast<void*>(overload.data));
        lua_pushcclosure(L, single, 1);
    } else {
        lua_pushlightuserdata(L, set.get());
        lua_pushcclosure(L, &DispatchOverloads, 1);
    }
    lua_rawset(L, -3);
}

void AddAccessor(ClassInfo& cls, bool isStatic, std::string_view name, MemberKind kind,
                 std::unique_ptr<CallableBase> getter, int (*get)(lua_State*, int, const void*),
                 std::unique_ptr<CallableBase> setter, int (*set)(lua_State*, int, const void*)) {
    lua_State* L = cls.env->L();
    std::lock_guard<std::recursive_mutex> lock(cls.env->Lock());
    StackGuard guard(L);
    auto acc = std::make_unique<Accessor>();
    acc->name = Qualified(cls, name);
    acc->get = get;
    acc->set = set;
    // The raw pointers are taken before the owners are moved into cls.callables; moving a
    // unique_ptr leaves the object where it is. A missing setter leaves set null, which the
    // assignment paths report as read-only.
    acc->getData = getter.get();
    acc->setData = setter.get();
    if (getter) cls.callables.push_back(std::move(getter));
    if (setter) cls.callables.push_back(std::move(setter));
    lua_rawgeti(L, LUA_REGISTRYINDEX, isStatic ? cls.statics : cls.accessors);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlightuserdata(L, acc.get());
    lua_rawset(L, -3);
    cls.members.push_back({std::string(name), kind, get != nullptr, set != nullptr});
    // The store takes ownership of the Accessor whose address Lua now holds as light userdata;
    // growth of the store moves the owning pointers, not the Accessor.
    cls.accessorStore.push_back(std::move(acc));
}

void AddEnum(ClassInfo& cls, std::string_view name,
             std::initializer_list<std::pair<std::string_view, lua_Integer>> values) {
    lua_State* L = cls.env->L();
    std::lock_guard<std::recursive_mutex> lock(cls.env->Lock());
    StackGuard guard(L);
    PushStaticMembers(L, cls);
    lua_pushlstring(L, name.data(), name.size());
    // The values sit behind an empty proxy so that assignments reach __newindex.
    lua_newtable(L);
    lua_createtable(L, 0, static_cast<int>(values.size()));
    for (const auto& [k, v] : values) {
        lua_pushlstring(L, k.data(), k.size());
        lua_pushinteger(L, v);
        lua_rawset(L, -3);
    }
    lua_createtable(L, 0, 5);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, &EnumPairs, 1);
    lua_setfield(L, -2, "__pairs");
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, &EnumLength, 1);
    lua_setfield(L, -2, "__len");
    lua_pushstring(L, Qualified(cls, name).c_str());
    // The name is pushed twice: one copy becomes __name, the other the upvalue EnumNewIndex uses
    // in its message.
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "__name");
    lua_pushcclosure(L, &EnumNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -3);  // [statics, name, proxy, values]
    // Takes off the values table, which the metatable now holds, so that [statics, name, proxy] is
    // left for the rawset.
    lua_pop(L, 1);
    lua_rawset(L, -3);
    cls.members.push_back({std::string(name), MemberKind::Enum, true, false});
    for (const auto& [k, v] : values) cls.members.back().values.emplace_back(std::string(k), v);
}

void AddBase(ClassInfo& cls, ClassInfo& base, void* (*cast)(void*)) {
    // A base added again is ignored and the first cast stays in use.
    for (const BaseLink& b : cls.bases)
        if (b.base == &base) return;
    cls.bases.push_back({&base, cast});
}

void AddPatch(ClassInfo& cls, std::string_view operation, PatchSlot& slot) {
    // A "new" slot of the shell's own replaces the built-in one; its constructor asks it.
    cls.patches[std::string(operation)] = &slot;
    slot.SetName(Qualified(cls, operation));
}

ClassInfo* ClassAt(lua_State* L, int index) {
    // Accepts an instance as well as a class table, so a script can name a type by either.
    if (const Box* box = ToBox(L, index)) return const_cast<ClassInfo*>(box->cls);
    // lua_getmetatable pushes nothing when there is no metatable, so this early return leaves the
    // stack balanced.
    if (lua_type(L, index) != LUA_TTABLE || !lua_getmetatable(L, index)) return nullptr;
    ClassInfo* cls = nullptr;
    if (lua_rawgetp(L, -1, &kClassMarker) == LUA_TLIGHTUSERDATA)
        cls = static_cast<ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return cls;
}

// An operation found in a base returns the base's own slot, so patching it through a derived type
// changes it for all types that share that slot. "new" stops at the type itself, which keeps a
// patch on a derived constructor away from the base's.
static PatchSlot* FindPatch(ClassInfo* cls, const std::string& op) {
    if (auto it = cls->patches.find(op); it != cls->patches.end()) return it->second;
    if (op == "new") return cls->constructorPatch.get();  // not inherited
    for (const BaseLink& b : cls->bases)
        if (PatchSlot* s = FindPatch(b.base, op)) return s;
    return nullptr;
}

// Native.hotpatch(type, "Operation", fn | nil)
int NativeHotpatch(lua_State* L) {
    ClassInfo* cls = ClassAt(L, 1);
    if (!cls) return luaL_argerror(L, 1, "registered type expected");
    const char* op = luaL_checkstring(L, 2);
    const int t = lua_type(L, 3);
    // A missing third argument is treated like nil: both store an empty Function, which removes
    // the patch.
    if (t != LUA_TFUNCTION && t != LUA_TNIL && t != LUA_TNONE)
        return luaL_argerror(L, 3, "function or nil expected");
    std::string error;
    try {
        PatchSlot* slot = FindPatch(cls, op);
        if (!slot) {
            error = cls->name + " has no patchable operation '" + op + "'";
        } else {
            // The built-in constructor slot is made without a name in BeginClass, so it gets one
            // here, before it is set.
            if (slot == cls->constructorPatch.get()) slot->SetName(Qualified(*cls, op));
            slot->Set(t == LUA_TFUNCTION ? Function::FromStack(L, 3) : Function());
        }
    } catch (const std::exception& e) {
        error = std::string("hotpatch: ") + e.what();
    }
    if (!error.empty()) return RaiseError(L, error);
    return 0;
}

}  // namespace detail
}  // namespace script
