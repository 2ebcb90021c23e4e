// Script surface of the bundle pipeline: the path map, the manifest, the bundle manager, its
// requesters and loaders, and the AssetBundleUtil facade. Asset types cross as the engine's type
// objects (Native.Engine.TextAsset, ...), or as the integers of AssetBundleUtil.AssetKind, or nil
// for any object (script/engine/asset_values.h).
#include "content/bundles/bindings.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bundles/asset_async_loader.h"
#include "content/bundles/asset_bundle_async_loader.h"
#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_requester.h"
#include "content/bundles/asset_bundle_util.h"
#include "content/bundles/assets_path_mapping.h"
#include "content/bundles/manifest.h"
#include "core/util/game_utility.h"
#include "engine/base/exception.h"
#include "script/class/class_builder.h"
#include "script/engine/asset_values.h"

namespace vorne {

namespace {

using namespace AssetBundles;
using Strings = ScriptList<std::string>;
using Objects = ScriptList<engine::Object*>;

// A type argument left out means any object.
engine::AssetKind KindOf(std::optional<script::AssetType> type) { return type ? type->kind : engine::AssetKind::Any; }

// A class's pool as the scripts read it: the recycled instances, next one first.
template <class T>
std::vector<std::shared_ptr<T>> PoolOf(const LoaderPool<T>& pool) {
    // The copied shared pointers keep each listed instance alive while the caller holds the list,
    // even if the pool hands it out meanwhile. Changing the returned vector leaves the pool itself
    // untouched.
    return std::vector<std::shared_ptr<T>>(pool.free.begin(), pool.free.end());
}

// A path-map entry as the scripts read it: a copy, so it outlives the map it came from.
struct MapItem {
    // Owned strings, unlike the string views of ResourcesMapItem, which point into the text the
    // path map keeps.
    std::string assetbundleName;
    std::string assetName;
};

// Keeps an unset list apart from an empty one: unset gives nullopt, while a set list with no
// elements gives an empty Objects. Elements keep their order and positions, since a reference
// whose get() is null is still appended.
std::optional<Objects> ToScript(const std::optional<std::vector<engine::Ref<engine::Object>>>& list) {
    if (!list) return std::nullopt;
    Objects out;
    for (const auto& r : *list) out.items.push_back(r.get());
    return out;
}

// Registers the members the three requester classes share, so a change here reaches each of them.
// What R must offer follows from the body: static Get, Recycle, sequence, pool and patches, and an
// isOver() that returns something assignable, because the setter writes through it.
template <class R>
void RegisterRequester(script::Env& env, const char* name, bool plain) {
    // The builder is kept in a variable because more properties may be added after the common
    // chain. The "template" keyword on the Base call is needed since the type of c depends on R.
    // Instances are made with make_shared because BaseLoader::Wait calls shared_from_this, which
    // throws for an object no shared_ptr owns.
    script::Class<R> c(env, name);
    c.template Base<BaseAssetRequester>()
        .Constructor([] { return std::make_shared<R>(); })
        .Patches(R::patches)
        .StaticMethod("Get", &R::Get)
        .StaticMethod("Recycle", &R::Recycle)
        .StaticProperty("sequence", [] { return R::sequence(); })
        .StaticProperty("pool", [] { return PoolOf(R::pool); })
        .Property("isOver", [](R& r) { return r.isOver(); }, [](R& r, bool over) { r.isOver() = over; })
        .Property("www", [](const R& r) { return r.www(); })
        .Method("Init", [](R& r, const std::string& n, const std::string& url, std::optional<bool> noCache) {
            // A script may leave noCache out, and the request then runs with false. The lambda
            // supplies this because the binding takes the argument as an optional.
            r.Init(n, url, noCache.value_or(false));
        })
        .Method("Start", &R::Start)
        .Method("Update", &R::Update)
        .Method("IsDone", &R::IsDone)
        .Method("Progress", &R::Progress)
        .Method("Dispose", &R::Dispose)
        .Property("url", [](const R& r) { return r.url(); })
        .Property("isDone", [](R& r) { return r.IsDone(); })
        .Property("progress", [](R& r) { return r.Progress(); })
        .Property("assetbundle", [](R& r) { return r.get_assetbundle(); },
                  [](R& r, engine::AssetBundle* b) { r.set_assetbundle(b); });
    // Chosen at compile time from R. For AssetBundleRequester the branch is discarded without
    // being instantiated, so that class needs no bytes, text or error members to compile.
    if constexpr (!std::is_same_v<R, AssetBundleRequester>) {
        (void)plain;
        // Each of these asks the requester again on every read, so the script sees its present
        // state and not a value stored at registration.
        c.Property("bytes", [](R& r) { return r.bytes(); })
            .Property("text", [](R& r) { return r.text(); })
            .Property("error", [](R& r) { return r.error(); });
    }
}

}  // namespace
}  // namespace vorne

namespace script {
// The specialization has to stand before the first code that instantiates the trait for MapItem,
// which is why namespace vorne is closed and reopened around it. MapItem sits in an unnamed
// namespace inside vorne, so vorne::MapItem still names it within this source file.
template <>
struct IsValueType<vorne::MapItem> : std::true_type {};
}  // namespace script

namespace vorne {

// Initialize takes its text as a string that may end with the call; this works because the map
// copies the text before its tables view it. MapAssetPath needs a lambda with two optional
// reference parameters, since the C++ method reports the bundle and asset names through them next
// to the found flag. The three table properties rebuild their whole result on each read, so a
// script that needs several lookups should read the property once and keep it, or call the lookup
// methods.
void RegisterAssetsPathMapping(script::Env& env) {
    script::Class<AssetsPathMapping>(env, "AssetBundles.AssetsPathMapping")
        .Constructor<>()
        .Patches(AssetsPathMapping::patches)
        .StaticProperty("PATTREN", [] { return std::string(AssetsPathMapping::PATTREN); })
        .Property("AssetName", [](const AssetsPathMapping& m) { return m.AssetName(); })
        .Property("AssetbundleName", [](const AssetsPathMapping& m) { return m.AssetbundleName(); })
        .Method("Initialize", [](AssetsPathMapping& m, const std::string& content) { m.Initialize(content); })
        .Method("MapAssetPath", [](AssetsPathMapping& m, const std::string& path, std::optional<std::string>& bundle,
                                   std::optional<std::string>& asset) { return m.MapAssetPath(path, bundle, asset); })
        .Method("GetAllAssetNames",
                [](AssetsPathMapping& m, const std::string& name) { return Strings{m.GetAllAssetNames(name)}; })
        .Method("GetAssetBundleName", &AssetsPathMapping::GetAssetBundleName)
        // The tables, read as copies (the map itself changes only through Initialize).
        .Property("pathLookup",
                  [](const AssetsPathMapping& m) {
                      // The ordered map sorts by asset name, so iteration here does not follow the
                      // file or the hash table. Keys and item texts are turned from views into
                      // strings because the result must not depend on the map's text. The line
                      // "ui.assetbundle,UI/Main.prefab" appears as key "UI/Main.prefab" with both
                      // fields filled.
                      std::map<std::string, MapItem> out;
                      for (const auto& [asset, item] : m.pathLookup)
                          out.emplace(std::string(asset), MapItem{std::string(item.assetbundleName), std::string(item.assetName)});
                      return out;
                  })
        .Property("assetsLookup",
                  [](const AssetsPathMapping& m) {
                      // Bundles come out sorted by name, while the assets within one bundle keep
                      // their file order. The lines "b,2", "a,1" and "b,3" give a with {1} and b
                      // with {2, 3}.
                      std::map<std::string, std::vector<std::string>> out;
                      for (const auto& [bundle, assets] : m.assetsLookup)
                          out.emplace(std::string(bundle), std::vector<std::string>(assets.begin(), assets.end()));
                      return out;
                  })
        .Property("assetbundleLookup",
                  [](const AssetsPathMapping& m) {
                      // Derived from pathLookup, because the path map holds no separate
                      // asset-to-bundle table. Asset names are unique keys there, so no emplace is
                      // dropped here as a duplicate.
                      std::map<std::string, std::string> out;
                      for (const auto& [asset, item] : m.pathLookup) out.emplace(std::string(asset), std::string(item.assetbundleName));
                      return out;
                  })
        .StaticProperty("emptyList", [] { return AssetsPathMapping::emptyList; });
}

// The script name ResourcesMapItem is given to the owning MapItem and not to the C++ struct of
// that name, whose views would dangle once the path map is gone. The pathLookup property above
// yields values of this type.
void RegisterResourcesMapItem(script::Env& env) {
    script::Class<MapItem>(env, "AssetBundles.ResourcesMapItem")
        .Field("assetbundleName", &MapItem::assetbundleName)
        .Field("assetName", &MapItem::assetName);
}

// Members that need no conversion are bound directly by pointer. The lambdas return by value even
// where the getter returns a reference, because a deduced lambda return type drops it; scripts
// therefore get their own copy of the bundle name and of the empty array.
void RegisterManifest(script::Env& env) {
    script::Class<Manifest>(env, "AssetBundles.Manifest")
        .Constructor<>()
        .Patches(Manifest::patches)
        .StaticProperty("assetName", [] { return std::string(Manifest::assetName); })
        .Property("AssetbundleName", [](const Manifest& m) { return m.AssetbundleName(); })
        .Property("assetbundleManifest", &Manifest::assetbundleManifest)
        .Property("Length", &Manifest::Length)
        .Field("manifest", &Manifest::manifest)
        .Field("manifestBytes", &Manifest::manifestBytes)
        .StaticProperty("emptyStringArray", [] { return Manifest::emptyStringArray; })
        .Method("LoadFromAssetbundle", &Manifest::LoadFromAssetbundle)
        .Method("SaveBytes", &Manifest::SaveBytes)
        .Method("SaveToDiskCahce", &Manifest::SaveToDiskCahce)
        .Method("GetAssetBundleHash", &Manifest::GetAssetBundleHash)
        .Method("GetAllAssetBundleNames", &Manifest::GetAllAssetBundleNames)
        .Method("GetAllAssetBundlesWithVariant", &Manifest::GetAllAssetBundlesWithVariant)
        .Method("GetAllDependencies", &Manifest::GetAllDependencies)
        .Method("GetDirectDependencies", &Manifest::GetDirectDependencies)
        .Method("CompareTo", &Manifest::CompareTo);
}

// No constructor is registered, since the class is abstract. Update, IsDone and Progress are bound
// as pointers to virtual members, so a call on a derived loader runs that loader's version.
// Current returns an empty optional, matching the C++ method that returns nullptr: the enumerator
// form serves for waiting and carries no value.
void RegisterBaseLoader(script::Env& env) {
    script::Class<BaseLoader>(env, "AssetBundles.BaseLoader")
        .Method("NextStep", &BaseLoader::NextStep)
        .Method("Reset", &BaseLoader::Reset)
        .Property("Current", [](const BaseLoader&) { return std::optional<int>(); })
        .Method("Update", &BaseLoader::Update)
        .Method("IsDone", &BaseLoader::IsDone)
        .Method("Progress", &BaseLoader::Progress)
        .Method("Dispose", &BaseLoader::Dispose)
        .Property("isDone", &BaseLoader::isDone)
        .Property("progress", &BaseLoader::progress);
}

// The bundle is read and written through the virtual accessors and not through the private
// reference, so a requester that overrides them keeps control. In the base version the setter
// stores the pointer in an engine::Ref. Start is pure virtual here, so the call lands in the
// concrete requester.
void RegisterBaseAssetRequester(script::Env& env) {
    script::Class<BaseAssetRequester>(env, "AssetBundles.BaseAssetRequester")
        .Base<BaseLoader>()
        .Property("assetbundle", [](BaseAssetRequester& r) { return r.get_assetbundle(); },
                  [](BaseAssetRequester& r, engine::AssetBundle* b) { r.set_assetbundle(b); })
        .Method("Start", &BaseAssetRequester::Start)
        .Field("assetbundleName", &BaseAssetRequester::assetbundleName)
        .Field("Sequence", &BaseAssetRequester::Sequence)
        .Field("noCache", &BaseAssetRequester::noCache);
}

// The bundle has a getter and no setter, so scripts can read what the loader holds but not replace
// it. The getter unwraps the reference to a plain pointer on each read.
void RegisterBaseAssetBundleAsyncLoader(script::Env& env) {
    script::Class<BaseAssetBundleAsyncLoader>(env, "AssetBundles.BaseAssetBundleAsyncLoader")
        .Base<BaseLoader>()
        .Field("assetbundleName", &BaseAssetBundleAsyncLoader::assetbundleName)
        .Property("assetbundle", [](BaseAssetBundleAsyncLoader& l) { return l.assetbundle.get(); });
}

// The result is split in two: asset holds a single object, and assets holds a list that may be
// unset. ToScript passes the unset state on, so a script can tell "no list" from a list without
// elements.
void RegisterBaseAssetAsyncLoader(script::Env& env) {
    script::Class<BaseAssetAsyncLoader>(env, "AssetBundles.BaseAssetAsyncLoader")
        .Base<BaseLoader>()
        .Property("asset", [](BaseAssetAsyncLoader& l) { return l.asset.get(); })
        .Property("assets", [](BaseAssetAsyncLoader& l) { return ToScript(l.assets); });
}

// This instantiation skips the bytes, text and error properties; its result is read through
// assetbundle.
void RegisterAssetBundleRequester(script::Env& env) {
    RegisterRequester<AssetBundleRequester>(env, "AssetBundles.AssetBundleRequester", false);
}

// Unlike the bundle requester, this class also gets bytes, text and error, as does
// WebAssetRequester below.
void RegisterVorneWebAssetRequester(script::Env& env) {
    RegisterRequester<VorneWebAssetRequester>(env, "AssetBundles.VorneWebAssetRequester", true);
}

void RegisterWebAssetRequester(script::Env& env) {
    RegisterRequester<WebAssetRequester>(env, "AssetBundles.WebAssetRequester", true);
}

// Get goes through the class's pool functions, while the registered constructor makes an instance
// directly with make_shared, so it does not receive a number from LoaderPool::Take. The
// waitingList property hands out a copy, and changing it does not affect what the loader waits
// for.
void RegisterAssetBundleAsyncLoader(script::Env& env) {
    script::Class<AssetBundleAsyncLoader>(env, "AssetBundles.AssetBundleAsyncLoader")
        .Base<BaseAssetBundleAsyncLoader>()
        .Constructor([] { return std::make_shared<AssetBundleAsyncLoader>(); })
        .Patches(AssetBundleAsyncLoader::patches)
        .StaticMethod("Get", [](std::optional<bool> isAtlas, std::optional<script::AssetType> type) {
            // With both arguments left out this is Get(false, AssetKind::Any): not an atlas, and
            // no restriction on the asset type.
            return AssetBundleAsyncLoader::Get(isAtlas.value_or(false), KindOf(type));
        })
        .StaticMethod("Recycle", &AssetBundleAsyncLoader::Recycle)
        .StaticProperty("sequence", [] { return AssetBundleAsyncLoader::sequence(); })
        .StaticProperty("pool", [] { return PoolOf(AssetBundleAsyncLoader::pool); })
        .Method("Init", [](AssetBundleAsyncLoader& l, const std::string& name, std::optional<Strings> deps) {
            // Unwraps the script list into the plain vector Init expects. A missing list stays
            // nullopt and is not turned into an empty vector, so Init can treat the two
            // differently.
            std::optional<std::vector<std::string>> d;
            if (deps) d = std::move(deps->items);
            l.Init(name, d);
        })
        .Method("Update", &AssetBundleAsyncLoader::Update)
        .Method("IsDone", &AssetBundleAsyncLoader::IsDone)
        .Method("Progress", &AssetBundleAsyncLoader::Progress)
        .Method("Dispose", &AssetBundleAsyncLoader::Dispose)
        .Property("isDone", [](AssetBundleAsyncLoader& l) { return l.IsDone(); })
        .Property("progress", [](AssetBundleAsyncLoader& l) { return l.Progress(); })
        .Property("waitingList", [](const AssetBundleAsyncLoader& l) { return Strings{l.waitingList}; })
        .Field("waitingCount", &AssetBundleAsyncLoader::waitingCount)
        .Field("isOver", &AssetBundleAsyncLoader::isOver)
        .Field("isAtlas", &AssetBundleAsyncLoader::isAtlas)
        .Property("assetType", [](const AssetBundleAsyncLoader& l) { return script::AssetType{l.assetType}; },
                  [](AssetBundleAsyncLoader& l, script::AssetType t) { l.assetType = t.kind; })
        .Field("Sequence", &AssetBundleAsyncLoader::Sequence);
}

// Init is registered twice under one name, for the two ways an asset can arrive: through a bundle
// loader still at work, or as an object already at hand. The assetType setter takes a required
// type, unlike Get, where a missing type means any object.
void RegisterAssetAsyncLoader(script::Env& env) {
    script::Class<AssetAsyncLoader>(env, "AssetBundles.AssetAsyncLoader")
        .Base<BaseAssetAsyncLoader>()
        .Constructor([] { return std::make_shared<AssetAsyncLoader>(); })
        .Patches(AssetAsyncLoader::patches)
        .StaticMethod("Get", [](std::optional<bool> isAtlas, std::optional<script::AssetType> type) {
            return AssetAsyncLoader::Get(isAtlas.value_or(false), KindOf(type));
        })
        .StaticMethod("Recycle", &AssetAsyncLoader::Recycle)
        .StaticProperty("sequence", [] { return AssetAsyncLoader::sequence(); })
        .StaticProperty("pool", [] { return PoolOf(AssetAsyncLoader::pool); })
        .Method("Init", [](AssetAsyncLoader& l, const std::string& name, std::shared_ptr<AssetBundleAsyncLoader> loader) {
            // The explicit conversion to the base pointer selects the Init overload for loaders.
            // Moving hands over the lambda's share of ownership without another reference count
            // change.
            l.Init(name, std::shared_ptr<BaseAssetBundleAsyncLoader>(std::move(loader)));
        })
        .Method("Init", [](AssetAsyncLoader& l, const std::string& name, engine::Object* obj) {
            // Single leaves isArray false, so an object passed this way is treated as one asset
            // and never as an atlas array.
            l.Init(name, CachedAsset::Single(obj));
        })
        .Method("Update", &AssetAsyncLoader::Update)
        .Method("IsDone", &AssetAsyncLoader::IsDone)
        .Method("Progress", &AssetAsyncLoader::Progress)
        .Method("Dispose", &AssetAsyncLoader::Dispose)
        .Property("isDone", [](AssetAsyncLoader& l) { return l.IsDone(); })
        .Property("progress", [](AssetAsyncLoader& l) { return l.Progress(); })
        .Property("assetbundleLoader", [](const AssetAsyncLoader& l) { return l.assetbundleLoader; })
        .Field("isOver", &AssetAsyncLoader::isOver)
        .Field("isAtlas", &AssetAsyncLoader::isAtlas)
        .Property("assetType", [](const AssetAsyncLoader& l) { return script::AssetType{l.assetType}; },
                  [](AssetAsyncLoader& l, script::AssetType t) { l.assetType = t.kind; })
        .Field("Sequence", &AssetAsyncLoader::Sequence)
        .Property("AssetName", [](const AssetAsyncLoader& l) { return l.AssetName; });
}

// There is no constructor entry; scripts reach the manager through Instance. Methods with optional
// arguments go through lambdas, because C++ default arguments are not part of a member pointer and
// would be lost in a direct binding. When a default changes in the manager's header, the value_or
// calls here have to be changed too.
void RegisterAssetBundleManager(script::Env& env) {
    using M = AssetBundleManager;
    script::Class<M>(env, "AssetBundles.AssetBundleManager")
        .Base<engine::LiveComponent>()
        .Patches(M::patches)
        .StaticProperty("Instance", [] { return M::Instance(); })
        .Method("Startup", &M::Startup)
        .Method("DestroySelf", &M::DestroySelf)
        .StaticProperty("MAX_ASSETBUNDLE_CREATE_NUM", [] { return M::MAX_ASSETBUNDLE_CREATE_NUM; })
        .StaticProperty("ManifestBundleName", &M::ManifestBundleName)
        .Property("curManifest", &M::curManifest)
        .Property("curAssetsPathMapping", &M::curAssetsPathMapping)
        .Property("DownloadUrl", &M::DownloadUrl)
        .Property("IsProsessRunning", &M::IsProsessRunning)
        // The routines run on the manager itself; the call returns at once.
        .Method("Initialize", [](M& m) { m.StartRoutine(m.Initialize()); })
        .Method("Cleanup", [](M& m) { m.StartRoutine(m.Cleanup()); })
        .Method("LoadAssetAsync", [](M& m, const std::string& path, std::optional<script::AssetType> type, std::optional<bool> atlas) {
            // A call with the path alone becomes LoadAssetAsync(path, AssetKind::Any, false).
            return m.LoadAssetAsync(path, KindOf(type), atlas.value_or(false));
        })
        .Method("LoadAssetBundleAsync",
                [](M& m, const std::string& name, std::optional<script::AssetType> type, std::optional<bool> atlas) {
                    return m.LoadAssetBundleAsync(name, KindOf(type), atlas.value_or(false));
                })
        .Method("DownloadWebResourceAsync", &M::DownloadWebResourceAsync)
        .Method("MapAssetPath", [](M& m, const std::string& path, std::optional<std::string>& bundle,
                                   std::optional<std::string>& asset) { return m.MapAssetPath(path, bundle, asset); })
        .Method("AddAssetbundleAssetsCache",
                [](M& m, const std::string& name, std::optional<script::AssetType> type, bool atlas, std::optional<std::string> postfix) {
                    // Here atlas is a required argument, while type may be left out. An unset
                    // postfix is passed on as unset and not as an empty string.
                    m.AddAssetbundleAssetsCache(name, KindOf(type), atlas, postfix);
                })
        .Method("AddAssetbundleAtlasCache", [](M& m, const std::string& name, std::optional<std::string> postfix) {
            m.AddAssetbundleAtlasCache(name, postfix);
        })
        .Method("SetAssetBundleResident", &M::SetAssetBundleResident)
        .Method("IsAssetBundleResident", &M::IsAssetBundleResident)
        .Method("IsAssetBundleLoaded", [](M& m, const std::string& n) { return m.IsAssetBundleLoaded(n); })
        .Method("GetAssetBundleCache", [](M& m, const std::string& n) { return m.GetAssetBundleCache(n); })
        .Method("GetAssetBundleAsyncCreater", [](M& m, const std::string& n) { return m.GetAssetBundleAsyncCreater(n); })
        .Method("IsAssetLoaded", &M::IsAssetLoaded)
        // Scripts see a cached atlas as its first sub-asset; the loaders hand out the whole array.
        .Method("GetAssetCache", [](M& m, const std::string& n) -> engine::Object* {
            // Nil stands for several cases: the name is not cached, the cached array is empty, or
            // the entry holds no object. A script that must know whether the name is cached cannot
            // decide it from this result.
            auto c = m.GetAssetCache(n);
            if (!c) return nullptr;
            // The empty test must come before front(), which is undefined on an empty vector. A
            // cached array {A, B} yields A.
            if (c->isArray) return c->objects.empty() ? nullptr : c->objects.front().get();
            return c->object.get();
        })
        .Method("AddAssetCache", [](M& m, const std::string& n, engine::Object* o) { m.AddAssetCache(n, CachedAsset::Single(o)); })
        .Method("UnloadUnusedAssetBundle",
                [](M& m, const std::string& n, std::optional<bool> all, std::optional<bool> deps) {
                    // The two defaults differ: with the name alone the call is
                    // UnloadUnusedAssetBundle(n, false, true).
                    return m.UnloadUnusedAssetBundle(n, all.value_or(false), deps.value_or(true));
                })
        .Method("UnloadAllUnusedResidentAssetBundles", [](M& m, std::optional<bool> all, std::optional<bool> deps) {
            // Uses the same defaults as the single-bundle call above; keep the two in step so that
            // leaving arguments out means the same in both.
            return m.UnloadAllUnusedResidentAssetBundles(all.value_or(false), deps.value_or(true));
        })
        .Method("ClearAssetsCache", &M::ClearAssetsCache)
        .Method("ClearAssetsCacheExcludeLua", &M::ClearAssetsCacheExcludeLua)
        // Reached by the scripts' Initialize replacement (and tooling) by name.
        .Field("manifest", &M::manifest)
        .Field("assetsPathMapping", &M::assetsPathMapping)
        .Method("GetReferenceCount", &M::GetReferenceCount)
        .Method("IncreaseReferenceCount", &M::IncreaseReferenceCount)
        .Method("DecreaseReferenceCount", &M::DecreaseReferenceCount)
        .Method("AddAssetBundleCache", &M::AddAssetBundleCache)
        .Method("RemoveAssetBundleCache", &M::RemoveAssetBundleCache)
        .Method("CreateAssetBundleAsync", &M::CreateAssetBundleAsync)
        .Method("UnloadAssetBundle", &M::UnloadAssetBundle);
}

// A facade of static methods, registered without the "AssetBundles." prefix the pipeline classes
// carry. The list-returning calls wrap their vectors in Strings, the list type used for the script
// side. The AssetKind integers are what scripts may pass as a type argument, so they must stay in
// step with what the asset type conversion accepts.
void RegisterAssetBundleUtil(script::Env& env) {
    script::Class<AssetBundleUtil>(env, "AssetBundleUtil")
        .Enum("AssetKind", {{"Any", 0}, {"TextAsset", 1}, {"Manifest", 2}})
        .StaticMethod("GetAllDependencies",
                      [](const std::string& name) { return Strings{AssetBundleUtil::GetAllDependencies(name)}; })
        .StaticMethod("MapAssetPath", &AssetBundleUtil::MapAssetPath)
        .StaticMethod("GetAllAssetNames",
                      [](const std::string& name) { return Strings{AssetBundleUtil::GetAllAssetNames(name)}; })
        .StaticMethod("GetAB", [](engine::AssetBundle* b, const std::string& name, std::optional<script::AssetType> type) {
            AssetBundleUtil::GetAB(b, name, KindOf(type));
        })
        .StaticMethod("GetAssetBundleAsset", [](const std::string& path, std::optional<script::AssetType> type) {
            // A missing type becomes AssetKind::Any, the same rule the manager's load calls follow
            // through KindOf.
            return AssetBundleUtil::GetAssetBundleAsset(path, KindOf(type));
        })
        .StaticMethod("IsEditorMode", &AssetBundleUtil::IsEditorMode)
        .StaticMethod("IsSimulateMode", &AssetBundleUtil::IsSimulateMode)
        .StaticMethod("LoadAssetAsync",
                      [](const std::string&, std::optional<script::AssetType>, std::optional<bool>) {
                          return std::shared_ptr<AssetAsyncLoader>();
                      });
}

// Registers the class name alone; no members are added to it here.
void RegisterAtlasManager(script::Env& env) { script::Class<AtlasManager>(env, "AtlasManager"); }

}  // namespace vorne
