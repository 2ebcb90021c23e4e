/*
 * Exercises script functions held and called from C++ through Function and Table. The fixture
 * shares one Host with the scripts, so a function assigned to host.handler in Lua is the one C++
 * then calls. The tests follow such a reference through its life: comparison, calls with converted
 * arguments and results, errors crossing the boundary in both directions, and release. Releasing
 * has two stages, since dropping the last copy only queues the reference and ReleaseDropped frees
 * it. Two tests use further threads to show that a call holds the environment's lock.
 */
#include <gmock/gmock.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>

#include "lua_fixture.h"

using ::testing::HasSubstr;

namespace script::testing {
namespace {

struct Host {
    Function handler;
    static void Fail() { throw std::runtime_error("native failure"); }
};

class DelegateTest : public LuaTest {
protected:
    void SetUp() override {
        Class<Host>(env, "Host").Field("handler", &Host::handler).StaticMethod("Fail", &Host::Fail);
        // Passes a pointer, so scripts assign to this very object and the tests can read the
        // handler back directly.
        env.Global().Set("host", &host);
    }
    Host host;
};

TEST_F(DelegateTest, EqualFunctionsGiveEqualDelegates) {
    Run("function f() end; function g() end; t = {a = f, b = f, c = g}");
    Table t = env.Global().Get<Table>("t");
    const Function a = t.Get<Function>("a");
    const Function b = t.Get<Function>("b");
    const Function c = t.Get<Function>("c");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == nullptr);
    // Equal delegates must also hash alike: a and b are separate references to f, so the set keeps
    // one of them plus c.
    std::unordered_set<Function> set{a, b, c};
    EXPECT_EQ(set.size(), 2u);

    Run("host.handler = f");
    EXPECT_TRUE(host.handler == a);
    Run("host.handler = nil");
    EXPECT_TRUE(host.handler == nullptr);
    EXPECT_TRUE(Eval<bool>("host.handler == nil"));
}

TEST_F(DelegateTest, CallPassesArgumentsAndConvertsTheResult) {
    Run("host.handler = function(dt, udt, name) seen = {dt, udt, name}; return dt + udt end");
    EXPECT_FLOAT_EQ(host.handler.Call<float>(0.25f, 0.5f, std::string("x")), 0.75f);
    EXPECT_EQ(Eval<std::string>("seen[3]"), "x");
}

TEST_F(DelegateTest, ScriptErrorCarriesMessageAndTraceback) {
    Run("local function inner() error('boom') end\n"
        "function outer() inner() end");
    Function outer = env.Global().Get<Function>("outer");
    try {
        outer.Call();
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        // Lua names the chunk as [string "test"], and inner stands on the first line of the text
        // passed to Run.
        EXPECT_THAT(std::string(e.what()), HasSubstr("test\"]:1: boom")) << e.what();
        EXPECT_THAT(e.traceback(), HasSubstr("stack traceback"));
        EXPECT_THAT(e.traceback(), HasSubstr("inner")) << e.traceback();
    }
    // The stack is left as it was.
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

TEST_F(DelegateTest, NativeExceptionsBecomeScriptErrors) {
    // Host is a global that is assigned after call is defined. That works because Lua looks it up
    // when call runs.
    Run("function call() Host.Fail() end Host = Native.Host");
    try {
        env.Global().Get<Function>("call").Call();
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_THAT(std::string(e.what()), HasSubstr("Host.Fail: native failure"))
            << e.what();
    }
    // The native exception is an ordinary Lua error to scripts, so pcall catches it.
    EXPECT_TRUE(Eval<bool>("not pcall(Native.Host.Fail)"));
}

TEST_F(DelegateTest, EmptyDelegateAndClosedEnvironmentThrow) {
    Function empty;
    EXPECT_THROW(empty.Call(), BindingError);
    Function kept;
    {
        Env other;
        other.RunChunk("function f() return 1 end");
        kept = other.Global().Get<Function>("f");
        EXPECT_EQ(kept.Call<int>(), 1);
    }
    // The delegate has outlived its environment. The call must notice that and throw instead of
    // using the closed Lua state.
    EXPECT_THROW(kept.Call(), BindingError);
    kept.Reset();  // released after the environment: nothing to do, nothing crashes
}

TEST_F(DelegateTest, DroppedReferencesAreReleasedByTick) {
    // The weak table is the probe: weak[1] turns nil only when nothing else, in Lua or in C++,
    // refers to the function.
    Run("weak = setmetatable({}, {__mode = 'v'}); weak[1] = function() end; held = weak[1]");
    Function f = env.Global().Get<Function>("held");
    Function copy = f;
    Run("held = nil; collectgarbage(); collectgarbage()");
    EXPECT_TRUE(Eval<bool>("weak[1] ~= nil"));  // C++ still holds it

    f.Reset();
    env.ReleaseDropped();  // also releases the global-table handles the helpers made
    EXPECT_EQ(env.PendingReleases(), 0u);  // a copy remains
    // The last reference is moved into the thread and dropped there. The join makes sure the drop
    // has happened before the count is read.
    std::thread([c = std::move(copy)]() mutable { c.Reset(); }).join();
    EXPECT_EQ(env.PendingReleases(), 1u);
    Run("collectgarbage(); collectgarbage()");
    EXPECT_TRUE(Eval<bool>("weak[1] ~= nil"));  // queued, not yet released

    env.ReleaseDropped();
    EXPECT_EQ(env.PendingReleases(), 0u);
    Run("collectgarbage(); collectgarbage()");
    EXPECT_TRUE(Eval<bool>("weak[1] == nil"));
}

TEST_F(DelegateTest, CallsFromAnotherThreadTakeTheLock) {
    // entered reports that the worker has reached Pause, and proceed lets it go on. Between the
    // two the call is certain to be in progress.
    std::promise<void> entered;
    std::promise<void> proceed;
    std::shared_future<void> go = proceed.get_future().share();
    struct Gate {};
    Class<Gate>(env, "Gate").StaticMethod("Pause", [&] {
        entered.set_value();
        go.wait();
    });
    Run("host.handler = function(x) Native.Gate.Pause(); return x * 2 end");
    std::future<int> result =
        std::async(std::launch::async, [&] { return host.handler.Call<int>(21); });
    entered.get_future().wait();
    // The worker is inside the script: the environment's lock is taken.
    {
        std::unique_lock<std::recursive_mutex> probe(env.Lock(), std::try_to_lock);
        EXPECT_FALSE(probe.owns_lock());
    }
    // Must come before result.get(), because the worker stays in Pause until then.
    proceed.set_value();
    EXPECT_EQ(result.get(), 42);
    std::unique_lock<std::recursive_mutex> probe(env.Lock(), std::try_to_lock);
    EXPECT_TRUE(probe.owns_lock());
}

TEST_F(DelegateTest, ConcurrentCallsAreSerialised) {
    Run("count = 0; host.handler = function(n) count = count + n end");
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) host.handler.Call(1);
    };
    std::thread a(work), b(work);
    work();
    a.join();
    b.join();
    // Three threads make 2000 calls each, adding 1 every time. The script reads count and writes
    // it back, so overlapping calls would lose additions and end below 6000.
    EXPECT_EQ(Eval<int>("count"), 6000);
}

TEST_F(DelegateTest, TableMembersAreCalledWithAndWithoutSelf) {
    Run("item = {n = 1}\n"
        "function item:SetData(i) self.n = i; return self.n * 10 end\n"
        "util = {Join = function(a, b) return a .. b end}");
    Table item = env.Global().Get<Table>("item");
    // CallMethod passes the table itself as the first argument, so self.n becomes 4 and 40 comes
    // back. Table::Call, used for Join below, passes only the arguments given.
    EXPECT_EQ(item.CallMethod<int>("SetData", 4), 40);
    EXPECT_EQ(item.Get<int>("n"), 4);
    EXPECT_EQ(env.Global().Get<Table>("util").Call<std::string>("Join", "a", "b"), "ab");
    EXPECT_THROW(item.Call("Missing"), ScriptError);
    Run("proxy = setmetatable({}, {__index = function(t, k) error('no ' .. k) end})");
    // Even a plain read can run script code through __index, so Get can throw too.
    EXPECT_THROW(env.Global().Get<Table>("proxy").Get<int>("x"), ScriptError);
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

}  // namespace
}  // namespace script::testing
