#pragma once
// The types a registered member takes and returns, as the scripts see them (used by
// class_builder.h to record them; reflection.h names them).
//
// script::TypeRefOf<T>::value describes a decayed parameter or result type. Classes are
// described by their binding id; everything else by the Lua value it crosses as. A header that
// specialises script::Traits for a new kind of value specialises TypeRefOf beside it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object/object.h"
#include "script/class/class_info.h"
#include "script/convert/containers.h"
#include "script/convert/invoke.h"
#include "script/state/lua_api.h"

namespace script {

class Function;
class Table;

// Anything not named below: a registered class (by value, pointer, reference or handle). The
// pointer's type_info is kept, as the class itself may be incomplete where the member is bound.
template <class T, class Enable = void>
struct TypeRefOf {
    static constexpr TypeRef value{TypeRef::Shape::Class, nullptr, &detail::TypeIdOf<T>,
                                   &typeid(T*), nullptr};
};

namespace detail {
constexpr TypeRef LuaType(const char* name) { return TypeRef{TypeRef::Shape::Lua, name}; }
}  // namespace detail

template <class T>
struct TypeRefOf<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) ||
                                     std::is_enum_v<T>>> {
    static constexpr TypeRef value = detail::LuaType("integer");
};
template <class T>
struct TypeRefOf<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr TypeRef value = detail::LuaType("number");
};
template <>
struct TypeRefOf<bool> {
    static constexpr TypeRef value = detail::LuaType("boolean");
};
template <>
struct TypeRefOf<std::string> {
    static constexpr TypeRef value = detail::LuaType("string");
};
template <>
struct TypeRefOf<std::string_view> : TypeRefOf<std::string> {};
template <>
struct TypeRefOf<const char*> : TypeRefOf<std::string> {};
template <>
struct TypeRefOf<char*> : TypeRefOf<std::string> {};
template <>
struct TypeRefOf<std::vector<std::uint8_t>> {
    static constexpr TypeRef value = detail::LuaType("bytes");
};
template <>
struct TypeRefOf<std::span<const std::uint8_t>> : TypeRefOf<std::vector<std::uint8_t>> {};
template <>
struct TypeRefOf<Function> {
    static constexpr TypeRef value = detail::LuaType("function");
};
template <>
struct TypeRefOf<Table> {
    static constexpr TypeRef value = detail::LuaType("table");
};
template <class T, class A>
struct TypeRefOf<std::vector<T, A>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static constexpr TypeRef value{TypeRef::Shape::List, nullptr, nullptr, nullptr,
                                   &TypeRefOf<std::remove_cvref_t<T>>::value};
};
template <class T>
struct TypeRefOf<List<T>> : TypeRefOf<std::vector<T>> {};
template <class T>
struct TypeRefOf<Rest<T>> {
    static constexpr TypeRef value{TypeRef::Shape::Rest, nullptr, nullptr, nullptr,
                                   &TypeRefOf<std::remove_cvref_t<T>>::value};
};
template <class K, class V>
struct MapTypeRef {
    static constexpr TypeRef value{TypeRef::Shape::Map, nullptr, nullptr, nullptr,
                                   &TypeRefOf<std::remove_cvref_t<V>>::value,
                                   &TypeRefOf<std::remove_cvref_t<K>>::value};
};
template <class K, class V, class C, class A>
struct TypeRefOf<std::map<K, V, C, A>> : MapTypeRef<K, V> {};
template <class K, class V, class H, class E, class A>
struct TypeRefOf<std::unordered_map<K, V, H, E, A>> : MapTypeRef<K, V> {};
template <>
struct TypeRefOf<TextMap> : MapTypeRef<std::string, std::string> {};
template <class T>
struct TypeRefOf<std::optional<T>> {
    static constexpr TypeRef value{TypeRef::Shape::Optional, nullptr, nullptr, nullptr,
                                   &TypeRefOf<std::remove_cvref_t<T>>::value};
};
template <class T>
struct TypeRefOf<T*, std::enable_if_t<std::is_class_v<std::remove_cv_t<T>>>>
    : TypeRefOf<std::remove_cv_t<T>> {};
template <class T>
struct TypeRefOf<std::shared_ptr<T>> : TypeRefOf<std::remove_cv_t<T>> {};
template <class T>
struct TypeRefOf<engine::Ref<T>> : TypeRefOf<std::remove_cv_t<T>> {};

namespace detail {

template <class T>
constexpr const TypeRef* RefOf() noexcept {
    return &TypeRefOf<std::remove_cvref_t<T>>::value;
}

template <class F, bool Self, class Ret, class... P, std::size_t... I>
Signature BuildSignature(bool dropSelf, TypeList<P...>, std::index_sequence<I...>) {
    Signature s;
    if constexpr (Invoker<F, Self>::kRaw) {
        s.raw = true;
        return s;
    } else {
        if constexpr (!std::is_void_v<Ret>) s.results.push_back(RefOf<Ret>());
        bool selfPending = dropSelf;
        const auto one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
            using Pm = Param<std::tuple_element_t<J, std::tuple<P...>>, Self && J == 0>;
            if constexpr (Pm::kState) {
                return;
            } else if constexpr (Pm::kOut) {
                s.results.push_back(RefOf<typename Pm::D>());
            } else if (selfPending) {
                selfPending = false;  // the object the member is called on
            } else {
                s.params.push_back(RefOf<typename Pm::D>());
            }
        };
        (one(std::integral_constant<std::size_t, I>{}), ...);
        (void)one;
        (void)selfPending;
        return s;
    }
}

// The signature of a bound callable; dropSelf leaves out the object of an instance member.
template <class F, bool Self>
Signature SignatureOf(bool dropSelf) {
    using S = Sig<F>;
    return [&]<class... P>(TypeList<P...> params) {
        return BuildSignature<F, Self, typename S::Ret>(dropSelf, params,
                                                        std::index_sequence_for<P...>{});
    }(typename S::Params{});
}

// The value type of a field or property: what its getter returns.
template <class G>
const TypeRef* ValueTypeOf() {
    return RefOf<typename Sig<G>::Ret>();
}

}  // namespace detail
}  // namespace script
