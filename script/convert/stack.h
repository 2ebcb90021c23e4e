#pragma once
// Conversions between C++ values and the Lua stack.
//
// script::Traits<T> has three static members, specialise it for a new kind of value:
//   void Push(lua_State*, const T&)   one value onto the stack (may raise only memory errors)
//   T    Get(lua_State*, int index)   converts; throws script::ConversionError on a wrong value
//   bool Is(lua_State*, int index)    strict type test used to pick between overloads
//
// Provided: integers (range-checked; a float must have an exact integer value, so 1.5, NaN and
// infinities are refused), enumerations (as integers), float/double (a double outside a float's
// range is refused for float), bool (a Lua boolean; nil reads as false),
// std::string / std::string_view / const char* and std::vector<uint8_t> (Lua strings, embedded
// zeros kept; nil reads as empty), std::optional<T> (nil), script::Function, script::Table, and
// registered classes:
//   T*, T&, engine::Ref<T>  where T derives from engine::Object: a weak handle; IsNull() is
//                           true once the object is destroyed, any other use is a script error;
//   T*, T&                  other classes: a borrowed pointer (C++ keeps the object alive);
//                           a reference handed out by a member of an object (a field) keeps
//                           that object alive and is usable only while it is;
//   std::shared_ptr<T>      shared ownership (objects built by scripts: Lua's GC owns them);
//   T by value              a copy owned by Lua (engine value types: Vector3, Color, ...).
// A class type U is handed by value (and a non-const U& parameter is an out parameter) when
// script::IsValueType<U> is true; specialise it for small structs the scripts treat as values.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "script/class/class_info.h"
#include "script/state/env.h"
#include "script/state/error.h"
#include "script/state/lua_api.h"

namespace script {

class Function;
class Table;

template <class T>
struct IsValueType : std::false_type {};
// Engine value types: copied into a userdata with fields (see engine_bindings.cpp).
template <>
struct IsValueType<engine::Vector2> : std::true_type {};
template <>
struct IsValueType<engine::Vector3> : std::true_type {};
template <>
struct IsValueType<engine::Vector4> : std::true_type {};
template <>
struct IsValueType<engine::Quaternion> : std::true_type {};
template <>
struct IsValueType<engine::Color> : std::true_type {};
template <>
struct IsValueType<engine::Rect> : std::true_type {};

template <class T, class Enable = void>
struct Traits;

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsEngineRef : std::false_type {};
template <class T>
struct IsEngineRef<engine::Ref<T>> : std::true_type {};

// Library types that travel by value even though they are classes.
template <class T>
inline constexpr bool kIsValueLike =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
    std::is_same_v<T, std::vector<std::uint8_t>> || std::is_same_v<T, Function> ||
    std::is_same_v<T, Table> || IsOptional<T>::value || IsSharedPtr<T>::value ||
    IsEngineRef<T>::value || IsValueType<T>::value;

// A registered class whose objects the scripts hold by reference.
template <class T>
inline constexpr bool kIsObjectType = std::is_class_v<T> && !kIsValueLike<T>;

[[noreturn]] void ThrowRange(lua_State* L, int index, std::string_view type);
[[noreturn]] void ThrowNotIntegral(lua_State* L, int index);

template <class T>
T GetInteger(lua_State* L, int index) {
    int isnum = 0;
    lua_Integer n = lua_tointegerx(L, index, &isnum);
    if (!isnum) {
        if (lua_type(L, index) != LUA_TNUMBER) ThrowExpected(L, index, "number");
        // Lua gives no integer for a float that is not integral, NaN, an infinity or a value
        // outside the 64-bit range: the last three are out of range, the first is refused
        // rather than silently truncated.
        const lua_Number d = lua_tonumber(L, index);
        if (!std::isfinite(d) || d < -0x1p63 || d >= 0x1p63) ThrowRange(L, index, "integer");
        ThrowNotIntegral(L, index);
    }
    if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, unsigned long long> ||
                  std::is_same_v<T, unsigned long>) {
        if (n < 0) ThrowRange(L, index, "unsigned integer");
        return static_cast<T>(n);
    } else {
        // std::in_range takes only the standard integer types: plain char goes by its twin.
        using R = std::conditional_t<std::is_same_v<T, char>,
                                     std::conditional_t<std::is_signed_v<char>, signed char,
                                                        unsigned char>,
                                     T>;
        if (!std::in_range<R>(n)) ThrowRange(L, index, "integer");
        return static_cast<T>(n);
    }
}

// The registered type and address an object reaches the scripts as: the most derived registered
// type, so its members are reachable.
template <class U>
ClassInfo* PushedClass(lua_State* L, U* object, void*& address) {
    Env* env = Env::From(L);
    ClassInfo* cls = env->FindClass(TypeIdOf<U>());
    if (cls && !cls->registered) cls = nullptr;
    address = object;
    if constexpr (std::is_polymorphic_v<U>) {
        if (typeid(*object) != typeid(U)) {
            ClassInfo* dyn = env->FindClass(std::type_index(typeid(*object)));
            if (dyn && dyn->registered && (!cls || Derives(dyn, cls))) {
                cls = dyn;
                address = dynamic_cast<void*>(object);
            }
        }
    }
    if (!cls) ThrowUnregistered(typeid(*object));
    return cls;
}

// Pushers for registered classes. With an owner (a stack index), the object lives inside the
// object there.
template <class T>
void PushPointer(lua_State* L, T* p, int owner = 0) {
    using U = std::remove_cv_t<T>;
    if (!p) {
        lua_pushnil(L);
        return;
    }
    U* object = const_cast<U*>(p);
    void* address = nullptr;
    ClassInfo* cls = PushedClass(L, object, address);
    if constexpr (std::is_base_of_v<engine::Object, U>) {
        (void)owner;
        PushEngine(L, cls, static_cast<engine::Object*>(object));
    } else if (owner != 0) {
        PushDependent(L, cls, address, owner);
    } else {
        PushBorrowed(L, cls, address);
    }
}

// An argument of a replacement call (see hotpatch.h). An object a box already owns, or one
// shared-owned through enable_shared_from_this, goes as an owning box; any other object C++
// owns is lent for the call: the returned box, whose pointer the caller clears afterwards.
template <class A>
Box* PushPatchArgument(lua_State* L, const A& a) {
    if constexpr (std::is_pointer_v<A> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<A>>> &&
                  !std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<A>>>) {
        using U = std::remove_cv_t<std::remove_pointer_t<A>>;
        if (!a) {
            lua_pushnil(L);
            return nullptr;
        }
        U* object = const_cast<U*>(a);
        void* address = nullptr;
        ClassInfo* cls = PushedClass(L, object, address);
        if (PushOwning(L, cls, address)) return nullptr;
        if constexpr (requires { object->weak_from_this(); }) {
            if (auto shared = object->weak_from_this().lock()) {
                PushShared(L, cls, address, std::shared_ptr<void>(shared, address));
                return nullptr;
            }
        }
        return PushLent(L, cls, address);
    } else {
        Traits<std::decay_t<A>>::Push(L, a);
        return nullptr;
    }
}

template <class T>
T* GetPointer(lua_State* L, int index) {
    using U = std::remove_cv_t<T>;
    const int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return nullptr;
    ClassInfo* target = ClassOf<U>(L);
    // The common case first: a box of exactly this type (its metatable is the type's, which
    // costs no lookup) holding a plain pointer that needs no further check.
    if (type == LUA_TUSERDATA && lua_getmetatable(L, index)) {
        const bool own = lua_topointer(L, -1) == target->metatableAddress;
        lua_pop(L, 1);
        if (own) {
            const Box* box = static_cast<const Box*>(lua_touserdata(L, index));
            if (box->kind != BoxKind::Engine && box->ptr && !box->parent) return static_cast<U*>(box->ptr);
        }
    }
    Box* box = ToBox(L, index);
    if (!box) ThrowExpected(L, index, target->name);
    void* p = Resolve(box, target);
    if (!p) ThrowExpected(L, index, target->name);
    return static_cast<U*>(p);
}

template <class T>
bool IsObject(lua_State* L, int index) {
    using U = std::remove_cv_t<T>;
    if (lua_isnoneornil(L, index)) return true;
    const Box* box = ToBox(L, index);
    if (!box) return false;
    const ClassInfo* target = Env::From(L)->FindClass(TypeIdOf<U>());
    return target && Derives(box->cls, target);
}

template <class T>
void DestroyValue(void* p) {
    static_cast<T*>(p)->~T();
}

}  // namespace detail

// ---- numbers --------------------------------------------------------------------------------

template <class T>
struct Traits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Push(lua_State* L, T v) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(lua_Integer)) {
            // Values above the signed range keep their magnitude as floats.
            if (v > static_cast<T>(std::numeric_limits<lua_Integer>::max())) {
                lua_pushnumber(L, static_cast<lua_Number>(v));
                return;
            }
        }
        lua_pushinteger(L, static_cast<lua_Integer>(v));
    }
    static T Get(lua_State* L, int index) { return detail::GetInteger<T>(L, index); }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
};

template <class T>
struct Traits<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) { Traits<U>::Push(L, static_cast<U>(v)); }
    static T Get(lua_State* L, int index) { return static_cast<T>(Traits<U>::Get(L, index)); }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
};

template <class T>
struct Traits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T Get(lua_State* L, int index) {
        int isnum = 0;
        const lua_Number d = lua_tonumberx(L, index, &isnum);
        if (!isnum) detail::ThrowExpected(L, index, "number");
        if constexpr (sizeof(T) < sizeof(lua_Number)) {
            // Converting a finite value outside the target's range is undefined behaviour.
            if (std::isfinite(d) && (d > std::numeric_limits<T>::max() ||
                                     d < std::numeric_limits<T>::lowest()))
                detail::ThrowRange(L, index, "float");
        }
        return static_cast<T>(d);
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
};

template <>
struct Traits<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
    static bool Get(lua_State* L, int index) {
        const int t = lua_type(L, index);
        if (t == LUA_TBOOLEAN) return lua_toboolean(L, index) != 0;
        if (t == LUA_TNIL || t == LUA_TNONE) return false;
        detail::ThrowExpected(L, index, "boolean");
    }
    static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }
};

// ---- text and bytes -------------------------------------------------------------------------

namespace detail {
inline std::string_view GetBytes(lua_State* L, int index) {
    const int t = lua_type(L, index);
    if (t == LUA_TNIL || t == LUA_TNONE) return {};
    if (t != LUA_TSTRING && t != LUA_TNUMBER) ThrowExpected(L, index, "string");
    std::size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return {s, n};
}
inline bool IsBytes(lua_State* L, int index) {
    const int t = lua_type(L, index);
    return t == LUA_TSTRING || t == LUA_TNIL;
}
}  // namespace detail

template <>
struct Traits<std::string> {
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Get(lua_State* L, int index) { return std::string(detail::GetBytes(L, index)); }
    static bool Is(lua_State* L, int index) { return detail::IsBytes(L, index); }
};

// Valid while the Lua value stays on the stack (parameters of a bound function).
template <>
struct Traits<std::string_view> {
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string_view Get(lua_State* L, int index) { return detail::GetBytes(L, index); }
    static bool Is(lua_State* L, int index) { return detail::IsBytes(L, index); }
};

template <>
struct Traits<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v) lua_pushstring(L, v); else lua_pushnil(L);
    }
    static const char* Get(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return nullptr;
        detail::GetBytes(L, index);  // type check
        return lua_tostring(L, index);
    }
    static bool Is(lua_State* L, int index) { return detail::IsBytes(L, index); }
};
template <>
struct Traits<char*> : Traits<const char*> {};

// Byte arrays: one byte per character.
template <>
struct Traits<std::vector<std::uint8_t>> {
    static void Push(lua_State* L, const std::vector<std::uint8_t>& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static std::vector<std::uint8_t> Get(lua_State* L, int index) {
        const std::string_view s = detail::GetBytes(L, index);
        return std::vector<std::uint8_t>(s.begin(), s.end());
    }
    static bool Is(lua_State* L, int index) { return detail::IsBytes(L, index); }
};

// ---- optional -------------------------------------------------------------------------------

template <class T>
struct Traits<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) Traits<T>::Push(L, *v); else lua_pushnil(L);
    }
    static std::optional<T> Get(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return std::nullopt;
        return Traits<T>::Get(L, index);
    }
    static bool Is(lua_State* L, int index) {
        return lua_isnoneornil(L, index) || Traits<T>::Is(L, index);
    }
};

// ---- registered classes ---------------------------------------------------------------------

template <class T>
struct Traits<T*, std::enable_if_t<std::is_class_v<std::remove_cv_t<T>>>> {
    static void Push(lua_State* L, T* p) { detail::PushPointer(L, p); }
    static T* Get(lua_State* L, int index) { return detail::GetPointer<T>(L, index); }
    static bool Is(lua_State* L, int index) { return detail::IsObject<T>(L, index); }
};

template <class T>
struct Traits<std::shared_ptr<T>> {
    using U = std::remove_cv_t<T>;
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        static_assert(!std::is_base_of_v<engine::Object, U>,
                      "engine objects are owned by the engine; push them as pointers");
        detail::ClassOf<U>(L);  // the static type itself must be registered
        U* object = const_cast<U*>(p.get());
        void* address = nullptr;
        detail::ClassInfo* cls = detail::PushedClass(L, object, address);
        detail::PushShared(L, cls, address, std::shared_ptr<void>(p, const_cast<U*>(p.get())));
    }
    static std::shared_ptr<T> Get(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return nullptr;
        U* p = detail::GetPointer<U>(L, index);
        const detail::Box* box = detail::ToBox(L, index);
        if (box->kind != detail::BoxKind::Shared)
            detail::ThrowExpected(L, index, "script-owned " + detail::ClassOf<U>(L)->name);
        return std::shared_ptr<T>(box->owner, p);
    }
    static bool Is(lua_State* L, int index) { return detail::IsObject<U>(L, index); }
};

// Weak engine handles: a destroyed object arrives as a null handle.
template <class T>
struct Traits<engine::Ref<T>> {
    static void Push(lua_State* L, const engine::Ref<T>& r) { detail::PushPointer(L, r.get()); }
    static engine::Ref<T> Get(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return nullptr;
        const detail::Box* box = detail::ToBox(L, index);
        if (box && box->kind == detail::BoxKind::Engine && !box->ref) return nullptr;
        return engine::Ref<T>(detail::GetPointer<T>(L, index));
    }
    static bool Is(lua_State* L, int index) { return detail::IsObject<T>(L, index); }
};

// Anything else: a registered class handed by value (a copy owned by Lua).
template <class T, class Enable>
struct Traits {
    static_assert(std::is_class_v<T>, "no conversion for this type; specialise script::Traits");
    static void Push(lua_State* L, const T& v) {
        detail::ClassInfo* cls = detail::ClassOf<T>(L);
        detail::Box* box = detail::PushValueStorage(L, cls, sizeof(T), alignof(T));
        new (box->ptr) T(v);
        box->destroy = &detail::DestroyValue<T>;
    }
    static T Get(lua_State* L, int index) {
        const T* p = detail::GetPointer<T>(L, index);
        if (!p) detail::ThrowExpected(L, index, detail::ClassOf<T>(L)->name);
        return *p;
    }
    static bool Is(lua_State* L, int index) {
        return !lua_isnoneornil(L, index) && detail::IsObject<T>(L, index);
    }
};

// ---- helpers --------------------------------------------------------------------------------

template <class T>
void Push(lua_State* L, const T& v) {
    Traits<std::decay_t<T>>::Push(L, v);
}
inline void Push(lua_State* L, const char* v) { Traits<const char*>::Push(L, v); }
template <class T>
T Get(lua_State* L, int index) {
    return Traits<T>::Get(L, index);
}

namespace detail {
// Pushes an lvalue the way a field or a returned reference reaches the scripts: objects by
// reference (as a pointer; with an owner, as an object living inside the object at that stack
// index), values by copy.
template <class U>
void PushLvalue(lua_State* L, U& v, int owner = 0) {
    using D = std::remove_cv_t<U>;
    if constexpr (kIsObjectType<D>) {
        PushPointer(L, &v, owner);
    } else {
        (void)owner;
        Traits<D>::Push(L, v);
    }
}
}  // namespace detail

}  // namespace script

// Sequences and maps convert wherever values cross, so every user of the conversions sees them.
#include "script/convert/containers.h"  // IWYU pragma: export
