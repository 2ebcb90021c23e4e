#pragma once
// script::Class<T>: registers a C++ type with the scripts (reached through the global `Native`).
//
// Example (a subsystem's bindings.cpp):
//
//   script::Class<Connector>(env, "Connector")                 // Native.Connector
//       .Constructor<>()                                     // Native.Connector()
//       .Constructor<const std::string&, int>()              // overload by count and type
//       .Method("Connect", &Connector::Connect)              // c:Connect(host, port)
//       .Method("Send", &Connector::SendBytes)               // same name again: an overload
//       .Method("Send", &Connector::SendText)
//       .StaticMethod("Version", &Connector::Version)        // Native.Connector.Version()
//       .Field("_receiveCallback", &Connector::_receiveCallback)   // c._receiveCallback = f
//       .Property("Length", &Connector::Length)              // read-only
//       .Property("Timeout", &Connector::Timeout, &Connector::SetTimeout)
//       .StaticField("useLuaAB", &Define::useLuaAB)          // read and write
//       .StaticProperty("Instance", &Connector::Instance)
//       .Enum("SocketState", {{"connecting", 1}, {"connected", 2}})  // ...SocketState.connected
//       .Patches(Connector::patches);                        // its patch table: hotpatch.h
//
//   script::Class<engine::Transform>(env, "Engine.Transform")  // Native.Engine.Transform
//       .Base<engine::Component>()                           // inherits Component's members
//       .Property("position", &engine::Transform::position, &engine::Transform::set_position);
//
//   script::Class<LuaManager>(env, "LuaManager").ReflectionOnly()   // no adapter: reachable by
//       .Field("_onUpdate", &LuaManager::_onUpdate);              // name all the same
//
// Members are callables: member function pointers, function pointers, lambdas (for an instance
// member the first parameter is the object, T& or const T&). A member T inherits from a base
// (&Base::Method, &Base::field) is called on T, so the base need not be registered.
// Conversions: stack.h and containers.h (sequences, maps, the rest of a call's arguments); parameter
// rules (out parameters, lua_State*, raw functions): invoke.h. Overloads are chosen by argument
// count and then by the Lua types of the arguments, first match in registration order.
// Scripts cannot replace registered members by assignment (methods, static methods,
// enumerations and their values, read-only fields and properties): only fields and properties
// with a setter are written; behaviour is replaced through Native.hotpatch.
// Objects built by script constructors are owned by Lua (std::shared_ptr<T>); engine objects
// (T derives from engine::Object) reach the scripts as weak handles with IsNull().
// Each type is registered once (one registrar per type); a name registered twice, a type under
// two names, or a member name reused by another kind of member on the same side (instances or
// class table; overloads aside) throws script::BindingError naming it. A dotted name makes the
// missing parent tables, and a parent registered later takes its table over, so registrars may
// run in any order. The parameter and result types of every member are recorded for reflection
// (reflection.h) and checked once every registrar has run (validation.h). Registration is cheap (a few tables per type) and must happen on the thread
// that owns the environment, before scripts use the type.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "script/class/class_info.h"
#include "script/state/env.h"
#include "script/class/hotpatch.h"
#include "script/class/signature.h"
#include "script/convert/invoke.h"
#include "script/convert/stack.h"

namespace script {

namespace detail {

enum class Target { Methods, Statics, Constructor, Meta };

// Non-template halves of the builder (class_builder.cpp).
ClassInfo& BeginClass(Env& env, int typeId, std::type_index type, std::string_view name,
                      bool engineObject, void* (*fromObject)(engine::Object*));
ClassInfo& PlaceholderClass(Env& env, int typeId, std::type_index type);
void AddFunction(ClassInfo& cls, Target target, std::string_view name, MemberKind kind,
                 std::unique_ptr<CallableBase> callable, const Overload& overload,
                 lua_CFunction single);
void AddAccessor(ClassInfo& cls, bool isStatic, std::string_view name, MemberKind kind,
                 std::unique_ptr<CallableBase> getter, int (*get)(lua_State*, int, const void*),
                 std::unique_ptr<CallableBase> setter, int (*set)(lua_State*, int, const void*));
void AddEnum(ClassInfo& cls, std::string_view name,
             std::initializer_list<std::pair<std::string_view, lua_Integer>> values);
void AddBase(ClassInfo& cls, ClassInfo& base, void* (*cast)(void*));
void AddPatch(ClassInfo& cls, std::string_view operation, PatchSlot& slot);
std::string Qualified(const ClassInfo& cls, std::string_view member);
// Registration checks and records (names are unique per side of a type, overloads aside; the
// signature and value types feed reflection and the surface listing).
void CheckMember(const ClassInfo& cls, std::string_view name, MemberKind kind);
void RecordOverload(ClassInfo& cls, std::string_view name, MemberKind kind, Signature signature);
void RecordValueType(ClassInfo& cls, std::string_view name, const TypeRef* type);

template <class F, bool Self>
int AccessorCall(lua_State* L, int first, const void* data) {
    return Invoker<F, Self>::Call(L, first, static_cast<const Callable<F>*>(data)->f);
}

template <class D, class B>
void* UpcastTo(void* p) {
    return static_cast<B*>(static_cast<D*>(p));
}

template <class T>
void* FromEngineObject(engine::Object* o) {
    if constexpr (requires { static_cast<T*>(o); }) {
        return static_cast<T*>(o);
    } else {
        return dynamic_cast<T*>(o);
    }
}

// A member function that T inherits, called on a T: the object is taken as the registered T, so
// the base the member pointer names need not be registered (MonoSingleton<T>::Startup on T).
template <class T, class F>
struct InheritedSelf {
    static F Adapt(F f) { return f; }
};
#define VORNE_BIND_INHERITED_SELF(QUAL, SELF)                                              \
    template <class T, class R, class C, class... A>                                       \
    struct InheritedSelf<T, R (C::*)(A...) QUAL> {                                         \
        static auto Adapt(R (C::*f)(A...) QUAL) {                                          \
            if constexpr (std::is_same_v<C, T> || !std::is_base_of_v<C, T>) {              \
                return f;                                                                  \
            } else {                                                                       \
                return [f](SELF self, A... a) -> R { return (self.*f)(std::forward<A>(a)...); }; \
            }                                                                              \
        }                                                                                  \
    };
VORNE_BIND_INHERITED_SELF(, T&)
VORNE_BIND_INHERITED_SELF(const, const T&)
VORNE_BIND_INHERITED_SELF(noexcept, T&)
VORNE_BIND_INHERITED_SELF(const noexcept, const T&)
#undef VORNE_BIND_INHERITED_SELF

template <class T, class F>
auto OnType(F f) {
    return InheritedSelf<T, F>::Adapt(std::move(f));
}

}  // namespace detail

template <class T>
class Class {
public:
    static constexpr bool kEngineObject = std::is_base_of_v<engine::Object, T>;

    Class(Env& env, std::string_view name)
        : env_(env),
          cls_(detail::BeginClass(env, detail::TypeIdOf<T>(), typeid(T), name, kEngineObject,
                                  EngineCaster())) {}

    // Script constructor Native.Name(args...). Objects are owned by Lua (std::shared_ptr<T>);
    // value types (IsValueType<T>) are constructed as values.
    template <class... A>
    Class& Constructor() {
        static_assert(!kEngineObject,
                      "engine objects are created by the engine: pass a factory instead");
        if constexpr (IsValueType<T>::value) {
            return Constructor(+[](A... a) -> T { return Make(std::forward<A>(a)...); });
        } else {
            return Constructor(+[](A... a) -> std::shared_ptr<T> {
                return std::make_shared<T>(std::forward<A>(a)...);
            });
        }
    }
    // A factory as constructor: any callable returning something the binding can push.
    template <class F>
    Class& Constructor(F factory) {
        AddCallable<false>(detail::Target::Constructor, "new", MemberKind::Constructor,
                           std::move(factory), nullptr);
        return *this;
    }

    template <class F>
    Class& Method(std::string_view name, F f) {
        auto g = detail::OnType<T>(std::move(f));
        AddCallable<true>(detail::Target::Methods, name, MemberKind::Method, std::move(g),
                          &detail::Thunk<decltype(g), 1, true>);
        return *this;
    }
    template <class F>
    Class& StaticMethod(std::string_view name, F f) {
        AddCallable<false>(detail::Target::Statics, name, MemberKind::StaticMethod, std::move(f),
                           &detail::Thunk<F, 1, false>);
        return *this;
    }
    // A metamethod of the instances ("__add", "__eq", "__tostring", ...).
    template <class F>
    Class& MetaMethod(std::string_view name, F f) {
        auto g = detail::OnType<T>(std::move(f));
        AddCallable<true>(detail::Target::Meta, name, MemberKind::MetaMethod, std::move(g),
                          &detail::Thunk<decltype(g), 1, true>);
        return *this;
    }

    // A field T inherits is read and written on the registered T, like an inherited method.
    template <class M, class B>
        requires std::is_base_of_v<B, T>
    Class& Field(std::string_view name, M B::*field) {
        auto get = [field](T& self) -> M& { return self.*field; };
        if constexpr (std::is_const_v<M> || !std::is_copy_assignable_v<M>) {
            return Accessor(false, name, MemberKind::Field, std::move(get), nullptr);
        } else {
            auto set = [field](T& self, M v) { self.*field = std::move(v); };
            return Accessor(false, name, MemberKind::Field, std::move(get), std::move(set));
        }
    }

    template <class G>
    Class& Property(std::string_view name, G get) {
        return Accessor(false, name, MemberKind::Property, detail::OnType<T>(std::move(get)), nullptr);
    }
    template <class G, class S>
    Class& Property(std::string_view name, G get, S set) {
        return Accessor(false, name, MemberKind::Property, detail::OnType<T>(std::move(get)),
                        detail::OnType<T>(std::move(set)));
    }

    template <class V>
    Class& StaticField(std::string_view name, V* variable) {
        auto get = [variable]() -> V& { return *variable; };
        if constexpr (std::is_const_v<V>) {
            return Accessor(true, name, MemberKind::StaticField, std::move(get), nullptr);
        } else {
            auto set = [variable](V v) { *variable = std::move(v); };
            return Accessor(true, name, MemberKind::StaticField, std::move(get), std::move(set));
        }
    }
    template <class G>
    Class& StaticProperty(std::string_view name, G get) {
        return Accessor(true, name, MemberKind::StaticProperty, std::move(get), nullptr);
    }
    template <class G, class S>
    Class& StaticProperty(std::string_view name, G get, S set) {
        return Accessor(true, name, MemberKind::StaticProperty, std::move(get), std::move(set));
    }

    // Native.<Type>.<name>.<value> as integers.
    Class& Enum(std::string_view name,
                std::initializer_list<std::pair<std::string_view, lua_Integer>> values) {
        detail::CheckMember(cls_, name, MemberKind::Enum);
        detail::AddEnum(cls_, name, values);
        return *this;
    }

    // B's members are reachable through T, and a T passes where a B is expected.
    template <class B>
    Class& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        detail::ClassInfo& base =
            detail::PlaceholderClass(env_, detail::TypeIdOf<B>(), typeid(B));
        detail::AddBase(cls_, base, &detail::UpcastTo<T, B>);
        return *this;
    }

    // The type has no generated adapter; its members are reached by reflection. (They are
    // reachable by name exactly like any other type's; the mark shows in Native.reflect.)
    Class& ReflectionOnly() {
        cls_.reflectionOnly = true;
        return *this;
    }

    Class& Patch(std::string_view operation, PatchSlot& slot) {
        detail::AddPatch(cls_, operation, slot);
        return *this;
    }
    // Every operation the type's patch table declares (hotpatch.h), under its key.
    Class& Patches(const PatchTable& table) {
        for (const PatchEntry& e : table.entries()) {
            detail::AddPatch(cls_, e.key, *e.slot);
            if (e.kind == PatchKind::Getter || e.kind == PatchKind::Setter) cls_.patchedAccessors.push_back(e.key);
        }
        return *this;
    }

    detail::ClassInfo& info() noexcept { return cls_; }

private:
    template <class... A>
    static T Make(A&&... a) {
        if constexpr (std::is_constructible_v<T, A...>) {
            return T(std::forward<A>(a)...);
        } else {
            return T{std::forward<A>(a)...};
        }
    }

    static constexpr auto EngineCaster() -> void* (*)(engine::Object*) {
        if constexpr (kEngineObject) {
            return &detail::FromEngineObject<T>;
        } else {
            return nullptr;
        }
    }

    template <bool Self, class F>
    void AddCallable(detail::Target target, std::string_view name, MemberKind kind, F f,
                     lua_CFunction single) {
        detail::CheckMember(cls_, name, kind);
        auto c = std::make_unique<detail::Callable<F>>(std::move(f),
                                                       detail::Qualified(cls_, name));
        const detail::Overload o = detail::MakeOverload<F, Self>(c.get());
        detail::AddFunction(cls_, target, name, kind, std::move(c), o, single);
        detail::RecordOverload(cls_, name, kind,
                               detail::SignatureOf<F, Self>(Self && kind != MemberKind::MetaMethod));
    }

    template <class G, class S>
    Class& Accessor(bool isStatic, std::string_view name, MemberKind kind, G get, S set) {
        detail::CheckMember(cls_, name, kind);
        const TypeRef* valueType = detail::ValueTypeOf<G>();
        std::unique_ptr<detail::CallableBase> g;
        std::unique_ptr<detail::CallableBase> s;
        int (*getFn)(lua_State*, int, const void*) = nullptr;
        int (*setFn)(lua_State*, int, const void*) = nullptr;
        g = std::make_unique<detail::Callable<G>>(std::move(get), detail::Qualified(cls_, name));
        getFn = isStatic ? &detail::AccessorCall<G, false> : &detail::AccessorCall<G, true>;
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            s = std::make_unique<detail::Callable<S>>(std::move(set),
                                                      detail::Qualified(cls_, name));
            setFn = isStatic ? &detail::AccessorCall<S, false> : &detail::AccessorCall<S, true>;
        }
        detail::AddAccessor(cls_, isStatic, name, kind, std::move(g), getFn, std::move(s), setFn);
        detail::RecordValueType(cls_, name, valueType);
        return *this;
    }

    Env& env_;
    detail::ClassInfo& cls_;
};

}  // namespace script
