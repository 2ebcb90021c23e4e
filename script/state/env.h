#pragma once
// script::Env: the one Lua environment the game scripts run in.
//
//   script::Env env;                               // standard libraries, Native, engine types
//   env.AddBuiltin("lpack", script::OpenLpack);     // require("lpack")
//   env.AddModuleSource([](std::string& name) -> std::optional<std::string> { ... });
//   env.RunChunk("require('DriverMain')", "chunk");
//   env.ReleaseDropped();                          // once per frame: releases dropped references
//
// require finds modules only in (in this order) package.preload (AddBuiltin), the built-in
// searcher (Resources/<a/b>.lua for module "a.b", off until SetBuiltinSearcher(true)) and the
// shell's loaders (AddModuleSource, in the order added): package.path/cpath are "" and the file and C
// searchers are gone. package.loadlib is removed, so no script can load a native library. The
// rest of the standard library stays, io, os, dofile and loadfile included, because the game's
// own scripts use them: a script can read and write files and run Lua files by path.
//
// Threads: every entry into Lua from C++ holds Lock() (recursive). References (script::Function,
// script::Table) may be dropped on any thread; the release is queued and done in ReleaseDropped().
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "script/state/error.h"
#include "script/state/lua_api.h"

namespace script {

class Table;
class Env;

namespace detail {

struct ClassInfo;
struct RefBox;

// State shared by the environment and every reference into it; outlives the Env while
// references exist, so a reference dropped after the Env is gone is simply forgotten.
struct Core {
    std::recursive_mutex lock;
    lua_State* L = nullptr;  // null once the environment is closed (guarded by lock)
    Env* env = nullptr;

    std::mutex release_mutex;  // guards release_queue and closed
    bool closed = false;
    struct Released {
        int ref;
        const void* key;
    };
    std::vector<Released> release_queue;
    std::vector<Released> releasing;  // ReleaseDropped's scratch, reused so a tick does not allocate

    // One reference box per live Lua function/table, so equal values give equal handles.
    std::unordered_map<const void*, std::weak_ptr<RefBox>> boxes;  // guarded by lock
};

// Source of the built-in resource "<path>.lua" (engine resources); nothing when absent.
std::optional<std::string> ReadBuiltinModule(const std::string& path);

}  // namespace detail

class Env {
public:
    Env();
    ~Env();
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

    lua_State* L() const noexcept { return L_; }
    std::recursive_mutex& Lock() noexcept { return core_->lock; }

    // The environment a state (or any of its coroutines) belongs to; null for foreign states.
    static Env* From(lua_State* L) noexcept {
        return *static_cast<Env**>(lua_getextraspace(L));
    }

    // package.preload[name] = opener; require(name) returns what opener returns.
    void AddBuiltin(const std::string& name, lua_CFunction opener);
    // The built-in resource searcher (module "a.b" -> resource "a/b" + ".lua"). Off by default.
    void SetBuiltinSearcher(bool on) noexcept { builtin_searcher_ = on; }
    bool BuiltinSearcher() const noexcept { return builtin_searcher_; }

    // A shell loader: gets the module name (in-out) and returns the chunk's source, or nothing
    // when it does not know the module. The chunk is named after the name it leaves.
    using ModuleSource = std::function<std::optional<std::string>(std::string& name)>;
    void AddModuleSource(ModuleSource loader);

    // Compiles and runs a chunk; a compile or run-time error throws script::ScriptError.
    void RunChunk(std::string_view code, const std::string& chunkName = "chunk");

    Table Global();

    // Per-frame housekeeping: releases the references C++ dropped since the last tick.
    void ReleaseDropped();
    // References waiting for the next ReleaseDropped (for tests and diagnostics).
    std::size_t PendingReleases();

    // --- used by the binding's own headers -------------------------------------------------
    const std::shared_ptr<detail::Core>& core() const noexcept { return core_; }
    detail::ClassInfo* FindClass(int typeId) const noexcept {
        return typeId >= 0 && static_cast<std::size_t>(typeId) < by_id_.size() ? by_id_[typeId]
                                                                              : nullptr;
    }
    detail::ClassInfo* FindClass(std::type_index type) const noexcept;
    detail::ClassInfo* FindClass(std::string_view name) const noexcept;
    detail::ClassInfo* FindClassByTable(lua_State* L, int index) const;  // class table at index
    detail::ClassInfo& ClassFor(int typeId, std::type_index type, std::string_view name);
    const std::vector<detail::ClassInfo*>& Classes() const noexcept { return classes_; }
    // Pushes the table Native.<dotted path>, creating the missing tables on the way.
    void PushNamespace(std::string_view dottedPath);
    int NativeRef() const noexcept { return native_ref_; }

private:
    friend struct EnvAccess;
    static int BuiltinSearcherFn(lua_State* L);
    static int ShellSearcherFn(lua_State* L);
    void InstallSearchers();
    void InstallNative();

    std::shared_ptr<detail::Core> core_;
    lua_State* L_ = nullptr;
    bool builtin_searcher_ = false;
    std::vector<ModuleSource> module_sources_;
    int native_ref_ = LUA_NOREF;

    std::vector<detail::ClassInfo*> by_id_;
    std::vector<detail::ClassInfo*> classes_;  // registration order
    std::unordered_map<std::type_index, detail::ClassInfo*> by_type_;
    std::unordered_map<std::string, detail::ClassInfo*> by_name_;
    std::vector<std::unique_ptr<detail::ClassInfo>> owned_;
};

}  // namespace script
