#pragma once
// The boot component. The first scene carries it: it checks the installed version, creates the
// Lua host, fetches the script bundle and starts "DriverMain", then fans every frame and every
// application notice out to the scripts and to the shell's per-frame services.
#include <functional>
#include <memory>

#include "core/host/lua_manager.h"
#include "engine/object/game_object.h"

namespace engine {
class AssetBundle;
}

namespace vorne {

// Per-frame services that live above the core (the material-fade table of the presentation
// layer) plug in here, so the boot's frame order stays fixed whatever is linked.
struct FrameSeams {
    static inline std::function<void(float)> transparentManagerUpdate;
};

class Main : public engine::Behaviour {
public:
    static Main* Instance() { return _instance.get(); }
    vorne::LuaManager* LuaManager() const { return _luaManager.get(); }

    // Starts the crash-report client (debug off, the configured application id, capture on).
    void InitVexly();

    // True once the boot has found that no script can run: the driver fetch failed, or the first
    // chunk raised. The program ends with a non-zero exit code then.
    static bool BootFailed() { return bootFailed_; }
    static void ResetBootState() { bootFailed_ = false; }

    // The install-version check; run from Awake, public for tests.
    void CheckInstallVersion();

    void Awake() override;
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
    void OnDriverLoaded(int id, engine::AssetBundle* bundle);
    void RequireDriverMain();

    static inline engine::Ref<Main> _instance;
    static inline bool bootFailed_ = false;
    std::unique_ptr<vorne::LuaManager> _luaManager;
};

}  // namespace vorne
