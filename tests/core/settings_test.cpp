/*
 * Checks the native settings and holder types as Lua sees them, through the Native table, in a
 * fully booted player. Values are written on one side and read on the other, so both directions of
 * the binding are covered. SetUp runs one frame after Boot() because Run and Eval need the host
 * that frame creates.
 */
#include <string>

#include "boot_fixture.h"
#include "core/settings/url_setting.h"
#include "engine/crash/crash_reporting.h"

namespace vorne_test {
namespace {

class ScriptSurface : public BootFixture {
protected:
    void SetUp() override {
        // The base goes first: it creates the player and the content that Resource() and Boot()
        // depend on.
        BootFixture::SetUp();
        vorne::URLSetting::Reset();
        Resource("DriverMain.lua", "");
        Boot();
        Frame();
    }
    void TearDown() override {
        // The URL table is static and outlives the fixture, so values set by a script would
        // otherwise reach the next test.
        vorne::URLSetting::Reset();
        BootFixture::TearDown();
    }
    std::string Eval(const std::string& expr) {
        Run("RESULT = tostring(" + expr + ")");
        return Host()->GTable().Get<std::string>("RESULT");
    }
};

TEST_F(ScriptSurface, DefineFieldsAreReadableAndWritable) {
    EXPECT_EQ(Eval("Native.Define.platformName"), "android");
    EXPECT_EQ(Eval("Native.Define.persistentAssetsPath"), AndroidPersistent());
    EXPECT_EQ(Eval("Native.Define.streamingAssetsPath"), (content.path() / "StreamingAssets").string() + "/android/");
    EXPECT_EQ(Eval("Native.Define.useLuaAB"), "false");
    // A setting without a value reads as nil in Lua, which tostring turns into "nil".
    EXPECT_EQ(Eval("Native.Define.strVersionInfoJson"), "nil");
    Run("Native.Define.isDevelopMode = true; Native.Define.packageType = 7");
    EXPECT_TRUE(vorne::Define::isDevelopMode);
    EXPECT_EQ(vorne::Define::packageType, 7);
    EXPECT_EQ(Eval("Native.Define.lan"), "_zh");
}

TEST_F(ScriptSurface, UrlTableStartsEmptyAndTakesScriptValues) {
    const std::string start = Eval("Native.URLSetting.START_UP_URL");
    EXPECT_EQ(start.rfind("https://", 0), 0u) << start;
    // "/startup" is eight characters long, so the last eight are compared.
    EXPECT_EQ(start.substr(start.size() - 8), "/startup");
    EXPECT_EQ(Eval("Native.URLSetting.RES_DOWNLOAD_URL"), "nil");
    Run("Native.URLSetting.RES_DOWNLOAD_URL = 'http://cdn.local/res/'");
    EXPECT_EQ(vorne::URLSetting::RES_DOWNLOAD_URL.value_or(""), "http://cdn.local/res/");
    // nil from Lua empties the optional again instead of storing a text.
    Run("Native.URLSetting.RES_DOWNLOAD_URL = nil");
    EXPECT_FALSE(vorne::URLSetting::RES_DOWNLOAD_URL.has_value());
}

TEST_F(ScriptSurface, HoldersPassBytesAndVectors) {
    // Init(3) gives three zero bytes. The assigned string is a, zero, b, zero, so Length must
    // become 4: embedded zeros do not end it. After Dispose the bytes read as nil and the length
    // as 0.
    Run(R"(
        P = Native.BytesPacker()
        P:Init(3)
        LEN, BYTES = P.Length, P._bs
        P._bs = "a\0b\0"
        LEN2 = P.Length
        P:Dispose()
        GONE = P._bs == nil and P.Length == 0
        V = Native.Vector2Packer()
        V._v2 = Native.Engine.Vector2(1.5, -2)
    )");
    auto g = Host()->GTable();
    EXPECT_EQ(g.Get<int>("LEN"), 3);
    EXPECT_EQ(g.Get<std::string>("BYTES"), std::string(3, '\0'));
    EXPECT_EQ(g.Get<int>("LEN2"), 4);
    EXPECT_TRUE(g.Get<bool>("GONE"));
    EXPECT_EQ(Eval("V._v2.x"), "1.5");
}

TEST_F(ScriptSurface, CrashReportingStartsOnlyWhenAsked) {
    // The reporting state is shared by the process, so it is cleared before and after the test.
    engine::CrashReporting::Reset();
    EXPECT_FALSE(engine::CrashReporting::Snapshot().initialised);
    Run("Native.Main.Instance:InitVexly()");
    auto state = engine::CrashReporting::Snapshot();
    EXPECT_TRUE(state.initialised);
    EXPECT_FALSE(state.debugMode);
    EXPECT_TRUE(state.capture);
    EXPECT_EQ(state.appId.size(), 10u);
    engine::CrashReporting::Reset();
}

}  // namespace
}  // namespace vorne_test
