/*
 * Drives the engine's frame loop by hand and checks what runs, in which order and how often.
 * Recorder components, phase hooks, routines and posted callbacks append short strings to a shared
 * log, which a test compares with an expected sequence after stepping the fixture's player. Most
 * tests pass an explicit delta to each step, so the results don't depend on real time. Time, the
 * application settings and the phase hooks are reached through static calls, so a test that
 * changes them has to undo what would outlast it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/device/application.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene.h"
#include "engine/runtime/pending_operation.h"
#include "engine/runtime/main_thread.h"
#include "engine/runtime/player.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

// Has no lock, so append from the main thread only; posted work may write here because it runs
// inside Player::Step.
std::vector<std::string> g_log;

void Note(std::string s) { g_log.push_back(std::move(s)); }

// Logs the object's name plus the hook, so one vector shows the order across objects as well as
// across phases. The pause and focus flags become a trailing 1 or 0.
class FrameRecorder : public LiveComponent {
public:
    void Start() override { Note(name() + ".Start"); }
    void FixedUpdate() override { Note(name() + ".FixedUpdate"); }
    void Update() override { Note(name() + ".Update"); }
    void LateUpdate() override { Note(name() + ".LateUpdate"); }
    void OnApplicationPause(bool p) override { Note(name() + (p ? ".Pause1" : ".Pause0")); }
    void OnApplicationFocus(bool f) override { Note(name() + (f ? ".Focus1" : ".Focus0")); }
    void OnApplicationQuit() override { Note(name() + ".Quit"); }
};

class PlayerTest : public testing::Test {
protected:
    // The log is global and outlives each fixture, so entries left by an earlier test must go
    // before a new one records.
    void SetUp() override { g_log.clear(); }
    Player player;
};

// Both parameters are taken by value so the coroutine frame owns them; the tag is read again after
// the suspension, when a reference to the caller's temporary would dangle.
Routine Waits(std::string tag, RoutineWait first) {
    Note(tag + ".begin");
    co_await std::move(first);
    Note(tag + ".resumed");
}

TEST_F(PlayerTest, OneFrameRunsThePhasesInOrder) {
    SceneObject* a = SceneObject::Create("A");
    auto* ra = a->AddComponent<FrameRecorder>();
    SceneObject::Create("B")->AddComponent<FrameRecorder>();
    std::vector<ScopedPhaseHook> hooks;
    // Registered in a different order from the one expected below, so the log proves phase order
    // rather than registration order.
    for (auto [phase, name] : {std::pair{Phase::Render, "Render"}, std::pair{Phase::Physics, "Physics"},
                               std::pair{Phase::UIGraphic, "UIGraphic"}, std::pair{Phase::Animation, "Animation"},
                               std::pair{Phase::UILayout, "UILayout"}})
        hooks.emplace_back(phase, [n = std::string(name)] { Note(n); });

    player.Step(0.02f);  // first frame: Start comes after the fixed step, which skips unstarted components
    ra->StartRoutine(Waits("next", NextFrame{}));
    ra->StartRoutine(Waits("end", EndOfFrame{}));
    MainThread::Post([] { Note("posted"); });
    // Drops the first frame's entries and the routines' ".begin" lines, which are logged before
    // this point; the expected list therefore holds just the second frame.
    g_log.clear();

    player.Step(0.02f);
    const std::vector<std::string> expected = {
        "A.FixedUpdate", "B.FixedUpdate", "Physics",     // 2
        "A.Update",      "B.Update",                     // 4
        "next.resumed",  "posted",                       // 5
        "Animation",                                     // 6
        "A.LateUpdate",  "B.LateUpdate",                 // 7
        "UILayout",      "UIGraphic",                    // 8
        "Render",                                        // 9
        "end.resumed",                                   // 10
    };
    EXPECT_EQ(g_log, expected);
}

TEST_F(PlayerTest, FirstFrameStartsBeforeUpdate) {
    SceneObject::Create("A")->AddComponent<FrameRecorder>();
    player.Step(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(PlayerTest, FixedStepsFollowScaledTime) {
    SceneObject::Create("A")->AddComponent<FrameRecorder>();
    player.Step(0.02f);
    // Counts over the current log, so clear it before a step to get that step's number alone.
    auto fixedCount = [] { return std::count(g_log.begin(), g_log.end(), "A.FixedUpdate"); };
    g_log.clear();
    player.Step(0.05f);  // 2 steps, 0.01 carried
    EXPECT_EQ(fixedCount(), 2);
    g_log.clear();
    player.Step(0.01f);  // the carried 0.01 completes one
    EXPECT_EQ(fixedCount(), 1);
    g_log.clear();
    // With scale 0 the 0.1 frame adds nothing to scaled time, yet unscaled time still advances by
    // 0.1.
    Time::set_scale(0.0f);
    player.Step(0.1f);
    EXPECT_EQ(fixedCount(), 0);
    EXPECT_EQ(Time::frameTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledFrameTime(), 0.1f);
    Time::set_scale(2.0f);
    g_log.clear();
    // 0.02 at scale 2 gives 0.04 of scaled time, enough for two fixed steps of 0.02.
    player.Step(0.02f);
    EXPECT_EQ(fixedCount(), 2);
    EXPECT_FLOAT_EQ(Time::frameTime(), 0.04f);
    // Scaled time totals 0.12: the paused frame is missing and the last one counts double.
    // Unscaled time totals 0.20.
    EXPECT_NEAR(Time::scaledElapsed(), 0.02f + 0.05f + 0.01f + 0.04f, 1e-5f);
    EXPECT_NEAR(Time::unscaledElapsed(), 0.02f + 0.05f + 0.01f + 0.1f + 0.02f, 1e-5f);
    EXPECT_EQ(Time::frameNumber(), 5);
    // Refused values leave the scale alone; bad deltas count as 0.
    Time::set_scale(-1.0f);
    Time::set_scale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::scale(), 2.0f);
    player.Step(std::numeric_limits<float>::infinity());
    EXPECT_EQ(Time::unscaledFrameTime(), 0.0f);
    // A long stall catches up at most maxCatchUp of fixed steps.
    Time::set_scale(1.0f);
    g_log.clear();
    // Without a cap, 10 seconds would need 500 fixed steps of 0.02.
    player.Step(10.0f);
    EXPECT_LE(fixedCount(), 17);
}

// Throws one engine exception and one plain int, so the player must also catch types not derived
// from std::exception.
class Thrower : public LiveComponent {
public:
    void Update() override { throw ArgumentError("bad update", "at Thrower.Update"); }
    void LateUpdate() override { throw 7; }
};

TEST_F(PlayerTest, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    SceneObject::Create("T")->AddComponent<Thrower>();
    SceneObject::Create("A")->AddComponent<FrameRecorder>();
    ScopedPhaseHook hook(Phase::Render, [] { throw std::runtime_error("render broke"); });
    ScopedPhaseHook after(Phase::Render, [] { Note("Render2"); });
    LogCapture log;
    player.Step(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate", "Render2"}));
    auto messages = log.Messages();
    // Three come from Update, LateUpdate and the first render hook. The assertion is fatal, so the
    // indexing below never meets an empty list.
    ASSERT_EQ(log.Count(LogLevel::Exception), 3u);
    EXPECT_EQ(messages[0].text, "bad update");
    EXPECT_EQ(messages[0].stack, "at Thrower.Update");
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "render broke"));
}

TEST_F(PlayerTest, PhaseHooksCanBeRemoved) {
    int n = 0;
    // The hook refers to the local n, so it must be removed before the test returns.
    int token = Player::AddPhaseHook(Phase::Animation, [&] { ++n; });
    player.Step(0.02f);
    Player::RemovePhaseHook(token);
    player.Step(0.02f);
    EXPECT_EQ(n, 1);
}

TEST_F(PlayerTest, ApplicationNoticesAndQuit) {
    SceneObject::Create("A")->AddComponent<FrameRecorder>();
    SceneObject* off = SceneObject::Create("Off");
    off->AddComponent<FrameRecorder>();
    // An inactive object gets neither notice, so no "Off" entries appear below.
    off->SetActive(false);
    player.Step(0.02f);
    g_log.clear();
    player.Pause(true);
    player.Focus(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.Pause1", "A.Focus0"}));
    g_log.clear();

    struct Quitter : LiveComponent {
        void Update() override { Application::Quit(); }
    };
    SceneObject::Create("Q")->AddComponent<Quitter>();
    player.Step(0.02f);  // Q starts, asks to quit; the frame ends first
    EXPECT_TRUE(player.hasQuit());
    EXPECT_EQ(g_log.back(), "A.Quit");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "A.Quit"), 1);
    int frames = Time::frameNumber();
    player.Step(0.02f);  // frames after quit do nothing
    EXPECT_EQ(Time::frameNumber(), frames);
    player.Quit();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "A.Quit"), 1);
}

TEST_F(PlayerTest, RunStopsAfterMaxFramesOrQuit) {
    // A high rate keeps the paced frames short; the setting is static, so it is set again at the
    // end.
    Application::set_targetFrameRate(1000);
    EXPECT_EQ(player.Run(3), 3);
    EXPECT_TRUE(player.hasQuit());
    Application::set_targetFrameRate(30);
}

TEST_F(PlayerTest, MainThreadQueueTakesWorkFromOtherThreads) {
    std::atomic<int> ran{0};
    std::vector<int> order;
    // The worker only posts; the callbacks touch the unlocked vector later, on the thread that
    // calls Step. Each captures i by value because the loop variable is gone by then.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) MainThread::Post([&, i] {
            order.push_back(i);
            ran.fetch_add(1);
        });
    });
    worker.join();
    EXPECT_EQ(ran.load(), 0);  // nothing runs before the frame drains it
    player.Step(0.02f);
    EXPECT_EQ(ran.load(), 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(order[i], i);
    EXPECT_TRUE(MainThread::IsMainThread());
    // Starts as true so that false can only have come from the other thread.
    bool other = true;
    std::thread([&] { other = MainThread::IsMainThread(); }).join();
    EXPECT_FALSE(other);
    // Work posted while draining waits for the next frame.
    MainThread::Post([] { MainThread::Post([] { Note("second"); }); });
    player.Step(0.02f);
    EXPECT_TRUE(g_log.empty());
    player.Step(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"second"}));
}

TEST_F(PlayerTest, TimeIsReadableFromAnotherThreadAndTheClockIsInjectable) {
    ManualClock clock(100.0);
    Time::SetClockSource(&clock);
    clock.Advance(2.5);
    // The clock began at 100 and moved to 102.5, so 2.5 shows that seconds are measured from the
    // moment the source was set.
    EXPECT_FLOAT_EQ(Time::clockSeconds(), 2.5f);
    player.Step(0.02f);
    int seen = 0;
    std::thread([&] { seen = Time::frameNumber(); }).join();
    EXPECT_EQ(seen, 1);
    // The clock is a local, so Time must let go of its address before the test ends.
    Time::SetClockSource(nullptr);
}

}  // namespace
}  // namespace engine
