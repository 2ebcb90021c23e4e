/*
 * Hosts the script environment: it finds the source of required modules, forwards frame and
 * application events to handlers that scripts have put into its slots, and tears the environment
 * down. Init creates the environment and registers LoadModule as a module source; RunChunk and
 * BroadcastFunction throw without it. The AddTextAsset forms fill a map by asset name, and
 * LoadModule takes entries out of it again, after the path patterns have been tried. Dispose runs
 * the destroy handler while the environment still exists.
 */
#include "core/host/lua_manager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "core/log/debugger.h"
#include "core/settings/define.h"
#include "engine/assets/asset_bundle.h"
#include "engine/base/format.h"
#include "script/modules/lpack.h"

namespace vorne {

namespace {

// Opening at the end makes tellg return the size. The final append picks up bytes added since
// then, and a file that shrank is cut to what was read; clear() is needed because a short read
// leaves the stream in a failed state.
bool ReadWholeFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // One sized read; a file that cannot tell its size is read to its end instead.
    const std::streamoff size = in.tellg();
    if (size >= 0 && in.seekg(0)) {
        out.resize(static_cast<std::size_t>(size));
        in.read(out.data(), size);
        out.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad()) return false;
        in.clear();
    } else {
        in.clear();
        in.seekg(0);
        out.clear();
    }
    out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Modules are source text. A precompiled chunk is refused before Lua sees it: the interpreter
// does not verify bytecode, and a damaged or hostile one (a download) can crash it.
std::string RefuseBinary(std::string bytes, const std::string& where) {
    constexpr std::string_view kSignature = LUA_SIGNATURE;
    if (std::string_view(bytes).starts_with(kSignature))
        throw engine::InvalidStateError("precompiled chunks are not loaded: " + where);
    return bytes;
}

}  // namespace

// Turns "ui.main" into "ui/main", the form put into the path patterns.
std::string LuaManager::ModulePath(std::string name) {
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

// Turns "ui/main" into "ui_main", the form text assets are looked up by.
std::string LuaManager::ModuleAssetKey(std::string path) {
    for (char& c : path)
        if (c == '/') c = '_';
    return path;
}

LuaManager::~LuaManager() {
    // Another manager's Init may have taken over _current, which must then stay.
    if (_current == this) _current = nullptr;
}

void LuaManager::Init() {
    // A repeated call changes nothing while the environment lives; after Dispose it builds a new
    // one.
    if (_luaEnv) return;
    _luaEnv = std::make_unique<script::Env>();
    _luaEnv->AddBuiltin("lpack", script::OpenLpack);
    // Scripts run from a folder when they do not come from the script bundle.
    _luaEnv->SetBuiltinSearcher(!Define::useLuaAB);
    if (_surfaceRegistrar) _surfaceRegistrar(*_luaEnv);
    _current = this;
    _gTable = _luaEnv->Global();
    // The callback captures this, so the manager must stay at its address as long as the
    // environment can load modules.
    _luaEnv->AddModuleSource([this](std::string& name) { return LoadModule(name); });
}

// With the pattern "lua/{0}.lua", "ui.main" is tried as "lua/ui/main.lua" and then as asset
// "ui_main". Patterns are tried in the order added and the first readable file wins. The name is
// rewritten in place, so the caller gets back the form that was last tried.
std::optional<std::string> LuaManager::LoadModule(std::string& name) {
    name = ModulePath(std::move(name));
    for (const auto& format : _luaPath) {
        std::string path = engine::Format(format, name);
        std::string bytes;
        if (ReadWholeFile(path, bytes)) return RefuseBinary(std::move(bytes), path);
    }
    name = ModuleAssetKey(std::move(name));
    auto it = _textAssetMap.find(name);
    if (it == _textAssetMap.end()) return std::nullopt;
    // The reference is copied out before the erase destroys the entry. An asset serves one load:
    // its bytes are copied, then it is released, and a later request finds it only if it was added
    // again.
    engine::Ref<engine::TextAsset> asset = it->second;
    _textAssetMap.erase(it);
    if (!asset) return std::nullopt;  // released behind the host's back
    std::string bytes = asset->bytes();
    engine::TextAsset::Release(asset.get());
    return RefuseBinary(std::move(bytes), name);
}

void LuaManager::Update(float deltaTime, float unscaledDeltaTime) {
    // Runs on each step, with or without a handler, and before the handler.
    if (_luaEnv) _luaEnv->ReleaseDropped();
    if (_onUpdate) _onUpdate.Call(deltaTime, unscaledDeltaTime);
}

void LuaManager::LateUpdate() {
    if (_onLateUpdate) _onLateUpdate.Call();
}

void LuaManager::FixedUpdate(float fixedDeltaTime) {
    if (_onFixedUpdate) _onFixedUpdate.Call(fixedDeltaTime);
}

void LuaManager::OnApplicationPause(bool pause) {
    if (_onApplicationPause) _onApplicationPause.Call(pause);
}

void LuaManager::OnApplicationFocus(bool focus) {
    if (_onApplicationFocus) _onApplicationFocus.Call(focus);
}

void LuaManager::OnLevelWasLoaded(int level) {
    if (_onLevelWasLoaded) _onLevelWasLoaded.Call(level);
}

void LuaManager::OnApplicationQuit() {
    if (_onApplicationQuit) _onApplicationQuit.Call();
}

void LuaManager::OnDestroy() {
    if (_onDestroy) _onDestroy.Call();
}

// Looked up by name on each call, so a redefinition by a script takes effect at once. A missing
// value and one of the wrong type end in the same error.
script::Function LuaManager::BroadcastFunction() const {
    if (!_gTable) throw engine::InvalidStateError("CSBrocastEventFunc: the Lua host is not initialised");
    script::Function f;
    try {
        f = _gTable->Get<script::Function>("CSBrocastEventFunc");
    } catch (const script::ConversionError&) {
        f.Reset();
    }
    if (!f) throw engine::InvalidStateError("CSBrocastEventFunc is not a function");
    return f;
}

void LuaManager::AddTextAsset(engine::AssetBundle& bundle) {
    for (engine::TextAsset* asset : bundle.LoadAllAssets<engine::TextAsset>()) AddTextAsset(asset);
}

// The asset's name is the key, so it must already have the underscore form. For a duplicate name
// the later asset replaces the earlier one.
void LuaManager::AddTextAsset(engine::TextAsset* textAsset) {
    if (!textAsset) return;
    const std::string& key = textAsset->name();
    auto it = _textAssetMap.find(key);
    if (it != _textAssetMap.end()) {
        Debugger::LogError("添加重复的lua脚本,name:{0}", key);
        it->second = engine::Ref<engine::TextAsset>(textAsset);
        return;
    }
    _textAssetMap.emplace(key, engine::Ref<engine::TextAsset>(textAsset));
}

void LuaManager::AddTextAsset(const std::string& relativePath) {
    std::string path = Define::persistentAssetsPath + relativePath;
    std::error_code ec;
    // A file under the persistent path takes precedence over the streaming one; a failed check
    // counts as absent.
    if (!std::filesystem::exists(path, ec)) path = Define::streamingAssetsPath + relativePath;
    Debugger::Log(path);
    engine::AssetBundle* bundle = engine::AssetBundle::FromFile(path);
    if (!bundle) return;  // the bundle layer has logged why
    AddTextAsset(*bundle);
    // The map refers to the assets just loaded and LoadModule reads them later, so they have to
    // outlive the bundle.
    bundle->Unload(false);
}

// Expects the key form, "ui_main" rather than "ui.main".
void LuaManager::RemoveTextAsset(const std::string& name) {
    auto it = _textAssetMap.find(name);
    if (it == _textAssetMap.end()) return;
    if (it->second) engine::TextAsset::Release(it->second.get());
    _textAssetMap.erase(it);
}

void LuaManager::AddLuaPath(const std::string& format) { _luaPath.push_back(format); }

// Removes the first exact match only, so a pattern added twice needs two removals.
void LuaManager::RemoveLuaPath(const std::string& format) {
    for (auto it = _luaPath.begin(); it != _luaPath.end(); ++it) {
        if (*it == format) {
            _luaPath.erase(it);
            return;
        }
    }
}

void LuaManager::RunChunk(const std::string& code, const std::string& chunkName) {
    if (!_luaEnv) throw engine::InvalidStateError("the Lua host is not initialised");
    _luaEnv->RunChunk(code, chunkName);
}

void LuaManager::Dispose() {
    // The slot is emptied before the call, so the handler is not run again by a later Dispose,
    // even if the call throws and leaves the teardown below undone.
    if (_onDestroy) {
        script::Function f = _onDestroy;
        _onDestroy.Reset();
        f.Call();
    }
    _onUpdate.Reset();
    _onLateUpdate.Reset();
    // The handle goes before the environment it points into.
    _gTable.reset();
    _luaEnv.reset();
}

}  // namespace vorne
