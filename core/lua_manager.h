#pragma once
// The Lua host: owns the one script environment, its module loader and the eight handler slots
// through which the scripts receive the boot component's frame and application notices.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/text_asset.h"
#include "engine/log/exception.h"
#include "engine/object/object.h"
#include "lua/env.h"
#include "lua/function.h"
#include "lua/table.h"

namespace engine {
class AssetBundle;
}

namespace vorne {

class LuaManager {
public:
    LuaManager() = default;
    virtual ~LuaManager() = default;
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    // Creates the environment once: "lpack" as a built-in module, the shell's types, the global
    // table and the module loader. Later calls do nothing.
    void Init();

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
        bind::Function f = BroadcastFunction();
        f.Call(args...);
    }

    void AddTextAsset(engine::AssetBundle& bundle);
    void AddTextAsset(engine::TextAsset* textAsset);
    void AddTextAsset(const std::string& relativePath);
    void RemoveTextAsset(const std::string& name);
    void AddLuaPath(const std::string& format);
    void RemoveLuaPath(const std::string& format);

    // Runs a chunk on the environment; script errors come back as bind::ScriptError.
    void DoString(const std::string& code, const std::string& chunkName = "chunk");

    virtual void Dispose();

    bind::Env* LuaEnv() const { return _luaEnv.get(); }
    bind::Table GTable() const { return _gTable ? *_gTable : bind::Table(); }

    // The loader the environment calls for modules its built-in loaders did not find. The name
    // is in-out: the chunk is named after what is left in it.
    std::optional<std::string> LoadModule(std::string& name);

    // "." -> "/" (the file path of a module), then "/" -> "_" (its key among the bundle's assets).
    static std::string ModulePath(std::string name);
    static std::string ModuleAssetKey(std::string path);

    // Handler slots, set by the scripts by name.
    bind::Function _onUpdate;
    bind::Function _onLateUpdate;
    bind::Function _onFixedUpdate;
    bind::Function _onApplicationPause;
    bind::Function _onLevelWasLoaded;
    bind::Function _onApplicationQuit;
    bind::Function _onApplicationFocus;
    bind::Function _onDestroy;

    std::vector<std::string> _luaPath;
    std::map<std::string, engine::Ref<engine::TextAsset>> _textAssetMap;

private:
    bind::Function BroadcastFunction() const;

    // Destroyed before the slots: references dropped after the environment closed are forgotten.
    std::unique_ptr<bind::Env> _luaEnv;
    std::optional<bind::Table> _gTable;
};

}  // namespace vorne
