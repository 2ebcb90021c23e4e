#pragma once
// Calling C++ functions with arguments taken from the Lua stack (used by class_builder.h).
//
// Parameter rules:
//   first parameter of an instance member (Method, Property, Field, MetaMethod): the object,
//                                 T& / const T& (also for value types) or T* (nil allowed)
//   lua_State*                    the calling state; takes no script argument
//   U& (non-const), U a value     an out parameter: takes no script argument, starts
//                                 value-initialised and comes back as an extra result after the
//                                 function's own result, in parameter order
//   T& / const T&, T an object    the object at that position (nil is an error)
//   anything else                 script::Traits<decayed type>::Get
// An in-out value (a velocity updated by a smoothing step) is bound through a lambda that takes
// the value by copy and writes the new one to an out parameter.
// A function `int f(lua_State*)` (or a method `int T::f(lua_State*)`) is raw: it sees the stack
// as it is and returns its result count.
// Argument counts: every parameter that takes a script argument must get one, except trailing
// std::optional parameters. Extra arguments are ignored by a single overload; among several,
// an overload takes only as many as it has parameters. A nil passed explicitly converts as the
// parameter's type says (stack.h).
#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "script/convert/stack.h"

namespace script::detail {

template <class... T>
struct TypeList {};

template <class F, class = void>
struct Sig;

template <class R, class... A>
struct Sig<R (*)(A...)> {
    using Ret = R;
    using Params = TypeList<A...>;
};
template <class R, class... A>
struct Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};
template <class R, class... A>
struct Sig<R(A...)> : Sig<R (*)(A...)> {};

#define VORNE_BIND_MEMBER_SIG(QUAL, SELF)                       \
    template <class R, class C, class... A>                     \
    struct Sig<R (C::*)(A...) QUAL> {                           \
        using Ret = R;                                          \
        using Params = TypeList<SELF, A...>;                    \
    };                                                          \
    template <class R, class C, class... A>                     \
    struct Sig<R (C::*)(A...) QUAL noexcept> {                  \
        using Ret = R;                                          \
        using Params = TypeList<SELF, A...>;                    \
    };
VORNE_BIND_MEMBER_SIG(, C&)
VORNE_BIND_MEMBER_SIG(const, const C&)
VORNE_BIND_MEMBER_SIG(&, C&)
VORNE_BIND_MEMBER_SIG(const&, const C&)
#undef VORNE_BIND_MEMBER_SIG

// Lambdas and function objects: the signature of operator() without the closure itself.
template <class M>
struct CallOperatorSig;
template <class R, class C, class... A>
struct CallOperatorSig<R (C::*)(A...)> {
    using Ret = R;
    using Params = TypeList<A...>;
};
template <class R, class C, class... A>
struct CallOperatorSig<R (C::*)(A...) const> : CallOperatorSig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct CallOperatorSig<R (C::*)(A...) noexcept> : CallOperatorSig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct CallOperatorSig<R (C::*)(A...) const noexcept> : CallOperatorSig<R (C::*)(A...)> {};
template <class F>
struct Sig<F, std::void_t<decltype(&F::operator())>> : CallOperatorSig<decltype(&F::operator())> {};

// IsSelf: the first parameter of an instance member is always the object (also for value
// types, whose other non-const references are out parameters).
template <class P, bool IsSelf = false>
struct Param {
    using D = std::remove_cvref_t<P>;
    static constexpr bool kState = std::is_same_v<D, lua_State*>;
    static constexpr bool kObjRef =
        std::is_reference_v<P> && (IsSelf ? std::is_class_v<D> : kIsObjectType<D>);
    static constexpr bool kOut = std::is_lvalue_reference_v<P> &&
                                 !std::is_const_v<std::remove_reference_t<P>> && !kObjRef &&
                                 !kState;
    // script::Rest<T> (containers.h): every argument from here on; it counts as none of its own.
    static constexpr bool kRest = requires { D::kTakesRest; };
    static constexpr int kConsumes = (kState || kOut || kRest) ? 0 : 1;
    static constexpr bool kOptional = IsOptional<D>::value;
    // Conversion refuses a missing argument by itself (no number, no object: "got no value");
    // the other types read a missing argument like nil, so the count is checked for them.
    static constexpr bool kRefusesNone = kObjRef || std::is_enum_v<D> || IsValueType<D>::value ||
                                         (std::is_arithmetic_v<D> && !std::is_same_v<D, bool>);

    using Store = std::conditional_t<kObjRef, std::remove_reference_t<P>*, D>;

    static Store Fetch(lua_State* L, int index) {
        if constexpr (kState) {
            (void)index;
            return L;
        } else if constexpr (kOut) {
            (void)L;
            (void)index;
            return D{};
        } else if constexpr (kRest) {
            return D::Collect(L, index);
        } else if constexpr (kObjRef) {
            auto* p = GetPointer<D>(L, index);
            if (!p) ThrowExpected(L, index, ClassOf<D>(L)->name);
            return p;
        } else {
            return Traits<D>::Get(L, index);
        }
    }
    static decltype(auto) Pass(Store& s) {
        if constexpr (kObjRef) {
            return (*s);
        } else if constexpr (std::is_lvalue_reference_v<P> || kState) {
            return (s);
        } else {
            return std::move(s);
        }
    }
    static bool Match(lua_State* L, int index) {
        if constexpr (kRest) {
            return D::Matches(L, index);
        } else if constexpr (kConsumes == 0) {
            (void)L;
            (void)index;
            return true;
        } else if constexpr (kObjRef) {
            return !lua_isnoneornil(L, index) && IsObject<D>(L, index);
        } else {
            return Traits<D>::Is(L, index);
        }
    }
    static int PushOut(lua_State* L, Store& s) {
        if constexpr (kOut) {
            PushLvalue(L, s);
            return 1;
        } else {
            (void)L;
            (void)s;
            return 0;
        }
    }
};

// Throws the ConversionError for a call with `given` arguments where min..max are taken.
[[noreturn]] void ThrowArgumentCount(int min, int max, int given);

// owner: the stack index of the object whose member returned r (0 for none); an object returned
// by reference lives in it.
template <class Ret, class V>
void PushReturn(lua_State* L, V&& r, int owner) {
    if constexpr (std::is_lvalue_reference_v<Ret>) {
        PushLvalue(L, r, owner);
    } else {
        (void)owner;
        Traits<std::decay_t<Ret>>::Push(L, r);
    }
}

template <class F, bool Self = false, class Ret = typename Sig<F>::Ret,
          class Params = typename Sig<F>::Params>
struct Invoker;

template <class F, bool Self, class Ret, class... P>
struct Invoker<F, Self, Ret, TypeList<P...>> {
    static constexpr std::size_t N = sizeof...(P);
    template <std::size_t I>
    using ParamAt = Param<std::tuple_element_t<I, std::tuple<P...>>, Self && I == 0>;
    using Seq = std::index_sequence_for<P...>;

    static constexpr bool kRaw = [] {
        constexpr bool state[] = {Param<P>::kState..., false, false};
        return std::is_same_v<Ret, int> && ((N == 1 && state[0]) || (N == 2 && state[1]));
    }();

    static constexpr std::array<int, N> kOffsets = []<std::size_t... I>(std::index_sequence<I...>) {
        std::array<int, N> a{};
        [[maybe_unused]] int offset = 0;  // unread for a callable without parameters
        ((a[I] = offset, offset += ParamAt<I>::kConsumes), ...);
        return a;
    }(Seq{});
    static constexpr int kArgs = []<std::size_t... I>(std::index_sequence<I...>) {
        return (ParamAt<I>::kConsumes + ... + 0);
    }(Seq{});
    // A trailing script::Rest takes any number of further arguments; nothing may follow it.
    static constexpr bool kVariadic = []<std::size_t... I>(std::index_sequence<I...>) {
        return (ParamAt<I>::kRest || ... || false);
    }(Seq{});
    static_assert([]<std::size_t... I>(std::index_sequence<I...>) {
        constexpr bool rest[] = {ParamAt<I>::kRest..., false};
        for (std::size_t i = 0; i + 1 < N; ++i)
            if (rest[i]) return false;
        return true;
    }(Seq{}), "script::Rest must be the last parameter");
    // Trailing optional parameters may be left out by the script.
    static constexpr int kMin = []<std::size_t... I>(std::index_sequence<I...>) {
        constexpr bool consumes[] = {ParamAt<I>::kConsumes != 0 ..., false};
        constexpr bool optional[] = {ParamAt<I>::kOptional..., false};
        int n = kArgs;
        for (std::size_t i = N; i-- > 0;) {
            if (!consumes[i]) continue;
            if (!optional[i]) break;
            --n;
        }
        return n;
    }(Seq{});

    static bool Match(lua_State* L, int first) {
        const int given = lua_gettop(L) - first + 1;
        if (given < kMin || (!kVariadic && given > kArgs)) return false;
        return MatchAll(L, first, given, Seq{});
    }

    static int Call(lua_State* L, int first, const F& f) { return Run(L, first, f, Seq{}); }

    // A required parameter that would read a missing argument as nil (a text, a flag, a
    // function): only then does a call need its argument count checked.
    static constexpr bool kCountMatters = []<std::size_t... I>(std::index_sequence<I...>) {
        return ((ParamAt<I>::kConsumes != 0 && kOffsets[I] < kMin && !ParamAt<I>::kRefusesNone) ||
                ...);
    }(Seq{});

    // Missing arguments are refused unless optional (a nil never stands in silently for a text
    // or a flag), for a call no overload resolution has checked. Extra arguments are ignored,
    // as Lua ignores them. Costs nothing for signatures whose conversions refuse a missing value.
    static void CheckCount(lua_State* L, int first) {
        if constexpr (!kRaw && kCountMatters) {
            const int given = lua_gettop(L) - first + 1;
            if (given < kMin) {
                const int self = Self ? 1 : 0;  // the object is not counted for the script
                ThrowArgumentCount(kMin - self, kArgs - self, given - self);
            }
        } else {
            (void)L;
            (void)first;
        }
    }

private:
    template <std::size_t... I>
    static bool MatchAll([[maybe_unused]] lua_State* L, [[maybe_unused]] int first,
                         [[maybe_unused]] int given, std::index_sequence<I...>) {
        return ((ParamAt<I>::kRest ? ParamAt<I>::Match(L, first + kOffsets[I])
                                   : ParamAt<I>::kConsumes == 0 || kOffsets[I] >= given ||
                 ParamAt<I>::Match(L, first + kOffsets[I])) &&
                ...);
    }

    template <std::size_t... I>
    static int Run([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, const F& f,
                   std::index_sequence<I...>) {
        std::tuple<typename ParamAt<I>::Store...> st{ParamAt<I>::Fetch(L, first + kOffsets[I])...};
        (void)st;
        int n = 0;
        if constexpr (kRaw) {
            return std::invoke(f, ParamAt<I>::Pass(std::get<I>(st))...);
        } else if constexpr (std::is_void_v<Ret>) {
            std::invoke(f, ParamAt<I>::Pass(std::get<I>(st))...);
        } else {
            decltype(auto) r = std::invoke(f, ParamAt<I>::Pass(std::get<I>(st))...);
            PushReturn<Ret>(L, r, Self ? first : 0);
            n = 1;
        }
        return (n + ... + ParamAt<I>::PushOut(L, std::get<I>(st)));
    }
};

// Raises the Lua error for a C++ exception caught in a bound function. Called after the catch
// block has ended, so no C++ exception is in flight when Lua unwinds.
[[noreturn]] int RaiseError(lua_State* L, const std::string& message);
std::string DescribeError(const std::string& qualifiedName, const std::exception& e);

// lua_CFunction for a single-overload member: upvalue 1 is the Callable. Missing arguments
// are refused as overload resolution refuses them, so one overload and several behave alike.
template <class F, int First, bool Self>
int Thunk(lua_State* L) {
    const auto* c = static_cast<const Callable<F>*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string error;
    try {
        Invoker<F, Self>::CheckCount(L, First);
        return Invoker<F, Self>::Call(L, First, c->f);
    } catch (const std::exception& e) {
        error = DescribeError(c->name, e);
    }
    return RaiseError(L, error);
}

template <class F, bool Self>
int InvokeErased(lua_State* L, int first, const void* data) {
    return Invoker<F, Self>::Call(L, first, static_cast<const Callable<F>*>(data)->f);
}

template <class F, bool Self>
Overload MakeOverload(const Callable<F>* c) {
    using Inv = Invoker<F, Self>;
    Overload o;
    o.minArgs = Inv::kMin;
    o.maxArgs = Inv::kArgs;
    o.raw = Inv::kRaw;
    o.match = &Inv::Match;
    o.invoke = &InvokeErased<F, Self>;
    o.data = c;
    return o;
}

}  // namespace script::detail
