/*
 * Checks the process-wide device services: preferences kept in a text file, text assets loaded by
 * name from a Resources folder, and the screen size. These are reached through static calls, so
 * state outlives a test. The fixture therefore points Application at fresh scratch folders and
 * reloads the preferences before a test body runs. Error cases are checked by counting log entries
 * as well as by return values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/device/application.h"
#include "engine/device/preferences.h"
#include "engine/device/resources.h"
#include "engine/device/screen.h"
#include "engine/base/log.h"
#include "tests/support/scratch_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DeviceTest : public testing::Test {
protected:
    // The folders must be set before Reload, so that values kept from an earlier test are dropped
    // and later reads use this test's folder.
    void SetUp() override {
        fs::create_directories(root / "content" / "Resources" / "ui");
        Application::SetDataFolder((root / "content").string());
        Application::SetWritableFolder((root / "data").string());
        Preferences::Reload();
    }
    void Write(const fs::path& p, const std::string& text) { scratch.Write(p.string(), text); }

    // Must stay declared before root, which is initialised from it; members are built in
    // declaration order.
    vorne_test::ScratchFolder scratch{"device"};
    const fs::path root = scratch.path();
};

TEST_F(DeviceTest, PreferencesRoundTripThroughTheFile) {
    Preferences::SetInt("CameraMode", 2);
    Preferences::SetFloat("volume", 0.75f);
    // The file holds one entry per line with fields split by spaces, so a space, a line break and
    // a percent sign have to be escaped to survive.
    Preferences::SetString("name with space", "línea\n2 % 100");
    Preferences::SetString("gone", "x");
    Preferences::DeleteKey("gone");
    EXPECT_TRUE(Preferences::Save());
    EXPECT_FALSE(fs::exists(Preferences::path() + ".tmp"));

    // Drops the values in memory, so the checks below read what Save wrote.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("CameraMode"), 2);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.75f);
    EXPECT_EQ(Preferences::GetString("name with space"), "línea\n2 % 100");
    EXPECT_FALSE(Preferences::HasKey("gone"));
    // Another type or a missing key reads the default.
    EXPECT_EQ(Preferences::GetInt("volume", 9), 9);
    EXPECT_EQ(Preferences::GetString("missing", "d"), "d");
}

TEST_F(DeviceTest, PreferencesKeepGoodLinesOfADamagedFile) {
    // SetUp reloaded before this file existed, so the entries come from a read at first access.
    // Three lines are bad: one without fields, one whose number does not parse, and one with a
    // cut-off escape.
    Write(root / "data" / "prefs", "VornePrefs 1\ni a 1\nbroken\ni b notanumber\ns c %4\ns d ok\n");
    LogCapture log;
    EXPECT_EQ(Preferences::GetInt("a"), 1);
    EXPECT_EQ(Preferences::GetString("d"), "ok");
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_FALSE(Preferences::HasKey("c"));
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

TEST_F(DeviceTest, PreferencesWithoutAFolderSayTheyWereNotSaved) {
    Application::SetWritableFolder({});
    Preferences::Reload();
    Preferences::SetInt("k", 1);
    LogCapture log;
    // Save reports the failure, but the value stays readable in memory.
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(Preferences::GetInt("k"), 1);
}

TEST_F(DeviceTest, ResourcesLoadByNameWithoutExtension) {
    Write(root / "content" / "Resources" / "versioninfo.json", "\xEF\xBB\xBF{\"version\":\"1.2\"}");
    Write(root / "content" / "Resources" / "DriverMain.lua", "print('hi')");
    Write(root / "content" / "Resources" / "ui" / "main.lua", "return {}");
    Ref<TextAsset> v = Resources::Load("versioninfo");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->name(), "versioninfo");
    EXPECT_EQ(v->text(), "{\"version\":\"1.2\"}");  // byte-order mark dropped from the text
    // The raw bytes keep the mark: 3 bytes plus 17 of text.
    EXPECT_EQ(v->bytes().size(), 20u);
    EXPECT_EQ(Resources::Load("versioninfo").get(), v.get());  // cached
    Ref<TextAsset> ui = Resources::Load("ui/main");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->text(), "return {}");
    EXPECT_EQ(Resources::Load("DriverMain")->text(), "print('hi')");
    EXPECT_FALSE(Resources::Load("missing"));

    // Our reference keeps the object alive, but Forget empties it and takes it out of the cache,
    // so the next Load builds a new one.
    Resources::Forget(v.get());
    EXPECT_TRUE(v->released());
    EXPECT_TRUE(v->text().empty());
    Ref<TextAsset> again = Resources::Load("versioninfo");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->released());
}

TEST_F(DeviceTest, ResourceNamesCannotLeaveTheFolder) {
    // Sits one level above Resources, so "../secret" names a file that really exists.
    Write(root / "content" / "secret.txt", "no");
    for (const char* name : {"../secret", "/etc/passwd", "ui/../../secret", "ui\\..\\x", "", "a//b", "./x", "ui/"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(Resources::Load(name));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
}

TEST(Screen, SizeIsNeverZero) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    // Zero and negative sizes are both raised to 1. The size is static, hence the Reset below for
    // tests that run later.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::Reset();
    EXPECT_EQ(Application::platform(), HostPlatform::Android);
    EXPECT_FALSE(Application::isEditor());
}

}  // namespace
}  // namespace engine
