#pragma once
// AssetBundleManager: loads content for the scripts by asset path. It maps the path to its bundle
// through the path map, loads the bundle with every bundle it depends on (at most
// MAX_ASSETBUNDLE_CREATE_NUM downloads at once), counts references per bundle, caches every asset
// of a finished bundle by name and unloads bundles nobody references unless they are resident.
//
// Its built-in Initialize does nothing: the scripts replace it (every operation is hot-patchable)
// with one that creates and loads the Manifest and the AssetsPathMapping and stores them in
// `manifest` and `assetsPathMapping`.
//
// References: one per bundle loader that asked for a bundle (its own name and each dependency)
// and one per queued or running requester. A finished bundle loader gives its references back;
// only a resident bundle keeps one set of dependency references while it stays cached (so its
// dependencies stay with it), and that set goes when the bundle is unloaded. Main thread only.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/bundles/asset_async_loader.h"
#include "content/bundles/asset_bundle_async_loader.h"
#include "content/bundles/asset_bundle_requester.h"
#include "content/bundles/assets_path_mapping.h"
#include "content/bundles/base_loader.h"
#include "content/bundles/manifest.h"
#include "core/routines/mono_singleton.h"
#include "script/class/hotpatch.h"

namespace vorne::AssetBundles {

class AssetBundleManager : public MonoSingleton<AssetBundleManager>, public AssetBundleLoaderHost {
public:
    static constexpr int MAX_ASSETBUNDLE_CREATE_NUM = 5;


    static std::string ManifestBundleName();

    std::shared_ptr<Manifest> curManifest();
    std::shared_ptr<AssetsPathMapping> curAssetsPathMapping();
    std::optional<std::string> DownloadUrl();
    bool IsProsessRunning();

    // The built-in body ends at once; a script replacement loads the manifest and the path map.
    engine::Routine Initialize();
    // Waits until nothing runs, then empties every table (bundles unloaded keeping their objects).
    engine::Routine Cleanup();

    std::shared_ptr<AssetAsyncLoader> LoadAssetAsync(const std::string& assetPath,
                                                     engine::AssetKind assetType = engine::AssetKind::Any,
                                                     bool isAtlas = false);
    std::shared_ptr<AssetBundleAsyncLoader> LoadAssetBundleAsync(const std::string& assetbundleName,
                                                                 engine::AssetKind assetType = engine::AssetKind::Any,
                                                                 bool isAtlas = false);
    // A plain download the manager does not cache; its caller reads and disposes it. A second
    // download of an address still queued or running throws engine::ArgumentError.
    std::shared_ptr<VorneWebAssetRequester> DownloadWebResourceAsync(const std::string& url);
    bool MapAssetPath(const std::string& assetPath, std::optional<std::string>& assetbundleName,
                      std::optional<std::string>& assetName);
    void AddAssetbundleAssetsCache(const std::string& assetbundleName, engine::AssetKind assetType, bool isAtlas,
                                   const std::optional<std::string>& postfix) override;
    void AddAssetbundleAtlasCache(const std::string& assetbundleName, const std::optional<std::string>& postfix);
    void SetAssetBundleResident(const std::string& assetbundleName, bool resident);
    bool IsAssetBundleResident(const std::string& assetbundleName);
    bool IsAssetBundleLoaded(const std::string& assetbundleName) override;
    engine::AssetBundle* GetAssetBundleCache(const std::string& assetbundleName) override;
    std::shared_ptr<BaseAssetRequester> GetAssetBundleAsyncCreater(const std::string& assetbundleName) override;
    bool IsAssetLoaded(const std::string& assetName);
    std::optional<CachedAsset> GetAssetCache(const std::string& assetName) override;
    void AddAssetCache(const std::string& assetName, CachedAsset asset);
    bool UnloadUnusedAssetBundle(const std::string& assetbundleName, bool unloadAllLoadedObjects = false,
                                 bool unloadDependencies = true);
    int UnloadAllUnusedResidentAssetBundles(bool unloadAllLoadedObjects = false, bool unloadDependencies = true);
    void ClearAssetsCache();
    void ClearAssetsCacheExcludeLua();

    // The per-frame step.
    void Update() override;

    void OnCreated() override;
    void OnDestroy() override;
    engine::LiveComponent* RequesterRoutineHost() override { return this; }

    // Protected in spirit: the reference counts and the bundle cache, public for the binding's
    // private-member access and for tests.
    int GetReferenceCount(const std::string& assetbundleName);
    int IncreaseReferenceCount(const std::string& assetbundleName);
    int DecreaseReferenceCount(const std::string& assetbundleName);
    void AddAssetBundleCache(const std::string& assetbundleName, engine::AssetBundle* assetbundle);
    void RemoveAssetBundleCache(const std::string& assetbundleName);
    bool CreateAssetBundleAsync(const std::string& assetbundleName);
    bool UnloadAssetBundle(const std::string& assetbundleName, bool unloadResident, bool unloadAllLoadedObjects,
                           bool unloadDependencies);

    // Fields in declaration order.
    std::shared_ptr<Manifest> manifest;
    std::shared_ptr<AssetsPathMapping> assetsPathMapping;
    std::unordered_set<std::string> assetbundleResident;
    std::unordered_map<std::string, engine::Ref<engine::AssetBundle>> assetbundlesCaching;
    std::unordered_map<std::string, int> assetbundleRefCount;
    std::unordered_map<std::string, CachedAsset> assetsCaching;
    std::vector<std::shared_ptr<AssetBundleAsyncLoader>> prosessingAssetBundleAsyncLoader;
    std::vector<std::shared_ptr<AssetBundleAsyncLoader>> prosessingSceneAsyncLoader;
    std::vector<std::shared_ptr<AssetAsyncLoader>> prosessingAssetAsyncLoader;
    std::unordered_map<std::string, std::shared_ptr<BaseAssetRequester>> webRequesting;
    std::deque<std::shared_ptr<BaseAssetRequester>> webRequesterQueue;
    std::vector<std::shared_ptr<BaseAssetRequester>> prosessingWebRequester;
    std::vector<std::string> tmpStringList;

    // The dependency references each cached bundle holds (see above).
    const std::unordered_map<std::string, std::vector<std::string>>& dependencyHolds() const { return dependencyHolds_; }

    // The per-frame sweeps in progress (a step may run the frame again) and what nested sweeps
    // removed, kept alive until the outermost sweep ends.
    struct SweepState {
        int depth = 0;
        std::vector<std::shared_ptr<BaseLoader>> removed;
    };

private:
    void OnProsessingWebRequester();
    void OnProsessingAssetBundleAsyncLoader();
    void OnProsessingAssetAsyncLoader();
    void CacheAssets(const std::string& assetbundleName, engine::AssetKind assetType, bool isAtlas,
                     const std::optional<std::string>& postfix);
    // Gives back one reference to each name, unloading those nobody references any more.
    void ReleaseDependencies(const std::vector<std::string>& names, bool unloadAllLoadedObjects);
    bool Unload(const std::string& assetbundleName, bool unloadResident, bool unloadAllLoadedObjects,
                bool unloadDependencies);
    std::vector<std::string> DependenciesOf(const std::string& assetbundleName);

    std::unordered_map<std::string, std::vector<std::string>> dependencyHolds_;
    SweepState sweeps_;
    // Parked bundle loaders by the names they wait for. A bundle joining assetbundlesCaching is
    // the only change that lets a waiting loader get further (see
    // OnProsessingAssetBundleAsyncLoader); AddAssetBundleCache unparks the loaders waiting for it.
    std::unordered_map<std::string, std::vector<std::weak_ptr<AssetBundleAsyncLoader>>> parked_;
    bool parkingValid_ = true;  // false while a replacement or another host answered the steps
    void Park(AssetBundleAsyncLoader& loader);

public:
    // Every operation (the private frame steps included).
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE(AssetBundleManager, ManifestBundleName);
        VORNE_PATCHABLE_GETTER(AssetBundleManager, curManifest);
        VORNE_PATCHABLE_GETTER(AssetBundleManager, curAssetsPathMapping);
        VORNE_PATCHABLE_GETTER(AssetBundleManager, DownloadUrl);
        VORNE_PATCHABLE_GETTER(AssetBundleManager, IsProsessRunning);
        VORNE_PATCHABLE(AssetBundleManager, Initialize);
        VORNE_PATCHABLE(AssetBundleManager, Cleanup);
        VORNE_PATCHABLE(AssetBundleManager, LoadAssetAsync);
        VORNE_PATCHABLE(AssetBundleManager, LoadAssetBundleAsync);
        VORNE_PATCHABLE(AssetBundleManager, DownloadWebResourceAsync);
        VORNE_PATCHABLE(AssetBundleManager, MapAssetPath);
        VORNE_PATCHABLE(AssetBundleManager, AddAssetbundleAssetsCache);
        VORNE_PATCHABLE(AssetBundleManager, AddAssetbundleAtlasCache);
        VORNE_PATCHABLE(AssetBundleManager, SetAssetBundleResident);
        VORNE_PATCHABLE(AssetBundleManager, IsAssetBundleResident);
        VORNE_PATCHABLE(AssetBundleManager, IsAssetBundleLoaded);
        VORNE_PATCHABLE(AssetBundleManager, GetAssetBundleCache);
        VORNE_PATCHABLE(AssetBundleManager, GetAssetBundleAsyncCreater);
        VORNE_PATCHABLE(AssetBundleManager, IsAssetLoaded);
        VORNE_PATCHABLE(AssetBundleManager, GetAssetCache);
        VORNE_PATCHABLE(AssetBundleManager, AddAssetCache);
        VORNE_PATCHABLE(AssetBundleManager, UnloadUnusedAssetBundle);
        VORNE_PATCHABLE(AssetBundleManager, UnloadAllUnusedResidentAssetBundles);
        VORNE_PATCHABLE(AssetBundleManager, ClearAssetsCache);
        VORNE_PATCHABLE(AssetBundleManager, ClearAssetsCacheExcludeLua);
        VORNE_PATCHABLE(AssetBundleManager, Update);
        VORNE_PATCHABLE(AssetBundleManager, OnProsessingWebRequester);
        VORNE_PATCHABLE(AssetBundleManager, OnProsessingAssetBundleAsyncLoader);
        VORNE_PATCHABLE(AssetBundleManager, OnProsessingAssetAsyncLoader);
        VORNE_PATCHABLE(AssetBundleManager, GetReferenceCount);
        VORNE_PATCHABLE(AssetBundleManager, IncreaseReferenceCount);
        VORNE_PATCHABLE(AssetBundleManager, DecreaseReferenceCount);
        VORNE_PATCHABLE(AssetBundleManager, AddAssetBundleCache);
        VORNE_PATCHABLE(AssetBundleManager, RemoveAssetBundleCache);
        VORNE_PATCHABLE(AssetBundleManager, CreateAssetBundleAsync);
        VORNE_PATCHABLE(AssetBundleManager, UnloadAssetBundle);
    };
    static Patches patches;
};

inline AssetBundleManager::Patches AssetBundleManager::patches;

}  // namespace vorne::AssetBundles
