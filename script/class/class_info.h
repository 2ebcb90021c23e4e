#pragma once
// Internal records of the binding: what a registered type is, and the userdata that carries an
// object into the scripts. Shell code uses class_builder.h instead.
#include <atomic>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object/object.h"
#include "script/state/env.h"

namespace script {

class PatchSlot;

enum class MemberKind {
    Constructor,
    Method,
    StaticMethod,
    Field,
    Property,
    StaticField,
    StaticProperty,
    Enum,
    MetaMethod,  // an operator of the instances ("__add", "__eq", ...); not listed by name
};

// A parameter or result type as the scripts see it, recorded when a member is registered.
// Classes are kept by id and named only when the surface is described, so a member may name a
// type that is registered later (or never: start-up checks can find those).
struct TypeRef {
    // Rest: the remaining arguments of a call, each an `element`.
    enum class Shape : unsigned char { Lua, Class, Optional, List, Map, Rest };
    Shape shape = Shape::Lua;
    const char* name = nullptr;             // Lua: "integer", "number", "string", ...
    int (*classId)() noexcept = nullptr;    // Class: the type's binding id
    const std::type_info* pointer = nullptr;  // Class: T*, to name a T nobody registered
    const TypeRef* element = nullptr;       // Optional, List, Rest: the element; Map: the value
    const TypeRef* key = nullptr;           // Map: the key
};

// One overload: the script arguments it takes and the values it returns (the result, then the
// out parameters in order). A raw function takes and returns whatever it likes.
struct Signature {
    std::vector<const TypeRef*> params;
    std::vector<const TypeRef*> results;
    bool raw = false;
};

struct MemberInfo {
    MemberInfo() = default;
    MemberInfo(std::string n, MemberKind k, bool r = true, bool w = false)
        : name(std::move(n)), kind(k), readable(r), writable(w) {}

    std::string name;
    MemberKind kind = MemberKind::Method;
    bool readable = true;
    bool writable = false;
    std::vector<Signature> overloads;                    // functions, in registration order
    const TypeRef* type = nullptr;                       // fields and properties
    std::vector<std::pair<std::string, long long>> values;  // enums, in declaration order
};

namespace detail {

// Small dense id per C++ type, shared by every Env (index into Env's class table).
int NextTypeId() noexcept;
template <class T>
int TypeIdOf() noexcept {
    static const int id = NextTypeId();
    return id;
}

struct CallableBase {
    virtual ~CallableBase() = default;
};
template <class F>
struct Callable final : CallableBase {
    explicit Callable(F fn, std::string qualified) : f(std::move(fn)), name(std::move(qualified)) {}
    F f;
    std::string name;  // "Connector.Connect", for error messages
};

// One overload of a name: arity range and a strict type test for overload resolution.
struct Overload {
    int minArgs = 0;
    int maxArgs = 0;
    bool raw = false;  // int f(lua_State*): takes whatever it is given
    bool (*match)(lua_State* L, int first) = nullptr;
    int (*invoke)(lua_State* L, int first, const void* data) = nullptr;
    const void* data = nullptr;
};
struct OverloadSet {
    std::string name;  // qualified
    int first = 1;     // stack index of the first parameter (the object for instance methods)
    std::vector<Overload> overloads;
};

// Field or property. Instance: get sees [object], set sees [object, value], first == 1.
// Static: get sees no parameter, set takes the value at `first`.
struct Accessor {
    std::string name;  // qualified
    int (*get)(lua_State* L, int first, const void* data) = nullptr;
    int (*set)(lua_State* L, int first, const void* data) = nullptr;
    const void* getData = nullptr;
    const void* setData = nullptr;
};

struct ClassInfo;
struct BaseLink {
    ClassInfo* base;
    void* (*cast)(void*);  // derived address -> base address
};

struct ClassInfo {
    Env* env = nullptr;
    std::string name;  // as registered: "Connector", "Engine.SceneObject"
    int typeId = -1;
    std::type_index type = typeid(void);
    bool registered = false;  // false while only named as someone's base
    bool engineObject = false;
    bool reflectionOnly = false;
    void* (*fromObject)(engine::Object*) = nullptr;  // engine object -> this type's address
    std::vector<BaseLink> bases;

    // Registry references of the type's Lua tables.
    int metatable = LUA_NOREF;   // instance metatable
    const void* metatableAddress = nullptr;  // the same, to tell our boxes of this type cheaply
    int classTable = LUA_NOREF;  // Native.<name>
    int methods = LUA_NOREF;     // name -> closure
    int accessors = LUA_NOREF;   // name -> light userdata Accessor
    int statics = LUA_NOREF;     // name -> light userdata Accessor (static fields/properties)
    // Static methods and enumerations, behind the class table so that a plain assignment reaches
    // __newindex and is refused. Made with the first of them.
    int staticMembers = LUA_NOREF;
    // Objects of this type by address (weak values); one per type, so an address shared by two
    // objects of different types (a first member, a base at offset 0) never mixes them up.
    mutable int pointerCache = LUA_NOREF;

    std::vector<MemberInfo> members;  // declaration order
    std::vector<std::unique_ptr<CallableBase>> callables;
    std::vector<std::unique_ptr<Accessor>> accessorStore;
    std::unordered_map<std::string, std::unique_ptr<OverloadSet>> overloadSets;  // "m:Name" etc.
    std::unordered_map<std::string, PatchSlot*> patches;
    // Keys of the declared getter and setter patches ("Name", "Name="), checked at start-up to
    // name a property or field of the type (validation.h).
    std::vector<std::string> patchedAccessors;
    std::unique_ptr<PatchSlot> constructorPatch;  // "new": runs after the built-in body
};

// Value: a copy inside the userdata. Borrowed: C++ keeps the object alive. Shared: the box owns
// it. Engine: a weak handle. Lent: an object C++ owns, handed to a replacement for one call;
// its pointer is cleared when the call returns, so a kept `self` errors instead of dangling.
enum class BoxKind : unsigned char { Value, Borrowed, Shared, Engine, Lent };

// The userdata behind every object the scripts hold.
struct Box {
    const ClassInfo* cls = nullptr;
    BoxKind kind = BoxKind::Borrowed;
    void* ptr = nullptr;                // Value/Borrowed/Shared/Lent: address of the object as `cls`
    std::shared_ptr<void> owner;        // Shared: keeps the object alive while scripts hold it
    engine::Ref<engine::Object> ref;    // Engine: weak, so a destroyed object is detected
    void (*destroy)(void*) = nullptr;   // Value: destroys the copy stored after the box
    // An object living inside another one (a field handed out by reference): the box of that
    // owner, kept alive as this userdata's user value. The object is usable while its owner is.
    const Box* parent = nullptr;
};

// Light-userdata registry keys of the binding (their addresses are the keys).
extern const char kBoxMarker;     // instance metatables: [&kBoxMarker] = true
extern const char kClassMarker;   // class-table metatables: [&kClassMarker] = ClassInfo*
extern const char kEngineCache;   // registry: instance id -> userdata (weak values)

// The box at `index`, or null when the value is not one of ours.
Box* ToBox(lua_State* L, int index) noexcept;
// `target`'s address of the boxed object; null when the box's type does not derive from target.
// Throws ConversionError for a destroyed engine object, a lent object after its call, and an
// object whose owner is gone.
void* Resolve(const Box* box, const ClassInfo* target);
// False once the object (or the object it lives in) is destroyed, released or collected.
bool Alive(const Box* box) noexcept;
bool Derives(const ClassInfo* cls, const ClassInfo* target) noexcept;
void* Upcast(const ClassInfo* from, const ClassInfo* target, void* p) noexcept;

// Creators; each leaves the userdata on the stack. Engine objects and pointers are cached so
// the same object always reaches the scripts as the same userdata (usable as a table key).
void PushEngine(lua_State* L, const ClassInfo* cls, engine::Object* object);
void PushBorrowed(lua_State* L, const ClassInfo* cls, void* p);
void PushShared(lua_State* L, const ClassInfo* cls, void* p, std::shared_ptr<void> owner);
// An object inside the object at `ownerIndex` (a field or a reference returned by a member):
// the owner stays alive while the scripts hold the result, and the result reads as gone once the
// owner is (a destroyed engine object, a lent object after its call).
void PushDependent(lua_State* L, const ClassInfo* cls, void* p, int ownerIndex);
// The box that already owns the object at p, if any, onto the stack; false (nothing pushed)
// otherwise.
bool PushOwning(lua_State* L, const ClassInfo* cls, void* p);
// A Lent box for p, for the duration of one call; the caller clears box->ptr when it returns.
Box* PushLent(lua_State* L, const ClassInfo* cls, void* p);
// A new Value box on the stack with box->ptr at `size` bytes aligned to `align`. The caller
// constructs the value there and then sets box->destroy.
Box* PushValueStorage(lua_State* L, const ClassInfo* cls, std::size_t size, std::size_t align);

// "method", "static property", ... as reflection and registration errors name the kinds.
const char* MemberKindName(MemberKind kind) noexcept;

// Native.reflect and Native.hotpatch.
int NativeReflect(lua_State* L);
int NativeHotpatch(lua_State* L);
// The registered type of a class table or of an object at `index`; null otherwise.
ClassInfo* ClassAt(lua_State* L, int index);

[[noreturn]] void ThrowUnregistered(const std::type_info& type);
[[noreturn]] void ThrowExpected(lua_State* L, int index, std::string_view expected);
std::string Demangle(const char* name);

template <class T>
ClassInfo* ClassOf(lua_State* L) {
    ClassInfo* cls = Env::From(L)->FindClass(TypeIdOf<T>());
    if (!cls || !cls->registered) ThrowUnregistered(typeid(T));
    return cls;
}

}  // namespace detail
}  // namespace script
