// The native message router: generic SDK messages reach the registered script table by a raw
// lookup of the method name, plug-in results go onto the bus unchanged, key events go nowhere,
// and native messages reach the component through the bridge.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "core/bus/event_manager.h"
#include "engine/android/java_bridge.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "platform/messages/sdk_call_back.h"
#include "script/state/env.h"
#include "script/state/error.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace vorne {
namespace {

// Every call of the table's functions lands in `calls` as "name:self-is-table:text".
constexpr const char* kTable = R"(
    calls = {}
    sdk = {}
    local function record(name) return function(self, text) calls[#calls + 1] = name .. ':' .. tostring(self == sdk) .. ':' .. text end end
    sdk.OnSDKInitSuc = record('OnSDKInitSuc')
    sdk.OnLogin = record('OnLogin')
    sdk['5'] = record('five')
    sdk.Broken = function() error('broken handler') end
    setmetatable(sdk, {__index = {Inherited = record('Inherited')}})
    other = {OnLogin = function(self, text) calls[#calls + 1] = 'other:' .. text end}
)";

// Holds one router, one script environment and the recording table from kTable. A test calls
// Register to connect the sdk table, sends a message, and reads back through Calls what the
// table's functions saw.
class SDKCallBackTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        RegisterShellBindings(env);
        env.RunChunk(kTable);
        // The object must carry kObjectName, because the bridge test addresses its messages to an
        // object of that name. The component belongs to its scene object; router is a plain
        // pointer to it.
        router = engine::SceneObject::Create(SDKCallBack::kObjectName)->AddComponent<SDKCallBack>();
    }
    // The bus is reached through static calls and so is shared by the tests. The recorders of the
    // plug-in test refer to a vector local to that test, and must not stay registered once it is
    // gone.
    void TearDown() override { EventManager::Dispose(); }

    // Fetches the global calls anew each time, since tests replace it with an empty table. Lua
    // lists count from 1, hence the loop from 1 up to and including Length().
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        auto t = env.Global().Get<script::Table>("calls");
        for (std::size_t i = 1; i <= t.Length(); ++i) out.push_back(t.Get<std::string>(static_cast<int>(i)));
        return out;
    }
    void Register() { router->SetTarget(env.Global().Get<script::Table>("sdk")); }

    script::Env env;
    SDKCallBack* router = nullptr;
};

TEST_F(SDKCallBackTest, GenericMessagesCallTheTablesOwnFunctionByName) {
    struct Case {
        const char* message;
        bool withTable;
        std::vector<std::string> calls;
        bool inited;
        bool noMethodLine;
    };
    // Has to outlive cases, whose second row keeps the pointer from init.c_str().
    const std::string init = R"({"Method":"OnSDKInitSuc","Code":0})";
    // The self flag in the expected text shows that the table itself is passed as first argument.
    // For {"Method":5} the number becomes the key '5', whose function records "five:true:" and
    // then the whole message. Inherited can be reached only through the metatable, so the raw
    // lookup misses it.
    const Case cases[] = {
        {R"({"Method":"OnSDKInitSuc"})", false, {}, true, false},
        {init.c_str(), true, {"OnSDKInitSuc:true:" + init}, true, false},
        {R"({"Method":"OnLogin","uid":"7"})", true, {R"(OnLogin:true:{"Method":"OnLogin","uid":"7"})"}, false, false},
        {R"({"Method":"Nothing"})", true, {}, false, false},
        {R"({"Method":"Inherited"})", true, {}, false, false},  // only the table's own fields count
        {R"({"Method":5})", true, {R"(five:true:{"Method":5})"}, false, false},  // a number in its JSON form
        {R"({"Method":"OnLogin(); calls = nil --"})", true, {}, false, false},  // a name, never code
        {R"({"method":"OnLogin"})", true, {}, false, true},                       // the member name is exact
        {R"({"Code":1})", true, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The router and the table serve all rows, so the list, the flag and the target are reset
        // first. The recording functions look up the global calls when they run, and therefore
        // write to the new table.
        env.RunChunk("calls = {}");
        router->bIninted = false;
        router->SetTarget(nullptr);
        if (c.withTable) Register();
        engine::LogCapture log;
        router->SDKCall(c.message);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(router->IsInited(), c.inited);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "没有方法名"), c.noMethodLine);
        // Counts lines of every level: a message without a Method member gives exactly one, while
        // a name the table lacks, such as Nothing, is passed over in silence.
        EXPECT_EQ(log.Count(), c.noMethodLine ? 1u : 0u);
    }
}

TEST_F(SDKCallBackTest, TextThatIsNotAJsonObjectIsRejectedAndChangesNothing) {
    // A table is connected so that a wrong dispatch would show up. The row with trailing text
    // starts with a complete OnLogin message, which must not be run before the rest of the text is
    // found to be bad.
    Register();
    for (const char* text : {"", "[1,2]", "{", "\"Method\"", "null", "nope", "{\"Method\":\"OnLogin\"} trailing",
                             "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(router->SDKCall(text), engine::FormatError);
        EXPECT_TRUE(Calls().empty());
        EXPECT_FALSE(router->IsInited());
    }
}

TEST_F(SDKCallBackTest, ASecondTableReplacesTheFirstAndNullTurnsDispatchOff) {
    Register();
    router->SetTarget(env.Global().Get<script::Table>("other"));
    router->SDKCall(R"({"Method":"OnLogin"})");
    EXPECT_EQ(Calls(), (std::vector<std::string>{R"(other:{"Method":"OnLogin"})"}));
    router->SetTarget(nullptr);
    router->SDKCall(R"({"Method":"OnLogin"})");
    router->SDKCall(R"({"Method":"OnSDKInitSuc"})");
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_TRUE(router->IsInited());  // the flag does not depend on the dispatch
}

TEST_F(SDKCallBackTest, AScriptErrorSurfacesAfterTheFlagWasSet) {
    env.RunChunk("sdk.OnSDKInitSuc = function() error('init handler failed') end");
    Register();
    // A direct caller gets the script's error as an exception; over the bridge, as tested below,
    // it ends up in the log instead.
    EXPECT_THROW(router->SDKCall(R"({"Method":"OnSDKInitSuc"})"), script::ScriptError);
    EXPECT_TRUE(router->IsInited());
}

TEST_F(SDKCallBackTest, PluginResultsGoOntoTheBusUnchangedAndKeyEventsNowhere) {
    std::vector<std::string> seen;
    // Builds a handler that writes its own id in front of the text, so "20=not json {" proves both
    // which id was used and that the text was not parsed or altered.
    auto recorder = [&](int id) {
        return EventCallback(&seen, static_cast<std::uintptr_t>(id), [&seen, id](const EventArg& a) {
            seen.push_back(std::to_string(id) + "=" + a.ToString());
        });
    };
    // Ids 23 and 24 belong to none of the rows. They are watched too, so that a result sent to the
    // wrong id in this range is noticed.
    for (int id : {20, 21, 22, 23, 24, 25, 26}) EventManager::Regist(id, recorder(id));
    struct Case {
        const char* method;
        const char* text;
        const char* sent;  // nullptr: nothing
    };
    const Case cases[] = {
        {"IFlyCallBack", "not json {", "20=not json {"},
        {"IPhotoSelectCallBack", "/sdcard/a.jpg", "25=/sdcard/a.jpg"},
        {"IPermissionCallBack", "{\"code\":0}", "26={\"code\":0}"},
        {"IosIFlyCallback", "ios text", "21=ios text"},
        {"SdkResultCB", "", "22="},
        {"KeyCodeEvent", "{\"key\":4,\"down\":true}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        seen.clear();
        // True means that the method name is known, not that something was sent: KeyCodeEvent
        // returns true and leaves the bus quiet, while an unknown name returns false.
        EXPECT_TRUE(router->ReceiveNativeMessage(c.method, c.text));
        if (c.sent) {
            EXPECT_EQ(seen, (std::vector<std::string>{c.sent}));
        } else {
            EXPECT_TRUE(seen.empty());
        }
    }
    EXPECT_FALSE(router->ReceiveNativeMessage("Unknown", "x"));
}

TEST_F(SDKCallBackTest, NativeMessagesReachTheRouterOnTheFrameAndFailuresAreLogged) {
    Register();
    engine::LogCapture log;
    // Three messages wait for the same frame, with the two that fail in front. The good one comes
    // last to show that neither a parse error nor a script error stops the delivery of those
    // behind it.
    engine::JavaBridge::SendToObject(SDKCallBack::kObjectName, "SDKCall", "{broken");
    engine::JavaBridge::SendToObject(SDKCallBack::kObjectName, "SDKCall", R"({"Method":"Broken"})");
    engine::JavaBridge::SendToObject(SDKCallBack::kObjectName, "SDKCall", R"({"Method":"OnSDKInitSuc"})");
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "SDKCall: the message is not JSON"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "broken handler"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{R"(OnSDKInitSuc:true:{"Method":"OnSDKInitSuc"})"}));
    EXPECT_TRUE(router->IsInited());
}

TEST_F(SDKCallBackTest, TheScriptsSeeTheRouter) {
    env.Global().Set("router", router);
    // Calls made with a colon pass the router as self. The pcall case uses router.SDKCall with a
    // dot and therefore has to hand over the router itself before the text.
    vorne_test::ExpectLuaCases(env, R"(
        router:SetTarget(sdk)
        router:SDKCall('{"Method":"OnLogin"}')
    )", {
        {"SetTarget stores the table", "router.m_SdkInstance == sdk"},
        {"SDKCall from a script dispatches", "calls[1] == 'OnLogin:true:{\"Method\":\"OnLogin\"}'"},
        {"not inited yet", "router:IsInited() == false and router.bIninted == false"},
        {"the iOS calls do nothing", "Native.SDKCallBack.IosRecordStartUp('id') == nil and Native.SDKCallBack.IOSPlayPause() == nil"},
        {"the iOS play state is false", "Native.SDKCallBack.GetIOSPlayAudioState() == false"},
        {"the iOS voice and play calls take their arguments",
         "pcall(Native.SDKCallBack.IosRecordStartVoice, 'RIFF') and pcall(Native.SDKCallBack.IOSPlayAudio, '/a.wav')"},
        {"a bad message is an error to the script", "not pcall(router.SDKCall, router, '[]')"},
    });
}

}  // namespace
}  // namespace vorne
