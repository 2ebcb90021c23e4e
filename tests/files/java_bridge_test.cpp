/*
 * Exercises a bridge whose Java classes are tables of C++ handlers, registered by name and then
 * reached through JavaClass and JavaObject. The fixture registers an activity, a player and a
 * plug-in class; their handlers record what they receive in fixture members or in state kept on
 * the object, and the tests read it there. Native messages take a second path: SendToObject queues
 * them and DeliverMessages hands them to the one installed receiver. Registry and receiver are
 * static, so tests begin with Clear, and those that install a receiver put the previous one back.
 */
#include "engine/android/java_bridge.h"

#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/host/lua_static_tools.h"
#include "engine/base/log.h"

using ::testing::HasSubstr;

namespace {

using engine::JavaArgs;
using engine::JavaBridge;
using engine::JavaClass;
using engine::JavaException;
using engine::JavaObject;
using engine::JavaObjectPtr;
using engine::JavaValue;

constexpr const char* kPlayer = "com.vorne.host.AppHost";
constexpr const char* kActivity = "com.vorne.host.HostActivity";
constexpr const char* kPlugin = "com.vorne.plugin.Speech";

// Hung on each plug-in object by its construct handler and reached again through stateAs, both
// from handlers and from the test body.
struct PluginState {
    std::string activityName;
    std::vector<std::string> calls;
};

// A host with a player class whose static field holds the activity, and a plug-in class built
// with the activity.
class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops classes an earlier test may have left, so lookups see just the three registered
        // below.
        JavaBridge::Clear();
        engine::JavaClassHandlers activity;
        activity.methods["getName"] = [](JavaObject&, JavaArgs) -> JavaValue { return std::string("main"); };
        // Captures this, so the handler writes into the fixture and must be gone from the registry
        // before the fixture is.
        activity.methods["SetCanShowCrop"] = [this](JavaObject&, JavaArgs args) -> JavaValue {
            crop = engine::JavaArg<bool>(args, 0);
            return {};
        };
        JavaBridge::RegisterClass(kActivity, std::move(activity));

        engine::JavaClassHandlers player;
        // Wrap yields an object without running a construct handler. The activity has none, and
        // New on a class without one is refused, as the failure test shows for kPlayer.
        player.staticFields["hostActivity"] = JavaObject::Wrap(kActivity);
        // Stored as 32 bits; reads as int32 and int64 both give 7, while asking for a string fails
        // with "wrong type".
        player.staticFields["version"] = std::int32_t{7};
        JavaBridge::RegisterClass(kPlayer, std::move(player));

        engine::JavaClassHandlers plugin;
        // Runs inside JavaObject::New. It calls back into the activity passed as argument 0, so
        // "main" ends up in activityName only if nested calls from a handler work.
        plugin.construct = [](JavaObject& self, JavaArgs args) {
            auto state = std::make_shared<PluginState>();
            auto activity = engine::JavaArg<JavaObjectPtr>(args, 0);
            state->activityName = activity->Call<std::string>("getName");
            self.state() = state;
        };
        plugin.methods["initSDK"] = [](JavaObject& self, JavaArgs args) -> JavaValue {
            const auto json = engine::JavaArg<std::string>(args, 0);
            // Recorded before answering, so each completed call adds one entry. With no argument,
            // JavaArg fails on the line above and nothing is added.
            self.stateAs<PluginState>()->calls.push_back(json);
            return "ok:" + json;
        };
        // An empty JavaValue plays Java's null, which AndroidSDKCall turns into nullopt.
        plugin.methods["nothing"] = [](JavaObject&, JavaArgs) -> JavaValue { return {}; };
        // Throws a plain runtime_error on purpose: the bridge has to turn it into a JavaException
        // that still carries the text.
        plugin.methods["fails"] = [](JavaObject&, JavaArgs) -> JavaValue {
            throw std::runtime_error("plugin: not ready");
        };
        // A static handler gets no object, just the arguments. The paths are at index 1 because
        // the caller passes the activity at 0.
        plugin.staticMethods["scanFile"] = [this](JavaArgs args) -> JavaValue {
            scanned = engine::JavaArg<std::vector<std::string>>(args, 1);
            return {};
        };
        JavaBridge::RegisterClass(kPlugin, std::move(plugin));
    }
    // Two handlers hold a pointer to this fixture, so they are dropped before it is destroyed.
    void TearDown() override { JavaBridge::Clear(); }

    bool crop = false;
    std::vector<std::string> scanned;
};

// Takes the activity from the player's static field, builds the plug-in with it, then makes
// instance and static calls.
TEST_F(JavaBridgeTest, TheVoiceServicesRoad) {
    JavaClass player(kPlayer);
    JavaObjectPtr activity = vorne::LuaStaticTools::GetAndroidJavaObject(player, "hostActivity");
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->className(), kActivity);

    auto plugin = JavaObject::New(kPlugin, activity);
    EXPECT_EQ(plugin->stateAs<PluginState>()->activityName, "main");
    EXPECT_EQ(vorne::LuaStaticTools::AndroidSDKCall(plugin, "initSDK", "{\"APPID\":\"x\"}"),
              "ok:{\"APPID\":\"x\"}");
    EXPECT_EQ(vorne::LuaStaticTools::AndroidSDKCall(plugin, "nothing", ""), std::nullopt);  // Java null
    // Still one entry: initSDK added it, and the "nothing" handler does not touch the state.
    EXPECT_EQ(plugin->stateAs<PluginState>()->calls.size(), 1u);

    activity->Call("SetCanShowCrop", true);
    EXPECT_TRUE(crop);
    // A static method can be called through an instance; the two trailing nulls must be accepted
    // although the handler reads just argument 1.
    plugin->CallStatic("scanFile", activity, std::vector<std::string>{"/sdcard/a.jpg"}, nullptr, nullptr);
    EXPECT_EQ(scanned, (std::vector<std::string>{"/sdcard/a.jpg"}));
    EXPECT_EQ(player.GetStatic<std::int32_t>("version"), 7);
    EXPECT_EQ(player.GetStatic<std::int64_t>("version"), 7);
}

TEST_F(JavaBridgeTest, FailuresReachTheCallerAsBridgeErrors) {
    JavaClass player(kPlayer);
    auto plugin = JavaObject::New(kPlugin, player.GetStatic<JavaObjectPtr>("hostActivity"));
    // Passes only if the call throws a JavaException whose text contains the fragment. Another
    // exception type is not caught here and so fails the whole test.
    auto expectError = [](auto&& call, const char* fragment) {
        try {
            call();
            ADD_FAILURE() << "no error for " << fragment;
        } catch (const JavaException& e) {
            EXPECT_THAT(std::string(e.what()), HasSubstr(fragment)) << e.what();
        }
    };
    expectError([] { JavaClass missing("com.nowhere.Missing"); }, "no such class: com.nowhere.Missing");
    expectError([&] { vorne::LuaStaticTools::GetAndroidJavaObject(player, "noField"); }, "no such field");
    expectError([&] { vorne::LuaStaticTools::AndroidSDKCall(plugin, "noMethod", ""); }, "no such method");
    expectError([&] { vorne::LuaStaticTools::AndroidSDKCall(plugin, "fails", ""); }, "plugin: not ready");
    expectError([&] { player.GetStatic<std::string>("version"); }, "wrong type");
    expectError([&] { JavaObject::New(kPlayer); }, "no constructor");
    // initSDK exists, but as an instance method of the plug-in class; the player class has no
    // static methods at all.
    expectError([&] { player.CallStatic("initSDK"); }, "no static method");
    expectError([&] { plugin->Call("initSDK"); }, "argument 0 missing");
    // Kept after the other plug-in calls, because from here on even the registered "nothing" is
    // refused.
    plugin->Dispose();
    expectError([&] { plugin->Call("nothing"); }, "released");
    // A null plug-in is told apart by exception type, NullObjectError, instead of by a text
    // fragment.
    EXPECT_THROW(vorne::LuaStaticTools::AndroidSDKCall(nullptr, "initSDK", ""), engine::NullObjectError);
}

TEST(JavaBridge, WithoutPluginsEveryCallFails) {
    JavaBridge::Clear();
    EXPECT_FALSE(JavaBridge::HasClass("com.vorne.host.AppHost"));
    EXPECT_THROW(JavaClass("com.vorne.host.AppHost"), JavaException);
    EXPECT_THROW(JavaObject::New("com.vorne.plugin.Speech"), JavaException);
}

TEST(JavaBridge, NativeMessagesAreDeliveredInOrderOnTheCallersThread) {
    JavaBridge::Clear();
    std::vector<std::string> got;
    // The receiver captures locals by reference, so the previous one is kept and put back before
    // they go out of scope.
    auto previous = JavaBridge::SetMessageReceiver(
        [&](const std::string& object, const std::string& method, const std::string& message) {
            // Noted before the throw below, so the failing message "boom" still shows up in got.
            got.push_back(object + "." + method + "(" + message + ")");
            // Sending from inside the receiver must only queue: "later" is not part of the running
            // delivery, which still counts 4, and waits as the 1 pending message.
            if (message == "again") JavaBridge::SendToObject("SDKCallBack", "SDKCall", "later");
            if (message == "boom") throw std::runtime_error("receiver failed");
        });
    JavaBridge::SendToObject("SDKCallBack", "SDKCall", "{\"Method\":\"A\"}");
    JavaBridge::SendToObject("SDKCallBack", "IFlyCallBack", "again");
    JavaBridge::SendToObject("SDKCallBack", "SDKCall", "boom");
    JavaBridge::SendToObject("AndroidSDKListener", "LoginCallback", "ok");
    EXPECT_TRUE(got.empty());  // nothing before the frame delivers
    // Has to exist before DeliverMessages, which logs the receiver's exception instead of passing
    // it on.
    engine::LogCapture log;
    // The message whose receiver threw counts as delivered, and the one after it still arrives.
    EXPECT_EQ(JavaBridge::DeliverMessages(), 4u);
    EXPECT_EQ(got, (std::vector<std::string>{"SDKCallBack.SDKCall({\"Method\":\"A\"})", "SDKCallBack.IFlyCallBack(again)",
                                             "SDKCallBack.SDKCall(boom)", "AndroidSDKListener.LoginCallback(ok)"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "receiver failed"));
    EXPECT_EQ(JavaBridge::PendingMessages(), 1u);  // sent during delivery: next frame
    JavaBridge::DeliverMessages();
    EXPECT_EQ(got.back(), "SDKCallBack.SDKCall(later)");
    JavaBridge::SetMessageReceiver(std::move(previous));
}

// Plug-ins answer from their own threads; the frame hands every answer over exactly once.
TEST(JavaBridge, MessagesFromOtherThreadsArriveWhole) {
    JavaBridge::Clear();
    std::vector<std::string> got;
    // got needs no lock because the receiver runs inside DeliverMessages, on this thread; the
    // senders only queue.
    auto previous = JavaBridge::SetMessageReceiver(
        [&](const std::string&, const std::string&, const std::string& message) { got.push_back(message); });
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([t] {
            // The four senders use separate ranges, 0 to 99, 1000 to 1099 and so on; sender 2
            // sends 2005 as its sixth message.
            for (int i = 0; i < 100; ++i) JavaBridge::SendToObject("SDKCallBack", "SDKCall", std::to_string(t * 1000 + i));
        });
    }
    std::size_t delivered = 0;
    while (delivered < 400) {
        delivered += JavaBridge::DeliverMessages();
        if (delivered < 400) std::this_thread::yield();
    }
    for (auto& s : senders) s.join();
    // With the senders joined nothing new can come, so this last round would push the count past
    // 400 if a message were handed over twice.
    delivered += JavaBridge::DeliverMessages();
    EXPECT_EQ(delivered, 400u);
    EXPECT_EQ(got.size(), 400u);
    JavaBridge::SetMessageReceiver(std::move(previous));
}

}  // namespace
