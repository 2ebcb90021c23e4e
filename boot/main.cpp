/*
 * Brings the application up and then drives it each frame. OnCreated prepares the process settings
 * and compares the installed version with the built-in one, which may discard a downloaded driver
 * bundle. Start then creates the script host and either runs DriverMain directly or first goes
 * through LoadDriver, FetchDriver and OnDriverLoaded, which end in the same call. The order
 * matters, because LoadDriver picks its bundle by what the version check left on disk. From then
 * on the frame and application callbacks forward to the script host, and those that can arrive
 * before Start test that it exists.
 */
#include "boot/main.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "boot/registrars.h"
#include "content/web/resource_manager.h"
#include "core/log/debugger.h"
#include "core/settings/define.h"
#include "core/bus/event_manager.h"
#include "core/input/input_manager.h"
#include "core/bus/timer_manager.h"
#include "core/util/game_utility_io.h"
#include "engine/assets/asset_bundle.h"
#include "engine/crash/crash_reporting.h"
#include "engine/device/application.h"
#include "engine/device/resources.h"
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/runtime/time.h"
#include "presentation/materials/transparent_manager.h"
#include "script/state/collector_pause.h"

namespace vorne {

namespace {

// The crash-report service's application id is configuration.
std::string CrashReportAppId() {
    // An unset variable and an empty one are treated alike: both fall back to the built-in id.
    const char* id = std::getenv("VORNE_CRASH_APP_ID");
    return id && *id ? id : "5f3a9c21d0";
}

}  // namespace

// Neither OnCreated nor Start calls this; it runs when LuaHelper::InitVexly asks for it.
void Main::InitVexly() {
    engine::CrashReporting::SetDebugMode(false);
    engine::CrashReporting::Start(CrashReportAppId());
    engine::CrashReporting::CaptureExceptions(true);
}

void Main::OnCreated() {
    // Set first, so Main::Instance() already answers during the rest of the set-up.
    _instance = engine::Ref<Main>(this);
    engine::KeepAcrossLoads(sceneObject());
    engine::Application::set_targetFrameRate(30);
    engine::Input::set_multiTouch(true);
    engine::Application::set_keepsRunningInBackground(true);
    // Has to come before CheckInstallVersion, which builds its file paths from
    // Define::persistentAssetsPath.
    Define::EnsureInitialized();
    // The fades step in the frame fan-out, after the timers (the seam keeps the order fixed).
    if (!FrameSeams::transparentManagerUpdate) FrameSeams::transparentManagerUpdate = &TransparentManager::Update;
    // A missing or malformed version resource is logged and does not stop the boot; Start still
    // runs.
    try {
        CheckInstallVersion();
    } catch (const std::exception& e) {
        engine::Log::Exception(e.what(), engine::ExceptionStack(e));
    }
}

void Main::CheckInstallVersion() {
    engine::Ref<engine::TextAsset> info = engine::Resources::Load("versioninfo");
    if (!info) throw engine::IoError("the built-in resource \"versioninfo\" is missing");
    // With exceptions switched off the parser returns a discarded value for bad text, which is
    // tested below once the resource has been released.
    nlohmann::json json = nlohmann::json::parse(info->text(), nullptr, false);
    engine::Resources::Forget(info.get());  // read once; nothing else needs its text
    if (json.is_discarded() || !json.is_object())
        throw engine::FormatError("\"versioninfo\" is not a JSON object");
    auto member = json.find("version");
    if (member == json.end()) throw engine::FormatError("\"versioninfo\" has no \"version\" member");
    // A string is taken without its quotes, and any other value as its JSON text, so the number 12
    // becomes "12".
    std::string version = member->is_string() ? member->get<std::string>() : member->dump();

    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string path = Define::persistentAssetsPath + "installVersion.txt";
    if (file_io::Exists(path)) {
        // Something is there: the version it holds, or none when it cannot be read (a folder,
        // no permission), which counts as a different version.
        std::optional<std::string> stored;
        try {
            stored = file_io::ReadAllString(path);
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        }
        // Same version: packageType is left untouched, and a driver.ab in the persistent folder
        // stays in use.
        if (stored && *stored == version) {
            Define::installVersion = *stored;
            return;
        }
        Define::packageType = 1;
        // A driver bundle kept from another version must not run with this one. Once it is gone,
        // LoadDriver falls back to the shipped bundle.
        const std::string driver = Define::persistentAssetsPath + "driver.ab";
        if (fs::exists(driver, ec)) fs::remove(driver, ec);
    } else {
        // No version file was found, so nothing is recorded for this folder yet. The folder itself
        // may be missing too and is created so the write below can succeed.
        Define::packageType = -1;
        fs::path folder = fs::path(path).parent_path();
        if (!folder.empty() && !fs::exists(folder, ec)) fs::create_directories(folder, ec);
    }
    // The version is the installed one whether or not it can be recorded; a write that fails is
    // logged and tried again on the next start.
    Define::installVersion = version;
    try {
        file_io::WriteAtomically(path, version);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

void Main::Start() {
    ResourceManager::Init(this);
    // The registrar is handed over before the host is built and initialised, so it is in place
    // when Init runs.
    vorne::LuaManager::SetSurfaceRegistrar(RegisterShellBindings);
    _luaManager = std::make_unique<vorne::LuaManager>();
    _luaManager->Init();
    if (Define::useLuaAB) {
        LoadDriver();
    } else {
        RequireDriverMain();
    }
    InputManager::Init();
}

void Main::RequireDriverMain() {
    // Set before the chunk runs, so a chunk that raises still counts as started; bootFailed_ then
    // tells the two outcomes apart.
    scriptsStarted_ = true;
    try {
        // The driver's requires compile every module; collecting meanwhile only walks them again.
        script::CollectorPause pause(*_luaManager->LuaEnv());
        _luaManager->RunChunk("require('DriverMain')", "chunk");
    } catch (...) {
        bootFailed_ = true;
        throw;
    }
}

void Main::LoadDriver() {
    std::string local = Define::persistentAssetsPath + "driver.ab";
    std::error_code ec;
    // A bundle in the persistent folder wins over the shipped one. The error code keeps a failing
    // file check from throwing, and the shipped address is used then.
    std::string address = std::filesystem::exists(local, ec) ? "file://" + local
                                                             : Define::streamingAssetsPath + "driver.ab";
    Debugger::Log("driver path:{0}", local);
    FetchDriver(address);
}

void Main::FetchDriver(const std::string& address) {
    engine::Ref<Main> self(this);
    ResourceManager::VorneWebRequestGetEncryptedAssetBundle(
        address, [self](int id, engine::AssetBundle* bundle) {
            // The component is looked up again when the reply arrives, and the reply is dropped if
            // it is gone.
            if (Main* main = self.get()) main->OnDriverLoaded(id, bundle);
        });
}

void Main::OnDriverLoaded(int, engine::AssetBundle* bundle) {
    if (!bundle) {
        // The fetch has logged why; nothing is retried and no script runs.
        bootFailed_ = true;
        return;
    }
    // The scripts are added to the host while the bundle is still loaded, and DriverMain starts
    // last because its requires need them.
    _luaManager->AddTextAsset(*bundle);
    bundle->Unload(false);
    RequireDriverMain();
}

void Main::Update() {
    // Scripts run first in the frame, then timers, fades and input, and the update event goes out
    // last, so its listeners see the results of all of these.
    if (_luaManager) _luaManager->Update(engine::Time::frameTime(), engine::Time::unscaledFrameTime());
    TimerManager::Update();
    if (FrameSeams::transparentManagerUpdate) FrameSeams::transparentManagerUpdate(engine::Time::frameTime());
    InputManager::Update();
    EventManager::Send(EventEnum::update);
}

void Main::LateUpdate() {
    if (_luaManager) _luaManager->LateUpdate();
    EventManager::Send(EventEnum::lateUpdate);
}

void Main::FixedUpdate() {
    if (_luaManager) _luaManager->FixedUpdate(engine::Time::fixedStepTime());
}

void Main::OnApplicationPause(bool pause) {
    // Notices that arrive before Start has created the host are dropped, not queued.
    if (_luaManager) _luaManager->OnApplicationPause(pause);
}

void Main::OnApplicationFocus(bool focus) {
    if (_luaManager) _luaManager->OnApplicationFocus(focus);
}

void Main::OnApplicationQuit() {
    if (_luaManager) _luaManager->OnApplicationQuit();
}

void Main::OnLevelWasLoaded(int level) {
    if (_luaManager) _luaManager->OnLevelWasLoaded(level);
}

void Main::OnDestroy() {
    if (_luaManager) _luaManager->OnDestroy();
}

}  // namespace vorne
