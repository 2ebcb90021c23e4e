#pragma once
// Hot patching: a script may replace a patchable operation at run time.
//
// Each patchable operation is declared once, beside the class's other members, in the class's
// patch table; the declaration makes the slot, types its call from the operation's own
// signature (so the guard cannot pass the wrong arguments or expect the wrong result) and lists
// it for registration under the operation's name:
//
//   class Door {
//   public:
//       Door();
//       void Open(const std::string& who);
//       static int Count(int a);
//       bool Locked() const;                       // the script property "Locked"
//       struct Patches : script::PatchTable {      // after the operations it names
//           VORNE_PATCHABLE_CONSTRUCTOR(Door);       // "new"
//           VORNE_PATCHABLE(Door, Open);             // "Open"
//           VORNE_PATCHABLE(Door, Count);            // "Count"
//           VORNE_PATCHABLE_GETTER(Door, Locked);    // "Locked" (the property's getter)
//       };
//       static Patches patches;
//   };
//   inline Door::Patches Door::patches;              // once the class is complete
//   Door::Door() { ... ; if (patches.ctor) patches.ctor(this); }          // after the body
//   void Door::Open(const std::string& who) {
//       if (patches.Open) return patches.Open(this, who);                 // object first
//       ...built-in body...
//   }
//   int Door::Count(int a) { if (patches.Count) return patches.Count(a); ... }
//   script::Class<Door>(env, "Door").Method("Open", &Door::Open).Patches(Door::patches);
//
// The name is the member's own (the declaration names &Door::Open, so a misspelt or missing
// member does not compile), a getter or setter key must name a registered property or field of
// the type (registration checks it), and each operation's replacement gets the operation's
// arguments and must return what it returns. Overloads of one name share one slot
// (VORNE_PATCHABLE_OVERLOADS); a setter's key is "Name=". Out parameters (non-const references
// to values) are not passed to the replacement: it returns them after its result, in order, as
// the binding returns them to scripts. An operation that returns a routine is replaced by a
// plain call: the replacement runs when the routine starts, and the routine then ends.
//
// Scripts: Native.hotpatch(Native.Door, "Open", function(self, who) ... end), and
// Native.hotpatch(Native.Door, "Open", nil) removes the replacement.
// Constructors: every type has the operation "new"; its replacement runs after the built-in
// body of a script-side construction (Native.T(...)), with the new object and the arguments.
// A type whose C++ constructor asks a slot of its own (VORNE_PATCHABLE_CONSTRUCTOR) runs it at
// the end of every construction, C++ ones included; the binding then leaves the constructor
// replacement to it.
//
// The object handed to a replacement never dangles: an object the scripts already own, or one
// shared-owned through std::enable_shared_from_this, arrives as that owner (kept alive while
// the script holds it); any other object C++ owns (also `this` in a constructor) is lent for
// the call only, and a `self` the script keeps errors cleanly once the call has returned.
// Engine objects arrive as their weak handles. The same holds for every raw object pointer
// among the arguments.
//
// Asking an empty slot is one atomic load. A slot belongs to the environment it was registered
// with; destroying that environment empties it.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "script/class/signature.h"
#include "script/convert/invoke.h"
#include "script/state/function.h"

namespace script {

// The untyped slot beneath every declared operation (Patch below). A class may also keep a slot
// of its own and register it with .Patch(key, slot); then nothing checks its calls' types.
class PatchSlot {
public:
    PatchSlot() = default;
    PatchSlot(const PatchSlot&) = delete;
    PatchSlot& operator=(const PatchSlot&) = delete;

    explicit operator bool() const noexcept { return armed_.load(std::memory_order_acquire); }

    // Runs the replacement (call only when the slot is set). Script errors throw ScriptError; a
    // result of the wrong type throws ConversionError naming the operation.
    template <class R = void, class... A>
    R Call(const A&... args) const {
        return Get().template CallLending<R>([this] { return "the replacement of " + Name(); },
                                             args...);
    }

    // "Door.Open", as registered (for messages).
    std::string Name() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return name_.empty() ? std::string("a patchable operation") : name_;
    }
    void SetName(std::string name) {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::move(name);
    }

    Function Get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return fn_;
    }
    void Set(Function fn) {
        std::lock_guard<std::mutex> lock(mutex_);
        fn_ = std::move(fn);
        armed_.store(static_cast<bool>(fn_), std::memory_order_release);
    }
    void Clear() { Set(Function()); }

private:
    std::atomic<bool> armed_{false};
    mutable std::mutex mutex_;
    Function fn_;
    std::string name_;
};

// ---- declared patchable operations ------------------------------------------------------------

enum class PatchKind : unsigned char { Operation, Constructor, Getter, Setter };

namespace detail {

// One form of a patchable operation (one overload), for tools and tests that walk every
// operation without knowing its types: what a replacement returns (the result, then the out
// values) and a call of the operation with value-initialised arguments.
struct PatchForm {
    std::vector<const TypeRef*> results;
    bool isStatic = false;
    // Runs the operation once on `object` (an instance of the class its member pointer names,
    // passed as that class's pointer; ignored by static operations and constructors). A routine
    // it returns is started on the object.
    void (*exercise)(void* object) = nullptr;
};

}  // namespace detail

// One declared operation: its key (the name scripts patch it by), kind and slot.
struct PatchEntry {
    std::string key;
    PatchKind kind = PatchKind::Operation;
    PatchSlot* slot = nullptr;
    std::vector<detail::PatchForm> forms;  // one per overload
};

// Base of a class's patch table: its declared operations in declaration order.
class PatchTable {
public:
    PatchTable() = default;
    PatchTable(const PatchTable&) = delete;
    PatchTable& operator=(const PatchTable&) = delete;

    const std::vector<PatchEntry>& entries() const noexcept { return entries_; }
    void Add(PatchEntry entry) { entries_.push_back(std::move(entry)); }

private:
    std::vector<PatchEntry> entries_;
};

namespace detail {

// The shape of a member function pointer or a function pointer.
template <class M>
struct MemberForm;
template <class R, class... P>
struct MemberForm<R (*)(P...)> {
    using Result = R;
    using Owner = void;
    using Self = void;
    using Params = std::tuple<P...>;
};
template <class R, class... P>
struct MemberForm<R (*)(P...) noexcept> : MemberForm<R (*)(P...)> {};
#define VORNE_PATCH_MEMBER_FORM(QUAL, CONST)   \
    template <class R, class C, class... P>     \
    struct MemberForm<R (C::*)(P...) QUAL> {    \
        using Result = R;                       \
        using Owner = C;                        \
        using Self = CONST C*;                  \
        using Params = std::tuple<P...>;        \
    };
VORNE_PATCH_MEMBER_FORM(, )
VORNE_PATCH_MEMBER_FORM(const, const)
VORNE_PATCH_MEMBER_FORM(noexcept, )
VORNE_PATCH_MEMBER_FORM(const noexcept, const)
#undef VORNE_PATCH_MEMBER_FORM

// A routine's replacement is a plain call.
template <class R>
using ReplacementResult = std::conditional_t<std::is_same_v<R, engine::Routine>, void, R>;

template <class P>
inline constexpr bool kPatchOut = Param<P>::kOut;

// What a replacement that fills out values returns: its result (unless void), then the outs.
template <class R, class... O>
struct ResultPack {
    using Values = decltype(std::tuple_cat(
        std::declval<std::conditional_t<std::is_void_v<R>, std::tuple<>, std::tuple<R>>>(),
        std::declval<std::tuple<O...>>()));
    static constexpr int kCount = (std::is_void_v<R> ? 0 : 1) + static_cast<int>(sizeof...(O));
    Values values;
};
template <class R, class... O>
struct ResultCount<ResultPack<R, O...>> : std::integral_constant<int, ResultPack<R, O...>::kCount> {};

}  // namespace detail

// A replacement's results, the out values after the result.
template <class R, class... O>
struct Traits<detail::ResultPack<R, O...>> {
    using Pack = detail::ResultPack<R, O...>;
    static Pack Get(lua_State* L, int index) {
        const int first = lua_absindex(L, index) - Pack::kCount + 1;
        Pack p;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((std::get<I>(p.values) =
                  Traits<std::decay_t<std::tuple_element_t<I, typename Pack::Values>>>::Get(L, first + static_cast<int>(I))),
             ...);
        }(std::make_index_sequence<std::tuple_size_v<typename Pack::Values>>{});
        return p;
    }
};

namespace detail {

template <class P>
auto InArgument(std::add_lvalue_reference_t<P> a) {
    if constexpr (kPatchOut<P>) {
        return std::tuple<>();
    } else {
        return std::tuple<std::add_lvalue_reference_t<P>>(a);
    }
}
template <class P>
auto OutArgument(std::add_lvalue_reference_t<P> a) {
    if constexpr (kPatchOut<P>) {
        return std::tuple<std::add_lvalue_reference_t<P>>(a);
    } else {
        return std::tuple<>();
    }
}

template <class Outs>
struct PackOf;
template <class... O>
struct PackOf<std::tuple<O&...>> {
    template <class R>
    using Type = ResultPack<R, std::remove_cv_t<O>...>;
};

// Calls the replacement with the in-arguments (the object first for an instance operation) and
// writes its extra results into the out parameters.
template <class R, class... P>
R RunReplacement(const PatchSlot& slot, std::add_lvalue_reference_t<P>... args) {
    auto ins = std::tuple_cat(InArgument<P>(args)...);
    auto outs = std::tuple_cat(OutArgument<P>(args)...);
    using Outs = decltype(outs);
    auto call = [&slot](auto tag, const auto&... in) {
        return slot.template Call<typename decltype(tag)::type>(in...);
    };
    if constexpr (std::tuple_size_v<Outs> == 0) {
        return std::apply([&](const auto&... in) { return call(std::type_identity<R>{}, in...); }, ins);
    } else {
        using Pack = typename PackOf<Outs>::template Type<R>;
        Pack pack = std::apply([&](const auto&... in) { return call(std::type_identity<Pack>{}, in...); }, ins);
        constexpr std::size_t first = std::is_void_v<R> ? 0 : 1;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((std::get<I>(outs) = std::move(std::get<first + I>(pack.values))), ...);
        }(std::make_index_sequence<std::tuple_size_v<Outs>>{});
        if constexpr (!std::is_void_v<R>) return std::move(std::get<0>(pack.values));
    }
}

// The typed call of one form of a patchable operation; D is the slot (a Patch).
template <class D, auto M, class Form = MemberForm<decltype(M)>, class Params = typename Form::Params>
struct PatchCall;
template <class D, auto M, class Form, class... P>
    requires std::is_void_v<typename Form::Owner>
struct PatchCall<D, M, Form, std::tuple<P...>> {
    using Result = ReplacementResult<typename Form::Result>;
    static_assert(!std::is_reference_v<Result>, "a replacement's result cannot be returned by reference");
    Result operator()(P... args) const {
        return RunReplacement<Result, P...>(static_cast<const D&>(*this), args...);
    }
};
template <class D, auto M, class Form, class... P>
    requires(!std::is_void_v<typename Form::Owner>)
struct PatchCall<D, M, Form, std::tuple<P...>> {
    using Result = ReplacementResult<typename Form::Result>;
    static_assert(!std::is_reference_v<Result>, "a replacement's result cannot be returned by reference");
    Result operator()(typename Form::Self self, P... args) const {
        return RunReplacement<Result, typename Form::Self, P...>(static_cast<const D&>(*this), self, args...);
    }
};

// The class a result names (through a pointer, a handle or an optional).
template <class T>
struct NamedClass {
    using type = T;
};
template <class T>
struct NamedClass<T*> : NamedClass<std::remove_cv_t<T>> {};
template <class T>
struct NamedClass<std::shared_ptr<T>> : NamedClass<std::remove_cv_t<T>> {};
template <class T>
struct NamedClass<engine::Ref<T>> : NamedClass<std::remove_cv_t<T>> {};
template <class T>
struct NamedClass<std::optional<T>> : NamedClass<T> {};

// A result's recorded type. The table is made in every file that includes its class, so a class
// a result names must be complete there (include its header): an incomplete one would give that
// file a type description of its own, which the linker may refuse.
template <class T>
const TypeRef* ResultRef() {
    using C = typename NamedClass<std::remove_cvref_t<T>>::type;
    if constexpr (std::is_class_v<C>) static_assert(sizeof(C) > 0, "a patchable result names an incomplete class");
    return RefOf<T>();
}

template <auto M, class Form = MemberForm<decltype(M)>, class Params = typename Form::Params>
struct Exerciser;
template <auto M, class Form, class... P>
struct Exerciser<M, Form, std::tuple<P...>> {
    static_assert(!(std::is_rvalue_reference_v<P> || ...), "patchable operations take no rvalue references");
    using Owner = typename Form::Owner;
    using R = typename Form::Result;

    static void Run(void* object) {
        std::tuple<std::decay_t<P>...> args{};
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            if constexpr (std::is_void_v<Owner>) {
                Keep(object, [&] { return M(std::get<I>(args)...); });
            } else {
                auto* self = static_cast<Owner*>(object);
                Keep(object, [&] { return (self->*M)(std::get<I>(args)...); });
            }
        }(std::index_sequence_for<P...>{});
    }

    template <class F>
    static void Keep(void* object, F&& f) {
        if constexpr (std::is_void_v<R>) {
            f();
        } else if constexpr (std::is_same_v<R, engine::Routine>) {
            engine::Routine r = f();
            if constexpr (std::is_base_of_v<engine::LiveComponent, Owner>)
                static_cast<Owner*>(object)->StartRoutine(std::move(r));
        } else {
            (void)object;
            [[maybe_unused]] auto result = f();
        }
    }

    static PatchForm Describe() {
        PatchForm form;
        form.isStatic = std::is_void_v<Owner>;
        form.exercise = &Run;
        if constexpr (!std::is_void_v<ReplacementResult<R>>) form.results.push_back(ResultRef<R>());
        (
            [&] {
                if constexpr (kPatchOut<P>) form.results.push_back(ResultRef<P>());
            }(),
            ...);
        return form;
    }
};

}  // namespace detail

// The slot of one declared operation (VORNE_PATCHABLE): called with the operation's arguments
// (the object first), it runs the replacement and returns the operation's result.
template <auto... Ms>
class Patch : public PatchSlot, public detail::PatchCall<Patch<Ms...>, Ms>... {
public:
    using detail::PatchCall<Patch<Ms...>, Ms>::operator()...;

    Patch(PatchTable* table, const char* key, PatchKind kind = PatchKind::Operation) {
        table->Add(PatchEntry{key, kind, this, {detail::Exerciser<Ms>::Describe()...}});
    }
};

// The slot of a class's own constructor (VORNE_PATCHABLE_CONSTRUCTOR): its replacement runs
// after the built-in body with the new object (lent for the call) and the arguments.
template <class T, class... A>
class ConstructorPatch : public PatchSlot {
public:
    explicit ConstructorPatch(PatchTable* table) {
        detail::PatchForm form;
        form.isStatic = true;
        form.exercise = &Construct;
        table->Add(PatchEntry{"new", PatchKind::Constructor, this, {std::move(form)}});
    }
    void operator()(T* self, const A&... args) const { Call(self, args...); }

private:
    // A component is made on a scene object of its own, which goes again at once.
    static void Construct(void*) {
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            engine::SceneObject* holder = engine::SceneObject::Create("patchable constructor");
            holder->AddComponent<T>();
            engine::Object::DestroyNow(holder);
        } else {
            (void)std::make_shared<T>(A{}...);
        }
    }
};

}  // namespace script

// Declarations of patchable operations inside a class's `struct Patches : script::PatchTable`.
//   VORNE_PATCHABLE(Owner, Name)                    the member Owner::Name, key "Name"
//   VORNE_PATCHABLE_OVERLOADS(Owner, Name, M...)    the overloads named by their member pointer
//                                                   types M (using-declarations of the class),
//                                                   one slot and key for all of them
//   VORNE_PATCHABLE_GETTER(Owner, Property[, Member])  the property's getter (Member, default
//                                                   Property), slot get_Property, key "Property"
//   VORNE_PATCHABLE_SETTER(Owner, Property, Member) the setter, slot set_Property, key "Property="
//   VORNE_PATCHABLE_CONSTRUCTOR(Owner[, A...])      the constructor taking A..., slot ctor, key "new"
#define VORNE_PATCHABLE(Owner, Name) ::script::Patch<&Owner::Name> Name{this, #Name}
#define VORNE_PATCHABLE_OVERLOADS(Owner, Name, ...) \
    ::script::Patch<VORNE_PATCHABLE_EACH_(Owner, Name, __VA_ARGS__)> Name{this, #Name}
#define VORNE_PATCHABLE_GETTER(Owner, Property, ...)                                              \
    ::script::Patch<&Owner::VORNE_PATCHABLE_FIRST_(__VA_ARGS__ __VA_OPT__(, ) Property)> get_##Property{ \
        this, #Property, ::script::PatchKind::Getter}
#define VORNE_PATCHABLE_SETTER(Owner, Property, Member) \
    ::script::Patch<&Owner::Member> set_##Property{this, #Property "=", ::script::PatchKind::Setter}
#define VORNE_PATCHABLE_CONSTRUCTOR(...) ::script::ConstructorPatch<__VA_ARGS__> ctor{this}

#define VORNE_PATCHABLE_FIRST_(first, ...) first
#define VORNE_PATCHABLE_ONE_(Owner, Name, M) static_cast<M>(&Owner::Name)
#define VORNE_PATCHABLE_EACH_(Owner, Name, M1, ...) \
    VORNE_PATCHABLE_ONE_(Owner, Name, M1) __VA_OPT__(, VORNE_PATCHABLE_EACH2_(Owner, Name, __VA_ARGS__))
#define VORNE_PATCHABLE_EACH2_(Owner, Name, M2, ...) \
    VORNE_PATCHABLE_ONE_(Owner, Name, M2) __VA_OPT__(, VORNE_PATCHABLE_EACH3_(Owner, Name, __VA_ARGS__))
#define VORNE_PATCHABLE_EACH3_(Owner, Name, M3) VORNE_PATCHABLE_ONE_(Owner, Name, M3)
