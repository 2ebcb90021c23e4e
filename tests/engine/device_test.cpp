#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/device/application.h"
#include "engine/device/player_prefs.h"
#include "engine/device/resources.h"
#include "engine/device/screen.h"
#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DeviceTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("vorne_device_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "content" / "Resources" / "ui");
        Application::SetDataPath((root / "content").string());
        Application::SetPersistentDataPath((root / "data").string());
        PlayerPrefs::Reload();
        Resources::SetRoot({});
    }
    void TearDown() override {
        PlayerPrefs::Reload();
        Application::Reset();
        fs::remove_all(root);
    }
    void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    fs::path root;
};

TEST_F(DeviceTest, PlayerPrefsRoundTripThroughTheFile) {
    PlayerPrefs::SetInt("CameraMode", 2);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("name with space", "línea\n2 % 100");
    PlayerPrefs::SetString("gone", "x");
    PlayerPrefs::DeleteKey("gone");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(PlayerPrefs::path() + ".tmp"));

    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("CameraMode"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("name with space"), "línea\n2 % 100");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // Another type or a missing key reads the default.
    EXPECT_EQ(PlayerPrefs::GetInt("volume", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
}

TEST_F(DeviceTest, PlayerPrefsKeepGoodLinesOfADamagedFile) {
    Write(root / "data" / "prefs", "VornePrefs 1\ni a 1\nbroken\ni b notanumber\ns c %4\ns d ok\n");
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("d"), "ok");
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(log.Count(LogType::Error), 3u);
}

TEST_F(DeviceTest, PlayerPrefsWithoutAFolderSayTheyWereNotSaved) {
    Application::SetPersistentDataPath({});
    PlayerPrefs::Reload();
    PlayerPrefs::SetInt("k", 1);
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

TEST_F(DeviceTest, ResourcesLoadByNameWithoutExtension) {
    Write(root / "content" / "Resources" / "versioninfo.json", "\xEF\xBB\xBF{\"version\":\"1.2\"}");
    Write(root / "content" / "Resources" / "DriverMain.lua", "print('hi')");
    Write(root / "content" / "Resources" / "ui" / "main.lua", "return {}");
    Ref<TextAsset> v = Resources::Load("versioninfo");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->name(), "versioninfo");
    EXPECT_EQ(v->text(), "{\"version\":\"1.2\"}");  // byte-order mark dropped from the text
    EXPECT_EQ(v->bytes().size(), 20u);
    EXPECT_EQ(Resources::Load("versioninfo").get(), v.get());  // cached
    Ref<TextAsset> ui = Resources::Load("ui/main");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->text(), "return {}");
    EXPECT_EQ(Resources::Load("DriverMain")->text(), "print('hi')");
    EXPECT_FALSE(Resources::Load("missing"));

    Resources::UnloadAsset(v.get());
    EXPECT_TRUE(v->released());
    EXPECT_TRUE(v->text().empty());
    Ref<TextAsset> again = Resources::Load("versioninfo");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->released());
}

TEST_F(DeviceTest, ResourceNamesCannotLeaveTheFolder) {
    Write(root / "content" / "secret.txt", "no");
    for (const char* name : {"../secret", "/etc/passwd", "ui/../../secret", "ui\\..\\x", "", "a//b", "./x", "ui/"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(Resources::Load(name));
        EXPECT_EQ(log.Count(LogType::Error), 1u);
    }
}

TEST(Screen, SizeIsNeverZero) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    Screen::SetResolution(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::Reset();
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
}

}  // namespace
}  // namespace engine
