#include "script/state/reference.h"
#include "script/state/table.h"

#include <new>
#include <string>

namespace script {
namespace detail {

RefBox::~RefBox() {
    std::lock_guard<std::mutex> lock(core->release_mutex);
    if (core->closed) return;  // lua_close released everything
    try {
        core->release_queue.push_back({ref, key});
    } catch (const std::bad_alloc&) {
        // Out of memory: the registry slot leaks, which is the lesser harm.
    }
}

std::shared_ptr<RefBox> BoxValue(lua_State* L, int index) {
    Env* env = Env::From(L);
    if (!env) throw BindingError("a Lua state without a script::Env");
    const std::shared_ptr<Core>& core = env->core();
    std::lock_guard<std::recursive_mutex> lock(core->lock);
    index = lua_absindex(L, index);
    const void* key = lua_topointer(L, index);
    std::weak_ptr<RefBox>& slot = core->boxes[key];
    if (std::shared_ptr<RefBox> existing = slot.lock()) return existing;
    lua_pushvalue(L, index);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    auto box = std::make_shared<RefBox>(core, ref, key);
    slot = box;
    return box;
}

namespace {
// Marks the error records made by TracebackHandler.
const char kErrorRecord = 0;
}  // namespace

// Returns a record {message, traceback} that travels with this one error to ThrowScriptError,
// so a second error while the first unwinds (a __close handler, a finaliser calling back into
// C++) has its own record and leaves the first one's intact.
int TracebackHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            msg = lua_tostring(L, -1);
        } else {
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    lua_createtable(L, 2, 1);
    lua_pushstring(L, msg);  // msg stays valid: its string is still on the stack
    lua_rawseti(L, -2, 1);
    luaL_traceback(L, L, nullptr, 1);
    lua_rawseti(L, -2, 2);
    lua_pushboolean(L, 1);
    lua_rawsetp(L, -2, &kErrorRecord);
    return 1;
}

void ThrowScriptError(lua_State* L, int status) {
    std::string message;
    std::string traceback;
    bool record = false;
    if (lua_type(L, -1) == LUA_TTABLE) {
        record = lua_rawgetp(L, -1, &kErrorRecord) == LUA_TBOOLEAN;
        lua_pop(L, 1);
    }
    if (record) {
        std::size_t n = 0;
        lua_rawgeti(L, -1, 1);
        if (const char* s = lua_tolstring(L, -1, &n)) message.assign(s, n);
        lua_pop(L, 1);
        lua_rawgeti(L, -1, 2);
        if (const char* s = lua_tolstring(L, -1, &n)) traceback.assign(s, n);
        lua_pop(L, 1);
    } else {
        const char* msg = lua_tostring(L, -1);
        message = msg ? msg : "(error object is not a string)";
    }
    if (status == LUA_ERRMEM) message = "not enough memory";
    throw ScriptError(CapErrorMessage(std::move(message)), std::move(traceback));
}

void ThrowClosed() { throw BindingError("the script environment is closed"); }

void ThrowStackOverflow() { throw BindingError("Lua stack overflow"); }

}  // namespace detail

void Reference::Push(lua_State* L) const {
    if (!box_) {
        lua_pushnil(L);
        return;
    }
    Env* env = Env::From(L);
    if (!env || env->core() != box_->core)
        throw BindingError("a value of another script environment");
    lua_rawgeti(L, LUA_REGISTRYINDEX, box_->ref);
}

namespace detail {

int GetFieldThunk(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

int SetFieldThunk(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

int PrepareMemberCall(lua_State* L) {
    const bool withSelf = lua_toboolean(L, 3);
    lua_pushvalue(L, 2);
    lua_gettable(L, 1);
    if (!lua_isfunction(L, -1)) {
        if (luaL_getmetafield(L, -1, "__call") == LUA_TNIL) {
            return luaL_error(L, "member '%s' is not a function (a %s value)", lua_tostring(L, 2),
                              luaL_typename(L, -1));
        }
        lua_pop(L, 1);
    }
    if (withSelf) {
        lua_pushvalue(L, 1);
        return 2;
    }
    return 1;
}

}  // namespace detail
}  // namespace script

namespace script {

std::size_t Table::Length() const {
    if (!box_) throw BindingError("length of a null table");
    std::lock_guard<std::recursive_mutex> lock(box_->core->lock);
    lua_State* L = detail::LiveState(*box_->core);
    detail::StackGuard guard(L);
    detail::EnsureStack(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, box_->ref);
    return static_cast<std::size_t>(lua_rawlen(L, -1));
}

}  // namespace script
