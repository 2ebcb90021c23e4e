// LuaHelper's UI hook-ups, sprite-digit text and platform stubs, called as the scripts call them.
#include <gmock/gmock.h>

#include <climits>
#include <string>

#include "boot/lua_helper.h"
#include "engine/device/vibrator.h"
#include "engine/text/qtx_sprite_asset.h"
#include "engine/text/qtx_ui_text.h"
#include "engine/ui/ui_component.h"
#include "platform/agent/wx_api_button.h"
#include "tests/boot/lua_helper_fixture.h"
#include "tests/support/lua_cases.h"
#include "ui/listeners/ui_button_extend.h"
#include "ui/listeners/ui_button_long_press.h"
#include "ui/listeners/ui_drag_listener.h"

namespace boot_test {
namespace {

using vorne::LuaHelper;
using vorne_test::ExpectLuaCases;

// Builds the expected text apart from LuaHelper, one tag per character, so "45" gives
// "<sprite=4><sprite=5>". An empty string gives empty text.
std::string Tags(const std::string& digits) {
    std::string out;
    for (char d : digits) out += "<sprite=" + std::string(1, d) + ">";
    return out;
}

// The sprite string cache and its cap are static in LuaHelper, so they outlive a single test.
// Resetting on both sides keeps entries or a tiny cap from leaking in from an earlier test or out
// to a later one.
class LuaHelperUiTest : public LuaHelperTest {
protected:
    void SetUp() override {
        LuaHelperTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        LuaHelperTest::TearDown();
    }
    // Covers the cache and its cap only. A test that changes other static state, such as the digit
    // texts, has to put that back itself.
    static void Reset() {
        LuaHelper::ClearSpriteNumStrCache();
        LuaHelper::SetMaxSpriteNumStrCacheCount(100);
    }
};

// The sign is dropped, so -45 reads as 45, and zero still yields one digit rather than an empty
// string. INT_MIN is the hard case: its magnitude, 2147483648, is one more than an int can hold,
// so the digits can't come from simply negating the int.
TEST_F(LuaHelperUiTest, NumbersBecomeOneSpriteTagPerDigit) {
    struct Case {
        int number;
        std::string digits;
    };
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{-45, "45"}, Case{205, "205"},
                          Case{1000000000, "1000000000"}, Case{INT_MAX, "2147483647"},
                          Case{INT_MIN, "2147483648"}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(LuaHelper::GetNumberToSpriteNumStr(c.number), Tags(c.digits));
        // The seven numbers stay well below the cap of 100 set by Reset, so the cache never
        // empties during this loop.
        EXPECT_EQ(LuaHelper::GetSpriteFontNumStr(c.number), Tags(c.digits));
    }
}

// The cap is tested before a new entry goes in, and only a count above it empties the cache. With
// a cap of 2, the third number finds 2 entries and is still added, making 3. The fourth finds 3,
// so the cache is emptied first and then holds just that one.
TEST_F(LuaHelperUiTest, TheCacheGrowsOnePastItsCapBeforeItEmpties) {
    LuaHelper::SetMaxSpriteNumStrCacheCount(2);
    // GetSpriteFontNumStr returns a reference to the cached string, so its address can show later
    // whether the entry survived.
    const std::string* first = &LuaHelper::GetSpriteFontNumStr(1);
    LuaHelper::GetSpriteFontNumStr(2);
    LuaHelper::GetSpriteFontNumStr(3);
    EXPECT_EQ(LuaHelper::_spriteNumStrCache.size(), 3u);
    // The count is kept apart from the container, so both are checked here and again after the
    // emptying to show they stay in step.
    EXPECT_EQ(LuaHelper::_curSpriteNumStrCacheCount, 3);
    LuaHelper::SetMaxSpriteNumStrCacheCount(50);  // changing the cap shrinks nothing
    // An equal address means a cache hit, not a rebuilt string. This has to come before the
    // request for 4, which empties the cache and leaves the pointer dangling.
    EXPECT_EQ(&LuaHelper::GetSpriteFontNumStr(1), first);
    LuaHelper::SetMaxSpriteNumStrCacheCount(2);
    LuaHelper::GetSpriteFontNumStr(4);
    EXPECT_EQ(LuaHelper::_spriteNumStrCache.size(), 1u);
    EXPECT_EQ(LuaHelper::_curSpriteNumStrCacheCount, 1);
}

// refused() wants three things: the assignment raises an error, the message names the field, and
// the third entry is unchanged. The holed table needs a check of each entry, since Lua's length of
// a table with a nil inside may still be 10. Digit d is looked up at Lua index d + 1, so with the
// new texts 90 becomes "10" then "1". That last case relies on the assignment made by the case
// before it.
TEST_F(LuaHelperUiTest, ScriptsReplaceTheTextTablesOnlyWithTenTexts) {
    ExpectLuaCases(env, R"(
        H = Native.LuaHelper
        function refused(name, value)
            local before = H[name][3]
            local ok, err = pcall(function() H[name] = value end)
            return not ok and tostring(err):find(name, 1, true) ~= nil and H[name][3] == before
        end
        local ten = {}
        for i = 1, 10 do ten[i] = tostring(i) end
        local holed = {}
        for i = 1, 10 do holed[i] = 'x' end
        holed[4] = nil)",
                   {
                       {"nine formats refused", "refused('_str2QtxSpriteNumStr', {'a','b','c','d','e','f','g','h','i'})"},
                       {"eleven digits refused", "refused('_num2StringArray', {'0','1','2','3','4','5','6','7','8','9','x'})"},
                       {"a nil entry refused", "refused('_num2StringArray', holed)"},
                       {"an empty table refused", "refused('_str2QtxSpriteNumStr', {})"},
                       {"defaults", "H._str2QtxSpriteNumStr[2] == '<sprite={0}><sprite={1}>' and H._num2StringArray[10] == '9'",
                        "tostring(H._str2QtxSpriteNumStr[2]) .. ' ' .. tostring(H._num2StringArray[10])"},
                       {"ten digits taken", "(function() H._num2StringArray = ten; return H._num2StringArray[1] == '1' end)()"},
                       {"the new digits show", "H.GetNumberToSpriteNumStr(90) == '<sprite=10><sprite=1>'"},
                   });
    // The digit table is static and Reset leaves it alone. Without this line, later tests would
    // see 9 drawn as "10".
    LuaHelper::SetSpriteDigitTexts({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
}

TEST_F(LuaHelperUiTest, HookUpsGetOrAddTheListenerAndSetOnlyTheirFields) {
    engine::SceneObject* go = engine::ui::CreateElement("button");
    engine::SceneObject* list = engine::ui::CreateElement("list");
    env.Global().Set("go", go);
    env.Global().Set("list", list);
    // The button's flags are saved in scaleThenBubble at once, because UIAddLongPressButton then
    // overwrites them on the same component. UIAddButtonClick's 1, 0 sets isScale and clears
    // isBubble, while the long press call's 1, 0, 1 leaves isScale false and isBubble true. Its
    // OnClick stays f2 throughout. The listener l is fetched early yet shows fields set by later
    // calls, since those reuse it.
    ExpectLuaCases(env, R"(
        H = Native.LuaHelper
        f1 = function() end
        f2 = function() end
        H.UIAddClick(go, f1, 0, 1)
        H.UIAddDrag(go, f2, 1)
        l = go:GetComponent(Native.UIDragListener)
        H.UIAddClickDown(go, f1, 2, 2)
        b = H.UIAddButtonClick(go, f2, 1, 0)
        scaleThenBubble = b.isScale == true and b.isBubble == false
        H.UIAddLongPressButton(go, f1, 0.3, 4, 1, 0, 1)
        H.UIAddLongPressButton2(go, f2, 0.5, 0.1, 3, 1)
        lp = go:GetComponent(Native.UIButtonLongPress)
        H.UIAddScrollDrag(go, list, 2, f1, 0)
        H.UIAddOnLongPress(go, f2, 2.5, 0)
        H.UIAddPressOn(go, f1, 0, 0))",
                   {
                       {"one listener", "l ~= nil"},
                       {"the click kept", "l.OnClick == f1"},
                       {"the drag set", "l.OnDragEvent == f2"},
                       {"isBubble 2 is false", "l.isBubble == false"},
                       {"isScale 2 is false", "l.isScale == false"},
                       {"button isScale first", "scaleThenBubble"},
                       {"long press button flags", "b.isScale == false and b.isBubble == true"},
                       {"button click", "b.OnClick == f2"},
                       {"long press on the button", "b.m_LongPressAction == f1 and b.m_LongPressMaxCount == 4"},
                       {"no-first flag", "b.m_NoFristLongPress == true"},
                       {"long press button", "lp.m_delay == 0.5 and lp.m_LongPressMaxCount == 3 and lp.isScale"},
                       {"scroll drag", "l.ScrollViewGo == list and l.scrollType == Native.UIDragListener.ScrollType.Recycling"},
                       {"long press threshold", "l.durationThreshold == 2.5 and l.OnLongPress == f2"},
                       {"press on", "l.isPressOn == true and l.OnPressEvent == f1"},
                       {"a nil object is an error", "not pcall(H.UIAddClick, nil, f1, 0, 0)"},
                   });
    // A helper that added a component on every call, instead of looking for one first, would push
    // these counts above one.
    EXPECT_EQ(go->GetComponents<vorne::UIDragListener>().size(), 1u);
    EXPECT_EQ(go->GetComponents<vorne::UIButtonExtend>().size(), 1u);
}

// The setup calls need only return without raising an error. Both callbacks bump the same n, so n
// == 0 shows that neither ran during the calls.
TEST_F(LuaHelperUiTest, PlatformOperationsAnswerNeutrally) {
    // The buzz counter is shared by the whole process, so the test compares against a starting
    // value instead of expecting exactly 1.
    const int buzzes = engine::Vibrator::buzzCount();
    ExpectLuaCases(env, "H = Native.LuaHelper; H.Vibrate(); H.InitVexly(); H.EnsureMakeDir('x'); H.ResetShader(nil)",
                   {
                       {"sdk call", "H.SDKCall('Login', '{}') == ''"},
                       {"wx button", "H.RegistWXBtn(nil) == nil"},
                       {"menu rect", "H.GetWXMenuButtonBoundingRect().width == 0 and H.GetWXMenuButtonBoundingRect().x == 0"},
                       {"window info", "H.GetWXWindowInfo() == '' and H.GetWXDeviceInfo() == '' and H.GetWXPersistentPath() == ''"},
                       {"memory", "H.GetTotalMemorySize() + H.GetStaticMemorySize() + H.GetDynamicMemorySize() + H.GetUsedMemorySize() == 0"},
                       {"language", "math.type(H.GetSystemLanguage()) == 'integer'"},
                       {"callbacks never called", "(function() local n = 0; H.SetWXSetKeepScreenOn(function() n = n + 1 end, true); H.RestartMiniProgram(function() n = n + 1 end); H.VersionUpdateRestartMiniProgram(); return n == 0 end)()"},
                   });
    EXPECT_EQ(engine::Vibrator::buzzCount(), buzzes + 1);
}

TEST_F(LuaHelperUiTest, SpriteTextAndTheDefaultSpriteAsset) {
    engine::SceneObject* go = engine::ui::CreateElement("label");
    auto* text = go->AddComponent<engine::text::QtxUIText>();
    auto* given = engine::text::QtxSpriteAsset::Create("given");
    auto* extra = engine::text::QtxSpriteAsset::Create("extra");
    // The extra asset sits only in given's list, so finding it under the default later proves that
    // the list's contents were carried over.
    given->fallbacks().emplace_back(extra);
    engine::text::QtxSpriteAsset* def = engine::text::QtxSpriteAsset::GlobalDefault();
    def->fallbacks().emplace_back(given);
    env.Global().Set("label", text);
    env.Global().Set("given", given);
    Run("Native.LuaHelper.SetQtxFontNum(label, 42); Native.LuaHelper.SetQtxDefaultSpriteAsset(given)");
    EXPECT_EQ(text->text(), Tags("42"));
    // The default stays the same object and takes over given's fallbacks. Its old entry, given, is
    // replaced rather than added to, which is why one fallback remains and it is extra.
    EXPECT_EQ(engine::text::QtxSpriteAsset::GlobalDefault(), def);
    ASSERT_EQ(def->fallbacks().size(), 1u);
    EXPECT_EQ(def->fallbacks()[0].get(), extra);
    // The default handed itself keeps its own list.
    env.Global().Set("def", def);
    // Clearing the list before copying from the same asset would leave it empty, so a size of 1
    // shows that this case is handled.
    Run("Native.LuaHelper.SetQtxDefaultSpriteAsset(def)");
    ASSERT_EQ(def->fallbacks().size(), 1u);
}

TEST_F(LuaHelperUiTest, WxButtonKeepsWhatItIsGiven) {
    engine::SceneObject* go = engine::ui::CreateElement("wx");
    auto* w = go->AddComponent<vorne::WxApiButton>();
    // Adding the component is enough to write this message and fill _button, before any script
    // call is made.
    EXPECT_TRUE(log.Contains("增加脚本开始订阅"));
    EXPECT_TRUE(w->_button);
    env.Global().Set("w", w);
    Run("w:SetTouchState(true); w:SetInfo({'a', 'b'}, function() end, function(code) end)");
    EXPECT_TRUE(log.Contains("开始订阅设置状态"));
    EXPECT_TRUE(log.Contains("开始订阅设置数据"));
    EXPECT_TRUE(w->_touchState);
    // ElementsAre checks both count and order, so the Lua list must arrive complete and in
    // sequence.
    EXPECT_THAT(w->_tmplIds, ::testing::ElementsAre("a", "b"));
}

}  // namespace
}  // namespace boot_test
