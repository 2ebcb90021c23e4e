/*
 * Boots the component through the fixture, with scripts written into Resources/, and checks what
 * it leaves in Define, the writable folder, the log and the Lua state. Boot() settles the version
 * at once, while the host and DriverMain come with the first Frame(), so resources must be written
 * before Boot() and Host() is usable only after a frame. Scripts and C++ callbacks mark their
 * calls with log texts starting with "@", which Trace turns into an ordered list. Tests clear the
 * log just before the step they measure.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "boot_fixture.h"
#include "core/input/input_manager.h"
#include "script/state/error.h"

namespace fs = std::filesystem;

namespace vorne_test {
namespace {

using vorne::Define;

// The info-level texts the capture saw, in order, that start with one of the tracked markers.
std::vector<std::string> Trace(const engine::LogCapture& log) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, so this is a prefix test; "@timer" is
    // kept as "timer".
    for (const auto& m : log.Messages())
        if (m.text.rfind("@", 0) == 0) out.push_back(m.text.substr(1));
    return out;
}

struct VersionCase {
    const char* name;
    std::optional<std::string> stored;  // installVersion.txt before the boot
    bool storedDriver;                  // a downloaded driver.ab in the writable folder
    // Expected result: 0 when the stored text equals the packaged version, 1 when it differs, -1
    // when no file was stored.
    int packageType;
    // Compared with whether driver.ab exists after the boot, so it must also be false where
    // storedDriver is false.
    bool driverKept;
};

class InstallVersion : public BootFixture, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(InstallVersion, RecordsAndRewrites) {
    const VersionCase& c = GetParam();
    fs::create_directories(AndroidPersistent());
    if (c.stored) persistent.Write("android/installVersion.txt", *c.stored);
    if (c.storedDriver) persistent.Write("android/driver.ab", "old");
    Resource("DriverMain.lua", "");
    // last_write_time throws for a missing file, so it is asked only when one was stored; the
    // default value is never compared, since the first run expects -1.
    auto before = c.stored ? fs::last_write_time(AndroidPersistent() + "installVersion.txt")
                           : fs::file_time_type{};

    // No frame follows: the version check is complete when the component has been created.
    Boot();

    EXPECT_EQ(Define::packageType, c.packageType);
    EXPECT_EQ(Define::installVersion, "2.0.1");
    EXPECT_EQ(persistent.Read("android/installVersion.txt"), "2.0.1");  // no line end
    EXPECT_EQ(fs::exists(AndroidPersistent() + "driver.ab"), c.driverKept);
    // A rewrite would store the same text, so only the unchanged file time shows that an equal
    // version leaves the file alone.
    if (c.packageType == 0) {
        EXPECT_EQ(fs::last_write_time(AndroidPersistent() + "installVersion.txt"), before) << "rewritten";
    }
}

// The comparison is exact: the stored "2.0.1 " with its trailing space counts as another version
// than "2.0.1" and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Boot, InstallVersion,
    ::testing::Values(VersionCase{"same", "2.0.1", true, 0, true},
                      VersionCase{"newer", "1.9.0", true, 1, false},
                      VersionCase{"case differs", "2.0.1 ", false, 1, false},
                      VersionCase{"first run", std::nullopt, false, -1, false}),
    [](const auto& info) {
        // gtest takes only letters, digits and underscores in a parameter name, so "first run"
        // becomes "first_run".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// Four bad inputs: no file, text that is not JSON, JSON that is not an object, and an object
// without "version". Each must log exactly one exception and write no version file.
TEST_F(BootFixture, BadVersionInfoKeepsDefaults) {
    const std::optional<std::string> texts[] = {std::nullopt, "not json", "[1,2]", R"({"build":"x"})"};
    for (const auto& text : texts) {
        // SetUp has written a valid file, and each round leaves its own, so it has to go before
        // the missing case can be real.
        fs::remove(content.path() / "Resources" / "versioninfo.json");
        if (text) Resource("versioninfo.json", *text);
        Define::Reset();
        log.Clear();
        vorne::Main* main = Boot();
        EXPECT_EQ(Define::packageType, 0) << text.value_or("(missing)");
        EXPECT_EQ(Define::installVersion, "");
        EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1u) << text.value_or("(missing)");
        EXPECT_FALSE(fs::exists(AndroidPersistent() + "installVersion.txt"));
        // Destroyed at once so that the next round boots with no earlier component alive.
        engine::Object::DestroyNow(main->sceneObject());
    }
}

TEST_F(BootFixture, NumericVersionIsItsText) {
    Resource("versioninfo.json", R"({"version": 12})");
    Resource("DriverMain.lua", "");
    Boot();
    EXPECT_EQ(Define::installVersion, "12");
}

TEST_F(BootFixture, FrameFanOutOrder) {
    Resource("DriverMain.lua", R"(
        local host = Native.Main.Instance.LuaManager
        host._onUpdate = function(dt, udt) print("@onUpdate") end
        host._onLateUpdate = function() print("@onLateUpdate") end
        host._onFixedUpdate = function(f) print("@onFixedUpdate") end
    )");
    Boot();
    Frame();  // Start: the host and DriverMain
    // The 0.02 frame below is well past 0.001, yet the timer is expected once in that frame.
    vorne::TimerManager::Regist(0.001f, [](int) { engine::Log::Info("@timer"); }, false, 1000);
    vorne::EventManager::Regist(vorne::EventEnum::update,
                                vorne::EventCallback(this, 1, [](const vorne::EventArg&) { engine::Log::Info("@update"); }));
    vorne::EventManager::Regist(vorne::EventEnum::lateUpdate,
                                vorne::EventCallback(this, 2, [](const vorne::EventArg&) { engine::Log::Info("@lateUpdate"); }));
    log.Clear();
    Frame(0.02f);
    // In both halves the Lua slot comes before the C++ event: onUpdate, then timers, then update;
    // later onLateUpdate, then lateUpdate. The fixed step precedes them all.
    EXPECT_EQ(Trace(log), (std::vector<std::string>{"onFixedUpdate", "onUpdate", "timer", "update",
                                                     "onLateUpdate", "lateUpdate"}));
}

// An error in _onUpdate costs that frame its timers and its update event, and one in _onLateUpdate
// costs it the lateUpdate event. The script counts calls in n, which is already 1 after the frame
// that loads DriverMain.
TEST_F(BootFixture, HandlerErrorSkipsTheRestOfThatFrameOnly) {
    Resource("DriverMain.lua", R"(
        local host = Native.Main.Instance.LuaManager
        local n = 0
        host._onUpdate = function() n = n + 1; if n == 2 then error("boom") end end
        host._onLateUpdate = function() if n == 2 then error("late boom") end end
    )");
    Boot();
    Frame();
    int timers = 0, updates = 0, lates = 0;
    vorne::TimerManager::Regist(0.001f, [&](int) { ++timers; }, false, 1000);
    vorne::EventManager::Regist(vorne::EventEnum::update, vorne::EventCallback(this, 1, [&](const vorne::EventArg&) { ++updates; }));
    vorne::EventManager::Regist(vorne::EventEnum::lateUpdate, vorne::EventCallback(this, 2, [&](const vorne::EventArg&) { ++lates; }));
    log.Clear();
    Frame();  // n == 2: both handlers raise
    EXPECT_EQ(timers, 0);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(lates, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "boom"));
    // Now n is 3 and nothing raises. Each counter reaches exactly 1, so the work skipped in the
    // failed frame is not made up for.
    Frame();
    EXPECT_EQ(timers, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(lates, 1);
}

TEST_F(BootFixture, ServicesRunBeforeTheHostExists) {
    Resource("DriverMain.lua", "");
    Boot();
    int updates = 0;
    vorne::EventManager::Regist(vorne::EventEnum::update, vorne::EventCallback(this, 1, [&](const vorne::EventArg&) { ++updates; }));
    // Notices before Start find no host and do nothing.
    player->Focus(false);
    player->Pause(true);
    EXPECT_EQ(Host(), nullptr);
    Frame();
    EXPECT_NE(Host(), nullptr);
    // The update event already goes out in the frame whose Start creates the host.
    EXPECT_EQ(updates, 1);
}

TEST_F(BootFixture, NoticesReachTheirSlots) {
    Resource("DriverMain.lua", R"(
        local host = Native.Main.Instance.LuaManager
        host._onApplicationPause = function(p) print("@pause " .. tostring(p)) end
        host._onApplicationFocus = function(f) print("@focus " .. tostring(f)) end
        host._onLevelWasLoaded = function(l) print("@level " .. l) end
        host._onApplicationQuit = function() print("@quit") end
        host._onDestroy = function() print("@destroy") end
    )");
    vorne::Main* main = Boot();
    Frame();
    log.Clear();
    player->Pause(true);
    player->Focus(false);
    // Called directly on the component, as this test loads no scene.
    main->OnLevelWasLoaded(3);
    player->Quit();
    // The _onDestroy slot is filled too, but "destroy" is not expected: quitting alone has not
    // called it by this point.
    EXPECT_EQ(Trace(log), (std::vector<std::string>{"pause true", "focus false", "level 3", "quit"}));
}

TEST_F(BootFixture, EmptySlotStopsCallsSilently) {
    Resource("DriverMain.lua", R"(
        local host = Native.Main.Instance.LuaManager
        host._onUpdate = function() print("@tick") end
    )");
    Boot();
    Frame();
    Frame();
    // Assigning nil from Lua empties the slot while the host keeps running.
    Run("Native.Main.Instance.LuaManager._onUpdate = nil");
    log.Clear();
    Frames(2);
    // Count() without a level covers the whole log, so the emptied slot may produce neither a
    // "@tick" nor an error.
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(BootFixture, DirectRequireFailureSkipsInputInit) {
    Resource("DriverMain.lua", "error('driver broke')");
    Boot();
    Frame();
    // The script error does not leave Frame(); it ends up in the log and in this flag.
    EXPECT_TRUE(vorne::Main::BootFailed());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "driver broke"));
    // The player goes on.
    Frame();
    EXPECT_NE(Host(), nullptr);
}

TEST_F(BootFixture, MissingDriverMainFails) {
    Boot();
    Frame();
    EXPECT_TRUE(vorne::Main::BootFailed());
    // With no such resource the require itself fails, and the logged text has to name the module.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "DriverMain"));
}

TEST_F(BootFixture, BroadcastCallsTheGlobalFunction) {
    Resource("DriverMain.lua", R"(
        function CSBrocastEventFunc(name, a, b) print("@" .. name .. " " .. a .. " " .. tostring(b)) end
    )");
    Boot();
    Frame();
    log.Clear();
    Host()->BrocastLuaEvent(std::string("E_DRAG_SCREEN"), 2.5, true);
    EXPECT_EQ(Trace(log), (std::vector<std::string>{"E_DRAG_SCREEN 2.5 true"}));
    // Replacing the global after a successful call shows that the function is looked up again for
    // the next broadcast; a value that cannot be called throws to the C++ caller.
    Run("CSBrocastEventFunc = 42");
    EXPECT_THROW(Host()->BrocastLuaEvent(1), engine::Exception);
}

TEST_F(BootFixture, DriverIsRequiredOnce) {
    Resource("DriverMain.lua", "DRIVER_RUNS = (DRIVER_RUNS or 0) + 1");
    Boot();
    Frames(3);
    // The script adds 1 to a global that starts as nil, so a second run within the three frames
    // would give 2.
    EXPECT_EQ(Host()->GTable().Get<int>("DRIVER_RUNS"), 1);
}

}  // namespace
}  // namespace vorne_test
