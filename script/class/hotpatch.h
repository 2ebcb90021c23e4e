#pragma once
// Hot patching: a script may replace a patchable operation at run time.
//
// Declare one slot per operation next to it, register it with the type, and ask it first:
//
//   class Connector {
//   public:
//       static inline script::PatchSlot connectPatch;
//       void Connect(const std::string& host, int port) {
//           if (connectPatch) return connectPatch.Call(this, host, port);   // object first
//           ...built-in body...
//       }
//       static int Count(int a) {
//           if (countPatch) return countPatch.Call<int>(a);                   // static: no object
//           ...
//       }
//   };
//   script::Class<Connector>(env, "Connector").Method("Connect", &Connector::Connect)
//       .Patch("Connect", Connector::connectPatch);
//
// Scripts: Native.hotpatch(Native.Connector, "Connect", function(self, host, port) ... end),
// and Native.hotpatch(Native.Connector, "Connect", nil) removes the replacement.
// Keys: a method's key is its script name; the constructor's is "new"; a property's getter has
// the property's name ("text") and its setter that name followed by "=" ("assetbundle=").
// Constructors: every type has the operation "new"; its replacement runs after the built-in
// body of a script-side construction (Native.T(...)), with the new object and the arguments.
// A type whose C++ constructor asks a slot of its own registers it as .Patch("new", slot)
// and calls it at the end of the body (`if (ctorPatch) ctorPatch.Call(this, args...)`); the
// binding then leaves the constructor replacement to it.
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
#include <mutex>
#include <string>

#include "script/state/function.h"

namespace script {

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

}  // namespace script
