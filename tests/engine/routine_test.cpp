/*
 * Checks when coroutine routines start, wait, resume and end, with the tests driving frames by
 * hand. A test starts a routine on a host component, calls Step on a player with a chosen frame
 * length, and then compares counters, frame marks or strings that the routine wrote. Starting runs
 * the body at once up to its first wait; what follows a wait runs inside Step. The routines write
 * through references or pointers to the test's locals, so those locals have to outlive the wait.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/pending_operation.h"
#include "engine/runtime/player.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

class Host : public LiveComponent {};

class RoutineTest : public testing::Test {
public:
    void SetUp() override { host = SceneObject::Create("host")->AddComponent<Host>(); }
    // Frames (1-based) at which each mark was reached.
    void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(Time::frameNumber())); }
    Player player;
    Host* host = nullptr;
    std::vector<std::string> marks;
};

// Takes a factory, not a wait, so each pass awaits a fresh one whose time counts from that pass.
Routine Counter(RoutineTest* t, RoutineWait (*make)(), int times) {
    for (int i = 0; i < times; ++i) {
        co_await make();
        t->Mark("tick");
    }
}

TEST_F(RoutineTest, EachWaitResumesInItsPhaseAndFrame) {
    struct Case {
        const char* name;
        RoutineWait (*make)();
        std::vector<std::string> expected;  // after starting in frame 1's Update and stepping 4 frames of 0.25 s
    };
    // Started outside a frame after frame 1 ran, so frame numbers below are the frames that resume.
    const Case cases[] = {
        {"next frame", [] { return RoutineWait(NextFrame{}); }, {"tick@2", "tick@3"}},
        {"end of frame", [] { return RoutineWait(EndOfFrame{}); }, {"tick@2", "tick@3"}},
        {"0.5 s scaled", [] { return RoutineWait(WaitSeconds{0.5f}); }, {"tick@3", "tick@5"}},
        {"0 s", [] { return RoutineWait(WaitSeconds{0.0f}); }, {"tick@2", "tick@3"}},
        {"0.5 s realtime", [] { return RoutineWait(WaitRealSeconds{0.5f}); }, {"tick@3", "tick@5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player restarts the frame count, so the expected frame numbers mean the same in
        // each case.
        Player p;
        Host* h = SceneObject::Create("h")->AddComponent<Host>();
        marks.clear();
        p.Step(0.25f);
        h->StartRoutine(Counter(this, c.make, 2));
        // Frame 1 has ended at 0.25 s, so a 0.5 s wait is due at 0.75 s, in frame 3, and the next
        // at 1.25 s, in frame 5, the last one stepped. A 0 s wait still costs one frame.
        for (int i = 0; i < 4; ++i) p.Step(0.25f);
        EXPECT_EQ(marks, c.expected);
    }
}

TEST_F(RoutineTest, ScaledWaitsStopAtScaleZeroRealOnesDoNot) {
    int scaled = 0, real = 0;
    // The lambda captures nothing, because captures live in the closure and not in the coroutine
    // frame. The wait is taken by value so that the frame owns it.
    auto wait = [](int& n, RoutineWait y) -> Routine {
        co_await std::move(y);
        ++n;
    };
    host->StartRoutine(wait(scaled, WaitSeconds{0.1f}));
    host->StartRoutine(wait(real, WaitRealSeconds{0.1f}));
    Time::set_scale(0.0f);
    // Five frames of 0.1 s pass in real time while scaled time stands still, so just the realtime
    // wait ends. One more frame at scale 1 then finishes the scaled one.
    for (int i = 0; i < 5; ++i) player.Step(0.1f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::set_scale(1.0f);
    player.Step(0.1f);
    EXPECT_EQ(scaled, 1);
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child.begin");
    co_await NextFrame{};
    log.push_back("child.end");
}

Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent.begin");
    co_await Child(log);
    log.push_back("parent.after");
    co_await NextFrame{};
    log.push_back("parent.end");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItAtOnceAndResumesWhenItEnds) {
    std::vector<std::string> log;
    host->StartRoutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent.begin", "child.begin"}));
    // The child's end resumes the parent within the same step. The parent then reaches its own
    // NextFrame, so parent.end needs a second step.
    player.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.begin", "child.begin", "child.end", "parent.after"}));
    player.Step(0.02f);
    EXPECT_EQ(log.back(), "parent.end");
    EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
}

class Operation : public PendingOperation {};

TEST_F(RoutineTest, AwaitingAPendingOperation) {
    Operation op;
    int completed = 0;
    op.AddCompleted([&](PendingOperation& o) {
        EXPECT_TRUE(o.isDone());
        ++completed;
    });
    bool resumed = false;
    auto waiter = [](Operation& o, bool& r) -> Routine {
        co_await o;
        r = true;
    };
    host->StartRoutine(waiter(op, resumed));
    player.Step(0.02f);
    EXPECT_FALSE(resumed);
    op.SetProgress(0.5f);
    EXPECT_FLOAT_EQ(op.progress(), 0.5f);
    op.Complete();
    op.Complete();
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(op.progress(), 1.0f);
    player.Step(0.02f);
    EXPECT_TRUE(resumed);
    // A done operation does not suspend; a callback added later runs at once.
    bool again = false;
    host->StartRoutine(waiter(op, again));
    EXPECT_TRUE(again);
    op.AddCompleted([&](PendingOperation&) { ++completed; });
    EXPECT_EQ(completed, 2);
    // An operation destroyed while awaited releases its waiter.
    bool orphan = false;
    {
        // The operation dies at the end of this scope with the waiter still suspended. After the
        // wait the waiter's body touches its flag and not the operation, whose reference dangles
        // by then.
        auto gone = std::make_unique<Operation>();
        host->StartRoutine(waiter(*gone, orphan));
    }
    player.Step(0.02f);
    EXPECT_TRUE(orphan);
}

// Lives inside a coroutine frame and counts its destruction, which shows that stopping a routine
// releases its locals.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

// The loop has no exit, so g goes away when the frame itself is destroyed. The ticks count
// resumptions, not the initial run.
Routine Forever(int* destroyed, int* ticks) {
    Guard g{destroyed};
    for (;;) {
        co_await NextFrame{};
        ++*ticks;
    }
}

TEST_F(RoutineTest, StoppedSilentlyWhenTheHostIsDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* name;
        void (*stop)(Host*);
    };
    const Case cases[] = {
        {"disabled", [](Host* h) { h->set_enabled(false); }},
        {"deactivated", [](Host* h) { h->sceneObject()->SetActive(false); }},
        {"parent deactivated",
         [](Host* h) {
             SceneObject* p = SceneObject::Create("p");
             h->transform()->SetParent(p->transform());
             p->SetActive(false);
         }},
        {"destroyed", [](Host* h) { Object::DestroyNow(h->sceneObject()); }},
        {"destroyed at frame end", [](Host* h) { Object::Destroy(h); }},
        {"StopAllRoutines", [](Host* h) { h->StopAllRoutines(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        Host* h = SceneObject::Create("h")->AddComponent<Host>();
        int destroyed = 0, ticks = 0;
        LogCapture log;
        h->StartRoutine(Forever(&destroyed, &ticks));
        p.Step(0.02f);
        EXPECT_EQ(ticks, 1);
        c.stop(h);
        p.Step(0.02f);
        p.Step(0.02f);
        EXPECT_EQ(destroyed, 1);  // frames destroyed, locals released
        // One more tick is allowed because Object::Destroy waits for the frame's end, so the
        // routine may still run once in the next frame.
        EXPECT_LE(ticks, 2);
        EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
        EXPECT_EQ(log.Count(), 0u);  // silently
    }
}

TEST_F(RoutineTest, StopRoutineStopsOneAndARoutineMayStopItself) {
    int d1 = 0, t1 = 0, d2 = 0, t2 = 0;
    RoutineHandle c1 = host->StartRoutine(Forever(&d1, &t1));
    host->StartRoutine(Forever(&d2, &t2));
    host->StopRoutine(c1);
    // A suspended routine is destroyed inside StopRoutine, with no step needed, and the other
    // routine on the host keeps running.
    EXPECT_EQ(d1, 1);
    player.Step(0.02f);
    EXPECT_EQ(t2, 1);
    // n reaches 1 during StartRoutine. The stop also takes the second Forever routine, hence d2,
    // while this one runs on to its wait and is not resumed.
    auto selfStop = [](Host* h, int* n) -> Routine {
        ++*n;
        h->StopAllRoutines();  // while running: ends at its next wait
        co_await NextFrame{};
        ++*n;
    };
    int n = 0;
    host->StartRoutine(selfStop(host, &n));
    player.Step(0.02f);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d2, 1);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    auto bad = []() -> Routine {
        // Waiting first makes the throw happen inside Step and not inside StartRoutine.
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    };
    LogCapture log;
    host->StartRoutine(bad());
    player.Step(0.02f);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "routine broke"));
    EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveHostFails) {
    host->set_enabled(false);
    LogCapture log;
    int d = 0, t = 0;
    RoutineHandle c = host->StartRoutine(Forever(&d, &t));
    EXPECT_FALSE(c);
    EXPECT_EQ(d, 0);  // never ran; its frame is released unrun
    EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(RoutineTest, StepFunctionsDriveScriptStyleRoutines) {
    std::vector<std::string> log;
    int step = 0;
    // Each call is one stretch of the routine: the returned wait plays the part of a co_await, and
    // nullopt ends it.
    Routine r = Routine::FromSteps([&]() -> std::optional<RoutineWait> {
        ++step;
        log.push_back("step" + std::to_string(step) + "@" + std::to_string(Time::frameNumber()));
        switch (step) {
            case 1: return RoutineWait(NextFrame{});
            case 2: return RoutineWait(WaitSeconds{0.05f});
            case 3: return RoutineWait(Child(log));
            default: return std::nullopt;
        }
    });
    host->StartRoutine(std::move(r));
    for (int i = 0; i < 6; ++i) player.Step(0.02f);
    // Step 1 runs inside StartRoutine, before frame 1. The 0.05 s wait begins at 0.02 s and is due
    // at 0.07 s, so frame 4 at 0.08 s resumes it. Child starts in that frame and ends in frame 5,
    // which also runs step 4.
    EXPECT_EQ(log, (std::vector<std::string>{"step1@0", "step2@1", "step3@4", "child.begin", "child.end",
                                             "step4@5"}));
    EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
}

}  // namespace
}  // namespace engine
