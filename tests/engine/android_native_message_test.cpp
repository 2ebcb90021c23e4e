// Native messages reach the named method of the named scene object; the desktop plug-in fakes.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/android/fakes/channel_sdk_fake.h"
#include "engine/android/fakes/desktop_plugins.h"
#include "engine/android/fakes/host_activity_fake.h"
#include "engine/android/host_activity.h"
#include "engine/android/java_bridge.h"
#include "engine/android/native_message_target.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "tests/support/frame_driver.h"

namespace {

using engine::JavaBridge;

// Knows "Ping" and "Fail"; records what it ran.
class Receiver : public engine::LiveComponent, public engine::NativeMessageTarget {
public:
    // The result tells the delivery whether this target knows the method. True counts as handled;
    // when the one target returns false, as with "Unknown", the message ends in a "has no method"
    // warning.
    bool ReceiveNativeMessage(std::string_view method, const std::string& text) override {
        if (method == "Ping") {
            got.emplace_back(text);
            // The text is stored first, so the message still shows up in got. The neighbour goes
            // while the delivery is running and before its own turn. With neighbour left null, the
            // same text is an ordinary message.
            if (text == "destroy neighbour" && neighbour) engine::Object::DestroyNow(neighbour);
            return true;
        }
        if (method == "Fail") throw std::runtime_error("receiver failed: " + text);
        return false;
    }
    std::vector<std::string> got;
    // Borrowed, not owned: the test points it at another component of the same object.
    engine::Component* neighbour = nullptr;
};

// A component that is not a message target is never asked.
class Bystander : public engine::LiveComponent {};

class NativeMessages : public vorne_test::SteppedTest {
protected:
    // Runs after every test, including those that registered neither fake. The host activity test
    // needs this, since it first expects HostActivity() to throw with nothing registered.
    void TearDown() override {
        engine::fakes::UnregisterChannelSdkFake();
        engine::fakes::UnregisterHostActivityFake();
    }
};

TEST_F(NativeMessages, ReachEveryTargetOfTheNamedObjectWithinTheFrame) {
    auto* go = engine::SceneObject::Create("SDKCallBack");
    auto* first = go->AddComponent<Receiver>();
    go->AddComponent<Bystander>();
    auto* second = go->AddComponent<Receiver>();
    // Both messages are queued before any frame runs, so one frame has to hand them over in
    // sending order, to both receivers.
    JavaBridge::SendToObject("SDKCallBack", "Ping", "a");
    JavaBridge::SendToObject("SDKCallBack", "Ping", "b");
    EXPECT_TRUE(first->got.empty());  // only the frame delivers
    Frame();
    EXPECT_EQ(first->got, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(second->got, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(JavaBridge::PendingMessages(), 0u);
}

TEST_F(NativeMessages, FailuresAreLoggedAndDeliveryGoesOn) {
    auto* go = engine::SceneObject::Create("Target");
    auto* receiver = go->AddComponent<Receiver>();
    auto* hidden = engine::SceneObject::Create("Hidden");
    auto* hiddenReceiver = hidden->AddComponent<Receiver>();
    // An inactive object is not found by name, so a message to it gives the same warning as one to
    // a missing object.
    hidden->SetActive(false);

    struct Case {
        const char* object;
        const char* method;
        engine::LogLevel level;
        const char* line;
    };
    const Case cases[] = {
        {"Nowhere", "Ping", engine::LogLevel::Warning, "Native message Ping: no scene object named Nowhere"},
        {"Target", "Unknown", engine::LogLevel::Warning, "scene object Target has no method Unknown"},
        {"Target", "Fail", engine::LogLevel::Exception, "receiver failed: x"},
        {"Hidden", "Ping", engine::LogLevel::Warning, "no scene object named Hidden"},
    };
    // Each round queues the case's message first and a good one behind it, then runs a single
    // frame. The capture is made anew each round, so the expected line has to come from this case.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.method);
        engine::LogCapture log;
        JavaBridge::SendToObject(c.object, c.method, "x");
        JavaBridge::SendToObject("Target", "Ping", "after");
        Frame();
        EXPECT_TRUE(log.Contains(c.level, c.line));
        // Stops the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(receiver->got.empty());
        EXPECT_EQ(receiver->got.back(), "after");  // the next message still went
    }
    EXPECT_TRUE(hiddenReceiver->got.empty());
}

TEST_F(NativeMessages, AReceiverMayDestroyAnotherTargetOfItsObject) {
    auto* go = engine::SceneObject::Create("Target");
    auto* first = go->AddComponent<Receiver>();
    auto* second = go->AddComponent<Receiver>();
    first->neighbour = second;
    // Delivers at once, without the queue or a frame, and returns how many targets took the
    // message. Two are attached, but the first destroys the second, so the count is 1. From here
    // on second dangles and must not be read.
    EXPECT_EQ(engine::DeliverToSceneObject("Target", "Ping", "destroy neighbour"), 1u);
    EXPECT_EQ(first->got.size(), 1u);
}

TEST_F(NativeMessages, AnOwnReceiverReplacesTheSceneDelivery) {
    auto* receiver = engine::SceneObject::Create("Target")->AddComponent<Receiver>();
    std::vector<std::string> seen;
    // The callback holds seen by reference, so it has to be removed before this test returns.
    JavaBridge::SetMessageReceiver([&](const std::string& o, const std::string& m, const std::string& t) {
        seen.push_back(o + "." + m + ":" + t);
    });
    JavaBridge::SendToObject("Target", "Ping", "x");
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"Target.Ping:x"}));
    EXPECT_TRUE(receiver->got.empty());
    // Null brings back delivery to scene objects: "y" reaches the component, while "x" went to the
    // callback alone.
    JavaBridge::SetMessageReceiver(nullptr);
    JavaBridge::SendToObject("Target", "Ping", "y");
    Frame();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"y"}));
}

TEST_F(NativeMessages, TheHostActivityAnswersTheMethodsTheFakesAdd) {
    EXPECT_THROW(engine::HostActivity(), engine::JavaException);  // no plug-ins: as on a bare device
    engine::fakes::RegisterHostActivityFake();
    // The method is answered by this function with the Java arguments: "hi" comes back as "hi!".
    engine::fakes::SetHostActivityMethod("Echo", [](engine::JavaObject&, engine::JavaArgs args) {
        return engine::JavaValue(engine::JavaArg<std::string>(args, 0) + "!");
    });
    auto activity = engine::HostActivity();
    EXPECT_EQ(activity->className(), engine::kHostActivityClass);
    EXPECT_EQ(activity->Call<std::string>("Echo", "hi"), "hi!");
    // A method nobody added throws, and it leaves no trace in the call record, which holds "Echo"
    // alone.
    EXPECT_THROW(activity->Call("Missing"), engine::JavaException);
    auto calls = engine::fakes::HostActivityCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "Echo");
    EXPECT_EQ(engine::HostJavaClassName("Plugin"), "com.vorne.host.Plugin");
}

// Records what the channel SDK sends to its listener.
class ListenerRecord : public engine::LiveComponent, public engine::NativeMessageTarget {
public:
    // Takes every method name, so nothing sent to it is refused, and keeps name and text together
    // to show the order of arrival.
    bool ReceiveNativeMessage(std::string_view method, const std::string& text) override {
        got.push_back(std::string(method) + ":" + text);
        return true;
    }
    std::vector<std::string> got;
};

TEST_F(NativeMessages, TheChannelSdkAnswersInitOnceTheListenerExistsThenWhatIsScripted) {
    engine::fakes::ChannelSdkOptions options;
    options.initLatencyFrames = 2;
    options.initAnswer = "ready";
    engine::fakes::RegisterChannelSdkFake(options);
    // Three frames outlast the latency of two, so the missing listener is what holds the init
    // answer back.
    Frame(3);
    EXPECT_EQ(engine::fakes::ChannelSdkAnswersSent(), 0);  // nobody listens yet
    auto* listener = engine::SceneObject::Create(engine::fakes::kChannelListenerObject)->AddComponent<ListenerRecord>();
    engine::fakes::QueueChannelSdkAnswer("DownloadGameProgressValueChangeCallback", "40", 1);
    engine::fakes::QueueChannelSdkAnswer("DownloadGameCallback", "0", 1);
    Frame(6);
    // The queued answers arrive in the order they were queued. The init answer follows them,
    // although more frames than its latency had passed before the listener existed.
    EXPECT_EQ(listener->got, (std::vector<std::string>{"DownloadGameProgressValueChangeCallback:40",
                                                       "DownloadGameCallback:0", "InitCallback:ready"}));
    Frame(3);
    EXPECT_EQ(engine::fakes::ChannelSdkAnswersSent(), 3);  // the init answer goes once
    engine::fakes::UnregisterChannelSdkFake();
    EXPECT_FALSE(engine::fakes::ChannelSdkFakeRegistered());
    // With the fake gone, queueing is still allowed but nothing arrives, so the listener stays at
    // three messages.
    engine::fakes::QueueChannelSdkAnswer("LoginCallback", "x");
    Frame(2);
    EXPECT_EQ(listener->got.size(), 3u);
}

TEST_F(NativeMessages, TheDesktopRegistersTheActivityAndTheChannelSdk) {
    // One call has to set up both fakes: HostActivity() no longer throws and the channel SDK
    // reports itself registered. TearDown removes both again.
    engine::fakes::RegisterDesktopPlugins();
    EXPECT_TRUE(JavaBridge::HasClass(engine::kAndroidPlayerClass));
    EXPECT_NO_THROW(engine::HostActivity());
    EXPECT_TRUE(engine::fakes::ChannelSdkFakeRegistered());
}

}  // namespace
