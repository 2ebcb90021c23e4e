#pragma once
// The Lua host: owns the one script environment, its module loader and the eight handler slots
// through which the scripts receive the boot component's frame and application notices.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/text_asset.h"
#include "engine/base/exception.h"
#include "engine/object/object.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace engine {
class AssetBundle;
}

namespace vorne {

class LuaManager {
public:
    LuaManager() = default;
    virtual ~LuaManager();
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    // Creates the environment once: "lpack" as a built-in module, the shell's types, the global
    // table and the module loader. Later calls do nothing.
    void Init();

    // What registers the shell's types in a new environment. The composition root sets it, so the
    // host does not depend on the subsystems whose types it exposes.
    using SurfaceRegistrar = void (*)(script::Env&);
    static void SetSurfaceRegistrar(SurfaceRegistrar registrar) noexcept { _surfaceRegistrar = registrar; }

    // The host whose environment is live (the last one initialised and not yet destroyed).
    static LuaManager* Current() noexcept { return _current; }

    void Update(float deltaTime, float unscaledDeltaTime);
    void LateUpdate();
    void FixedUpdate(float fixedDeltaTime);
    void OnApplicationPause(bool pause);
    void OnApplicationFocus(bool focus);
    void OnLevelWasLoaded(int level);
    void OnApplicationQuit();
    void OnDestroy();

    // Calls the global "CSBrocastEventFunc" with the arguments; fails with an error when that
    // global is not a function.
    template <class... A>
    void BrocastLuaEvent(const A&... args) {
        script::Function f = BroadcastFunction();
        f.Call(args...);
    }

    void AddTextAsset(engine::AssetBundle& bundle);
    void AddTextAsset(engine::TextAsset* textAsset);
    void AddTextAsset(const std::string& relativePath);
    void RemoveTextAsset(const std::string& name);
    void AddLuaPath(const std::string& format);
    void RemoveLuaPath(const std::string& format);

    // Runs a chunk on the environment; script errors come back as script::ScriptError.
    void RunChunk(const std::string& code, const std::string& chunkName = "chunk");

    virtual void Dispose();

    script::Env* LuaEnv() const { return _luaEnv.get(); }
    script::Table GTable() const { return _gTable ? *_gTable : script::Table(); }

    // The loader the environment calls for modules its built-in loaders did not find. The name
    // is in-out: the chunk is named after what is left in it.
    std::optional<std::string> LoadModule(std::string& name);

    // "." -> "/" (the file path of a module), then "/" -> "_" (its key among the bundle's assets).
    static std::string ModulePath(std::string name);
    static std::string ModuleAssetKey(std::string path);

    // Handler slots, set by the scripts by name.
    script::Function _onUpdate;
    script::Function _onLateUpdate;
    script::Function _onFixedUpdate;
    script::Function _onApplicationPause;
    script::Function _onLevelWasLoaded;
    script::Function _onApplicationQuit;
    script::Function _onApplicationFocus;
    script::Function _onDestroy;

    std::vector<std::string> _luaPath;
    std::map<std::string, engine::Ref<engine::TextAsset>> _textAssetMap;

private:
    script::Function BroadcastFunction() const;

    // Destroyed before the slots: references dropped after the environment closed are forgotten.
    std::unique_ptr<script::Env> _luaEnv;
    std::optional<script::Table> _gTable;
    static inline SurfaceRegistrar _surfaceRegistrar = nullptr;
    static inline LuaManager* _current = nullptr;
};

}  // namespace vorne
