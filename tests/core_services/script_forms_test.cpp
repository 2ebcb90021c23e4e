// Forms of the services' script surface that the scripts call with arguments of their own: the
// timer overload with a firing count, the log facades' format arguments, the per-finger callback
// maps, script tasks and the byte holder filled from a finished request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boot/registrars.h"
#include "core/bus/timer_manager.h"
#include "core/input/input_manager.h"
#include "core/log/debugger.h"
#include "core/log/logger.h"
#include "engine/base/log.h"
#include "engine/runtime/main_thread.h"
#include "engine/web/fake_transport.h"
#include "engine/web/web_request.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

using ::testing::HasSubstr;

namespace vorne {
namespace {

// Runs small Lua chunks against the registered shell bindings and reads the outcome back from Lua
// globals. The services keep static state, so it is reset before and after each test. The fixed
// clock, frame number and date make whole log lines comparable.
class ScriptFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterShellBindings(env);
        TimerManager::Reset();
        InputManager::Reset();
        // Together with the frame count below this fixes the Debugger prefix to "1:2:3.4-5: ", the
        // four clock figures and then frame 5 after the dash.
        Debugger::SetClock([] { return Debugger::ClockTime{1, 2, 3, 4}; });
        Debugger::SetFrameCount([] { return 5LL; });
        Logger::SetDateTimeSource([] { return std::string("DATE"); });
    }
    void TearDown() override {
        // Timers and finger callbacks can hold Lua functions of `env`. The fixture's members are
        // destroyed after TearDown, so the resets run while the Lua state still exists.
        TimerManager::Reset();
        InputManager::Reset();
        Debugger::SetClock(nullptr);
        Debugger::SetFrameCount(nullptr);
        Logger::SetDateTimeSource(nullptr);
    }
    template <class T>
    T Get(const char* name) {
        // This sees globals, so a chunk has to assign its results without `local`.
        return env.Global().Get<T>(name);
    }

    vorne_test::FrameDriver frames;
    script::Env env;
};

TEST_F(ScriptFormsTest, TimerWithAFiringCountCountsScaledTime) {
    env.RunChunk(R"(
        fired = {}
        id = Native.TimerManager.Regist(0.1, function(i) fired[#fired + 1] = i end, 2)
    )");
    const int id = Get<int>("id");
    TimerManager::Update(0.0f, 1.0f);  // unscaled time alone does not count
    EXPECT_EQ(env.Global().Get<script::Table>("fired").Length(), 0u);
    // Each update of 0.2 s passes the 0.1 s interval but fires at most once. Three updates would
    // give three firings, and the firing count of 2 cuts off the last.
    for (int i = 0; i < 3; ++i) TimerManager::Update(0.2f, 0.2f);
    env.RunChunk("n = #fired; first = fired[1]");
    EXPECT_EQ(Get<int>("n"), 2) << "two firings, then the timer is gone";
    // The callback receives the id that Regist returned.
    EXPECT_EQ(Get<int>("first"), id);
    EXPECT_FALSE(TimerManager::HasTimer(id));
}

// Each script line writes one line through the engine log.
struct LogCase {
    const char* script;
    engine::LogLevel type;
    const char* text;  // the whole line
};

TEST_F(ScriptFormsTest, LogFacadesFormatTheScriptsArguments) {
    // Arguments may follow one by one or come in one table. In the text true becomes True, nil
    // becomes nothing, and a placeholder without an argument stays as written. A plain number may
    // stand in place of the format. Logger puts the date before its formatted info lines, but not
    // before the bare number 7 or its error and assert lines.
    const LogCase cases[] = {
        {"Native.Debugger.Log('x={0} y={1}', 1, 2)", engine::LogLevel::Info, "1:2:3.4-5: x=1 y=2"},
        {"Native.Debugger.Log('{0}|{1}|{2}', true, 1.5, nil)", engine::LogLevel::Info, "1:2:3.4-5: True|1.5|"},
        {"Native.Debugger.LogWarning('{0}', 'w')", engine::LogLevel::Warning, "1:2:3.4-5: w"},
        {"Native.Debugger.LogError('{0}-{1}', {'a', 'b'})", engine::LogLevel::Error, "1:2:3.4-5: a-b"},
        {"Native.Debugger.Log('{0}')", engine::LogLevel::Info, "1:2:3.4-5: {0}"},
        {"Native.Debugger.Log(42)", engine::LogLevel::Info, "1:2:3.4-5: 42"},
        {"Native.Logger.Log('n={0}{1}', 3, 'x')", engine::LogLevel::Info, "DATE -- n=3x"},
        {"Native.Logger.Log('{kept}')", engine::LogLevel::Info, "DATE -- {kept}"},
        {"Native.Logger.Log(7)", engine::LogLevel::Info, "7"},
        {"Native.Logger.LogError('e {0}', {'x'})", engine::LogLevel::Error, "e x"},
        {"Native.Logger.Assert(false, 'a {0}', 1)", engine::LogLevel::Error, "Assert failed! Message:\na 1"},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.script);
        // A new capture for each case keeps the lines of earlier cases out, so exactly one line
        // can be demanded.
        engine::LogCapture log;
        env.RunChunk(c.script);
        const auto lines = log.Messages();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].type, c.type);
        EXPECT_EQ(lines[0].text, c.text);
    }
    // An assertion that holds writes nothing at all, not even a formatted message.
    engine::LogCapture log;
    env.RunChunk("Native.Logger.Assert(true, 'a {0}', 1)");
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_THROW(env.RunChunk("Native.Debugger.Log()"), script::ScriptError);
}

TEST_F(ScriptFormsTest, ExceptionsLoggedFromScriptsKeepTheirStack) {
    engine::LogCapture log;
    env.RunChunk("Native.Debugger.LogException('before: ', 'boom')");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "before: boom"));
    EXPECT_THAT(Debugger::threadStack, HasSubstr("stack traceback")) << Debugger::threadStack;
}

TEST_F(ScriptFormsTest, PerFingerCallbackMapsAreFieldsOfTheScripts) {
    env.RunChunk(R"(
        local I = Native.InputManager
        I._fingerMovedIdCallbackMap = { [3] = function(id, x, y) moved = { id, x, y } end }
        stationary = function(id) still = id end
        I.SetTouchStationaryCallback(5, stationary)
        same = I._fingerStationaryIdCallbackMap[5] == stationary
    )");
    // Lua compares functions by identity, so the map has to hand back the very function that was
    // stored and not a new wrapper around it.
    EXPECT_TRUE(Get<bool>("same"));
    ASSERT_EQ(InputManager::_fingerMovedIdCallbackMap.count(3), 1u);
    frames.input().TouchBegan(3, 1, 2);
    frames.Step();
    // The touch begins in one frame and moves in the next, because a move needs a finger that is
    // already down. InputManager::Update then calls the function stored for finger 3 with its id
    // and the new position (4, 6).
    frames.input().TouchMoved(3, 4, 6);
    frames.Step();
    InputManager::Update();
    env.RunChunk("mid, mx, my = moved[1], moved[2], moved[3]");
    EXPECT_EQ(Get<int>("mid"), 3);
    EXPECT_EQ(Get<double>("mx"), 4);
    EXPECT_EQ(Get<double>("my"), 6);
    EXPECT_THROW(env.RunChunk("Native.InputManager._fingerMovedIdCallbackMap = { [1] = 'text' }"),
                 script::ScriptError);
}

TEST_F(ScriptFormsTest, TasksFromScriptsTakeTheirArgumentsInOrder) {
    // The yield splits the first coroutine in two, so `steps` reaches 2 only when the task resumes
    // it after its first part. In the three-argument form the second function is the one called at
    // the end, and the extra argument does not disturb that.
    env.RunChunk(R"(
        local TS = Native.TaskManager.TaskState
        steps = 0
        local co = coroutine.create(function() steps = steps + 1; coroutine.yield(); steps = steps + 1 end)
        alone = TS(co)
        sameRoutine = alone.coroutine == co
        alone:Start()
        ended = {}
        withCallback = TS(function() end, function() ended[#ended + 1] = 'callback' end, 'extra')
        withCallback:Start()
    )");
    EXPECT_TRUE(Get<bool>("sameRoutine"));
    frames.Steps(5);
    env.RunChunk("running = alone.running; first = ended[1]; n = #ended");
    EXPECT_EQ(Get<int>("steps"), 2);
    EXPECT_FALSE(Get<bool>("running"));
    EXPECT_EQ(Get<std::string>("first"), "callback");
    EXPECT_EQ(Get<int>("n"), 1);
    EXPECT_THROW(env.RunChunk("Native.TaskManager.TaskState(42)"), script::ScriptError);
}

TEST_F(ScriptFormsTest, BytesPackerTakesTheDataOfAFinishedRequest) {
    auto fake = std::make_shared<engine::FakeTransport>();
    engine::SetTransport(fake);
    engine::MainThread::BindCurrentThread();
    engine::FakeResponse r;
    // A zero byte sits in the middle, so treating the body as a C string would cut it down to one
    // byte.
    r.body = {'a', 0, 'b'};
    fake->Respond("http://host/data", r);
    auto request = engine::WebRequest::Get("http://host/data");
    request->StartTransfer();
    // The frame limit turns a request that never finishes into a failed assertion below instead of
    // an endless loop.
    for (int i = 0; i < 5 && !request->isDone(); ++i) frames.Step();
    ASSERT_TRUE(request->isDone());
    env.Global().Set("request", request);
    // Init with a request takes over its data, while Init with a number makes that many zero
    // bytes. `n` and `bs` are read in between because the second call fills the same holder again.
    env.RunChunk(R"(
        local p = Native.BytesPacker()
        p:Init(request)
        n, bs = p.Length, p._bs
        p:Init(4)
        zeros = p._bs
    )");
    EXPECT_EQ(Get<int>("n"), 3);
    // The length is passed because a string built from the bare literal would end at the zero
    // byte.
    EXPECT_EQ(Get<std::string>("bs"), std::string("a\0b", 3));
    EXPECT_EQ(Get<std::string>("zeros"), std::string(4, '\0'));
    engine::SetTransport(nullptr);
}

}  // namespace
}  // namespace vorne
