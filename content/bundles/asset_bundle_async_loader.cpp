/*
 * Follows one bundle load until it is finished: Init lists which of the bundle and its
 * dependencies the current host lacks, Update strikes off the names that have since arrived, and
 * once the list is empty the host is told to cache the bundle's assets. No download starts here;
 * this code just asks the host what has arrived. Objects come from a pool, so Init must follow Get
 * to clear what an earlier use left behind, and Dispose hands the object back.
 */
#include "content/bundles/asset_bundle_async_loader.h"

#include <utility>

#include "core/util/game_utility.h"

namespace vorne::AssetBundles {

AssetBundleAsyncLoader::AssetBundleAsyncLoader() {
    if (patches.ctor) patches.ctor(this);
}

std::shared_ptr<AssetBundleAsyncLoader> AssetBundleAsyncLoader::Get(bool isAtlas, engine::AssetKind assetType) {
    if (patches.Get) return patches.Get(isAtlas, assetType);
    auto loader = pool.Take();
    loader->isAtlas = isAtlas;
    loader->assetType = assetType;
    return loader;
}

void AssetBundleAsyncLoader::Recycle(std::shared_ptr<AssetBundleAsyncLoader> loader) {
    if (patches.Recycle) return patches.Recycle(loader);
    pool.Put(std::move(loader));
}

void AssetBundleAsyncLoader::Init(const std::string& name, const std::optional<std::vector<std::string>>& dependances) {
    if (patches.Init) return patches.Init(this, name, dependances);
    assetbundleName = name;
    isOver = false;
    parked = false;
    waitingList.clear();
    dependencies_ = dependances.value_or(std::vector<std::string>{});
    AssetBundleLoaderHost* host = AssetBundleLoaderHost::Current();
    assetbundle = engine::Ref<engine::AssetBundle>(host ? host->GetAssetBundleCache(name) : nullptr);
    if (!assetbundle) waitingList.push_back(name);
    for (const std::string& dep : dependencies_)
        if (!host || !host->IsAssetBundleLoaded(dep)) waitingList.push_back(dep);
    // Fixes the total that Progress divides by. Even at 0 isOver stays false, because the assets
    // are cached by the next Update.
    waitingCount = static_cast<int>(waitingList.size());
}

void AssetBundleAsyncLoader::Update() {
    if (patches.Update) return patches.Update(this);
    if (isOver) return;
    AssetBundleLoaderHost* host = AssetBundleLoaderHost::Current();
    if (!host) return;
    // Runs backwards so that erasing an entry does not shift the ones still to be checked.
    for (std::size_t i = waitingList.size(); i-- > 0;) {
        if (!host->IsAssetBundleLoaded(waitingList[i])) continue;
        if (waitingList[i] == assetbundleName)
            assetbundle = engine::Ref<engine::AssetBundle>(host->GetAssetBundleCache(assetbundleName));
        waitingList.erase(waitingList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!waitingList.empty()) return;
    isOver = true;
    host->AddAssetbundleAssetsCache(assetbundleName, assetType, isAtlas, std::nullopt);
}

bool AssetBundleAsyncLoader::IsDone() {
    if (patches.IsDone) return patches.IsDone(this);
    return isOver;
}

float AssetBundleAsyncLoader::Progress() {
    if (patches.Progress) return patches.Progress(this);
    if (isOver) return 1.0f;
    if (waitingCount <= 0) return 1.0f;
    const float n = static_cast<float>(waitingCount);
    // With four names at first and two left, one half loaded and one without a requester, the
    // result is 0.5 + 0.125 + 0.25 = 0.875.
    float progress = (n - static_cast<float>(waitingList.size())) / n;
    AssetBundleLoaderHost* host = AssetBundleLoaderHost::Current();
    for (const std::string& name : waitingList) {
        std::shared_ptr<BaseAssetRequester> creater = host ? host->GetAssetBundleAsyncCreater(name) : nullptr;
        progress += (creater ? creater->Progress() : 1.0f) / n;
    }
    return progress;
}

void AssetBundleAsyncLoader::Dispose() {
    if (patches.Dispose) return patches.Dispose(this);
    // The bundle reference is dropped before Recycle, so an idle pooled loader does not hold on to
    // a bundle.
    waitingList.clear();
    waitingCount = 0;
    parked = false;
    dependencies_.clear();
    assetbundleName.clear();
    assetbundle.reset();
    Recycle(std::static_pointer_cast<AssetBundleAsyncLoader>(shared_from_this()));
}

}  // namespace vorne::AssetBundles
