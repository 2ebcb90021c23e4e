// The shell's part of CleanSlate: its managers, settings, pools, clocks and the boot's state.
#include "boot/camera_util.h"
#include "boot/lua_helper.h"
#include "boot/main.h"
#include "content/bundles/asset_async_loader.h"
#include "content/bundles/asset_bundle_async_loader.h"
#include "content/bundles/asset_bundle_requester.h"
#include "content/bundles/base_loader.h"
#include "content/formats/content_keys.h"
#include "content/web/resource_manager.h"
#include "core/bus/event_manager.h"
#include "core/bus/timer_manager.h"
#include "core/host/lua_freezing_listener.h"
#include "core/input/input_manager.h"
#include "core/log/debugger.h"
#include "core/log/logger.h"
#include "core/settings/define.h"
#include "core/settings/launch.h"
#include "core/settings/url_setting.h"
#include "core/store/user_data.h"
#include "navigation/queries/vorne_func_helper.h"
#include "presentation/follow/follow_manager.h"
#include "presentation/follow/line_renderer_manager.h"
#include "presentation/follow/scene_ui_manager.h"
#include "presentation/follow/transform_follow_manager.h"
#include "presentation/pipeline/facade.h"
#include "presentation/warning/warning_manager.h"
#include "tests/support/clean_slate.h"

namespace vorne_test {
namespace {

// Puts the shell's process-wide state back between tests. Everything touched here is reached
// through static members, so it would otherwise carry over from one test to the next. A new static
// setting, pool or replaceable source in the shell needs a line here too.
void ResetShellServices() {
    using namespace vorne::AssetBundles;
    vorne::Main::ResetBootState();
    vorne::ResourceManager::ResetForTests();
    // No loader host is current from here on, before the pools that follow are emptied.
    AssetBundleLoaderHost::SetCurrent(nullptr);
    // Each pool is replaced by an empty one, so an object recycled in one test is not handed out
    // in another with its old contents. Every requester and loader type has a pool of its own and
    // needs its own line.
    AssetBundleRequester::pool = {};
    VorneWebAssetRequester::pool = {};
    WebAssetRequester::pool = {};
    AssetBundleAsyncLoader::pool = {};
    AssetAsyncLoader::pool = {};

    // Timers, event handlers and input callbacks registered by a test may refer to objects that
    // are gone when the test ends, so none may stay registered.
    vorne::TimerManager::Reset();
    vorne::EventManager::Dispose();
    vorne::InputManager::Reset();

    vorne::Define::Reset();
    vorne::URLSetting::Reset();
    vorne::Launch::server.clear();
    vorne::ContentKeys::ResetOverrides();
    // The stored values and the file name are reset together. Clearing only the values would leave
    // the next test working with a file name chosen by an earlier one.
    vorne::UserData::dataDict.clear();
    vorne::UserData::userDataFile = "userData";

    // Null takes out the clock, frame counter, date source and sleep function a test may have
    // installed, so that no later test calls into them.
    vorne::Debugger::SetClock(nullptr);
    vorne::Debugger::SetFrameCount(nullptr);
    vorne::Logger::SetDateTimeSource(nullptr);
    vorne::LuaFreezingListener::SetClock(nullptr);
    vorne::LuaFreezingListener::SetSleep(nullptr);
    // A default-constructed table takes the place of the globals, so the listener does not hold on
    // to those of a finished test's environment.
    vorne::LuaFreezingListener::SetScriptGlobals(script::Table());

    vorne::VorneFuncHelper::Reset();
    // The cache is emptied and its limit set to 100 again, so neither old entries nor a limit
    // changed by a test affects the next one.
    vorne::LuaHelper::ClearSpriteNumStrCache();
    vorne::LuaHelper::SetMaxSpriteNumStrCacheCount(100);

    vorne::RenderFeatureManager::Reset();
    vorne::CameraUtil::Reset();
    vorne::WarningManager::ResetForTests();
    vorne::FollowManager::ResetForTests();
    vorne::TransformFollowManager::ResetForTests();
    vorne::LineRendererManager::ResetForTests();
    vorne::SceneUIManager::ResetForTests();
}

// The variable exists for its initialiser: it hands the function to CleanSlate during static
// initialisation, so linking this file into a test program is enough to include the shell's reset.
const bool registered = CleanSlate::AddLayer(&ResetShellServices);

}  // namespace
}  // namespace vorne_test
