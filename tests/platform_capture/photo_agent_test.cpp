/*
 * Checks the photo agent against fake Android classes: which plug-in calls it makes, how answers
 * and failures reach its two script callbacks, and how CompressPhoto re-encodes pictures. A
 * request goes from the agent through its service to the plug-in, and the answer comes back over
 * the event bus to a callback with code 0; a request that fails at once reports code -1 to the
 * permission callback instead. The service has its plug-in only after a frame has run, so most
 * tests start their agent that way. Recorded calls read as the callback's name, a colon and the
 * arguments separated by commas. The CompressPhoto tests call a static function and need no
 * fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "core/bus/event_manager.h"
#include "engine/android/fakes/host_activity_fake.h"
#include "engine/android/fakes/photo_plugin.h"
#include "engine/android/java_bridge.h"
#include "engine/assets/image_codec.h"
#include "engine/assets/texture2d.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/device/device_info.h"
#include "engine/object/scene_object.h"
#include "platform/capture/photo_agent.h"
#include "platform/capture/phtoto_camera.h"
#include "platform/messages/sdk_call_back.h"
#include "tests/platform_capture/capture_fixture.h"
#include "tests/support/frame_driver.h"
#include "tests/support/script_recorder.h"

namespace vorne {
namespace {

using engine::fakes::PhotoPluginCalls;
using engine::fakes::PhotoPluginOptions;

class PhotoAgentTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override { Fakes(); }
    void TearDown() override { capture_test::UnregisterFakes(); }

    // SetUp calls this with the default options; a test that needs other answers calls it again
    // before it makes its agent.
    void Fakes(PhotoPluginOptions options = {}) { capture_test::RegisterFakes(std::move(options)); }

    // An agent on a new object, with recording callbacks; `start` runs a frame so that it starts.
    PhotoAgent* Agent(bool start = true) {
        // Both callbacks are in place before the first frame. With start false the agent has its
        // callbacks but no running service, which is the state the tests of early calls need.
        PhotoAgent* agent = engine::SceneObject::Create("photo")->AddComponent<PhotoAgent>();
        agent->SetResultCallback(lua.Recorder("photo"));
        agent->SetPermissionResultCallback(lua.Recorder("permission"));
        if (start) Frame();
        return agent;
    }

    // Lists the calls in the order they were made. For a started agent the first is the
    // constructor, and the last is the newest request.
    std::vector<std::string> PluginMethods() {
        std::vector<std::string> out;
        for (const auto& c : PhotoPluginCalls()) out.push_back(c.method);
        return out;
    }

    vorne_test::ScriptRecorder lua;
};

// No frame has run, so there is no plug-in to call and not even a constructor is recorded. The
// failure goes to the permission callback although the request was for a photo.
TEST_F(PhotoAgentTest, OpenPhotoBeforeTheServiceStartedReportsAFailedCall) {
    PhotoAgent* agent = Agent(false);
    agent->OpenPhoto();
    EXPECT_EQ(lua.Calls(), std::vector<std::string>{"permission:-1,"});
    EXPECT_TRUE(PhotoPluginCalls().empty());
}

TEST_F(PhotoAgentTest, StartingMakesThePluginWithTheActivityAndJoinsTheBus) {
    Agent();
    const auto calls = PhotoPluginCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "<init>");
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_TRUE(std::get<engine::JavaObjectPtr>(calls[0].args[0]) != nullptr);
    // One registration under each id: a second one would deliver the same answer twice.
    EXPECT_EQ(EventManager::CallbackCount(25), 1u);
    EXPECT_EQ(EventManager::CallbackCount(26), 1u);
}

TEST_F(PhotoAgentTest, EachOperationMakesItsPluginCall) {
    struct Case {
        const char* what;
        void (PhotoAgent::*op)();
        const char* method;
    };
    // Each permission request has two names on the agent, and both have to end in the same plug-in
    // method.
    const Case cases[] = {
        {"OpenPhoto", &PhotoAgent::OpenPhoto, "OpenPhoto"},
        {"OpenCamera", &PhotoAgent::OpenCamera, "OpenCamera"},
        {"RequestPhotoPermission", &PhotoAgent::RequestPhotoPermission, "RequestPhotoPermission"},
        {"ReqPhotoPermission", &PhotoAgent::ReqPhotoPermission, "RequestPhotoPermission"},
        {"RequestCameraPermission", &PhotoAgent::RequestCameraPermission, "RequestCameraPermission"},
        {"ReqCameraPermission", &PhotoAgent::ReqCameraPermission, "RequestCameraPermission"},
    };
    PhotoAgent* agent = Agent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (agent->*c.op)();
        // The agent is shared by all cases and the list keeps growing, so only its last entry
        // belongs to the current case.
        EXPECT_EQ(PluginMethods().back(), c.method);
    }
    // A request that succeeds reports nothing by itself; the callbacks hear only of answers and
    // failures.
    EXPECT_TRUE(lua.Calls().empty());
}

TEST_F(PhotoAgentTest, FailedPluginCallsReportRejectWithEmptyText) {
    const std::pair<const char*, void (PhotoAgent::*)()> cases[] = {
        {"OpenPhoto", &PhotoAgent::OpenPhoto},
        {"OpenCamera", &PhotoAgent::OpenCamera},
        {"RequestPhotoPermission", &PhotoAgent::RequestPhotoPermission},
        {"RequestCameraPermission", &PhotoAgent::RequestCameraPermission},
    };
    PhotoPluginOptions failing;
    // The names in the table are the plug-in's method names as well, so the same table decides
    // what fails. The constructor is not among them, and the agent still starts.
    for (const auto& [method, op] : cases) failing.failing.insert(method);
    Fakes(failing);
    PhotoAgent* agent = Agent();
    for (const auto& [method, op] : cases) {
        SCOPED_TRACE(method);
        // Cleared for each case, so the comparison proves that one failure gives exactly one
        // report.
        lua.Clear();
        (agent->*op)();
        EXPECT_EQ(lua.Calls(), std::vector<std::string>{"permission:-1,"});
    }
    // Without a permission callback nothing is reported and nothing escapes.
    agent->SetPermissionResultCallback(script::Function());
    lua.Clear();
    EXPECT_NO_THROW(agent->OpenPhoto());
    EXPECT_TRUE(lua.Calls().empty());
}

TEST_F(PhotoAgentTest, PluginAnswersReachTheCallbacksThroughTheNativeMessages) {
    PhotoPluginOptions options;
    // This text is JSON with commas and quotes and the next one is not JSON at all. Both have to
    // arrive unchanged, which shows that nothing on the way parses them.
    options.selectionText = "{\"path\":\"/sdcard/a.png\",\"w\":3}";
    options.permissionText = "not json at all";
    Fakes(options);
    // The receiver of the native messages stands on an object with its fixed name and passes what
    // it gets to the bus.
    engine::SceneObject::Create(SDKCallBack::kObjectName)->AddComponent<SDKCallBack>();
    PhotoAgent* agent = Agent();
    agent->OpenPhoto();
    agent->RequestCameraPermission();
    // The answers do not come within the request, so frames are run until both are in, ten at the
    // most. The comparison after it also fixes their order.
    ASSERT_TRUE(StepUntil([&] { return lua.Calls().size() == 2; }, 10));
    EXPECT_EQ(lua.Calls(), (std::vector<std::string>{"photo:0,{\"path\":\"/sdcard/a.png\",\"w\":3},nil",
                                                     "permission:0,not json at all"}));
}

// Sends on the bus directly, with neither plug-in nor message receiver involved. The photo
// callback gets a third argument, nil, and an empty text is still delivered.
TEST_F(PhotoAgentTest, BusAnswersPassTheTextThroughWithCodeZero) {
    Agent();
    EventManager::Send(EventEnum::onIPhotoSelectCallBack, std::string("T1"));
    EventManager::Send(EventEnum::onIPermissionCallBack, std::string(""));
    EXPECT_EQ(lua.Calls(), (std::vector<std::string>{"photo:0,T1,nil", "permission:0,"}));
}

TEST_F(PhotoAgentTest, AnswersWithoutACallbackAreDropped) {
    PhotoAgent* agent = Agent();
    // An empty function takes the place of the recorder that Agent set, so an answer finds nobody
    // to call and must not throw.
    agent->SetResultCallback(script::Function());
    agent->SetPermissionResultCallback(script::Function());
    EXPECT_NO_THROW(EventManager::Send(EventEnum::onIPhotoSelectCallBack, std::string("T")));
    EXPECT_NO_THROW(EventManager::Send(EventEnum::onIPermissionCallBack, std::string("T")));
    EXPECT_TRUE(lua.Calls().empty());
}

TEST_F(PhotoAgentTest, TheServiceLeavesTheBusWhenItsComponentIsDestroyed) {
    PhotoAgent* agent = Agent();
    // Holding the service keeps it alive past its component, so it is the destruction of the
    // component that has to take it off the bus, not the loss of the last reference.
    std::shared_ptr<IPhoto> kept = agent->photo;  // a script may still hold the service
    engine::Object::DestroyNow(agent->sceneObject());
    EXPECT_EQ(EventManager::CallbackCount(25), 0u);
    EXPECT_EQ(EventManager::CallbackCount(26), 0u);
    EventManager::Send(EventEnum::onIPhotoSelectCallBack, std::string("late"));
    EXPECT_TRUE(lua.Calls().empty());
    // A service dropped without its component also leaves (the sanitizer build checks the rest).
    auto loose = std::make_shared<PhtotoCamera>();
    // Here no component is involved: Start joins the bus and dropping the only reference has to
    // leave it.
    loose->Start();
    EXPECT_EQ(EventManager::CallbackCount(25), 1u);
    loose.reset();
    EXPECT_EQ(EventManager::CallbackCount(25), 0u);
}

TEST_F(PhotoAgentTest, PermissionQueriesReturnThePluginsIntAndLetErrorsThrough) {
    PhotoPluginOptions options;
    options.photoPermission = 7;
    options.cameraPermission = -3;
    Fakes(options);
    // Without a service these calls throw to the caller, unlike the requests, which turn a failure
    // into a callback.
    PhotoAgent* unstarted = Agent(false);
    EXPECT_THROW(unstarted->GetPhotoPermission(), engine::JavaException);
    EXPECT_THROW(unstarted->SetAndroidShowCrop(true), engine::JavaException);
    PhotoAgent* agent = Agent();
    EXPECT_EQ(agent->GetPhotoPermission(), 7);
    EXPECT_EQ(agent->GetCameraPermission(), -3);
    // Only the set of failing methods changes, and it is set on the fake in place, so the agent
    // that has already started meets the failures.
    options.failing = {"GetCameraPermission", "SetCanShowCrop"};
    engine::fakes::SetPhotoPluginOptions(options);
    EXPECT_THROW(agent->GetCameraPermission(), engine::JavaException);
    EXPECT_THROW(agent->SetAndroidShowCrop(true), engine::JavaException);
    EXPECT_TRUE(lua.Calls().empty());  // not reported to the permission callback
}

TEST_F(PhotoAgentTest, TheCropSwitchGoesToTheActivityNotThePlugin) {
    PhotoAgent* agent = Agent();
    agent->SetAndroidShowCrop(true);
    EXPECT_TRUE(engine::fakes::PhotoPluginShowsCrop());
    agent->SetAndroidShowCrop(false);
    EXPECT_FALSE(engine::fakes::PhotoPluginShowsCrop());
    const auto activity = engine::fakes::HostActivityCalls();
    ASSERT_FALSE(activity.empty());
    EXPECT_EQ(activity.back().method, "SetCanShowCrop");
    // The newest call on the activity is the second switch, so its argument is false. std::get
    // throws if the argument was recorded as anything but a bool.
    EXPECT_EQ(std::get<bool>(activity.back().args.at(0)), false);
}

// Destroying a component takes its service off the bus, so a service shared with the copy would
// leave the survivor without answers. The copy belongs to the unique_ptr and sits on no scene
// object.
TEST_F(PhotoAgentTest, ACopyGetsAServiceOfItsOwn) {
    PhotoAgent* agent = Agent();
    std::unique_ptr<engine::Component> copy = agent->Clone();
    auto* twin = dynamic_cast<PhotoAgent*>(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin->photo, agent->photo);
    EXPECT_NE(twin->photo, nullptr);
}

TEST_F(PhotoAgentTest, DeviceModel) {
    engine::DeviceInfo::SetModel("Pixel Stand-in 7");
    EXPECT_EQ(PhotoAgent::GetDeviecModel(), "Pixel Stand-in 7");
}

// ---- CompressPhoto ---------------------------------------------------------------------------

std::vector<std::uint8_t> Picture(int w, int h, bool png) {
    // Red rises with x and green with y, so the encoders get a gradient and not one flat colour.
    // Dividing by the full size keeps both below 1.
    engine::Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, engine::Color{x / float(w), y / float(h), 0.5f, 1});
    return png ? t.EncodePng() : t.EncodeJpeg(90);
}

TEST(CompressPhotoTest, ReencodesPicturesAsJpegOfTheSameSize) {
    struct Case {
        const char* what;
        bool png;
        int quality;
    };
    for (const Case c : {Case{"PNG at 50", true, 50}, Case{"JPEG at 75", false, 75}, Case{"PNG at 1", true, 1},
                         Case{"PNG at 100", true, 100}}) {
        SCOPED_TRACE(c.what);
        // Neither 37 nor 21 is a multiple of JPEG's block size of 8, so a result padded to whole
        // blocks would show up as a wrong size.
        const auto out = PhotoAgent::CompressPhoto(Picture(37, 21, c.png), c.quality);
        ASSERT_EQ(engine::image::Detect(out), engine::image::Container::Jpeg);
        int w = 0, h = 0;
        ASSERT_TRUE(engine::Texture2D::ReadImageSize(out, w, h));
        EXPECT_EQ(w, 37);
        EXPECT_EQ(h, 21);
    }
}

TEST(CompressPhotoTest, QualityOutsideOneToHundredIsClamped) {
    const auto png = Picture(16, 16, true);
    // The extreme values of int are included because any arithmetic on the quality before it is
    // clamped could overflow with them.
    const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    for (const auto& [given, clamped] : {std::pair{0, 1}, std::pair{-40, 1}, std::pair{lowest, 1},
                                        std::pair{101, 100}, std::pair{highest, 100}}) {
        SCOPED_TRACE(given);
        // Equal bytes show that the quality was clamped: 101 has to give the same file as 100, and
        // 0 the same as 1.
        EXPECT_EQ(PhotoAgent::CompressPhoto(png, given), PhotoAgent::CompressPhoto(png, clamped));
    }
}

TEST(CompressPhotoTest, BytesThatAreNotAPictureFailWithAnErrorLine) {
    const auto png = Picture(8, 8, true);
    // Half a PNG keeps its signature but loses its end, and the last case starts like a JPEG and
    // stops after six bytes. Recognising the format is therefore not enough to succeed.
    const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    const std::vector<std::vector<std::uint8_t>> cases = {
        {}, {'h', 'e', 'l', 'l', 'o'}, truncated, {0xff, 0xd8, 0xff, 0xe0, 0, 16}};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        // Each case captures its own log, so an error line from an earlier case cannot satisfy
        // this one.
        engine::LogCapture log;
        EXPECT_TRUE(PhotoAgent::CompressPhoto(bytes, 50).empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CompressPhoto"));
    }
}

}  // namespace
}  // namespace vorne
