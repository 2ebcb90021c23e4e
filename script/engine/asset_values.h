#pragma once
// Values of engine/assets as the scripts see them.
//
// engine::BundleHash: its 32 lower-case hexadecimal digits (malformed text reads as all zero).
//
// script::AssetType: an asset type as the scripts name it, for members that load assets "as a
// type". Scripts pass the engine's type objects (Native.Engine.TextAsset,
// Native.Engine.BundleManifest, Native.Engine.Object, any other engine type), the integers of the
// shell's AssetBundleUtil.AssetKind, or nil; C++ sees the engine's engine::AssetKind:
//
//   Native.Engine.TextAsset        AssetKind::TextAsset
//   Native.Engine.BundleManifest   AssetKind::Manifest
//   Native.Engine.Object, nil      AssetKind::Any (so does any other engine type: the stand-in
//                                  loads every other kind as a plain object)
//   0, 1, 2                        Any, TextAsset, Manifest
// A value read back (a loader's assetType) is the type object: Native.Engine.TextAsset,
// Native.Engine.BundleManifest or Native.Engine.Object.
#include <string>
#include <string_view>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "script/class/class_info.h"
#include "script/class/signature.h"
#include "script/convert/stack.h"
#include "script/state/env.h"

namespace script {

struct AssetType {
    engine::AssetKind kind = engine::AssetKind::Any;
};

template <>
struct IsValueType<AssetType> : std::true_type {};

namespace detail {
inline const char* AssetTypeName(engine::AssetKind kind) {
    switch (kind) {
        case engine::AssetKind::TextAsset: return "Engine.TextAsset";
        case engine::AssetKind::Manifest: return "Engine.BundleManifest";
        case engine::AssetKind::Any: break;
    }
    return "Engine.Object";
}
}  // namespace detail

template <>
struct Traits<AssetType> {
    static void Push(lua_State* L, const AssetType& t) {
        const detail::ClassInfo* cls = Env::From(L)->FindClass(std::string_view(detail::AssetTypeName(t.kind)));
        if (!cls || !cls->registered) throw BindingError(std::string("type not registered: ") + detail::AssetTypeName(t.kind));
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
    }
    static AssetType Get(lua_State* L, int index) {
        switch (lua_type(L, index)) {
            case LUA_TNIL: return {};
            case LUA_TNUMBER:
                switch (detail::GetInteger<int>(L, index)) {
                    case static_cast<int>(engine::AssetKind::TextAsset): return {engine::AssetKind::TextAsset};
                    case static_cast<int>(engine::AssetKind::Manifest): return {engine::AssetKind::Manifest};
                    default: return {};
                }
            case LUA_TTABLE: {
                const detail::ClassInfo* cls = detail::ClassAt(L, index);
                if (!cls || !cls->engineObject) break;
                if (cls->name == detail::AssetTypeName(engine::AssetKind::TextAsset)) return {engine::AssetKind::TextAsset};
                if (cls->name == detail::AssetTypeName(engine::AssetKind::Manifest)) return {engine::AssetKind::Manifest};
                return {};
            }
            default: break;
        }
        detail::ThrowExpected(L, index, "engine type");
    }
    static bool Is(lua_State* L, int index) {
        const int t = lua_type(L, index);
        if (t == LUA_TNIL || t == LUA_TNUMBER) return true;
        if (t != LUA_TTABLE) return false;
        const detail::ClassInfo* cls = detail::ClassAt(L, index);
        return cls && cls->engineObject;
    }
};

template <>
struct TypeRefOf<AssetType> {
    static constexpr TypeRef value = detail::LuaType("type");
};

template <>
struct IsValueType<engine::BundleHash> : std::true_type {};

template <>
struct Traits<engine::BundleHash> {
    static void Push(lua_State* L, const engine::BundleHash& h) { Traits<std::string>::Push(L, h.ToString()); }
    static engine::BundleHash Get(lua_State* L, int index) {
        if (lua_type(L, index) == LUA_TNONE) detail::ThrowExpected(L, index, "string");
        return engine::BundleHash::Parse(detail::GetBytes(L, index));
    }
    static bool Is(lua_State* L, int index) { return detail::IsBytes(L, index); }
};

template <>
struct TypeRefOf<engine::BundleHash> : TypeRefOf<std::string> {};

}  // namespace script
