/*
 * Runs coroutines as tasks, each a stack of coroutine frames in which an awaited routine sits
 * above the one awaiting it. Start runs a task up to its first wait, and the two resume phases
 * later pick out tasks whose wait is over and hand them to Advance. Stopping destroys a suspended
 * task at once but only marks a running one, which Advance then finishes. Finished tasks stay in
 * the shared list until Compact runs outside any resume.
 */
#include "engine/runtime/routine.h"

#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/world.h"
#include "engine/runtime/time.h"

namespace engine {

// `step` is a by-value parameter, so it lives in the coroutine frame as long as the routine does.
// The first call to it waits for the first resume, since routines start suspended.
VORNE_ROUTINE_BODY Routine Routine::FromSteps(std::function<std::optional<RoutineWait>()> step) {
    if (!step) co_return;
    for (;;) {
        std::optional<RoutineWait> next = step();
        if (!next) co_return;
        co_await std::move(*next);
    }
}

namespace detail {

struct RoutineScheduler::Task {
    int id = 0;
    LiveComponent* host = nullptr;
    // Innermost routine last; it is the one that runs.
    std::vector<Routine::Handle> stack;
    // Frame in which the current wait began; ResumeUpdateWaits passes over the task until a later
    // frame.
    int wait_frame = 0;
    // Scaled or unscaled seconds, depending on the kind of the current wait.
    double due = 0.0;
    bool running = false;
    // A request to a running task, whose frames can't be destroyed while they execute. Advance
    // honours it once control comes back.
    bool stopped = false;
    bool finished = false;
};

namespace {

using Task = RoutineScheduler::Task;

struct State {
    // Held by pointer so that a Task keeps its address when a routine starts another and the
    // vector grows.
    std::vector<std::unique_ptr<Task>> tasks;
    int next_id = 1;
    int resuming = 0;  // a resume phase is walking `tasks`
};

State& S() {
    static auto* s = new State();
    return *s;
}

// NaN and negative waits become 0, which is due in the next frame. Infinity passes through and
// never falls due.
double SafeSeconds(float s) {
    if (std::isnan(s) || s < 0.0f) return 0.0;
    return s;
}

void Compact();

}  // namespace

// `finished` is set before any frame is destroyed, so a destructor that stops the same task again
// returns at the top.
void RoutineScheduler::Finish(Task* t) {
    if (t->finished) return;
    t->finished = true;
    // Innermost first: a parent's frame may refer to its child's results.
    while (!t->stack.empty()) {
        Routine::Handle h = t->stack.back();
        t->stack.pop_back();
        h.destroy();
    }
    if (t->host) Detach(t);
}

// Clearing `host` makes the count drop once per task, however many stop paths reach it.
void RoutineScheduler::Detach(Task* t) {
    if (t->host && t->host->routine_count_ > 0) t->host->routine_count_--;
    t->host = nullptr;
}

// Resumes the innermost routine until the task waits, ends or is stopped. If A awaits B and B
// waits 0.5 s, the stack is A, B and the wait is B's; when B ends, A goes on in the same call.
void RoutineScheduler::Advance(Task* t) {
    t->running = true;
    while (!t->stack.empty() && !t->stopped) {
        Routine::Handle h = t->stack.back();
        {
            CallScope scope;
            h.resume();
        }
        auto& p = h.promise();
        if (p.error) {
            std::exception_ptr error = std::exchange(p.error, nullptr);
            Guarded([&] { std::rethrow_exception(error); });
            // An escaped exception ends the whole stack; the awaiting routines don't get to catch
            // it.
            t->stopped = true;
            break;
        }
        if (h.done()) {
            h.destroy();
            t->stack.pop_back();
            continue;  // the awaiting routine resumes at once
        }
        RoutineWait& w = p.wait;
        if (w.kind() == RoutineWait::Kind::Routine) {
            std::unique_ptr<Routine> child = std::move(w.routine_);
            w = RoutineWait();
            // The task owns the child's frame from here. An empty child isn't pushed, so the
            // parent simply resumes.
            if (child && child->valid()) t->stack.push_back(child->release());
            continue;
        }
        t->wait_frame = Time::frameNumber();
        if (w.kind() == RoutineWait::Kind::Seconds) t->due = Time::scaledElapsed() + SafeSeconds(w.seconds());
        if (w.kind() == RoutineWait::Kind::RealSeconds)
            t->due = Time::unscaledElapsed() + SafeSeconds(w.seconds());
        break;
    }
    t->running = false;
    if (t->stopped || t->stack.empty()) Finish(t);
}

namespace {
void Compact() {
    State& s = S();
    // A resume phase holds indices and raw Task pointers, so erasing has to wait until the
    // outermost one is over.
    if (s.resuming > 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.tasks.size(); ++i) {
        if (s.tasks[i]->finished && !s.tasks[i]->running) continue;
        if (out != i) s.tasks[out] = std::move(s.tasks[i]);
        ++out;
    }
    s.tasks.resize(out);
}
}  // namespace

RoutineHandle RoutineScheduler::Start(LiveComponent* host, Routine routine) {
    if (!host || !routine.valid()) return {};
    State& s = S();
    auto task = std::make_unique<Task>();
    Task* t = task.get();
    t->id = s.next_id++;
    if (s.next_id <= 0) s.next_id = 1;  // ids stay positive
    t->host = host;
    t->stack.push_back(routine.release());
    // Counted before Advance, because a routine that ends without waiting is already detached in
    // there.
    host->routine_count_++;
    s.tasks.push_back(std::move(task));
    RoutineHandle handle{t->id};
    ++s.resuming;  // keep `t` alive while it runs to its first wait
    Advance(t);
    --s.resuming;
    return handle;
}

void RoutineScheduler::Stop(LiveComponent* host, RoutineHandle routine) {
    if (!host || !routine) return;
    auto& tasks = S().tasks;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        Task* t = tasks[i].get();
        if (t->id != routine.id || t->host != host || t->finished) continue;
        if (t->running) {
            t->stopped = true;
        } else {
            Finish(t);
        }
        return;
    }
}

void RoutineScheduler::StopAll(LiveComponent* host) {
    if (!host || host->routine_count_ == 0) return;
    // Index walk: destroying a frame runs destructors that may start or stop routines.
    auto& tasks = S().tasks;
    for (std::size_t i = 0; i < tasks.size() && host->routine_count_ > 0; ++i) {
        Task* t = tasks[i].get();
        if (t->host != host || t->finished) continue;
        if (t->running) {
            t->stopped = true;
            // Detached now, as the host may be gone by the time Advance finishes the task.
            Detach(t);
        } else {
            Finish(t);
        }
    }
}

void RoutineScheduler::ResumeUpdateWaits() {
    State& s = S();
    int frame = Time::frameNumber();
    double now = Time::scaledElapsed();
    double unscaled = Time::unscaledElapsed();
    ++s.resuming;
    // Tasks started during the walk lie beyond `n` and are left out of this phase.
    std::size_t n = s.tasks.size();
    for (std::size_t i = 0; i < n; ++i) {
        Task* t = s.tasks[i].get();
        if (t->finished || t->running || t->stack.empty() || t->wait_frame >= frame) continue;
        const RoutineWait& w = t->stack.back().promise().wait;
        bool ready = false;
        switch (w.kind()) {
            case RoutineWait::Kind::NextFrame: ready = true; break;
            case RoutineWait::Kind::Seconds: ready = now >= t->due; break;
            case RoutineWait::Kind::RealSeconds: ready = unscaled >= t->due; break;
            case RoutineWait::Kind::Operation:
                ready = !w.operation_ || w.operation_->done.load(std::memory_order_acquire);
                break;
            default: break;
        }
        if (ready) Advance(t);
    }
    --s.resuming;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    State& s = S();
    ++s.resuming;
    std::size_t n = s.tasks.size();
    // Collected before any is resumed; the pointers hold because `resuming` keeps Compact off.
    std::vector<Task*> due;
    for (std::size_t i = 0; i < n; ++i) {
        Task* t = s.tasks[i].get();
        if (t->finished || t->running || t->stack.empty()) continue;
        if (t->stack.back().promise().wait.kind() == RoutineWait::Kind::EndOfFrame) due.push_back(t);
    }
    // Only the routines waiting when the phase began; one that waits again goes to the next frame.
    for (Task* t : due)
        if (!t->finished && !t->running) Advance(t);
    --s.resuming;
    Compact();
}

std::size_t RoutineScheduler::Count() {
    std::size_t n = 0;
    for (auto& t : S().tasks)
        if (!t->finished) ++n;
    return n;
}

void RoutineScheduler::Clear() {
    State& s = S();
    // The size is read again each time, so tasks started by destructors during the walk are
    // stopped too.
    for (std::size_t i = 0; i < s.tasks.size(); ++i) {
        Task* t = s.tasks[i].get();
        if (t->running) {
            t->stopped = true;
            if (t->host) Detach(t);
        } else {
            Finish(t);
        }
    }
    Compact();
}

}  // namespace detail

}  // namespace engine
