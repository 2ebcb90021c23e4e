#include "script/class/class_info.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "script/state/error.h"

namespace script::detail {

const char kBoxMarker = 0;
const char kClassMarker = 0;
const char kEngineCache = 0;
const char kPointerCache = 0;

int NextTypeId() noexcept {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               &std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

void ThrowUnregistered(const std::type_info& type) {
    throw BindingError("type not registered with the scripts: " + Demangle(type.name()));
}

static std::string TypeNameAt(lua_State* L, int index) {
    if (const Box* box = ToBox(L, index)) return box->cls->name;
    return luaL_typename(L, index);
}

void ThrowExpected(lua_State* L, int index, std::string_view expected) {
    std::string msg = "bad argument #" + std::to_string(index) + " (";
    msg.append(expected);
    msg += " expected, got " + TypeNameAt(L, index) + ")";
    throw ConversionError(msg);
}

void ThrowRange(lua_State* L, int index, std::string_view type) {
    std::string msg = "bad argument #" + std::to_string(index) + " (number ";
    if (lua_type(L, index) == LUA_TNUMBER) {
        msg += lua_tostring(L, index);
        msg += " ";
    }
    msg += "out of range for ";
    msg.append(type);
    msg += ")";
    throw ConversionError(msg);
}

Box* ToBox(lua_State* L, int index) noexcept {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    if (!lua_getmetatable(L, index)) return nullptr;
    const int t = lua_rawgetp(L, -1, &kBoxMarker);
    lua_pop(L, 2);
    return t == LUA_TBOOLEAN ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

bool Derives(const ClassInfo* cls, const ClassInfo* target) noexcept {
    if (cls == target) return true;
    for (const BaseLink& b : cls->bases)
        if (Derives(b.base, target)) return true;
    return false;
}

void* Upcast(const ClassInfo* from, const ClassInfo* target, void* p) noexcept {
    if (from == target) return p;
    for (const BaseLink& b : from->bases)
        if (void* q = Upcast(b.base, target, b.cast(p))) return q;
    return nullptr;
}

void* Resolve(const Box* box, const ClassInfo* target) {
    void* p = box->ptr;
    if (box->kind == BoxKind::Engine) {
        engine::Object* o = box->ref.get();
        if (!o) throw ConversionError("attempt to use a destroyed " + box->cls->name);
        p = box->cls->fromObject(o);
    }
    if (!p) return nullptr;
    if (box->cls == target) return p;
    return Upcast(box->cls, target, p);
}

static Box* NewBox(lua_State* L, const ClassInfo* cls, std::size_t extra) {
    void* mem = lua_newuserdatauv(L, sizeof(Box) + extra, 0);
    Box* box = new (mem) Box();
    box->cls = cls;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    return box;
}

// [cache, ud] -> [ud], remembering ud under the key on top of nothing else.
void PushEngine(lua_State* L, const ClassInfo* cls, engine::Object* object) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kEngineCache);
    const lua_Integer id = object->GetInstanceID();
    if (lua_rawgeti(L, -1, id) == LUA_TUSERDATA) {
        const Box* cached = static_cast<const Box*>(lua_touserdata(L, -1));
        // Ids are never reused, so a cached box for this id is this object's.
        if (cached->ref.get() == object) {
            lua_remove(L, -2);
            return;
        }
    }
    lua_pop(L, 1);
    Box* box = NewBox(L, cls, 0);
    box->kind = BoxKind::Engine;
    box->ref = engine::Ref<engine::Object>(object);
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, id);
    lua_remove(L, -2);
}

// A cached box may stand for the pointer when it holds the same address as a type at least as
// derived, and (for shared pushes) already owns the object.
static bool PushCached(lua_State* L, const ClassInfo* cls, void* p, bool needOwner) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kPointerCache);
    if (lua_rawgetp(L, -1, p) == LUA_TUSERDATA) {
        const Box* cached = static_cast<const Box*>(lua_touserdata(L, -1));
        if (cached->ptr == p && cached->kind != BoxKind::Value && Derives(cached->cls, cls) &&
            (!needOwner || cached->kind == BoxKind::Shared)) {
            lua_remove(L, -2);
            return true;
        }
    }
    lua_pop(L, 1);
    return false;  // cache table left on the stack
}

static void RememberPointer(lua_State* L, void* p) {
    // [cache, ud]
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, p);
    lua_remove(L, -2);
}

void PushBorrowed(lua_State* L, const ClassInfo* cls, void* p) {
    if (PushCached(L, cls, p, false)) return;
    Box* box = NewBox(L, cls, 0);
    box->kind = BoxKind::Borrowed;
    box->ptr = p;
    RememberPointer(L, p);
}

void PushShared(lua_State* L, const ClassInfo* cls, void* p, std::shared_ptr<void> owner) {
    if (PushCached(L, cls, p, true)) return;
    Box* box = NewBox(L, cls, 0);
    box->kind = BoxKind::Shared;
    box->ptr = p;
    box->owner = std::move(owner);
    RememberPointer(L, p);
}

Box* PushValueStorage(lua_State* L, const ClassInfo* cls, std::size_t size, std::size_t align) {
    Box* box = NewBox(L, cls, size + align);
    auto addr = reinterpret_cast<std::uintptr_t>(box) + sizeof(Box);
    addr = (addr + align - 1) / align * align;
    box->kind = BoxKind::Value;
    box->ptr = reinterpret_cast<void*>(addr);
    return box;
}

}  // namespace script::detail
