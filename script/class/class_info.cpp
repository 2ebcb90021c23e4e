/*
 * Wraps C++ objects as Lua userdata and turns such userdata back into an address of a wanted
 * class. On the way out, a push can reuse a box from a cache, keyed by instance id for engine
 * objects and by class and address for other pointers; value copies bypass it. On the way back,
 * ToBox recognises a box by a marker in its metatable, and Resolve checks the object and its chain
 * of owners before Upcast follows the base links. The class metatables and the engine cache must
 * be in the registry before a push needs them.
 */
#include "script/class/class_info.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "script/state/error.h"

namespace script::detail {

// The zeros carry no meaning, but the three variables must stay separate objects because their
// addresses are the keys. The extern declarations in the header give these constants external
// linkage, so all users see the same addresses.
const char kBoxMarker = 0;
const char kClassMarker = 0;
const char kEngineCache = 0;

// Relaxed ordering is enough: the ids must be unique, but they publish no other data.
int NextTypeId() noexcept {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The demangler returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
// mangled name is returned unchanged.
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

// Index 2 with detail "integer expected, got string" gives "bad argument #2 (integer expected, got
// string)".
static std::string ArgumentMessage(int index, const std::string& detail) {
    return "bad argument #" + std::to_string(index) + " (" + detail + ")";
}

void ThrowExpected(lua_State* L, int index, std::string_view expected) {
    std::string detail(expected);
    detail += " expected, got " + TypeNameAt(L, index);
    throw ConversionError(ArgumentMessage(index, detail), detail);
}

void ThrowRange(lua_State* L, int index, std::string_view type) {
    std::string detail = "number ";
    // lua_tostring gives null for values that are neither numbers nor strings, so the value is
    // quoted only when it is a number.
    if (lua_type(L, index) == LUA_TNUMBER) {
        detail += lua_tostring(L, index);
        detail += " ";
    }
    detail += "out of range for ";
    detail.append(type);
    throw ConversionError(ArgumentMessage(index, detail), detail);
}

void ThrowNotIntegral(lua_State* L, int index) {
    std::string detail = "number ";
    detail += lua_tostring(L, index);
    detail += " has no integer representation";
    throw ConversionError(ArgumentMessage(index, detail), detail);
}

Box* ToBox(lua_State* L, int index) noexcept {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    if (!lua_getmetatable(L, index)) return nullptr;
    const int t = lua_rawgetp(L, -1, &kBoxMarker);
    // Both the metatable and the looked-up marker go before `index` is used again, so a negative
    // index still means the caller's slot. When there is no metatable, lua_getmetatable pushes
    // nothing and the early return is already balanced.
    lua_pop(L, 2);
    return t == LUA_TBOOLEAN ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

bool Derives(const ClassInfo* cls, const ClassInfo* target) noexcept {
    if (cls == target) return true;
    for (const BaseLink& b : cls->bases)
        if (Derives(b.base, target)) return true;
    return false;
}

// Depth-first over the bases in their stored order, applying one cast per link, since a base may
// sit at a different address than the derived object. The first path that yields a non-null
// address wins.
void* Upcast(const ClassInfo* from, const ClassInfo* target, void* p) noexcept {
    if (from == target) return p;
    for (const BaseLink& b : from->bases)
        if (void* q = Upcast(b.base, target, b.cast(p))) return q;
    return nullptr;
}

// This box's own object, not looking at its owner.
static bool Usable(const Box* box) noexcept {
    return box->kind == BoxKind::Engine ? static_cast<bool>(box->ref) : box->ptr != nullptr;
}

bool Alive(const Box* box) noexcept {
    // The walk goes from the box outwards through its owners, and one unusable link makes the
    // whole chain dead. A null box counts as alive.
    for (; box; box = box->parent)
        if (!Usable(box)) return false;
    return true;
}

[[noreturn]] static void ThrowGone(const Box* box) {
    if (box->kind == BoxKind::Engine) throw ConversionError("attempt to use a destroyed " + box->cls->name);
    if (box->kind == BoxKind::Lent)
        throw ConversionError("attempt to use a " + box->cls->name +
                              " lent to a replacement after its call returned");
    throw ConversionError("attempt to use a released " + box->cls->name);
}

void* Resolve(const Box* box, const ClassInfo* target) {
    void* p = box->ptr;
    if (box->kind == BoxKind::Engine) {
        engine::Object* o = box->ref.get();
        if (!o) ThrowGone(box);
        // An engine box keeps no address of its own; it is worked out from the weak handle on each
        // call, after the handle has been checked.
        p = box->cls->fromObject(o);
    } else if (!p && box->kind == BoxKind::Lent) {
        ThrowGone(box);
    }
    if (!p) return nullptr;
    if (box->parent && !Alive(box->parent)) {
        // This loop needs no end-of-chain test, because Alive has just returned false and so some
        // link is unusable. A lent owner whose pointer was cleared is reported as "released".
        const Box* gone = box->parent;
        while (Usable(gone)) gone = gone->parent;  // the owner that is gone
        throw ConversionError("attempt to use a " + box->cls->name + " inside a " +
                              (gone->kind == BoxKind::Engine ? "destroyed " : "released ") +
                              gone->cls->name);
    }
    if (box->cls == target) return p;
    return Upcast(box->cls, target, p);
}

// `extra` bytes follow the Box in the same allocation. The Box is constructed before the metatable
// is attached, so no metamethod can meet raw memory.
static Box* NewBox(lua_State* L, const ClassInfo* cls, std::size_t extra, int userValues = 0) {
    void* mem = lua_newuserdatauv(L, sizeof(Box) + extra, userValues);
    Box* box = new (mem) Box();
    box->cls = cls;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    return box;
}

// [cache, ud] -> [ud], remembering ud under the key on top of nothing else.
void PushEngine(lua_State* L, const ClassInfo* cls, engine::Object* object) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kEngineCache);
    const lua_Integer id = object->instanceId();
    // A hit keeps the class the box was first made with; `cls` matters only when a new box is
    // created.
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
    // The stack is [cache, ud, ud] here; storing the copy pops it, and removing the cache leaves
    // just the new userdata.
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, id);
    lua_remove(L, -2);
}

// The type's pointer cache onto the stack, made on first use.
static void PushPointerCache(lua_State* L, const ClassInfo* cls) {
    if (cls->pointerCache != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls->pointerCache);
        return;
    }
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    // Weak values let a userdata be collected although the cache still lists it.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    // luaL_ref pops what it stores, so a copy is pushed first and the table itself remains for the
    // caller.
    lua_pushvalue(L, -1);
    cls->pointerCache = luaL_ref(L, LUA_REGISTRYINDEX);
}

// A cached box stands for the pointer while its object is usable; a shared push also needs one
// that owns the object, and a dependent push one inside the same owner.
static bool PushCached(lua_State* L, const ClassInfo* cls, void* p, bool needOwner,
                       const Box* parent = nullptr) {
    // On success the stack gains the userdata alone; on failure it gains the cache table, which
    // the caller must fill through RememberPointer or pop.
    PushPointerCache(L, cls);
    if (lua_rawgetp(L, -1, p) == LUA_TUSERDATA) {
        const Box* cached = static_cast<const Box*>(lua_touserdata(L, -1));
        // A lent box whose pointer was cleared fails the first test, so a later push of the same
        // address gets a fresh box instead of the expired one.
        if (cached->ptr == p && cached->kind != BoxKind::Value && Alive(cached) &&
            (!needOwner || cached->kind == BoxKind::Shared) && (!parent || cached->parent == parent)) {
            lua_remove(L, -2);
            return true;
        }
    }
    lua_pop(L, 1);
    return false;  // cache table left on the stack
}

// Overwrites an earlier entry for `p`, so later lookups find the newest box while scripts may
// still hold the older one.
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
    // A cached borrowed box is not upgraded: it misses here and a new owning box takes its place
    // in the cache. On a hit the passed `owner` is dropped, as the cached box already holds one.
    if (PushCached(L, cls, p, true)) return;
    Box* box = NewBox(L, cls, 0);
    box->kind = BoxKind::Shared;
    box->ptr = p;
    box->owner = std::move(owner);
    RememberPointer(L, p);
}

void PushDependent(lua_State* L, const ClassInfo* cls, void* p, int ownerIndex) {
    // Made absolute because the cache and the new box are pushed before the owner is read again;
    // -1 would by then name another value.
    ownerIndex = lua_absindex(L, ownerIndex);
    const Box* parent = ToBox(L, ownerIndex);
    // An owner C++ keeps alive (by the binding's contract) needs no link.
    if (!parent || (parent->kind == BoxKind::Borrowed && !parent->parent)) {
        PushBorrowed(L, cls, p);
        return;
    }
    if (PushCached(L, cls, p, false, parent)) return;
    Box* box = NewBox(L, cls, 0, 1);
    box->kind = BoxKind::Borrowed;
    box->ptr = p;
    box->parent = parent;
    // The user value makes the collector keep the owner's userdata, and that is what keeps the raw
    // `parent` pointer valid.
    lua_pushvalue(L, ownerIndex);
    lua_setiuservalue(L, -2, 1);
    RememberPointer(L, p);
}

bool PushOwning(lua_State* L, const ClassInfo* cls, void* p) {
    if (PushCached(L, cls, p, true)) return true;
    // Drops the cache table PushCached left behind, so a miss pushes nothing.
    lua_pop(L, 1);
    return false;
}

Box* PushLent(lua_State* L, const ClassInfo* cls, void* p) {
    // No lookup takes place: a new box is always made and replaces the cache entry for `p`.
    // PushOwning is the call that finds an existing owning box.
    PushPointerCache(L, cls);
    Box* box = NewBox(L, cls, 0);
    box->kind = BoxKind::Lent;
    box->ptr = p;
    RememberPointer(L, p);  // the same object again during the call is the same userdata
    return box;
}

Box* PushValueStorage(lua_State* L, const ClassInfo* cls, std::size_t size, std::size_t align) {
    Box* box = NewBox(L, cls, size + align);
    auto addr = reinterpret_cast<std::uintptr_t>(box) + sizeof(Box);
    // Rounds up to the next multiple of `align`, which must not be zero: 1004 with align 16 gives
    // 1019 / 16 * 16 = 1008. The shift is at most align - 1 bytes, so the value fits in the size +
    // align bytes requested.
    addr = (addr + align - 1) / align * align;
    box->kind = BoxKind::Value;
    box->ptr = reinterpret_cast<void*>(addr);
    return box;
}

}  // namespace script::detail
