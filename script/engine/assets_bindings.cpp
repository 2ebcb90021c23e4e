// Native.Engine types of engine/assets: text and image assets, audio clips and bundles, as the
// content road's callbacks hand them over.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/bundle_load_operation.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/table.h"

namespace script {

void RegisterTextAsset(Env& env) {
    Class<engine::TextAsset>(env, "Engine.TextAsset")
        .Base<engine::Object>()
        .Property("text", [](const engine::TextAsset& t) { return std::string(t.text()); })
        .Property("bytes", [](const engine::TextAsset& t) { return t.bytes(); });
}

void RegisterTexture2D(Env& env) {
    Class<engine::Texture2D>(env, "Engine.Texture2D")
        .Base<engine::Object>()
        // A new all-zero RGBA texture, owned by the asset store like downloaded ones.
        .Constructor([](int width, int height) { return engine::AssetStore::Create<engine::Texture2D>(width, height); })
        .Property("width", &engine::Texture2D::width)
        .Property("height", &engine::Texture2D::height)
        .Property("isReadable", &engine::Texture2D::isReadable)
        // Scripts draw small textures themselves: writes go to the readable copy and show once applied.
        .Method("GetPixel", &engine::Texture2D::GetPixel)
        .Method("SetPixel", &engine::Texture2D::SetPixel)
        .Method("Apply", [](engine::Texture2D& t, std::optional<bool> makeNonReadable) {
            t.Apply(makeNonReadable.value_or(false));
        })
        // Point keeps hard texel edges when a small painted texture is stretched.
        .Property("filter", &engine::Texture2D::filter, &engine::Texture2D::set_filter)
        .Enum("Filter", {{"Point", 0}, {"Bilinear", 1}});
}

void RegisterAudioClip(Env& env) {
    Class<engine::AudioClip>(env, "Engine.AudioClip")
        .Base<engine::Object>()
        .Property("samples", &engine::AudioClip::samples)
        .Property("channels", &engine::AudioClip::channels)
        .Property("frequency", &engine::AudioClip::frequency)
        .Property("length", &engine::AudioClip::length);
}

void RegisterAssetBundle(Env& env) {
    Class<engine::AssetBundle>(env, "Engine.AssetBundle")
        .Base<engine::Object>()
        .Method("Contains", [](const engine::AssetBundle& b, const std::string& n) { return b.Contains(n); })
        .Method("LoadAsset", [](engine::AssetBundle& b, const std::string& n) { return b.LoadAsset(n); })
        .Method("LoadAllAssets", [](lua_State* L, engine::AssetBundle& b) {
            auto all = b.LoadAllAssets();
            lua_createtable(L, static_cast<int>(all.size()), 0);
            for (std::size_t i = 0; i < all.size(); ++i) {
                Push(L, all[i]);
                lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
            }
            return Table::FromStack(L, -1);
        })
        .Method("GetAllAssetNames", [](lua_State* L, const engine::AssetBundle& b) {
            auto names = b.GetAllAssetNames();
            lua_createtable(L, static_cast<int>(names.size()), 0);
            for (std::size_t i = 0; i < names.size(); ++i) {
                lua_pushlstring(L, names[i].data(), names[i].size());
                lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
            }
            return Table::FromStack(L, -1);
        })
        .Method("Unload", &engine::AssetBundle::Unload)
        .StaticMethod("FromFile", [](const std::string& path) { return engine::AssetBundle::FromFile(path); })
        .StaticMethod("FromBytes", [](std::vector<std::uint8_t> bytes) {
            return engine::AssetBundle::FromBytes(std::move(bytes));
        });
}

// The dependency manifest of a bundle set (the manifest bundle's one asset).
void RegisterBundleManifest(Env& env) {
    using M = engine::BundleManifest;
    Class<M>(env, "Engine.BundleManifest")
        .Base<engine::Object>()
        .Method("AllBundles", &M::AllBundles)
        .Method("GetAllAssetBundlesWithVariant", &M::GetAllAssetBundlesWithVariant)
        // The 128-bit hash as its 32 lower-case hexadecimal digits.
        .Method("GetAssetBundleHash", [](const M& m, std::string_view bundle) { return m.GetAssetBundleHash(bundle).ToString(); })
        .Method("GetDirectDependencies", &M::GetDirectDependencies)
        .Method("GetAllDependencies", &M::GetAllDependencies);
}

// A bundle being made over the coming frames (a bundle requester's transfer handle).
void RegisterBundleLoadOperation(Env& env) {
    using Op = engine::BundleLoadOperation;
    Class<Op>(env, "Engine.BundleLoadOperation")
        .Property("isDone", [](const Op& o) { return o.isDone(); })
        .Property("progress", [](const Op& o) { return o.progress(); })
        .Property("assetBundle", &Op::bundle);
}

}  // namespace script
