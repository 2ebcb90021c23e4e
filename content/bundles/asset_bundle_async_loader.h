#pragma once
// Bundle loaders: wait for a bundle and its dependencies, then have the manager cache the
// bundle's assets. Pooled (see LoaderPool); every operation asks its hot-patch slot first.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bundles/base_loader.h"
#include "script/class/hotpatch.h"

namespace vorne::AssetBundles {

class AssetBundleAsyncLoader final : public BaseAssetBundleAsyncLoader {
public:
    static inline LoaderPool<AssetBundleAsyncLoader> pool;
    static int& sequence() { return pool.sequence; }

    AssetBundleAsyncLoader();
    static std::shared_ptr<AssetBundleAsyncLoader> Get(bool isAtlas, engine::AssetKind assetType);
    static void Recycle(std::shared_ptr<AssetBundleAsyncLoader> loader);

    void Init(const std::string& assetbundleName, const std::optional<std::vector<std::string>>& dependances);
    void Update() override;
    bool IsDone() override;
    float Progress() override;
    void Dispose() override;

    // The dependencies this loader was initialised with (the manager holds one reference to each
    // on the loader's behalf until the loader finishes).
    const std::vector<std::string>& dependencies() const { return dependencies_; }

    std::vector<std::string> waitingList;
    int waitingCount = 0;
    // Set by the manager's sweep once it has stepped the loader and noted the names it still
    // waits for; cleared when one of them joins the manager's cache, and by Init and Dispose. A
    // parked loader's step could find nothing new, so the sweep leaves it out.
    bool parked = false;
    bool isOver = false;
    bool isAtlas = false;
    engine::AssetKind assetType = engine::AssetKind::Any;
    int Sequence = 0;

    // Every operation, static ones and the constructor included.
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(AssetBundleAsyncLoader);
        VORNE_PATCHABLE(AssetBundleAsyncLoader, Get);
        VORNE_PATCHABLE(AssetBundleAsyncLoader, Recycle);
        VORNE_PATCHABLE(AssetBundleAsyncLoader, Init);
        VORNE_PATCHABLE(AssetBundleAsyncLoader, Update);
        VORNE_PATCHABLE(AssetBundleAsyncLoader, IsDone);
        VORNE_PATCHABLE(AssetBundleAsyncLoader, Progress);
        VORNE_PATCHABLE(AssetBundleAsyncLoader, Dispose);
    };
    static Patches patches;

private:
    std::vector<std::string> dependencies_;
};

inline AssetBundleAsyncLoader::Patches AssetBundleAsyncLoader::patches;

// Editor mode only (never entered by this build): holds what it is given and is done at once.
class EditorAssetBundleAsyncLoader : public BaseAssetBundleAsyncLoader {
public:
    explicit EditorAssetBundleAsyncLoader(std::string name = {}) { assetbundleName = std::move(name); }
    void Update() override {}
    bool IsDone() override { return true; }
    float Progress() override { return 1.0f; }
};

}  // namespace vorne::AssetBundles
