// The channel layer: the manager picks the channel by name, starts the SDK, downloads and installs
// with one-shot callbacks; the listener logs each native answer and hands it to the manager.
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "boot/registrars.h"
#include "core/log/logger.h"
#include "engine/android/fakes/channel_sdk_fake.h"
#include "engine/android/fakes/host_activity_fake.h"
#include "engine/android/java_bridge.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "platform/channel/android_sdk_listener.h"
#include "platform/channel/base_channel.h"
#include "platform/channel/channel_int.h"
#include "platform/channel/channel_manager.h"
#include "script/class/hotpatch.h"
#include "script/class/reflection.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace vorne {
namespace {

using GameChannel::AndroidSDKListener;
using GameChannel::ChannelManager;

// Script callbacks that count into the global `hits` under their names.
constexpr const char* kCallbacks = R"(
    hits = {}
    function hit(name) return function(...) hits[#hits + 1] = name .. (select('#', ...) > 0 and ('=' .. tostring((...))) or '') end end
)";

// Each test gets its own script environment and the shared manager, still without a channel. Tests
// play the native side by calling the listener's callbacks directly, then read which script
// callbacks ran, and in what order, from Hits().
class ChannelTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        RegisterShellBindings(env);
        // Must run before the first Hit(), which calls the Lua function hit defined by this chunk.
        env.RunChunk(kCallbacks);
        manager = ChannelManager::Instance();
    }
    void TearDown() override {
        // The manager, the fakes and the logger's channel name outlive a single test, so all are
        // cleared here; otherwise the next test would start with a channel already chosen.
        ChannelManager::Release();
        engine::fakes::UnregisterChannelSdkFake();
        engine::fakes::UnregisterHostActivityFake();
        Logger::platChannel.clear();
    }
    // Makes a Lua function that records its name, followed by its first argument if it gets one:
    // Hit("progress") called with 40 records "progress=40". The name is pasted into Lua source, so
    // it must not contain a quote.
    script::Function Hit(const std::string& name) {
        env.RunChunk("made = hit('" + name + "')");
        return env.Global().Get<script::Function>("made");
    }
    // Returns the hits in call order and empties the list, so each call covers only what happened
    // since the one before. The recording functions look up the global hits when they run, so
    // functions made earlier write into the new table.
    std::vector<std::string> Hits() {
        std::vector<std::string> out;
        auto t = env.Global().Get<script::Table>("hits");
        // Lua sequences start at 1, hence the inclusive upper bound.
        for (std::size_t i = 1; i <= t.Length(); ++i) out.push_back(t.Get<std::string>(static_cast<int>(i)));
        env.RunChunk("hits = {}");
        return out;
    }
    AndroidSDKListener* Listener() { return AndroidSDKListener::Instance(); }

    // Declared before manager so that it is destroyed after it; the manager stores callbacks that
    // belong to this environment.
    script::Env env;
    std::shared_ptr<ChannelManager> manager;
};

TEST_F(ChannelTest, TheChannelNameChoosesTheChannel) {
    // Without a channel these queries do not fail but answer with fallback values, and the
    // listener object does not exist yet.
    EXPECT_TRUE(manager->IsInternalVersion());
    EXPECT_EQ(manager->GetProductName(), "morvex_mmo");
    EXPECT_FALSE(manager->IsGooglePlay());
    EXPECT_EQ(engine::SceneObject::Find("AndroidSDKListener"), nullptr);
    struct Case {
        const char* name;
        const char* product;
        const char* bundle;
    };
    // Names match exactly, including case: "Dev" picks the development channel while "dev" falls
    // through to the default. "Tobrel" and the empty name get the default identity too.
    const Case cases[] = {
        {"Dev", "morvex_mmo_dev", "com.morvex.mmo_dev"}, {"TestEn", "morvex_mmo_en", "com.morvex.mmo_en"},
        {"dev", "morvex_mmo", "com.morvex.mmo"},         {"Test", "morvex_mmo", "com.morvex.mmo"},
        {"", "morvex_mmo", "com.morvex.mmo"},            {"Tobrel", "morvex_mmo", "com.morvex.mmo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same manager is initialised again for every row, so each Init has to replace the
        // channel chosen by the previous one.
        manager->Init(c.name);
        EXPECT_EQ(manager->channelName(), c.name);
        EXPECT_EQ(manager->GetProductName(), c.product);
        EXPECT_EQ(manager->channel->GetBundleID(), c.bundle);
        EXPECT_TRUE(manager->IsInternalVersion());
        EXPECT_FALSE(manager->IsGooglePlay());
        // Init makes the receiver of the native answers, once.
        EXPECT_NE(engine::SceneObject::Find("AndroidSDKListener"), nullptr);
    }
}

TEST_F(ChannelTest, EveryChannelsIdentity) {
    using namespace GameChannel;
    struct Case {
        std::shared_ptr<BaseChannel> channel;
        const char* bundle;
        const char* product;
    };
    // The channels are built directly, not through Init. That is the way to reach TobrelChannel's
    // own bundle id, since the name "Tobrel" gives the manager a channel with the plain one.
    const Case cases[] = {
        {std::make_shared<DevChannel>(), "com.morvex.mmo_dev", "morvex_mmo_dev"},
        {std::make_shared<TestEnChannel>(), "com.morvex.mmo_en", "morvex_mmo_en"},
        {std::make_shared<TestChannel>(), "com.morvex.mmo", "morvex_mmo"},
        {std::make_shared<TobrelChannel>(), "com.morvex.mmo_tobrel", "morvex_mmo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        EXPECT_EQ(c.channel->GetBundleID(), c.bundle);
        EXPECT_EQ(c.channel->GetProductName(), c.product);
        EXPECT_EQ(c.channel->GetCompanyName(), "morvex");
        EXPECT_TRUE(c.channel->IsInternalChannel());
        EXPECT_FALSE(c.channel->IsGooglePlay());
        // The operations are inert: nothing happens and nothing fails.
        c.channel->Init();
        c.channel->DataTrackInit();
        c.channel->DownloadGame({engine::JavaValue(std::string("u")), engine::JavaValue(std::string("s"))});
        c.channel->InstallApk();
        c.channel->Login();
        c.channel->Logout();
        c.channel->Pay({});
    }
}

TEST_F(ChannelTest, TheFirstInitialisationAnswerCompletesInitSdkOnce) {
    manager->Init("Dev");
    // The callback is stored here and waits for the listener to pass on an answer.
    manager->InitSDK(Hit("inited"));
    engine::LogCapture log;
    Listener()->InitCallback("ok 1");
    // A repeated answer is still logged by both the listener and the manager, but the callback was
    // dropped after the first, so "inited" is recorded once.
    Listener()->InitCallback("ok 2");
    EXPECT_EQ(Hits(), (std::vector<std::string>{"inited"}));
    EXPECT_TRUE(log.Contains("InitSDKComplete with msg : ok 1"));
    EXPECT_TRUE(log.Contains("InitSDKComplete with msg : ok 2"));
    EXPECT_TRUE(log.Contains("OnInitSDKCompleted : ok 2"));
    EXPECT_EQ(Logger::platChannel, "Dev");
}

TEST_F(ChannelTest, AnAnswerBeforeInitSdkCompletesNothing) {
    manager->Init("Test");
    // An answer with no callback waiting is dropped, not remembered: the InitSDK below does not
    // complete from it and needs an answer of its own.
    Listener()->InitCallback("early");
    manager->InitSDK(Hit("inited"));
    EXPECT_TRUE(Hits().empty());
    Listener()->InitCallback("late");
    EXPECT_EQ(Hits(), (std::vector<std::string>{"inited"}));
}

TEST_F(ChannelTest, OperationsThatNeedAChannelFailCleanlyBeforeInit) {
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"InitSDK", [&] { manager->InitSDK(Hit("inited")); }},
        {"StartDownloadGame", [&] { manager->StartDownloadGame("http://x/app.apk", Hit("ok"), Hit("fail"), Hit("p"), "app.apk"); }},
        {"InstallGame", [&] { manager->InstallGame(Hit("ok"), Hit("fail")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Reached only if the call returned without throwing. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const engine::InvalidStateError& e) {
            // The message must name the operation that was called, so a script error points at the
            // right call.
            EXPECT_THAT(e.what(), ::testing::HasSubstr(std::string("ChannelManager.") + c.what + ": there is no channel"));
        }
        EXPECT_EQ(manager->channel, nullptr);  // no half-made channel is left behind
    }
    // The callbacks were stored before the error, as the scripts expect.
    EXPECT_TRUE(manager->onInitCompleted);
    // Filled by the download and install rows even though both threw.
    EXPECT_TRUE(manager->onActionSucceed);
    manager->Init("Dev");
    // Completes the InitSDK that threw earlier: its callback stayed stored, so an answer after
    // Init runs it without a second InitSDK call.
    Listener()->InitCallback("ok");
    EXPECT_EQ(Hits(), (std::vector<std::string>{"inited"}));
}

TEST_F(ChannelTest, DownloadAndInstallAnswersFinishTheRunningAction) {
    manager->Init("Dev");
    struct Case {
        const char* answer;
        const char* outcome;
    };
    // Only text that parses to the integer 0 counts as success. " +0\n" and "-0" do; "0x0" and
    // "0.0" are not plain decimals, and 99999999999 does not fit an int, so they fail like any
    // other code.
    const Case cases[] = {
        {"0", "ok"}, {" +0\n", "ok"}, {"-0", "ok"}, {"-2", "fail"}, {"1", "fail"},
        {"done", "fail"}, {"", "fail"}, {"0x0", "fail"}, {"99999999999", "fail"}, {"0.0", "fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.answer + "'");
        // Two hits are expected from four answers: progress 40 and the outcome. The outcome clears
        // the callbacks, so the later 50 and the second "0" find nothing to call.
        manager->StartDownloadGame("http://x/app.apk", Hit("ok"), Hit("fail"), Hit("progress"), "app.apk");
        Listener()->DownloadGameProgressValueChangeCallback("40");
        Listener()->DownloadGameCallback(c.answer);
        Listener()->DownloadGameProgressValueChangeCallback("50");  // the finish cleared it
        Listener()->DownloadGameCallback("0");                        // nothing is running
        EXPECT_EQ(Hits(), (std::vector<std::string>{"progress=40", c.outcome}));
        // The same answers drive the install, which has no progress callback of its own, so one
        // hit is left.
        manager->InstallGame(Hit("ok"), Hit("fail"));
        Listener()->InstallApkCallback(c.answer);
        Listener()->InstallApkCallback("0");
        EXPECT_EQ(Hits(), (std::vector<std::string>{c.outcome}));
    }
}

TEST_F(ChannelTest, ProgressAnswersReportTheirIntegerOrZero) {
    manager->Init("Dev");
    manager->StartDownloadGame("u", Hit("ok"), Hit("fail"), Hit("progress"), "s");
    engine::LogCapture log;
    // Text that is no valid int is reported as 0 rather than skipped: "x" gives 0, and so does
    // 2147483648, one above the largest int. Spaces around 7 are ignored and -3 passes through
    // unchanged.
    for (const char* answer : {"40", " 7 ", "x", "-3", "2147483648"}) Listener()->DownloadGameProgressValueChangeCallback(answer);
    EXPECT_EQ(Hits(), (std::vector<std::string>{"progress=40", "progress=7", "progress=0", "progress=-3", "progress=0"}));
    // The log keeps the raw text, so an answer that was turned into 0 can still be told from a
    // real 0.
    EXPECT_TRUE(log.Contains("Download game progress : x"));
    // Installing keeps the progress callback of the download.
    manager->InstallGame(Hit("ok"), Hit("fail"));
    // InstallGame replaced the success and failure callbacks only, so this value still reaches the
    // function given to StartDownloadGame.
    Listener()->DownloadGameProgressValueChangeCallback("90");
    EXPECT_EQ(Hits(), (std::vector<std::string>{"progress=90"}));
}

TEST_F(ChannelTest, ACallbackMayStartTheNextAction) {
    manager->Init("Dev");
    // Lets the Lua callback below call back into the manager while the manager is still handling
    // the download answer.
    env.Global().Set("manager", manager);
    env.RunChunk(R"(
        downloaded = function()
            hits[#hits + 1] = 'downloaded'
            manager:InstallGame(hit('installed'), hit('install failed'))
        end
    )");
    // The manager has to take its callbacks out before running one. If it cleared them afterwards,
    // it would wipe those that InstallGame stores from inside the callback, and "installed" would
    // never be recorded.
    manager->StartDownloadGame("u", env.Global().Get<script::Function>("downloaded"), Hit("fail"), Hit("p"), "s");
    Listener()->DownloadGameCallback("0");
    Listener()->InstallApkCallback("0");
    EXPECT_EQ(Hits(), (std::vector<std::string>{"downloaded", "installed"}));
}

TEST_F(ChannelTest, LoginLogoutAndPayOnlyLogUnlessPatched) {
    manager->Init("Dev");
    engine::LogCapture log;
    Listener()->LoginCallback("uid=1");
    Listener()->LogoutCallback("bye");
    Listener()->PayCallback("order 9");
    EXPECT_TRUE(log.Contains("Login with msg : uid=1"));
    EXPECT_TRUE(log.Contains("Logout with msg : bye"));
    EXPECT_TRUE(log.Contains("SDKPay complete with msg : order 9"));
    EXPECT_TRUE(Hits().empty());
    // A replacement gets the manager as self and the message unchanged. The listener reaches it
    // with no change on its side, because the manager's operation itself looks for the patch.
    env.RunChunk(R"(
        Native.hotpatch(Native.GameChannel.ChannelManager, 'OnLogin', function(self, msg) hits[#hits + 1] = 'login ' .. msg end)
        Native.hotpatch(Native.GameChannel.ChannelManager, 'OnSDKPay', function(self, msg) hits[#hits + 1] = 'pay ' .. msg end)
    )");
    Listener()->LoginCallback("uid=2");
    Listener()->PayCallback("order 10");
    EXPECT_EQ(Hits(), (std::vector<std::string>{"login uid=2", "pay order 10"}));
    // Patches sit in a static table of the class, so they have to be removed before this test's
    // environment, which owns the functions, goes away.
    env.RunChunk(R"(
        Native.hotpatch(Native.GameChannel.ChannelManager, 'OnLogin', nil)
        Native.hotpatch(Native.GameChannel.ChannelManager, 'OnSDKPay', nil)
    )");
}

TEST_F(ChannelTest, TheSdkAnswersThroughTheBridgeToTheListenerObject) {
    // Registered before Init and InitSDK so that their native calls find a class to talk to.
    engine::fakes::RegisterChannelSdkFake();
    manager->Init("Dev");
    manager->InitSDK(Hit("inited"));
    // Queued before the download starts, so the fake has both answers ready when the call arrives.
    engine::fakes::QueueChannelSdkAnswer("DownloadGameProgressValueChangeCallback", "12", 0);
    engine::fakes::QueueChannelSdkAnswer("DownloadGameCallback", "0", 1);
    manager->StartDownloadGame("u", Hit("ok"), Hit("fail"), Hit("progress"), "s");
    engine::LogCapture log;
    // Three answers are the initialisation plus the two queued ones. Waiting for the bridge to be
    // empty as well matters, because an answer that was sent may not have been delivered yet; the
    // 20 bounds the wait.
    ASSERT_TRUE(StepUntil([] { return engine::fakes::ChannelSdkAnswersSent() == 3 && engine::JavaBridge::PendingMessages() == 0; }, 20));
    Frame();
    // The initialisation answer may arrive before, between or after the other two, so the order is
    // left open.
    EXPECT_THAT(Hits(), ::testing::UnorderedElementsAre("inited", "progress=12", "ok"));
    // The capture began after InitSDK returned, so this line shows that the answer was delivered
    // during the stepping and not within the call.
    EXPECT_TRUE(log.Contains("InitSDKComplete with msg : {\"code\":0,\"msg\":\"init success\"}"));
}

TEST_F(ChannelTest, FuncCallReachesTheActivityOrLogsWhy) {
    engine::LogCapture log;
    // No activity class is registered yet; the helper turns the bridge's error into a log line and
    // does not let it escape to the caller.
    GameChannel::AndroidSDKHelper::FuncCall("startPay", {engine::JavaValue(std::string("order"))});
    EXPECT_TRUE(log.Contains("call sdk get exception methodName:startPay message: no such class"));
    engine::fakes::RegisterHostActivityFake();
    // Once the class exists, the fake records each call with its arguments, in the order they were
    // passed.
    engine::fakes::SetHostActivityMethod("startPay", [](engine::JavaObject&, engine::JavaArgs) { return engine::JavaValue{}; });
    GameChannel::AndroidSDKHelper::FuncCall("startPay", {engine::JavaValue(std::string("order")), engine::JavaValue(3)});
    auto calls = engine::fakes::HostActivityCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "startPay");
    ASSERT_EQ(calls[0].args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(calls[0].args[0]), "order");
    // The class is there now but has no such method, so the logged reason differs from the first
    // one.
    GameChannel::AndroidSDKHelper::FuncCall("missing", {});
    EXPECT_TRUE(log.Contains("call sdk get exception methodName:missing message: no such method"));
}

TEST(ChannelInt, DecimalWithSignAndSpaceOnly) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // White space around the number is allowed, but not inside it or after the sign. The smallest
    // int is written as -2147483647 - 1 because 2147483648 does not fit an int, and negating it
    // would give a wider type.
    const Case cases[] = {
        {"0", 0},          {"40", 40},         {"-2", -2},         {"+7", 7},          {" \t12\r\n", 12},
        {"007", 7},        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"", std::nullopt},  {" ", std::nullopt},
        {"+", std::nullopt}, {"-", std::nullopt}, {"+-1", std::nullopt}, {"1 2", std::nullopt}, {"1.0", std::nullopt},
        {"0x10", std::nullopt}, {"1e3", std::nullopt}, {"abc", std::nullopt}, {"- 1", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares optionals, so "no number" stays distinct from 0: "0" must give 0, while the
        // empty text must give no value at all.
        EXPECT_EQ(GameChannel::ParseChannelInt(c.text), c.value);
    }
}

// A Lua value of the type a replacement must return.
std::string DefaultOf(const script::Env& env, const script::TypeRef& type) {
    // The result is pasted into Lua source as a literal, so an empty string comes back as two
    // quotes. Types not listed below fall back to nil.
    const std::string name = script::TypeName(env, type);
    if (name == "integer" || name == "number") return "0";
    if (name == "boolean") return "false";
    if (name == "string") return "''";
    return "nil";
}

TEST_F(ChannelTest, EveryOperationAsksItsPatchSlot) {
    std::vector<std::string> missed;
    // Walks the class's own patch table, so an operation registered later is tested here without a
    // new row.
    for (const script::PatchEntry& e : ChannelManager::patches.entries()) {
        for (const script::detail::PatchForm& form : e.forms) {
            std::string results;
            // Joins one literal per result: a form returning a boolean and a string yields "false,
            // ''".
            for (const script::TypeRef* r : form.results) results += (results.empty() ? "" : ", ") + DefaultOf(env, *r);
            // Setting ran to nil first keeps a count from the previous form from passing for this
            // one.
            env.RunChunk("ran = nil; Native.hotpatch(Native.GameChannel.ChannelManager, '" + e.key +
                         "', function(...) ran = select('#', ...); return " + results + " end)");
            // Calls the operation from C++, which should land in the replacement just installed.
            form.exercise(manager.get());
            const auto ran = env.Global().Get<std::optional<int>>("ran");
            // ran stays nil if the replacement was not reached, and a count below 1 means not even
            // one argument was passed. Keys are collected so that one run lists every miss.
            if (!ran || *ran < 1) missed.push_back(e.key);
            // Removed before the next form so that no replacement stays behind in the static
            // table.
            env.RunChunk("Native.hotpatch(Native.GameChannel.ChannelManager, '" + e.key + "', nil)");
        }
    }
    EXPECT_THAT(missed, ::testing::IsEmpty());
    // 1 + 5 + 4 + 16 = 26. The figure has to change whenever an operation is added or removed,
    // which also catches one that lost its entry.
    EXPECT_EQ(ChannelManager::patches.entries().size(), 26u);  // constructor, 5 getters, 4 setters, 16 operations
}

TEST_F(ChannelTest, TheScriptsSeeTheLayer) {
    // The chunk runs before the cases, so values that change on the way are saved first: before
    // holds the answers without a channel, before_swap the product name under TestEn. Assigning
    // m.channel switches the product name to the development one while channelName stays "TestEn".
    // Writing channelName raises an error, which pcall turns into ok == false.
    vorne_test::ExpectLuaCases(env, R"(
        local M = Native.GameChannel.ChannelManager
        m = M.Instance
        before = {m:IsInternalVersion(), m:GetProductName(), m:IsGooglePlay()}
        m:Init('TestEn')
        m.noticeVersion = 'n1'
        m.svnVersion = 's9'
        ok, err = pcall(function() m.channelName = 'x' end)
        dev = Native.GameChannel.DevChannel()
        before_swap = m:GetProductName()
        m.channel = dev
    )", {
        {"a script may set the channel", "before_swap == 'morvex_mmo_en' and m:GetProductName() == 'morvex_mmo_dev'"},
        {"before Init", "before[1] == true and before[2] == 'morvex_mmo' and before[3] == false"},
        {"Init keeps the name", "m.channelName == 'TestEn'"},
        {"the channel is reachable", "m.channel:GetBundleID() == 'com.morvex.mmo_dev'"},
        {"version strings are kept", "m.noticeVersion == 'n1' and m.svnVersion == 's9' and m.resVersion == '' and m.appVersion == ''"},
        {"only the manager sets the channel name", "ok == false"},
        {"channel types", "Native.GameChannel.ChannelType.Test == 0 and Native.GameChannel.ChannelType.TestEn == 1 and Native.GameChannel.ChannelType.Dev == 2"},
        {"channels are made by scripts", "dev:GetProductName() == 'morvex_mmo_dev' and dev:GetCompanyName() == 'morvex'"},
        {"the listener exists", "Native.GameChannel.AndroidSDKListener.Instance ~= nil"},
        {"the helper logs failures", "pcall(Native.GameChannel.AndroidSDKHelper.FuncCall, 'x', {'a', 1, true})"},
        {"the marker component", "Native.ChannelInfo ~= nil"},
    });
}

}  // namespace
}  // namespace vorne
