/*
 * Delivers an asset, or an atlas's array of sub-assets, through a pooled loader. Get sets the
 * kind, then one form of Init either takes a cached object at once or stores a bundle loader to
 * wait for. In the second case Update must be called until that loader is done, and it then reads
 * the result from the host's asset cache. Dispose clears the loader and puts it back in the pool,
 * so callers must not use it afterwards.
 */
#include "content/bundles/asset_async_loader.h"

#include <utility>

#include "core/log/logger.h"

namespace vorne::AssetBundles {

AssetAsyncLoader::AssetAsyncLoader() {
    if (patches.ctor) patches.ctor(this);
}

std::shared_ptr<AssetAsyncLoader> AssetAsyncLoader::Get(bool isAtlas, engine::AssetKind assetType) {
    if (patches.Get) return patches.Get(isAtlas, assetType);
    auto loader = pool.Take();
    // Set on every Get, because a pooled loader may still carry the asset kind of its last use.
    loader->isAtlas = isAtlas;
    loader->assetType = assetType;
    return loader;
}

void AssetAsyncLoader::Recycle(std::shared_ptr<AssetAsyncLoader> loader) {
    if (patches.Recycle) return patches.Recycle(loader);
    pool.Put(std::move(loader));
}

// Fills at most one of asset and assets, chosen by isAtlas. On a mismatch both stay empty while
// the loader still counts as done, so done does not mean loaded.
void AssetAsyncLoader::Take(const CachedAsset& obj) {
    asset.reset();
    assets.reset();
    if (isAtlas) {
        if (!obj.isArray) {
            // Null (a failed bundle) stays null; one object is not what an atlas load wants.
            if (obj.object) Logger::LogError("AssetAsyncLoader: {0} is not an array of sub-assets", AssetName);
            return;
        }
        assets = obj.objects;
    } else {
        if (obj.isArray) {
            Logger::LogError("AssetAsyncLoader: {0} is an array of sub-assets, not one object", AssetName);
            return;
        }
        asset = obj.object;
    }
}

void AssetAsyncLoader::Init(const std::string& assetName, const CachedAsset& obj) {
    if (patches.Init) return patches.Init(this, assetName, obj);
    // Set before Take, which puts the name in its error messages.
    AssetName = assetName;
    assetbundleLoader.reset();
    Take(obj);
    isOver = true;
}

void AssetAsyncLoader::Init(const std::string& assetName, std::shared_ptr<BaseAssetBundleAsyncLoader> loader) {
    if (patches.Init) return patches.Init(this, assetName, loader);
    AssetName = assetName;
    assetbundleLoader = std::move(loader);
    // Needed for a reused loader, which Dispose left marked as over.
    isOver = false;
}

void AssetAsyncLoader::Update() {
    if (patches.Update) return patches.Update(this);
    if (isOver) return;
    // Without a bundle loader there is nothing to wait for, and the cache is read at once.
    if (assetbundleLoader && !assetbundleLoader->IsDone()) return;
    isOver = true;
    AssetBundleLoaderHost* host = AssetBundleLoaderHost::Current();
    // No host and no cached entry are treated alike: both pass an empty CachedAsset to Take.
    if (auto cached = host ? host->GetAssetCache(AssetName) : std::nullopt)
        Take(*cached);
    else
        Take(CachedAsset{});
    if (assetbundleLoader) {
        // The result is taken first and the bundle loader disposed after it. Moving it to a local
        // empties the member before Dispose runs.
        auto loader = std::move(assetbundleLoader);
        loader->Dispose();
    }
}

bool AssetAsyncLoader::IsDone() {
    if (patches.IsDone) return patches.IsDone(this);
    return isOver;
}

float AssetAsyncLoader::Progress() {
    if (patches.Progress) return patches.Progress(this);
    if (isOver) return 1.0f;
    // Reports the bundle loader's progress; only isOver gives the final 1.
    return assetbundleLoader ? assetbundleLoader->Progress() : 0.0f;
}

void AssetAsyncLoader::Dispose() {
    if (patches.Dispose) return patches.Dispose(this);
    // Makes a late Update on the returned loader do nothing.
    isOver = true;
    isAtlas = false;
    AssetName.clear();
    asset.reset();
    assets.reset();
    // Last, since the pool may hand the loader out again. shared_from_this needs the loader to be
    // owned by a shared_ptr.
    Recycle(std::static_pointer_cast<AssetAsyncLoader>(shared_from_this()));
}

}  // namespace vorne::AssetBundles
