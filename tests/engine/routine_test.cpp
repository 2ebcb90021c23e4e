#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/async_operation.h"
#include "engine/runtime/player.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

class Host : public Behaviour {};

class RoutineTest : public testing::Test {
public:
    void SetUp() override { host = GameObject::Create("host")->AddComponent<Host>(); }
    // Frames (1-based) at which each mark was reached.
    void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(Time::frameCount())); }
    Player player;
    Host* host = nullptr;
    std::vector<std::string> marks;
};

Routine Counter(RoutineTest* t, YieldInstruction (*make)(), int times) {
    for (int i = 0; i < times; ++i) {
        co_await make();
        t->Mark("tick");
    }
}

TEST_F(RoutineTest, EachWaitResumesInItsPhaseAndFrame) {
    struct Case {
        const char* name;
        YieldInstruction (*make)();
        std::vector<std::string> expected;  // after starting in frame 1's Update and stepping 4 frames of 0.25 s
    };
    // Started outside a frame after frame 1 ran, so frame numbers below are the frames that resume.
    const Case cases[] = {
        {"next frame", [] { return YieldInstruction(NextFrame{}); }, {"tick@2", "tick@3"}},
        {"end of frame", [] { return YieldInstruction(EndOfFrame{}); }, {"tick@2", "tick@3"}},
        {"0.5 s scaled", [] { return YieldInstruction(WaitForSeconds{0.5f}); }, {"tick@3", "tick@5"}},
        {"0 s", [] { return YieldInstruction(WaitForSeconds{0.0f}); }, {"tick@2", "tick@3"}},
        {"0.5 s realtime", [] { return YieldInstruction(WaitForSecondsRealtime{0.5f}); }, {"tick@3", "tick@5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        Host* h = GameObject::Create("h")->AddComponent<Host>();
        marks.clear();
        p.Step(0.25f);
        h->StartCoroutine(Counter(this, c.make, 2));
        for (int i = 0; i < 4; ++i) p.Step(0.25f);
        EXPECT_EQ(marks, c.expected);
    }
}

TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroRealtimeOnesDoNot) {
    int scaled = 0, real = 0;
    auto wait = [](int& n, YieldInstruction y) -> Routine {
        co_await std::move(y);
        ++n;
    };
    host->StartCoroutine(wait(scaled, WaitForSeconds{0.1f}));
    host->StartCoroutine(wait(real, WaitForSecondsRealtime{0.1f}));
    Time::set_timeScale(0.0f);
    for (int i = 0; i < 5; ++i) player.Step(0.1f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::set_timeScale(1.0f);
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
    host->StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent.begin", "child.begin"}));
    player.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.begin", "child.begin", "child.end", "parent.after"}));
    player.Step(0.02f);
    EXPECT_EQ(log.back(), "parent.end");
    EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
}

class Operation : public AsyncOperation {};

TEST_F(RoutineTest, AwaitingAnAsyncOperation) {
    Operation op;
    int completed = 0;
    op.AddCompleted([&](AsyncOperation& o) {
        EXPECT_TRUE(o.isDone());
        ++completed;
    });
    bool resumed = false;
    auto waiter = [](Operation& o, bool& r) -> Routine {
        co_await o;
        r = true;
    };
    host->StartCoroutine(waiter(op, resumed));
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
    host->StartCoroutine(waiter(op, again));
    EXPECT_TRUE(again);
    op.AddCompleted([&](AsyncOperation&) { ++completed; });
    EXPECT_EQ(completed, 2);
    // An operation destroyed while awaited releases its waiter.
    bool orphan = false;
    {
        auto gone = std::make_unique<Operation>();
        host->StartCoroutine(waiter(*gone, orphan));
    }
    player.Step(0.02f);
    EXPECT_TRUE(orphan);
}

struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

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
        {"deactivated", [](Host* h) { h->gameObject()->SetActive(false); }},
        {"parent deactivated",
         [](Host* h) {
             GameObject* p = GameObject::Create("p");
             h->transform()->SetParent(p->transform());
             p->SetActive(false);
         }},
        {"destroyed", [](Host* h) { Object::DestroyImmediate(h->gameObject()); }},
        {"destroyed at frame end", [](Host* h) { Object::Destroy(h); }},
        {"StopAllCoroutines", [](Host* h) { h->StopAllCoroutines(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        Host* h = GameObject::Create("h")->AddComponent<Host>();
        int destroyed = 0, ticks = 0;
        LogCapture log;
        h->StartCoroutine(Forever(&destroyed, &ticks));
        p.Step(0.02f);
        EXPECT_EQ(ticks, 1);
        c.stop(h);
        p.Step(0.02f);
        p.Step(0.02f);
        EXPECT_EQ(destroyed, 1);  // frames destroyed, locals released
        EXPECT_LE(ticks, 2);
        EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
        EXPECT_EQ(log.Count(), 0u);  // silently
    }
}

TEST_F(RoutineTest, StopCoroutineStopsOneAndARoutineMayStopItself) {
    int d1 = 0, t1 = 0, d2 = 0, t2 = 0;
    Coroutine c1 = host->StartCoroutine(Forever(&d1, &t1));
    host->StartCoroutine(Forever(&d2, &t2));
    host->StopCoroutine(c1);
    EXPECT_EQ(d1, 1);
    player.Step(0.02f);
    EXPECT_EQ(t2, 1);
    auto selfStop = [](Host* h, int* n) -> Routine {
        ++*n;
        h->StopAllCoroutines();  // while running: ends at its next wait
        co_await NextFrame{};
        ++*n;
    };
    int n = 0;
    host->StartCoroutine(selfStop(host, &n));
    player.Step(0.02f);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d2, 1);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    auto bad = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    };
    LogCapture log;
    host->StartCoroutine(bad());
    player.Step(0.02f);
    EXPECT_TRUE(log.Contains(LogType::Exception, "routine broke"));
    EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveHostFails) {
    host->set_enabled(false);
    LogCapture log;
    int d = 0, t = 0;
    Coroutine c = host->StartCoroutine(Forever(&d, &t));
    EXPECT_FALSE(c);
    EXPECT_EQ(d, 0);  // never ran; its frame is released unrun
    EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(RoutineTest, StepFunctionsDriveScriptStyleRoutines) {
    std::vector<std::string> log;
    int step = 0;
    Routine r = Routine::FromSteps([&]() -> std::optional<YieldInstruction> {
        ++step;
        log.push_back("step" + std::to_string(step) + "@" + std::to_string(Time::frameCount()));
        switch (step) {
            case 1: return YieldInstruction(NextFrame{});
            case 2: return YieldInstruction(WaitForSeconds{0.05f});
            case 3: return YieldInstruction(Child(log));
            default: return std::nullopt;
        }
    });
    host->StartCoroutine(std::move(r));
    for (int i = 0; i < 6; ++i) player.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"step1@0", "step2@1", "step3@4", "child.begin", "child.end",
                                             "step4@5"}));
    EXPECT_EQ(detail::RoutineScheduler::Count(), 0u);
}

}  // namespace
}  // namespace engine
