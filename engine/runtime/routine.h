#pragma once
// Routines: C++20 coroutines hosted by a LiveComponent, resumed by the Player's frame phases.
//
//   engine::Routine Blink(Light* light) {
//       for (;;) {
//           light->on = !light->on;
//           co_await engine::WaitSeconds{0.5f};   // scaled time
//       }
//   }
//   RoutineHandle c = component->StartRoutine(Blink(light));
//   component->StopRoutine(c);
//
// Waits: NextFrame{} (the next frame, after Update), WaitSeconds{s} (scaled time, checked after
// Update), WaitRealSeconds{s} (unscaled time), EndOfFrame{} (this frame, after rendering),
// an PendingOperation (after Update in the frame it is done; at once when already done), another
// Routine (run at once, resumed as soon as it ends) and a RoutineWait, which holds any of
// these. Routine::FromSteps adapts a step function (a script coroutine) to the same waits.
//
// A routine stops silently, its frames destroyed, when its host is disabled, deactivated or
// destroyed, or by StopRoutine. An exception that escapes it is logged and ends it.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/runtime/pending_operation.h"

// clang 14 cannot emit coroutine bodies checked by -fsanitize=function ("Cannot represent a
// difference across sections"); routine bodies opt out of that one check with this marker.
#if defined(__clang__) && __clang_major__ < 15
#define VORNE_ROUTINE_BODY __attribute__((no_sanitize("function")))
#else
#define VORNE_ROUTINE_BODY
#endif

namespace engine {

class LiveComponent;
class Routine;

namespace detail {
class RoutineScheduler;
}

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
    float seconds = 0;
};
struct WaitRealSeconds {
    float seconds = 0;
};

// Handle of a started routine; empty when starting failed.
struct RoutineHandle {
    int id = 0;
    explicit operator bool() const noexcept { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// One wait of any kind.
class RoutineWait {
public:
    enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame, Operation, Routine };

    RoutineWait() = default;  // the next frame
    RoutineWait(NextFrame) {}
    RoutineWait(EndOfFrame) : kind_(Kind::EndOfFrame) {}
    RoutineWait(WaitSeconds w) : kind_(Kind::Seconds), seconds_(w.seconds) {}
    RoutineWait(WaitRealSeconds w) : kind_(Kind::RealSeconds), seconds_(w.seconds) {}
    RoutineWait(const PendingOperation& op) : kind_(Kind::Operation), operation_(op.state()) {}
    RoutineWait(Routine&& routine);
    RoutineWait(RoutineWait&&) noexcept;
    RoutineWait& operator=(RoutineWait&&) noexcept;
    ~RoutineWait();

    Kind kind() const noexcept { return kind_; }
    float seconds() const noexcept { return seconds_; }

private:
    friend class Routine;
    friend class detail::RoutineScheduler;
    Kind kind_ = Kind::NextFrame;
    float seconds_ = 0;
    std::shared_ptr<const detail::PendingState> operation_;
    std::unique_ptr<Routine> routine_;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        struct Awaiter {
            promise_type* promise;
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        // Every co_await in a routine goes through here: the wait is stored for the scheduler.
        Awaiter await_transform(RoutineWait y) {
            bool ready = y.kind() == RoutineWait::Kind::Operation && (!y.operation_ || y.operation_->done.load());
            wait = std::move(y);
            return {this, ready};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const noexcept { return static_cast<bool>(handle_); }

    // A routine driven by a step function: each call does one step and returns what to wait for
    // next, or nothing when the routine has ended. The binding layer adapts script coroutines
    // with it.
    static Routine FromSteps(std::function<std::optional<RoutineWait>()> step);

private:
    friend class detail::RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() noexcept {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle release() noexcept { return std::exchange(handle_, {}); }
    Handle handle_;
};

inline RoutineWait::RoutineWait(Routine&& routine)
    : kind_(Kind::Routine), routine_(std::make_unique<Routine>(std::move(routine))) {}
inline RoutineWait::RoutineWait(RoutineWait&&) noexcept = default;
inline RoutineWait& RoutineWait::operator=(RoutineWait&&) noexcept = default;
inline RoutineWait::~RoutineWait() = default;

namespace detail {
// The routines of every host, in start order. Used by LiveComponent and the Player.
class RoutineScheduler {
public:
    static RoutineHandle Start(LiveComponent* host, Routine routine);
    static void Stop(LiveComponent* host, RoutineHandle routine);
    static void StopAll(LiveComponent* host);
    // Phase 5: routines waiting for a later frame, for time or for a done operation.
    static void ResumeUpdateWaits();
    // Phase 10: routines waiting for the end of this frame.
    static void ResumeEndOfFrame();
    static std::size_t Count();
    static void Clear();

    struct Task;

private:
    static void Advance(Task* t);
    static void Finish(Task* t);
    static void Detach(Task* t);
};
}  // namespace detail

}  // namespace engine
