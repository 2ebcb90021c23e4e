// The mini-game agent is inert: every operation can be called in any order with any arguments and
// changes nothing. Its input module works exactly as the standard one.
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_component.h"
#include "platform/agent/webgl_wx_sdk_agent.h"
#include "platform/agent/wx_input_module.h"
#include "script/state/env.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace vorne {
namespace {

// The application id is checked only for a range of four digits and wx_appid only for its shape,
// so a build may change either value without touching this test. The version and the environment
// name are compared exactly.
TEST(WebGLWXSDKAgent, StartsWithTheBuildsConfiguration) {
    WebGLWXSDKAgent agent;
    EXPECT_TRUE(agent.GetLoginData().empty());
    EXPECT_GE(agent.appid, 1000);
    EXPECT_LE(agent.appid, 9999);
    EXPECT_EQ(agent.app_version, "0.0.1");
    // regex_match has to cover the whole string, so an id with a missing or extra digit, or with
    // an upper-case one, fails.
    EXPECT_TRUE(std::regex_match(agent.wx_appid, std::regex("wx[0-9a-f]{16}")));
    EXPECT_EQ(agent.env, "prod");
    EXPECT_FALSE(agent.m_callback);
}

// The names called, same, a and u are globals because the conditions in the table read them once
// the chunk has ended. cb is local to the chunk, which is why the comparison with m_callback is
// made inside it.
TEST(WebGLWXSDKAgent, EveryOperationIsInertFromScripts) {
    vorne_test::FrameDriver frames;
    script::Env env;
    RegisterShellBindings(env);
    // The same function goes to SetCallback, Logout and Init, so a count of zero covers all three.
    // The second pass of the loop meets whatever state the first one left behind.
    vorne_test::ExpectLuaCases(env, R"(
        called = 0
        local function cb() called = called + 1 end
        a = Native.WebGLWXSDKAgent()
        a:SetCallback(cb)
        same = a.m_callback == cb
        -- twice, in a scrambled order, with odd arguments
        for _ = 1, 2 do
            a:RavoreJumpToMiniProgram(-1)
            a:Logout('{"x":1}', cb)
            a:Pay(''); a:SubmitExtraData('\0bin'); a:ShareAppMessage('s'); a:OnShareAppMessage('o')
            a:SendSms('1'); a:BindPhone('p'); a:JumpToMiniProgram('j'); a:Ad('ad'); a:ShareVideoRecord('v')
            a:GetGameClubData('g'); a:Init(cb); a:GetLoginInfo(); a:Login(); a:GetPayConfig()
            a:ServiceMessage(); a:GetCommonConfig(); a:StartRecord(); a:StopRecord(); a:ShowInputPhone()
            a:GetTransferInfo()
        end
        a.appid = 1234; a.env = 'test'; a.wx_appid = 'wx0'; a.app_version = '2'
        u = Native.WXJSUtils()
    )", {
        {"SetCallback keeps the same callback", "same"},
        {"no callback was ever called (Logout's included)", "called == 0"},
        {"the login data stays empty", "a:GetLoginData() == ''"},
        {"the fields are writable", "a.appid == 1234 and a.env == 'test' and a.wx_appid == 'wx0' and a.app_version == '2'"},
        {"the utilities exist", "u ~= nil"},
    });
}

class WXInputModuleTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override { engine::Screen::SetSize(1280, 720); }
    // The screen size is shared by the whole process, so it is put back for the tests that follow.
    void TearDown() override { engine::Screen::Reset(); }
};

TEST_F(WXInputModuleTest, ClicksArriveAsThroughTheStandardModule) {
    engine::SceneObject* events = engine::SceneObject::Create("events");
    events->AddComponent<engine::ui::EventSystem>();
    auto* module = events->AddComponent<WXInputModule>();
    EXPECT_FALSE(module->hasFeed());  // the mini-game source is none: the engine input is read
    engine::SceneObject* canvas = engine::ui::CreateElement("canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::CanvasRaycaster>();
    engine::SceneObject* box = engine::ui::CreateElement("button", canvas->transform());
    auto* rt = static_cast<engine::RectTransform*>(box->transform());
    // With both anchors and the pivot at the lower-left corner, the position is the button's own
    // corner and sizeDelta its full size. It covers x from 100 to 300 and y from 100 to 200.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_sizeDelta({200, 100});
    rt->set_anchoredPosition({100, 100});
    box->AddComponent<engine::ui::ColorRect>();
    auto* button = box->AddComponent<engine::ui::Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // Gives the new components one frame before the first touch.
    Frame();
    // Press and release each get a frame of their own, so the module sees them as two separate
    // steps at a point inside the button.
    frames.input().TouchBegan(0, 150, 150);
    Frame();
    frames.input().TouchEnded(0, 150, 150);
    Frame();
    EXPECT_EQ(clicks, 1);
    // The point (600, 600) is still on the 1280 by 720 screen but beyond the button's edge at 300
    // by 200, so the count has to stay at one.
    frames.input().TouchBegan(0, 600, 600);  // outside
    Frame();
    frames.input().TouchEnded(0, 600, 600);
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace vorne
