#pragma once
// Asset loaders: one asset by name, either from the asset cache at once or once its bundle
// loader is done. Pooled (see LoaderPool); every operation asks its hot-patch slot first.
#include <memory>
#include <string>
#include <vector>

#include "content/bundles/asset_bundle_async_loader.h"
#include "content/bundles/base_loader.h"
#include "script/class/hotpatch.h"

namespace vorne::AssetBundles {

class AssetAsyncLoader final : public BaseAssetAsyncLoader {
public:
    static inline LoaderPool<AssetAsyncLoader> pool;
    static int& sequence() { return pool.sequence; }

    AssetAsyncLoader();
    static std::shared_ptr<AssetAsyncLoader> Get(bool isAtlas, engine::AssetKind assetType);
    static void Recycle(std::shared_ptr<AssetAsyncLoader> loader);

    // With the cached object: done at once.
    void Init(const std::string& assetName, const CachedAsset& obj);
    // Waiting for the bundle loader.
    void Init(const std::string& assetName, std::shared_ptr<BaseAssetBundleAsyncLoader> loader);
    void Update() override;
    bool IsDone() override;
    float Progress() override;
    void Dispose() override;

    bool isOver = false;
    bool isAtlas = false;
    engine::AssetKind assetType = engine::AssetKind::Any;
    std::shared_ptr<BaseAssetBundleAsyncLoader> assetbundleLoader;
    int Sequence = 0;
    std::string AssetName;

    using InitWithObject = void (AssetAsyncLoader::*)(const std::string&, const CachedAsset&);
    using InitWithLoader = void (AssetAsyncLoader::*)(const std::string&, std::shared_ptr<BaseAssetBundleAsyncLoader>);
    // Every operation, static ones and the constructor included. Both forms of Init share one
    // replacement, which gets the cached object (or its array) or the bundle loader.
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(AssetAsyncLoader);
        VORNE_PATCHABLE(AssetAsyncLoader, Get);
        VORNE_PATCHABLE(AssetAsyncLoader, Recycle);
        VORNE_PATCHABLE_OVERLOADS(AssetAsyncLoader, Init, InitWithObject, InitWithLoader);
        VORNE_PATCHABLE(AssetAsyncLoader, Update);
        VORNE_PATCHABLE(AssetAsyncLoader, IsDone);
        VORNE_PATCHABLE(AssetAsyncLoader, Progress);
        VORNE_PATCHABLE(AssetAsyncLoader, Dispose);
    };
    static Patches patches;

private:
    void Take(const CachedAsset& obj);
};

inline AssetAsyncLoader::Patches AssetAsyncLoader::patches;

// Editor mode only (never entered by this build): holds what it is given and is done at once.
class EditorAssetAsyncLoader : public BaseAssetAsyncLoader {
public:
    EditorAssetAsyncLoader() = default;
    explicit EditorAssetAsyncLoader(engine::Object* obj) { asset = engine::Ref<engine::Object>(obj); }
    explicit EditorAssetAsyncLoader(const std::vector<engine::Object*>& objs) {
        assets.emplace();
        for (engine::Object* o : objs) assets->emplace_back(o);
    }
    void Update() override {}
    bool IsDone() override { return true; }
    float Progress() override { return 1.0f; }
};

}  // namespace vorne::AssetBundles
