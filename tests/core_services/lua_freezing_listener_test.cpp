#include "core/host/lua_freezing_listener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/script_recorder.h"

namespace vorne {
namespace {

// The watchdog's sleep and clock in lockstep with the test: each sleep advances the clock by its
// length and then waits until the test lets the worker run one more check.
class Lockstep {
public:
    void Sleep(int ms) {
        std::unique_lock<std::mutex> l(m_);
        clock_ = clock_.load() + ms / 1000.0;
        ++sleeps_;
        cv_.notify_all();
        cv_.wait(l, [&] { return permits_ > 0; });
        --permits_;
    }
    double Now() const { return clock_.load(); }
    // Waits until the worker is asleep.
    void WaitAsleep(int count = 1) {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [&] { return sleeps_ >= count; });
    }
    // Lets the worker do one check and waits until it sleeps again.
    void Tick() {
        std::unique_lock<std::mutex> l(m_);
        const int n = sleeps_;
        ++permits_;
        cv_.notify_all();
        cv_.wait(l, [&] { return sleeps_ > n; });
    }
    // Lets the worker do one check without waiting for it to sleep again.
    void Permit() {
        std::lock_guard<std::mutex> l(m_);
        ++permits_;
        cv_.notify_all();
    }
    // Lets the worker go for good (it leaves once its watch has ended).
    void Release() {
        std::lock_guard<std::mutex> l(m_);
        permits_ += 1000;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int sleeps_ = 0;
    int permits_ = 0;
    std::atomic<double> clock_{100.0};
};

class LuaFreezingListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        lua.env().RunChunk("Define = { FuncHook = function() end }");
        LuaFreezingListener::SetClock([this] { return step.Now(); });
        LuaFreezingListener::SetSleep([this](int ms) { step.Sleep(ms); });
        LuaFreezingListener::SetScriptGlobals(lua.env().Global());
    }
    void TearDown() override {
        LuaFreezingListener::EndListening();
        step.Release();
        while (LuaFreezingListener::RunningWorkers() > 0) std::this_thread::yield();
        LuaFreezingListener::SetClock(nullptr);
        LuaFreezingListener::SetSleep(nullptr);
        LuaFreezingListener::SetScriptGlobals(script::Table());
    }
    std::string HookMask() {
        lua.env().RunChunk("local f, m = debug.gethook(); hookSame = (f == Define.FuncHook); hookMask = m or ''");
        return lua.env().Global().Get<std::string>("hookMask");
    }

    vorne_test::FrameDriver frames;
    vorne_test::ScriptRecorder lua;
    Lockstep step;
};

TEST_F(LuaFreezingListenerTest, FramesKeepTheHookAwayAndAStallInstallsIt) {
    engine::LogCapture log;
    LuaFreezingListener::BeginListening(0.25f, "l", 0.1f);
    EXPECT_TRUE(log.Contains("开始监听LuaFreezing!"));
    EXPECT_NE(engine::SceneObject::Find("LuaFreezingListener"), nullptr);
    EXPECT_EQ(LuaFreezingListener::_sleepMilliseconds.load(), 100);
    step.WaitAsleep();
    for (int i = 0; i < 10; ++i) {  // a frame before every check: never hooked
        frames.Step();
        step.Tick();
    }
    EXPECT_FALSE(LuaFreezingListener::_isHooked.load());
    EXPECT_EQ(HookMask(), "");

    step.Tick();  // 0.1 s without a frame
    step.Tick();  // 0.2 s
    EXPECT_FALSE(LuaFreezingListener::_isHooked.load());
    step.Tick();  // 0.3 s > 0.25 s
    EXPECT_TRUE(LuaFreezingListener::_isHooked.load());
    EXPECT_TRUE(log.Contains("开启lua勾子:l"));
    EXPECT_EQ(HookMask(), "l");
    EXPECT_TRUE(lua.env().Global().Get<bool>("hookSame"));

    LuaFreezingListener::BeginListening(1, "c", 1);  // still watching
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LuaFreezingListener监听未结束!"));

    LuaFreezingListener::EndListening();
    EXPECT_EQ(LuaFreezingListener::_threadId.load(), 0);
    EXPECT_TRUE(log.Contains("关闭勾子!"));
    EXPECT_EQ(HookMask(), "");
    frames.Step();
    EXPECT_EQ(engine::SceneObject::Find("LuaFreezingListener"), nullptr);
    LuaFreezingListener::EndListening();  // idle: nothing
}

// The stall is noticed while the main thread is inside a script call, and that call ends the
// watch before returning: the worker, waiting for the environment, must not install the hook
// afterwards, or it would stay on for good.
TEST_F(LuaFreezingListenerTest, AWatchEndedWhileTheHookWaitsForTheScriptsInstallsNothing) {
    engine::LogCapture log;
    LuaFreezingListener::BeginListening(0.15f, "l", 0.1f);
    step.WaitAsleep(1);  // its first check saw the current frame
    step.Tick();         // 0.1 s without a frame
    {
        std::unique_lock<std::recursive_mutex> inScript(lua.env().Lock());
        step.Permit();  // 0.2 s: the worker decides to hook and waits for the environment
        while (!LuaFreezingListener::_isHooked.load()) std::this_thread::yield();
        LuaFreezingListener::EndListening();
    }
    step.WaitAsleep(3);  // the worker is past its attempt
    EXPECT_TRUE(log.Contains("开启lua勾子:l"));
    EXPECT_EQ(HookMask(), "");
    EXPECT_EQ(LuaFreezingListener::_threadId.load(), 0);
}

TEST_F(LuaFreezingListenerTest, ANewWatchCanStartWhileTheOldWorkerLeaves) {
    LuaFreezingListener::BeginListening(5, "c", 0.1f);
    step.WaitAsleep();
    const int first = LuaFreezingListener::_threadId.load();
    LuaFreezingListener::EndListening();
    LuaFreezingListener::BeginListening(5, "c", 0.1f);
    EXPECT_NE(LuaFreezingListener::_threadId.load(), first);
    step.WaitAsleep(2);  // the new worker made its first check
    EXPECT_EQ(LuaFreezingListener::RunningWorkers(), 2);
    // Both leave once released: the old one because its id is no longer current.
}

}  // namespace
}  // namespace vorne
