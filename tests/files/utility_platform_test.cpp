/*
 * Checks the small queries in GameUtility and DeviceUtils: platform and device facts, asset paths,
 * child search and the pointer test. The device facts come from static engine classes that tests
 * change through setters, so the fixture resets them after each test. The last two tests change
 * none of these and do without the fixture.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "core/util/device_utils.h"
#include "core/util/game_utility.h"
#include "engine/device/application.h"
#include "engine/device/screen.h"
#include "engine/device/device_info.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace {

using vorne::GameUtility;

class PlatformTest : public ::testing::Test {
protected:
    // Runs after a failed check too, so a platform or device kind set by one test does not reach
    // the next.
    void TearDown() override {
        engine::Application::Reset();
        engine::Screen::Reset();
        engine::DeviceInfo::Reset();
    }
};

TEST_F(PlatformTest, PlatformNames) {
    const std::pair<engine::HostPlatform, const char*> cases[] = {
        {engine::HostPlatform::Ios, "IOS"},
        {engine::HostPlatform::Android, "Android"},
        {engine::HostPlatform::Linux, "Windows"},
        {engine::HostPlatform::WindowsTool, "Windows"},
    };
    for (const auto& [platform, name] : cases) {
        engine::Application::SetPlatform(platform);
        EXPECT_EQ(GameUtility::GetPlatform(), name);
    }
}

TEST_F(PlatformTest, NeverSleepAndDeviceFacts) {
    GameUtility::NeverSleep();
    // NeverSleep is checked by its effect: a sleep time of -1.
    EXPECT_EQ(engine::Screen::sleepAfter(), -1);
    engine::DeviceInfo::SetModel("Vorne Phone 3");
    engine::DeviceInfo::SetInstallId("id-42");
    EXPECT_EQ(vorne::DeviceUtils::DeviceModel(), "Vorne Phone 3");
    EXPECT_EQ(vorne::DeviceUtils::DeviceUniqueIdentifier(), "id-42");
    // The stand-in plays a handheld on a local network.
    EXPECT_EQ(vorne::DeviceUtils::DeviceType(), 1);
    EXPECT_EQ(GameUtility::GetInternet(), 2);
    const std::string ip = vorne::DeviceUtils::GetIPAddress();
    // A machine may have no address to report, so empty is accepted; otherwise three dots are
    // expected, as in dotted IPv4 text.
    if (!ip.empty()) {
        EXPECT_EQ(std::count(ip.begin(), ip.end(), '.'), 3) << ip;
    }
}

TEST_F(PlatformTest, DeviceKindAndReachCarryTheEngineCodes) {
    // Script code sees plain numbers, so each engine value is pinned to its code and reordering
    // the enums would show up here.
    const std::pair<engine::DeviceKind, int> kinds[] = {
        {engine::DeviceKind::Unclassified, 0},
        {engine::DeviceKind::Vibrator, 1},
        {engine::DeviceKind::Console, 2},
        {engine::DeviceKind::Desktop, 3},
    };
    for (const auto& [kind, code] : kinds) {
        engine::DeviceInfo::SetDeviceKind(kind);
        EXPECT_EQ(vorne::DeviceUtils::DeviceType(), code);
    }
    const std::pair<engine::NetworkReach, int> reaches[] = {
        {engine::NetworkReach::None, 0},
        {engine::NetworkReach::CarrierData, 1},
        {engine::NetworkReach::LocalNetwork, 2},
    };
    for (const auto& [reach, code] : reaches) {
        engine::Application::SetNetworkReach(reach);
        EXPECT_EQ(GameUtility::GetInternet(), code);
    }
    // The loop above left the kind at Desktop; after Reset it must read Vibrator again.
    engine::DeviceInfo::Reset();
    engine::Application::Reset();
    EXPECT_EQ(engine::DeviceInfo::deviceKind(), engine::DeviceKind::Vibrator);
    EXPECT_EQ(engine::Application::networkReach(), engine::NetworkReach::LocalNetwork);
}

TEST_F(PlatformTest, FullPathToAssetPath) {
    engine::Application::SetDataFolder("/game/Assets");
    // The data folder is cut out, leaving "/ui/a.png", and "Assets" goes in front.
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/game/Assets/ui/a.png"), "Assets/ui/a.png");
    // Backslashes count as slashes, so this path matches the data folder as well.
    EXPECT_EQ(GameUtility::FullPathToAssetPath("\\game\\Assets\\ui\\a.png"), "Assets/ui/a.png");
    // A path without the data folder in it has no asset path and gives nullopt.
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/elsewhere/a.png"), std::nullopt);
    // Every occurrence of the data path goes.
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/game/Assets/x/game/Assets/y"), "Assets/x/y");
}

TEST(FindChildRecursion, DepthFirstOwnNameBeforeSubtree) {
    auto* root = engine::SceneObject::Create("root");
    auto make = [](const char* name, engine::SceneObject* parent) {
        auto* go = engine::SceneObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    };
    auto* first = make("first", root);
    // Two objects share the name: this one two levels below first, the other directly below root.
    // The search finishes first's subtree before it looks at root's second child, so the deeper
    // one is found.
    auto* deep = make("target", make("mid", first));
    auto* second = make("target", root);
    EXPECT_EQ(GameUtility::FindChildRecursion(root->transform(), "target"), deep->transform());
    EXPECT_EQ(GameUtility::FindChildRecursion(root->transform(), "mid")->parent(), first->transform());
    EXPECT_EQ(GameUtility::FindChildRecursion(root->transform(), "root"), nullptr);  // not itself
    EXPECT_EQ(GameUtility::FindChildRecursion(nullptr, "target"), nullptr);
    // The start object bears the name itself but has no children, so nothing is found.
    EXPECT_EQ(GameUtility::FindChildRecursion(second->transform(), "target"), nullptr);
    // Comes last because the checks above still use pointers into the tree.
    engine::Object::DestroyNow(root);
}

TEST(PointerOverUi, NothingIsHitWithoutAnEventSystem) {
    // Starts as a non-null address that is never followed, so nullptr afterwards proves the call
    // wrote to it.
    engine::SceneObject* hit = reinterpret_cast<engine::SceneObject*>(&hit);  // must be reset
    EXPECT_FALSE(GameUtility::IsPointerOverGameObject());
    EXPECT_FALSE(GameUtility::GetPointerOverGameObject(hit));
    EXPECT_EQ(hit, nullptr);
}

}  // namespace
