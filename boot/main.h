#pragma once
// The boot component. The first scene carries it: it checks the installed version, creates the
// Lua host, fetches the script bundle and starts "DriverMain", then fans every frame and every
// application notice out to the scripts and to the shell's per-frame services.
#include <functional>
#include <memory>
#include <string>

#include "core/host/lua_manager.h"
#include "engine/object/scene_object.h"

namespace engine {
class AssetBundle;
class WebRequest;
}

namespace vorne {

// Per-frame services that live above the core (the material-fade table of the presentation
// layer) plug in here, so the boot's frame order stays fixed whatever is linked.
struct FrameSeams {
    static inline std::function<void(float)> transparentManagerUpdate;
};

class Main : public engine::LiveComponent {
public:
    static Main* Instance() { return _instance.get(); }
    vorne::LuaManager* LuaManager() const { return _luaManager.get(); }

    // Starts the crash-report client (debug off, the configured application id, capture on).
    void InitVexly();

    // True once the boot has found that no script can run: the driver fetch failed, or the first
    // chunk raised. The program ends with a non-zero exit code then.
    static bool BootFailed() { return bootFailed_; }
    // True once the first chunk ("require('DriverMain')") has been started. A run that ends
    // before that ran no script at all.
    static bool ScriptsStarted() { return scriptsStarted_; }
    static void ResetBootState() {
        bootFailed_ = false;
        scriptsStarted_ = false;
    }

    // Web-build variant (this build never calls it): the handler of the version-info fetch.
    // Success keeps the response as Define.strVersionInfoJson and fetches the bundle named by its
    // member "driverCrc" ("{0}driver_{1}.ab" in the shipped folder) as the driver load does;
    // failure logs the request's error and asks the same address again 0.1 s later, coming back
    // here, until it succeeds.
    void OnVersionInfoLoaded(int id, const std::shared_ptr<engine::WebRequest>& request);

    // The install-version check; run from OnCreated, public for tests.
    void CheckInstallVersion();

    void OnCreated() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationQuit() override;
    void OnLevelWasLoaded(int level) override;
    void OnDestroy() override;

private:
    void LoadDriver();
    void FetchDriver(const std::string& address);
    void OnDriverLoaded(int id, engine::AssetBundle* bundle);
    void RequireDriverMain();

    static inline engine::Ref<Main> _instance;
    static inline bool bootFailed_ = false;
    static inline bool scriptsStarted_ = false;
    std::unique_ptr<vorne::LuaManager> _luaManager;
};

}  // namespace vorne
