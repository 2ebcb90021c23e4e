/*
 * Turns asset requests into bundle downloads, caches the results and unloads bundles by reference
 * count. LoadAssetAsync maps a path to a bundle, LoadAssetBundleAsync queues requests for that
 * bundle and its dependencies, and Update then steps requests, bundle loaders, scene loaders and
 * asset loaders in that order. The stages share the bundle cache, the map of running requests, the
 * reference counts and the dependency sets kept for resident bundles. References taken when a load
 * is queued are given back when its request and its loader finish, so the two sides must stay in
 * balance.
 */
#include "content/bundles/asset_bundle_manager.h"

#include <algorithm>
#include <utility>

#include "content/bundles/asset_bundle_utility.h"
#include "core/util/game_utility.h"
#include "core/log/logger.h"
#include "core/settings/url_setting.h"
#include "engine/base/exception.h"

namespace vorne::AssetBundles {

namespace {

constexpr std::string_view kLuaSuffix = ".lua.bytes";
// Assets with this ending are cached as the bundle itself instead of as an object loaded from it.
constexpr std::string_view kSceneSuffix = ".vorne";

// Walks a list from its last element to its first, removing those `done` says are finished.
// The step gets a plain pointer: the list keeps the element alive, and what a nested sweep (a
// step that runs the manager's frame again) removes stays alive until the outermost one ends.
template <class List, class Done>
void SweepBackwards(AssetBundleManager::SweepState& sweeps, List& list, Done done) {
    // Tracks how many sweeps are running inside one another. The destructor does the counting
    // down, so the depth stays right when a step throws.
    struct Depth {
        AssetBundleManager::SweepState& s;
        explicit Depth(AssetBundleManager::SweepState& state) : s(state) { ++s.depth; }
        ~Depth() {
            if (--s.depth == 0) s.removed.clear();
        }
    } depth(sweeps);
    // Erasing at i moves just the elements already visited. An item appended by a step lands
    // behind the cursor: with three items, one added while index 2 runs gets index 3 and is first
    // stepped by the next sweep.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;  // a step removed more than itself
        auto* item = list[i].get();
        // A null entry is not stepped; it falls through and is erased.
        if (item && !done(item)) continue;
        // Where it was, unless a step moved the elements.
        auto at = list.begin() + static_cast<std::ptrdiff_t>(i);
        if (at->get() != item)
            at = std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
        // A nested sweep may have removed this item already, and then nothing is left to erase.
        if (at == list.end()) continue;
        // At depth 1 no outer step can be working on the item, so it is released at once instead
        // of being kept.
        if (sweeps.depth > 1) sweeps.removed.push_back(std::move(*at));
        list.erase(at);
    }
}

}  // namespace

std::string AssetBundleManager::ManifestBundleName() {
    if (patches.ManifestBundleName) return patches.ManifestBundleName();
    return "AssetBundles";
}

std::shared_ptr<Manifest> AssetBundleManager::curManifest() {
    if (patches.get_curManifest) return patches.get_curManifest(this);
    return manifest;
}

std::shared_ptr<AssetsPathMapping> AssetBundleManager::curAssetsPathMapping() {
    if (patches.get_curAssetsPathMapping)
        return patches.get_curAssetsPathMapping(this);
    return assetsPathMapping;
}

std::optional<std::string> AssetBundleManager::DownloadUrl() {
    if (patches.get_DownloadUrl) return patches.get_DownloadUrl(this);
    return URLSetting::RES_DOWNLOAD_URL;
}

// Requests still waiting in the queue count as running too. Cleanup relies on this: it empties the
// caches only when no step is left that could fill them again.
bool AssetBundleManager::IsProsessRunning() {
    if (patches.get_IsProsessRunning) return patches.get_IsProsessRunning(this);
    return !prosessingWebRequester.empty() || !webRequesterQueue.empty() ||
           !prosessingAssetBundleAsyncLoader.empty() || !prosessingSceneAsyncLoader.empty() ||
           !prosessingAssetAsyncLoader.empty();
}

VORNE_ROUTINE_BODY engine::Routine AssetBundleManager::Initialize() {
    if (patches.Initialize) patches.Initialize(this);
    co_return;
}

// Waits a frame at a time, so Update has to keep running for the wait to end. Resident marks are
// dropped along with the bundles, while the manifest and the path mapping stay.
VORNE_ROUTINE_BODY engine::Routine AssetBundleManager::Cleanup() {
    if (patches.Cleanup) {
        patches.Cleanup(this);
        co_return;
    }
    while (IsProsessRunning()) co_await engine::NextFrame{};
    assetsCaching.clear();
    for (auto& [name, bundle] : assetbundlesCaching)
        if (engine::AssetBundle* b = bundle.get()) b->Unload(false);
    assetbundlesCaching.clear();
    assetbundleRefCount.clear();
    assetbundleResident.clear();
    dependencyHolds_.clear();
}

// Returns null, after logging, when the path maps to no bundle. Otherwise the caller gets a loader
// even for an asset already cached, and the sweep in Update steps it to its end.
std::shared_ptr<AssetAsyncLoader> AssetBundleManager::LoadAssetAsync(const std::string& assetPath,
                                                                     engine::AssetKind assetType, bool isAtlas) {
    if (patches.LoadAssetAsync)
        return patches.LoadAssetAsync(this, assetPath, assetType, isAtlas);
    std::optional<std::string> bundleName;
    std::optional<std::string> assetName;
    if (!MapAssetPath(assetPath, bundleName, assetName) || !bundleName || !assetName) {
        Logger::LogError("No assetbundle at asset path :{0}", assetPath);
        return nullptr;
    }
    auto loader = AssetAsyncLoader::Get(isAtlas, assetType);
    prosessingAssetAsyncLoader.push_back(loader);
    // A cached asset needs no bundle loader, so no bundle reference is taken on this path.
    if (auto cached = assetsCaching.find(*assetName); cached != assetsCaching.end()) {
        loader->Init(*assetName, cached->second);
    } else {
        auto bundleLoader = LoadAssetBundleAsync(*bundleName, assetType, isAtlas);
        loader->Init(*assetName, std::shared_ptr<BaseAssetBundleAsyncLoader>(bundleLoader));
    }
    return loader;
}

// Keeps the manifest's order and lets each name through once, so a load takes and returns exactly
// one reference per dependency. For bundle "a", the answer "b", "", "a", "b" becomes just "b".
std::vector<std::string> AssetBundleManager::DependenciesOf(const std::string& assetbundleName) {
    std::vector<std::string> out;
    if (!manifest) return out;
    for (std::string& dep : manifest->GetAllDependencies(assetbundleName)) {
        if (dep.empty() || dep == assetbundleName) continue;
        if (std::find(out.begin(), out.end(), dep) != out.end()) continue;
        out.push_back(std::move(dep));
    }
    return out;
}

// Takes one reference on the bundle and one on each dependency for the loader;
// CreateAssetBundleAsync adds another for each request it starts. An uncached bundle therefore
// stands at 2 while loading, falls to 1 when its request finishes and to 0 when its loader does,
// provided nobody else uses it.
std::shared_ptr<AssetBundleAsyncLoader> AssetBundleManager::LoadAssetBundleAsync(const std::string& assetbundleName,
                                                                                 engine::AssetKind assetType,
                                                                                 bool isAtlas) {
    if (patches.LoadAssetBundleAsync)
        return patches.LoadAssetBundleAsync(this, assetbundleName, assetType, isAtlas);
    auto loader = AssetBundleAsyncLoader::Get(isAtlas, assetType);
    // Init clears this as well, but a patched Init need not, and a loader still marked as parked
    // would be left out of the sweep.
    if (loader) loader->parked = false;
    prosessingAssetBundleAsyncLoader.push_back(loader);
    std::optional<std::vector<std::string>> dependances;
    // Without a manifest the dependencies are unknown, and the bundle is loaded on its own.
    if (manifest) {
        // Empty names and the bundle itself are left out: a loader waiting for either would wait
        // forever or count the bundle twice.
        dependances = DependenciesOf(assetbundleName);
        for (const std::string& dep : *dependances) {
            CreateAssetBundleAsync(dep);
            IncreaseReferenceCount(dep);
        }
    }
    loader->Init(assetbundleName, dependances);
    CreateAssetBundleAsync(assetbundleName);
    IncreaseReferenceCount(assetbundleName);
    return loader;
}

// Shares the request map and the queue with bundle requests, using the url as key, so it competes
// for the same slots. It takes no reference. The entry goes away when the download finishes, after
// which the same url can be requested again.
std::shared_ptr<VorneWebAssetRequester> AssetBundleManager::DownloadWebResourceAsync(const std::string& url) {
    if (patches.DownloadWebResourceAsync)
        return patches.DownloadWebResourceAsync(this, url);
    // Checked before a requester is taken from the pool, so a refused call leaves nothing behind.
    if (webRequesting.contains(url))
        throw engine::ArgumentError("duplicate key: " + url);
    auto creater = VorneWebAssetRequester::Get();
    creater->Init(url, url, true);
    webRequesting.emplace(url, creater);
    webRequesterQueue.push_back(creater);
    return creater;
}

bool AssetBundleManager::MapAssetPath(const std::string& assetPath, std::optional<std::string>& assetbundleName,
                                      std::optional<std::string>& assetName) {
    if (patches.MapAssetPath) return patches.MapAssetPath(this, assetPath, assetbundleName, assetName);
    // Until a mapping is set every path counts as unknown. Both outputs are cleared so that a
    // caller cannot pick up old values.
    if (!assetsPathMapping) {
        assetbundleName.reset();
        assetName.reset();
        return false;
    }
    return assetsPathMapping->MapAssetPath(assetPath, assetbundleName, assetName);
}

// Fills the asset cache with the names the mapping lists for this bundle. A missing or empty
// postfix lets all of them through. The bundle must already be in the bundle cache, which is why
// loaders call this after their wait is over.
void AssetBundleManager::CacheAssets(const std::string& assetbundleName, engine::AssetKind assetType, bool isAtlas,
                                     const std::optional<std::string>& postfix) {
    auto entry = assetbundlesCaching.find(assetbundleName);
    if (entry == assetbundlesCaching.end()) {
        Logger::LogError("Try to add assets cache from unloaded assetbundle : {0}", assetbundleName);
        return;
    }
    if (!assetsPathMapping) return;
    engine::AssetBundle* bundle = entry->second.get();
    const std::vector<std::string> names = assetsPathMapping->GetAllAssetNames(assetbundleName);
    for (const std::string& name : names) {
        // The existing entry wins, so loading a bundle again does not replace objects already
        // handed out under that name.
        if (assetsCaching.contains(name)) continue;
        if (postfix && !postfix->empty() && !std::string_view(name).ends_with(*postfix)) continue;
        // Stays empty when the bundle is cached as null. The name still gets an entry, so
        // IsAssetLoaded answers true for it.
        CachedAsset asset;
        if (bundle) {
            if (isAtlas) {
                // Atlases are looked up by file name alone: "ui/icons/common.png" becomes
                // "common.png", and a name without a slash is used whole.
                const std::size_t slash = name.rfind('/');
                const std::string fileName = slash == std::string::npos ? name : name.substr(slash + 1);
                asset = CachedAsset::Array(bundle->LoadWithParts(fileName, assetType));
            } else if (std::string_view(name).ends_with(kSceneSuffix)) {
                asset = CachedAsset::Single(bundle);
            } else {
                asset = CachedAsset::Single(bundle->LoadAsset(AssetBundleUtility::PackagePathToAssetsPath(name), assetType));
            }
        }
        assetsCaching.emplace(name, std::move(asset));
    }
}

void AssetBundleManager::AddAssetbundleAssetsCache(const std::string& assetbundleName, engine::AssetKind assetType,
                                                   bool isAtlas, const std::optional<std::string>& postfix) {
    if (patches.AddAssetbundleAssetsCache)
        return patches.AddAssetbundleAssetsCache(this, assetbundleName, assetType, isAtlas,
                                                      postfix);
    CacheAssets(assetbundleName, assetType, isAtlas, postfix);
}

void AssetBundleManager::AddAssetbundleAtlasCache(const std::string& assetbundleName,
                                                  const std::optional<std::string>& postfix) {
    if (patches.AddAssetbundleAtlasCache) return patches.AddAssetbundleAtlasCache(this, assetbundleName, postfix);
    CacheAssets(assetbundleName, engine::AssetKind::Any, true, postfix);
}

// The mark belongs to the name, so it can be set before the bundle is loaded. Removing it unloads
// nothing by itself; the bundle goes when a later unload reaches it with no references left.
void AssetBundleManager::SetAssetBundleResident(const std::string& assetbundleName, bool resident) {
    if (patches.SetAssetBundleResident) return patches.SetAssetBundleResident(this, assetbundleName, resident);
    Logger::Log("SetAssetBundleResident : {0}, {1}", assetbundleName, resident ? "True" : "False");
    if (resident)
        assetbundleResident.insert(assetbundleName);
    else
        assetbundleResident.erase(assetbundleName);
}

bool AssetBundleManager::IsAssetBundleResident(const std::string& assetbundleName) {
    if (patches.IsAssetBundleResident) return patches.IsAssetBundleResident(this, assetbundleName);
    return assetbundleResident.contains(assetbundleName);
}

// Having an entry is enough, even one that holds a null bundle. A loader whose request ended
// without a bundle can thus finish instead of waiting on.
bool AssetBundleManager::IsAssetBundleLoaded(const std::string& assetbundleName) {
    if (patches.IsAssetBundleLoaded) return patches.IsAssetBundleLoaded(this, assetbundleName);
    return assetbundlesCaching.contains(assetbundleName);
}

// Null can mean that the name is not cached or that it is cached without a bundle;
// IsAssetBundleLoaded tells the two apart.
engine::AssetBundle* AssetBundleManager::GetAssetBundleCache(const std::string& assetbundleName) {
    if (patches.GetAssetBundleCache)
        return patches.GetAssetBundleCache(this, assetbundleName);
    auto it = assetbundlesCaching.find(assetbundleName);
    return it == assetbundlesCaching.end() ? nullptr : it->second.get();
}

// Finds requests that are queued or running. Null means there is none, which a bundle loader's
// Progress counts as that name being complete.
std::shared_ptr<BaseAssetRequester> AssetBundleManager::GetAssetBundleAsyncCreater(const std::string& assetbundleName) {
    if (patches.GetAssetBundleAsyncCreater)
        return patches.GetAssetBundleAsyncCreater(this, assetbundleName);
    auto it = webRequesting.find(assetbundleName);
    return it == webRequesting.end() ? nullptr : it->second;
}

bool AssetBundleManager::IsAssetLoaded(const std::string& assetName) {
    if (patches.IsAssetLoaded) return patches.IsAssetLoaded(this, assetName);
    return assetsCaching.contains(assetName);
}

// An absent name gives nullopt, while an asset that was cached empty comes back as a value.
std::optional<CachedAsset> AssetBundleManager::GetAssetCache(const std::string& assetName) {
    if (patches.GetAssetCache)
        return patches.GetAssetCache(this, assetName);
    auto it = assetsCaching.find(assetName);
    if (it == assetsCaching.end()) return std::nullopt;
    return it->second;
}

void AssetBundleManager::AddAssetCache(const std::string& assetName, CachedAsset asset) {
    if (patches.AddAssetCache) return patches.AddAssetCache(this, assetName, asset);
    // Overwrites an existing entry, unlike CacheAssets, which keeps the first one.
    assetsCaching[assetName] = std::move(asset);
}

bool AssetBundleManager::UnloadUnusedAssetBundle(const std::string& assetbundleName, bool unloadAllLoadedObjects,
                                                 bool unloadDependencies) {
    if (patches.UnloadUnusedAssetBundle)
        return patches.UnloadUnusedAssetBundle(this, assetbundleName, unloadAllLoadedObjects,
                                                          unloadDependencies);
    // Ordinary bundles are unloaded as their last reference goes, so a cached one at count 0 is
    // expected to be resident. That is why the unload below is told to override residency.
    if (GetReferenceCount(assetbundleName) > 0) return false;
    Logger::Assert(IsAssetBundleResident(assetbundleName), "Only resident abs can exist with ref count 0 !!!");
    return UnloadAssetBundle(assetbundleName, true, unloadAllLoadedObjects, unloadDependencies);
}

int AssetBundleManager::UnloadAllUnusedResidentAssetBundles(bool unloadAllLoadedObjects, bool unloadDependencies) {
    if (patches.UnloadAllUnusedResidentAssetBundles)
        return patches.UnloadAllUnusedResidentAssetBundles(this, unloadAllLoadedObjects, unloadDependencies);
    // Resident bundles nobody references are cached without a count; each pass unloads them, and
    // a pass repeats while the previous one unloaded anything (dependencies may have come free).
    int unloaded = 0;
    // Say resident A holds the last reference to resident B. The first pass finds just A;
    // unloading it brings B to 0 but leaves it cached, because releasing dependencies respects
    // residency. The second pass unloads B, the third finds nothing, and the result is 2.
    bool any = true;
    while (any) {
        any = false;
        // Names are collected first because unloading erases from the map being walked here.
        // Sorting then makes the unload order independent of the map's own order.
        tmpStringList.clear();
        for (const auto& [name, bundle] : assetbundlesCaching)
            if (GetReferenceCount(name) <= 0 && IsAssetBundleResident(name)) tmpStringList.push_back(name);
        std::sort(tmpStringList.begin(), tmpStringList.end());
        for (const std::string& name : tmpStringList) {
            if (UnloadAssetBundle(name, true, unloadAllLoadedObjects, unloadDependencies)) {
                // Counts the bundles unloaded by name here, not dependencies that went along with
                // them.
                ++unloaded;
                any = true;
            }
        }
        tmpStringList.clear();
    }
    return unloaded;
}

// Bundles and reference counts are left alone. The next LoadAssetAsync for a cleared name goes
// through a bundle loader again.
void AssetBundleManager::ClearAssetsCache() {
    if (patches.ClearAssetsCache) return patches.ClearAssetsCache(this);
    assetsCaching.clear();
}

void AssetBundleManager::ClearAssetsCacheExcludeLua() {
    if (patches.ClearAssetsCacheExcludeLua) return patches.ClearAssetsCacheExcludeLua(this);
    std::erase_if(assetsCaching, [](const auto& kv) { return !std::string_view(kv.first).ends_with(kLuaSuffix); });
}

void AssetBundleManager::OnCreated() {
    MonoSingleton<AssetBundleManager>::OnCreated();
    // Just the registered instance may answer for the loaders; a second object must not take over
    // as host.
    if (mInstance.get() == this) AssetBundleLoaderHost::SetCurrent(this);
}

void AssetBundleManager::OnDestroy() {
    // The host pointer is cleared first, since resetting mInstance may release this object.
    if (AssetBundleLoaderHost::Current() == this) AssetBundleLoaderHost::SetCurrent(nullptr);
    if (mInstance.get() == this) mInstance.reset();
}

void AssetBundleManager::Update() {
    if (patches.Update) return patches.Update(this);
    // A bundle cached by this step unparks the loaders waiting for it, so the next step can finish
    // them in the same frame and the asset loaders can follow. In the reverse order each stage
    // would cost a frame.
    OnProsessingWebRequester();
    OnProsessingAssetBundleAsyncLoader();
    // Scene loaders are not parked; each is stepped in every frame until it is done.
    SweepBackwards(sweeps_, prosessingSceneAsyncLoader, [](AssetBundleAsyncLoader* l) {
        l->Update();
        return l->IsDone();
    });
    OnProsessingAssetAsyncLoader();
}

void AssetBundleManager::OnProsessingWebRequester() {
    if (patches.OnProsessingWebRequester) return patches.OnProsessingWebRequester.Call(this);
    SweepBackwards(sweeps_, prosessingWebRequester, [this](BaseAssetRequester* creater) {
        creater->Update();
        if (!creater->IsDone()) return false;
        // Removed before anything else, so the unloads below see the requester gone.
        if (auto it = webRequesting.find(creater->assetbundleName);
            it != webRequesting.end() && it->second.get() == creater)
            webRequesting.erase(it);
        // A requester marked noCache is left undisposed, with its result untouched, for the caller
        // who holds it. The others hand their bundle to the cache and are disposed here.
        if (!creater->noCache) {
            const std::string name = creater->assetbundleName;
            AddAssetBundleCache(name, creater->get_assetbundle());
            // Gives back the reference CreateAssetBundleAsync took for the request. The loaders
            // that asked for the bundle still hold theirs, so the count normally stays above 0; if
            // it doesn't, the bundle is unloaded at once unless it is resident.
            const int count = DecreaseReferenceCount(name);
            Logger::Assert(count > 0, "AssetBundle creater done but no one need it!!!");
            if (count <= 0) UnloadAssetBundle(name, false, false, true);
            creater->Dispose();
        }
        return true;
    });
    // Runs after the sweep so that slots freed in this frame are filled right away, oldest request
    // first. With one free slot and three requests queued, one starts and two wait. A request
    // started here is first stepped in the next frame.
    while (static_cast<int>(prosessingWebRequester.size()) < MAX_ASSETBUNDLE_CREATE_NUM && !webRequesterQueue.empty()) {
        auto creater = std::move(webRequesterQueue.front());
        webRequesterQueue.pop_front();
        if (creater->noCache && creater->IsDone()) {
            // A plain download its caller disposed before it started: nothing to fetch.
            if (auto it = webRequesting.find(creater->assetbundleName); it != webRequesting.end() && it->second == creater)
                webRequesting.erase(it);
            // Skipping it uses up no slot, so the loop goes on to the next request.
            continue;
        }
        creater->Start();
        prosessingWebRequester.push_back(std::move(creater));
    }
}

// Residency is respected here: a resident dependency may drop to 0 and still stay cached. Other
// dependencies are unloaded at 0 and release the sets they hold in turn, so the call can recurse
// through Unload.
void AssetBundleManager::ReleaseDependencies(const std::vector<std::string>& names, bool unloadAllLoadedObjects) {
    for (const std::string& dep : names)
        if (DecreaseReferenceCount(dep) <= 0) Unload(dep, false, unloadAllLoadedObjects, true);
}

void AssetBundleManager::OnProsessingAssetBundleAsyncLoader() {
    if (patches.OnProsessingAssetBundleAsyncLoader) return patches.OnProsessingAssetBundleAsyncLoader.Call(this);
    // After a step, every name a loader still waits for was missing from the cache; with the
    // built-in steps and this manager as the host, only one of them arriving can change that.
    // So a stepped loader is parked on its names and left out until AddAssetBundleCache of one.
    // While another step or host answers, parking means nothing; afterwards everybody is stepped
    // once again.
    auto builtInSteps = [this] {
        return !AssetBundleAsyncLoader::patches.Update && !patches.IsAssetBundleLoaded &&
               AssetBundleLoaderHost::Current() == this;
    };
    // Taken once for the whole sweep, so a script that changes the answer midway takes full effect
    // in the next frame. Until then the check after each step keeps further loaders from being
    // parked.
    const bool builtIn = builtInSteps();
    if (!builtIn) {
        parkingValid_ = false;
    } else if (!parkingValid_) {
        for (auto& loader : prosessingAssetBundleAsyncLoader)
            if (loader) loader->parked = false;
        // Notes and flags are dropped together, because arrivals during the gap may have gone
        // unnoticed. Loaders that are still waiting are parked anew by the sweep below.
        parked_.clear();
        parkingValid_ = true;
    }
    SweepBackwards(sweeps_, prosessingAssetBundleAsyncLoader, [&](AssetBundleAsyncLoader* loader) {
        if (!builtIn || !loader->parked) {
            loader->Update();
            // Not when the step itself ran a script that changed who answers.
            if (builtIn && !loader->isOver && builtInSteps()) Park(*loader);
        }
        // Asked of parked loaders too, since a patched IsDone may call one finished that has not
        // been stepped.
        if (!loader->IsDone()) return false;
        const std::string name = loader->assetbundleName;
        // The built-in Update has put the bundle's assets in the asset cache by now, so the bundle
        // itself can go if this was the last reference. The unload waits until the dependencies
        // have been dealt with.
        const int count = DecreaseReferenceCount(name);
        // A resident bundle keeps one set of dependency references while it stays cached, so its
        // dependencies stay with it. Every other finished load gives its set back now: holding it
        // on a bundle that stays only for another reason would leak it, and two bundles holding
        // each other's would never come free.
        if (!loader->dependencies().empty()) {
            // If two loads of a resident bundle finish, a dependency they share stands at 2. The
            // first load leaves its reference as the hold, the second finds a hold and gives its
            // own back, and the count settles at 1.
            if (IsAssetBundleResident(name) && assetbundlesCaching.contains(name) && !dependencyHolds_.contains(name))
                dependencyHolds_.emplace(name, loader->dependencies());
            else
                ReleaseDependencies(loader->dependencies(), false);
        }
        if (count <= 0) UnloadAssetBundle(name, false, false, true);
        return true;
    });
    if (prosessingAssetBundleAsyncLoader.empty()) parked_.clear();  // only stale notes are left
}

// Notes the loader under each name it waits for, so that whichever arrives first wakes it. It must
// follow a step, because the waiting list has to be up to date.
void AssetBundleManager::Park(AssetBundleAsyncLoader& loader) {
    // With no name to wait for, nothing would ever wake the loader, so it stays unparked.
    if (loader.waitingList.empty()) return;
    // Weak, so a note does not keep a finished loader alive. A note that outlives its load can
    // reach a pooled loader in its next use, which merely costs that loader one extra step.
    const std::weak_ptr<AssetBundleAsyncLoader> weak =
        std::static_pointer_cast<AssetBundleAsyncLoader>(loader.shared_from_this());
    for (const std::string& name : loader.waitingList) parked_[name].push_back(weak);
    loader.parked = true;
}

void AssetBundleManager::OnProsessingAssetAsyncLoader() {
    if (patches.OnProsessingAssetAsyncLoader) return patches.OnProsessingAssetAsyncLoader.Call(this);
    SweepBackwards(sweeps_, prosessingAssetAsyncLoader, [](AssetAsyncLoader* loader) {
        loader->Update();
        return loader->IsDone();
    });
}

// A name without an entry has count 0. Stored counts are positive, because DecreaseReferenceCount
// erases an entry instead of writing 0.
int AssetBundleManager::GetReferenceCount(const std::string& assetbundleName) {
    if (patches.GetReferenceCount) return patches.GetReferenceCount(this, assetbundleName);
    auto it = assetbundleRefCount.find(assetbundleName);
    return it == assetbundleRefCount.end() ? 0 : it->second;
}

int AssetBundleManager::IncreaseReferenceCount(const std::string& assetbundleName) {
    if (patches.IncreaseReferenceCount) return patches.IncreaseReferenceCount(this, assetbundleName);
    int& count = assetbundleRefCount[assetbundleName];
    return ++count;
}

// Returns the new count, which is -1 for a name that had no entry; nothing is stored in that case.
// A count of 2 becomes 1 and is kept, while 1 becomes 0 and is erased. Callers therefore test for
// 0 or less.
int AssetBundleManager::DecreaseReferenceCount(const std::string& assetbundleName) {
    if (patches.DecreaseReferenceCount) return patches.DecreaseReferenceCount(this, assetbundleName);
    auto it = assetbundleRefCount.find(assetbundleName);
    const int count = (it == assetbundleRefCount.end() ? 0 : it->second) - 1;
    if (count <= 0) {
        if (it != assetbundleRefCount.end()) assetbundleRefCount.erase(it);
    } else {
        it->second = count;
    }
    return count;
}

void AssetBundleManager::AddAssetBundleCache(const std::string& assetbundleName, engine::AssetBundle* assetbundle) {
    if (patches.AddAssetBundleCache) return patches.AddAssetBundleCache(this, assetbundleName, assetbundle);
    // The name is cached even when the bundle is null, and an older entry under it is replaced.
    // This comes before the waking below, so that a woken loader finds the name present.
    assetbundlesCaching[assetbundleName] = engine::Ref<engine::AssetBundle>(assetbundle);
    if (auto waiting = parked_.find(assetbundleName); waiting != parked_.end()) {
        // A woken loader may still lack other names; its next step strikes this one off and parks
        // it again on the rest.
        for (const auto& weak : waiting->second)
            if (auto loader = weak.lock()) loader->parked = false;
        parked_.erase(waiting);
    }
}

// Drops just the cache entry. Unlike Unload it does not call the bundle's own Unload and leaves
// counts and held dependencies as they are.
void AssetBundleManager::RemoveAssetBundleCache(const std::string& assetbundleName) {
    if (patches.RemoveAssetBundleCache) return patches.RemoveAssetBundleCache(this, assetbundleName);
    assetbundlesCaching.erase(assetbundleName);
}

// Returns false when the bundle is cached or already requested, and then takes no reference.
// Callers add their own reference whatever the result.
bool AssetBundleManager::CreateAssetBundleAsync(const std::string& assetbundleName) {
    if (patches.CreateAssetBundleAsync) return patches.CreateAssetBundleAsync(this, assetbundleName);
    if (assetbundlesCaching.contains(assetbundleName) || webRequesting.contains(assetbundleName)) return false;
    auto creater = AssetBundleRequester::Get();
    creater->Init(assetbundleName, AssetBundleUtility::GetAssetBundleFileUrl(assetbundleName), false);
    webRequesting.emplace(assetbundleName, creater);
    webRequesterQueue.push_back(creater);
    // Belongs to the request itself and keeps the count above 0 until OnProsessingWebRequester has
    // cached the bundle.
    IncreaseReferenceCount(assetbundleName);
    return true;
}

// The patchable way in. ReleaseDependencies calls Unload directly, so a patch set here does not
// see dependencies being unloaded.
bool AssetBundleManager::UnloadAssetBundle(const std::string& assetbundleName, bool unloadResident,
                                           bool unloadAllLoadedObjects, bool unloadDependencies) {
    if (patches.UnloadAssetBundle)
        return patches.UnloadAssetBundle(this, assetbundleName, unloadResident, unloadAllLoadedObjects,
                                                    unloadDependencies);
    return Unload(assetbundleName, unloadResident, unloadAllLoadedObjects, unloadDependencies);
}

// Returns false while the bundle is referenced or protected by residency. True means nothing
// stands in the way, also for a name that was not cached. Assets already in the asset cache keep
// their entries.
bool AssetBundleManager::Unload(const std::string& assetbundleName, bool unloadResident, bool unloadAllLoadedObjects,
                                bool unloadDependencies) {
    if (GetReferenceCount(assetbundleName) > 0) return false;
    if (IsAssetBundleResident(assetbundleName) && !unloadResident) return false;
    if (auto it = assetbundlesCaching.find(assetbundleName); it != assetbundlesCaching.end()) {
        if (engine::AssetBundle* bundle = it->second.get()) bundle->Unload(unloadAllLoadedObjects);
        assetbundlesCaching.erase(it);
    }
    // The references this bundle held for its dependencies go with it (a dependency unloaded on
    // the way gives back the set it held as a bundle of its own, so nothing stays counted).
    if (unloadDependencies) {
        // Just bundles that finished loading while resident have a hold. If unloadDependencies is
        // false, the hold stays and the dependencies remain counted.
        if (auto held = dependencyHolds_.find(assetbundleName); held != dependencyHolds_.end()) {
            // Moved out and erased before the release, because ReleaseDependencies can come back
            // into Unload and change this map. It also ends the recursion when two bundles hold
            // each other, as the second visit finds no hold.
            std::vector<std::string> deps = std::move(held->second);
            dependencyHolds_.erase(held);
            ReleaseDependencies(deps, unloadAllLoadedObjects);
        }
    }
    return true;
}

}  // namespace vorne::AssetBundles
