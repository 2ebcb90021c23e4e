// Batched delegate calls and the collector pause: the same results as one call at a time, a
// clean stack whatever happens, and the collector's state given back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lua_fixture.h"
#include "script/state/call_batch.h"
#include "script/state/collector_pause.h"

using ::testing::HasSubstr;

namespace script::testing {
namespace {

class CallBatchTest : public LuaTest {
protected:
    void SetUp() override {
        Run("log = {} "
            "function rec(tag) return function(...) "
            "  local t = table.pack(...) for i = 1, t.n do t[i] = tostring(t[i]) end "
            "  log[#log + 1] = tag .. ':' .. table.concat(t, ',') end end "
            "a, b = rec('a'), rec('b') "
            "bad = function() error('boom') end");
    }
    Function Fn(const char* name) { return env.Global().Get<Function>(name); }
    std::string Log() { return Eval<std::string>("table.concat(log, ' ')"); }
};

TEST_F(CallBatchTest, CallsInOrderWithArgumentsAndLeavesTheStackAsItWas) {
    lua_State* L = env.L();
    const int top = lua_gettop(L);
    {
        CallBatch batch(Fn("a"));
        batch.Call(Fn("a"));
        batch.Call(Fn("b"), 1, std::string("x"), true);
        batch.Call(Fn("a"), 2.5);
    }
    EXPECT_EQ(Log(), "a: b:1,x,true a:2.5");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(CallBatchTest, AScriptErrorThrowsAndTheBatchGoesOn) {
    lua_State* L = env.L();
    const int top = lua_gettop(L);
    {
        CallBatch batch(Fn("a"));
        batch.Call(Fn("a"), 1);
        try {
            batch.Call(Fn("bad"));
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_THAT(std::string(e.what()), HasSubstr("boom"));
            EXPECT_THAT(e.traceback(), HasSubstr("stack traceback"));
        }
        batch.Call(Fn("b"), 2);
    }
    EXPECT_EQ(Log(), "a:1 b:2");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(CallBatchTest, NullDelegatesAndOtherEnvironments) {
    Env other;
    other.RunChunk("seen = 0 f = function(n) seen = seen + n end");
    const Function foreign = other.Global().Get<Function>("f");
    {
        CallBatch batch(Fn("a"));
        batch.Call(foreign, 5);  // called on its own, in its environment
        batch.Call(Fn("a"), 1);
        EXPECT_THROW(batch.Call(Function()), BindingError);
        batch.Call(Fn("b"));
    }
    {
        CallBatch none{Function()};  // prepares nothing: every call goes through Function::Call
        none.Call(Fn("a"), 3);
    }
    EXPECT_EQ(Log(), "a:1 b: a:3");
    EXPECT_EQ(other.Global().Get<int>("seen"), 5);
}

TEST_F(CallBatchTest, BatchesNestInsideTheirCalls) {
    // A call that makes a batch of its own (a broadcast from a listener) on the same state.
    Run("function nest() inner() end");
    struct Inner {
        static int Fn(lua_State* L) {
            Env* e = Env::From(L);
            CallBatch batch(e->Global().Get<Function>("b"));
            batch.Call(e->Global().Get<Function>("b"), 7);
            return 0;
        }
    };
    lua_pushcfunction(env.L(), &Inner::Fn);
    lua_setglobal(env.L(), "inner");
    {
        CallBatch batch(Fn("a"));
        batch.Call(Fn("a"), 1);
        batch.Call(Fn("nest"));
        batch.Call(Fn("a"), 2);
    }
    EXPECT_EQ(Log(), "a:1 b:7 a:2");
}

TEST_F(CallBatchTest, CollectorPauseStopsAndRestoresTheCollector) {
    lua_State* L = env.L();
    ASSERT_TRUE(lua_gc(L, LUA_GCISRUNNING));
    {
        CollectorPause pause(env);
        EXPECT_FALSE(lua_gc(L, LUA_GCISRUNNING));
        EXPECT_THROW(Run("error('during the pause')"), ScriptError);
    }
    EXPECT_TRUE(lua_gc(L, LUA_GCISRUNNING));
    // A collector the scripts stopped stays stopped.
    Run("collectgarbage('stop')");
    { CollectorPause pause(env); }
    EXPECT_FALSE(lua_gc(L, LUA_GCISRUNNING));
    Run("collectgarbage('restart')");
    // Left alone once the environment is gone.
    auto gone = std::make_unique<Env>();
    auto pause = std::make_unique<CollectorPause>(*gone);
    gone.reset();
    pause.reset();
}

}  // namespace
}  // namespace script::testing
