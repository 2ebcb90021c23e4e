/*
 * Builds, serves and closes one Lua state for the game scripts. The constructor opens the standard
 * libraries, replaces print and the module searchers, creates the Native table and then registers
 * the engine types, whose class records are looked up by id, type or name. A require call passes
 * through the preload table, the built-in resources and the shell's loaders until one supplies a
 * chunk. References dropped by C++ collect in a queue in the shared Core, and ReleaseDropped later
 * frees their registry slots under the Lua lock. The destructor marks the Core closed before it
 * closes the state, because references may outlive the environment.
 */
#include "script/state/env.h"

#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "script/class/class_info.h"
#include "script/engine/bindings.h"
#include "script/class/hotpatch.h"
#include "script/state/reference.h"
#include "script/state/table.h"

namespace script {

namespace {

int Panic(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    engine::Log::Error(std::string("unprotected Lua error: ") + (msg ? msg : "(no message)"));
    return 0;  // Lua aborts
}

// print(...): tab-joined tostring'd arguments to the engine log at info level.
int Print(lua_State* L) {
    const int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&b, '\t');
        std::size_t len = 0;
        // Pushes the converted text, honouring __tostring; luaL_addvalue pops it again, so
        // arguments 1 to n keep their indices.
        luaL_tolstring(L, i, &len);
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    std::string error;
    try {
        engine::Log::Info(std::string_view(s, len));
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) return luaL_error(L, "print: %s", error.c_str());
    return 0;
}

std::string ModulePath(std::string name) {
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

}  // namespace

Env::Env() : core_(std::make_shared<detail::Core>()) {
    // The extra space is filled before any coroutine exists: Lua copies the main thread's extra
    // space into each new thread, which is how From() finds this object from inside a coroutine.
    L_ = luaL_newstate();
    if (!L_) throw BindingError("cannot create the Lua state");
    *static_cast<Env**>(lua_getextraspace(L_)) = this;
    lua_atpanic(L_, &Panic);
    core_->L = L_;
    core_->env = this;
    std::lock_guard<std::recursive_mutex> lock(core_->lock);
    luaL_openlibs(L_);
    lua_pushcfunction(L_, &Print);
    lua_setglobal(L_, "print");

    // Engine object cache: weak values, so the scripts' last reference decides an entry's life.
    // (Pointer caches are per type; see class_info.cpp.)
    lua_newtable(L_);
    lua_createtable(L_, 0, 1);
    lua_pushliteral(L_, "v");
    lua_setfield(L_, -2, "__mode");
    lua_setmetatable(L_, -2);
    // The variable's address serves as the key, so it cannot clash with string keys or the
    // integers luaL_ref hands out.
    lua_rawsetp(L_, LUA_REGISTRYINDEX, &detail::kEngineCache);
    InstallSearchers();
    InstallNative();
    RegisterEngineTypes(*this);
}

Env::~Env() {
    std::lock_guard<std::recursive_mutex> lock(core_->lock);
    {
        // Entries still queued need no luaL_unref, since lua_close frees the whole registry.
        std::lock_guard<std::mutex> release(core_->release_mutex);
        core_->closed = true;
        core_->release_queue.clear();
    }
    // Slots are static objects that outlive us; they must not keep our functions.
    auto clearOurs = [this](PatchSlot& slot) {
        // The lock's address identifies the owning environment, as each Core has its own.
        if (slot.Get().Lock() == &core_->lock) slot.Clear();  // another Env's patch stays
    };
    for (detail::ClassInfo* cls : classes_) {
        for (auto& [name, slot] : cls->patches) clearOurs(*slot);
        if (cls->constructorPatch) clearOurs(*cls->constructorPatch);
    }
    core_->boxes.clear();
    lua_State* L = L_;
    core_->L = nullptr;  // calls from destructors run by lua_close fail instead of re-entering
    L_ = nullptr;
    lua_close(L);
    // Cleared after lua_close, so finalizers run by it still see the environment pointer.
    core_->env = nullptr;
}

// Writes to the registry's preload table, the one the preload searcher reads. Adding a name again
// replaces its opener, but a module already required stays as it is in package.loaded.
void Env::AddBuiltin(const std::string& name, lua_CFunction opener) {
    std::lock_guard<std::recursive_mutex> lock(core_->lock);
    detail::StackGuard guard(L_);
    luaL_getsubtable(L_, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L_, opener);
    lua_setfield(L_, -2, name.c_str());
}

// Do not call this from inside a loader: ShellSearcherFn is then iterating over this vector,
// push_back may move its elements, and the recursive lock does not stop the same thread.
void Env::AddModuleSource(ModuleSource loader) {
    std::lock_guard<std::recursive_mutex> lock(core_->lock);
    module_sources_.push_back(std::move(loader));
}

void Env::InstallSearchers() {
    detail::StackGuard guard(L_);
    lua_getglobal(L_, "package");
    lua_pushliteral(L_, "");
    lua_setfield(L_, -2, "path");
    lua_pushliteral(L_, "");
    lua_setfield(L_, -2, "cpath");
    // No native code from scripts or downloaded bundles: loadlib would open any shared library.
    lua_pushnil(L_);
    lua_setfield(L_, -2, "loadlib");
    lua_getfield(L_, -1, "searchers");
    lua_rawgeti(L_, -1, 1);  // the preload searcher
    // A fresh list takes over just the preload searcher, which drops Lua's file and C searchers.
    // The built-in searcher is installed even while switched off, because it checks its flag on
    // each call.
    lua_createtable(L_, 3, 0);
    lua_insert(L_, -2);
    lua_rawseti(L_, -2, 1);
    lua_pushcfunction(L_, &Env::BuiltinSearcherFn);
    lua_rawseti(L_, -2, 2);
    lua_pushcfunction(L_, &Env::ShellSearcherFn);
    lua_rawseti(L_, -2, 3);
    lua_setfield(L_, -3, "searchers");
}

void Env::InstallNative() {
    detail::StackGuard guard(L_);
    lua_newtable(L_);
    lua_newtable(L_);
    lua_setfield(L_, -2, "Engine");
    lua_pushcfunction(L_, &detail::NativeReflect);
    lua_setfield(L_, -2, "reflect");
    lua_pushcfunction(L_, &detail::NativeHotpatch);
    lua_setfield(L_, -2, "hotpatch");
    // One copy becomes the global and the other a registry reference, so PushNamespace still finds
    // the table after a script reassigns Native.
    lua_pushvalue(L_, -1);
    lua_setglobal(L_, "Native");
    native_ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
}

// Leaves exactly one new value on the stack, Native itself for an empty path. "Engine.UI" first
// steps into "Engine", then into "UI", removing each parent on the way.
void Env::PushNamespace(std::string_view dottedPath) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, native_ref_);
    while (!dottedPath.empty()) {
        const std::size_t dot = dottedPath.find('.');
        const std::string part(dottedPath.substr(0, dot));
        dottedPath = dot == std::string_view::npos ? std::string_view() : dottedPath.substr(dot + 1);
        lua_pushstring(L_, part.c_str());
        // Raw access bypasses metamethods. Anything other than a table under this name, not just
        // nil, is replaced by a new table.
        if (lua_rawget(L_, -2) != LUA_TTABLE) {
            lua_pop(L_, 1);
            lua_newtable(L_);
            lua_pushstring(L_, part.c_str());
            lua_pushvalue(L_, -2);
            lua_rawset(L_, -4);
        }
        lua_remove(L_, -2);
    }
}

// require's second searcher: modules among the engine's built-in resources.
int Env::BuiltinSearcherFn(lua_State* L) {
    Env* env = From(L);
    const char* name = luaL_checkstring(L, 1);
    if (!env->builtin_searcher_) {
        // A returned string tells require to go on to the next searcher and is added to its final
        // "not found" message.
        lua_pushliteral(L, "\n\tbuilt-in resources are not searched");
        return 1;
    }
    std::string path = ModulePath(name);
    std::optional<std::string> source;
    std::string error;
    try {
        source = detail::ReadBuiltinModule(path);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) return luaL_error(L, "built-in module '%s': %s", name, error.c_str());
    if (!source) {
        lua_pushfstring(L, "\n\tno built-in resource '%s'", path.c_str());
        return 1;
    }
    const std::string chunk = "@" + path;
    if (luaL_loadbuffer(L, source->data(), source->size(), chunk.c_str()) != LUA_OK) {
        // Raising here, unlike returning a message, ends the search: a module that exists but does
        // not compile is not looked for in the shell's loaders.
        return luaL_error(L, "error loading module '%s':\n\t%s", name, lua_tostring(L, -1));
    }
    lua_pushstring(L, path.c_str());
    return 2;
}

// require's third searcher: the shell's loaders in the order they were added.
int Env::ShellSearcherFn(lua_State* L) {
    Env* env = From(L);
    const char* requested = luaL_checkstring(L, 1);
    std::string name;
    std::optional<std::string> source;
    std::string error;
    try {
        for (const ModuleSource& loader : env->module_sources_) {
            // Reset for each loader, so a name changed by one that then declined does not reach
            // the next.
            name = requested;
            source = loader(name);
            if (source) break;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) return luaL_error(L, "module '%s': %s", requested, error.c_str());
    if (!source) {
        lua_pushfstring(L, "\n\tno shell loader knows '%s'", requested);
        return 1;
    }
    // The "@" makes Lua report the rest as a file name: if a loader turns "ui.main" into
    // "ui/main.lua", errors read "ui/main.lua:12:".
    const std::string chunk = "@" + name;
    if (luaL_loadbuffer(L, source->data(), source->size(), chunk.c_str()) != LUA_OK) {
        return luaL_error(L, "error loading module '%s':\n\t%s", requested, lua_tostring(L, -1));
    }
    lua_pushlstring(L, name.data(), name.size());
    return 2;
}

void Env::RunChunk(std::string_view code, const std::string& chunkName) {
    std::lock_guard<std::recursive_mutex> lock(core_->lock);
    lua_State* L = detail::LiveState(*core_);
    detail::StackGuard guard(L);
    detail::EnsureStack(L, 4);
    lua_pushcfunction(L, &detail::TracebackHandler);
    // The handler sits below the chunk, and its absolute index stays valid while the chunk is
    // loaded and called.
    const int h = lua_gettop(L);
    const int status = luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str());
    if (status != LUA_OK) detail::ThrowScriptError(L, status);
    detail::FinishCall<void>(L, h, 0);
}

Table Env::Global() {
    std::lock_guard<std::recursive_mutex> lock(core_->lock);
    detail::StackGuard guard(L_);
    lua_pushglobaltable(L_);
    return Table::FromStack(L_, -1);
}

void Env::ReleaseDropped() {
    std::lock_guard<std::recursive_mutex> lock(core_->lock);
    if (!core_->L) return;
    {
        std::lock_guard<std::mutex> release(core_->release_mutex);
        // Swapping keeps release_mutex held briefly, so threads dropping references do not wait
        // for the Lua work. The scratch vector is empty here and hands its capacity to the queue.
        core_->releasing.swap(core_->release_queue);
    }
    for (const detail::Core::Released& r : core_->releasing) {
        luaL_unref(L_, LUA_REGISTRYINDEX, r.ref);
        auto it = core_->boxes.find(r.key);
        // The same Lua value may have been boxed again since the drop; its entry then holds a live
        // box and must stay.
        if (it != core_->boxes.end() && it->second.expired()) core_->boxes.erase(it);
    }
    core_->releasing.clear();
}

// Takes just release_mutex, so it does not wait for a running script.
std::size_t Env::PendingReleases() {
    std::lock_guard<std::mutex> release(core_->release_mutex);
    return core_->release_queue.size();
}

detail::ClassInfo* Env::FindClass(std::type_index type) const noexcept {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

detail::ClassInfo* Env::FindClass(std::string_view name) const noexcept {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

detail::ClassInfo* Env::FindClassByTable(lua_State* L, int index) const {
    return detail::ClassAt(L, index);
}

// Returns the existing record or adds a bare one to the id and type lookups; by_name_ and classes_
// are not touched here. typeId must not be negative.
detail::ClassInfo& Env::ClassFor(int typeId, std::type_index type, std::string_view) {
    if (detail::ClassInfo* cls = FindClass(typeId)) return *cls;
    auto cls = std::make_unique<detail::ClassInfo>();
    cls->env = this;
    cls->typeId = typeId;
    cls->type = type;
    // Ids index the vector directly: with size 3, id 5 grows it to 6 and leaves slots 3 and 4
    // null, which FindClass reports as unknown.
    if (static_cast<std::size_t>(typeId) >= by_id_.size()) by_id_.resize(typeId + 1, nullptr);
    by_id_[typeId] = cls.get();
    by_type_[type] = cls.get();
    // The records live on the heap, so the raw pointers stored above stay valid when owned_ grows.
    owned_.push_back(std::move(cls));
    return *owned_.back();
}

}  // namespace script
