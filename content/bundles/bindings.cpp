// Script surface of the bundle pipeline: the path map, the manifest, the bundle manager, its
// requesters and loaders, and the AssetBundleUtil facade. Asset types cross as the integers of
// AssetBundleUtil.AssetKind (nil: any object).
#include "content/bundles/bindings.h"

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

namespace vorne {

namespace {

using namespace AssetBundles;
using Strings = ScriptList<std::string>;
using Objects = ScriptList<engine::Object*>;

engine::AssetKind KindOf(std::optional<int> type) {
    if (!type) return engine::AssetKind::Any;
    switch (*type) {
        case static_cast<int>(engine::AssetKind::TextAsset): return engine::AssetKind::TextAsset;
        case static_cast<int>(engine::AssetKind::Manifest): return engine::AssetKind::Manifest;
        default: return engine::AssetKind::Any;
    }
}

std::optional<Objects> ToScript(const std::optional<std::vector<engine::Ref<engine::Object>>>& list) {
    if (!list) return std::nullopt;
    Objects out;
    for (const auto& r : *list) out.items.push_back(r.get());
    return out;
}

template <class R>
void RegisterRequester(script::Env& env, const char* name, bool plain) {
    auto& p = R::patches;
    script::Class<R> c(env, name);
    c.template Base<BaseAssetRequester>()
        .Constructor([] { return std::make_shared<R>(); })
        .Patch("new", p.ctor)
        .StaticMethod("Get", &R::Get)
        .StaticMethod("Recycle", &R::Recycle)
        .StaticProperty("sequence", [] { return R::sequence(); })
        .Method("Init", [](R& r, const std::string& n, const std::string& url, std::optional<bool> noCache) {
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
                  [](R& r, engine::AssetBundle* b) { r.set_assetbundle(b); })
        .Patch("Get", p.Get)
        .Patch("Recycle", p.Recycle)
        .Patch("Init", p.Init)
        .Patch("Start", p.Start)
        .Patch("Update", p.Update)
        .Patch("IsDone", p.IsDone)
        .Patch("Progress", p.Progress)
        .Patch("assetbundle", p.get_assetbundle)
        .Patch("assetbundle=", p.set_assetbundle)
        .Patch("Dispose", p.Dispose);
    if constexpr (!std::is_same_v<R, AssetBundleRequester>) {
        (void)plain;
        c.Property("bytes", [](R& r) { return r.bytes(); })
            .Property("text", [](R& r) { return r.text(); })
            .Property("error", [](R& r) { return r.error(); })
            .Patch("bytes", p.get_bytes)
            .Patch("text", p.get_text)
            .Patch("error", p.get_error);
    }
}

}  // namespace

void RegisterAssetsPathMapping(script::Env& env) {
    auto& p = AssetsPathMapping::patches;
    script::Class<AssetsPathMapping>(env, "AssetBundles.AssetsPathMapping")
        .Constructor<>()
        .Patch("new", p.ctor)
        .StaticProperty("PATTREN", [] { return std::string(AssetsPathMapping::PATTREN); })
        .Property("AssetName", [](const AssetsPathMapping& m) { return m.AssetName(); })
        .Property("AssetbundleName", [](const AssetsPathMapping& m) { return m.AssetbundleName(); })
        .Method("Initialize", [](AssetsPathMapping& m, const std::string& content) { m.Initialize(content); })
        .Method("MapAssetPath", [](AssetsPathMapping& m, const std::string& path, std::optional<std::string>& bundle,
                                   std::optional<std::string>& asset) { return m.MapAssetPath(path, bundle, asset); })
        .Method("GetAllAssetNames",
                [](AssetsPathMapping& m, const std::string& name) { return Strings{m.GetAllAssetNames(name)}; })
        .Method("GetAssetBundleName", &AssetsPathMapping::GetAssetBundleName)
        .Patch("Initialize", p.Initialize)
        .Patch("MapAssetPath", p.MapAssetPath)
        .Patch("GetAllAssetNames", p.GetAllAssetNames)
        .Patch("GetAssetBundleName", p.GetAssetBundleName);
}

void RegisterManifest(script::Env& env) {
    auto& p = Manifest::patches;
    script::Class<Manifest>(env, "AssetBundles.Manifest")
        .Constructor<>()
        .Patch("new", p.ctor)
        .StaticProperty("assetName", [] { return std::string(Manifest::assetName); })
        .Property("AssetbundleName", [](const Manifest& m) { return m.AssetbundleName(); })
        .Property("assetbundleManifest", &Manifest::assetbundleManifest)
        .Property("Length", &Manifest::Length)
        .Method("LoadFromAssetbundle", &Manifest::LoadFromAssetbundle)
        .Method("SaveBytes", [](Manifest& m, const std::vector<std::uint8_t>& bytes) { m.SaveBytes(bytes); })
        .Method("SaveToDiskCahce", &Manifest::SaveToDiskCahce)
        // The 128-bit hash reaches the scripts as its 32 lower-case hexadecimal digits.
        .Method("GetAssetBundleHash",
                [](Manifest& m, const std::string& name) { return m.GetAssetBundleHash(name).ToString(); })
        .Method("GetAllAssetBundleNames", [](Manifest& m) { return Strings{m.GetAllAssetBundleNames()}; })
        .Method("GetAllAssetBundlesWithVariant", [](Manifest& m) { return Strings{m.GetAllAssetBundlesWithVariant()}; })
        .Method("GetAllDependencies",
                [](Manifest& m, const std::string& name) { return Strings{m.GetAllDependencies(name)}; })
        .Method("GetDirectDependencies",
                [](Manifest& m, const std::string& name) { return Strings{m.GetDirectDependencies(name)}; })
        .Method("CompareTo", [](Manifest& m, std::shared_ptr<Manifest> other) { return Strings{m.CompareTo(other.get())}; })
        .Patch("assetbundleManifest", p.get_assetbundleManifest)
        .Patch("Length", p.get_Length)
        .Patch("LoadFromAssetbundle", p.LoadFromAssetbundle)
        .Patch("SaveBytes", p.SaveBytes)
        .Patch("SaveToDiskCahce", p.SaveToDiskCahce)
        .Patch("GetAssetBundleHash", p.GetAssetBundleHash)
        .Patch("GetAllAssetBundleNames", p.GetAllAssetBundleNames)
        .Patch("GetAllAssetBundlesWithVariant", p.GetAllAssetBundlesWithVariant)
        .Patch("GetAllDependencies", p.GetAllDependencies)
        .Patch("GetDirectDependencies", p.GetDirectDependencies)
        .Patch("CompareTo", p.CompareTo);
}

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

void RegisterBaseAssetBundleAsyncLoader(script::Env& env) {
    script::Class<BaseAssetBundleAsyncLoader>(env, "AssetBundles.BaseAssetBundleAsyncLoader")
        .Base<BaseLoader>()
        .Field("assetbundleName", &BaseAssetBundleAsyncLoader::assetbundleName)
        .Property("assetbundle", [](BaseAssetBundleAsyncLoader& l) { return l.assetbundle.get(); });
}

void RegisterBaseAssetAsyncLoader(script::Env& env) {
    script::Class<BaseAssetAsyncLoader>(env, "AssetBundles.BaseAssetAsyncLoader")
        .Base<BaseLoader>()
        .Property("asset", [](BaseAssetAsyncLoader& l) { return l.asset.get(); })
        .Property("assets", [](BaseAssetAsyncLoader& l) { return ToScript(l.assets); });
}

void RegisterAssetBundleRequester(script::Env& env) {
    RegisterRequester<AssetBundleRequester>(env, "AssetBundles.AssetBundleRequester", false);
}

void RegisterVorneWebAssetRequester(script::Env& env) {
    RegisterRequester<VorneWebAssetRequester>(env, "AssetBundles.VorneWebAssetRequester", true);
}

void RegisterWebAssetRequester(script::Env& env) {
    RegisterRequester<WebAssetRequester>(env, "AssetBundles.WebAssetRequester", true);
}

void RegisterAssetBundleAsyncLoader(script::Env& env) {
    auto& b = AssetBundleAsyncLoader::patches;
    script::Class<AssetBundleAsyncLoader>(env, "AssetBundles.AssetBundleAsyncLoader")
        .Base<BaseAssetBundleAsyncLoader>()
        .Constructor([] { return std::make_shared<AssetBundleAsyncLoader>(); })
        .Patch("new", b.ctor)
        .StaticMethod("Get", [](std::optional<bool> isAtlas, std::optional<int> type) {
            return AssetBundleAsyncLoader::Get(isAtlas.value_or(false), KindOf(type));
        })
        .StaticMethod("Recycle", &AssetBundleAsyncLoader::Recycle)
        .StaticProperty("sequence", [] { return AssetBundleAsyncLoader::sequence(); })
        .Method("Init", [](AssetBundleAsyncLoader& l, const std::string& name, std::optional<Strings> deps) {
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
        .Field("Sequence", &AssetBundleAsyncLoader::Sequence)
        .Patch("Get", b.Get)
        .Patch("Recycle", b.Recycle)
        .Patch("Init", b.Init)
        .Patch("Update", b.Update)
        .Patch("IsDone", b.IsDone)
        .Patch("Progress", b.Progress)
        .Patch("Dispose", b.Dispose);
}

void RegisterAssetAsyncLoader(script::Env& env) {
    auto& a = AssetAsyncLoader::patches;
    script::Class<AssetAsyncLoader>(env, "AssetBundles.AssetAsyncLoader")
        .Base<BaseAssetAsyncLoader>()
        .Constructor([] { return std::make_shared<AssetAsyncLoader>(); })
        .Patch("new", a.ctor)
        .StaticMethod("Get", [](std::optional<bool> isAtlas, std::optional<int> type) {
            return AssetAsyncLoader::Get(isAtlas.value_or(false), KindOf(type));
        })
        .StaticMethod("Recycle", &AssetAsyncLoader::Recycle)
        .StaticProperty("sequence", [] { return AssetAsyncLoader::sequence(); })
        .Method("Init", [](AssetAsyncLoader& l, const std::string& name, std::shared_ptr<AssetBundleAsyncLoader> loader) {
            l.Init(name, std::shared_ptr<BaseAssetBundleAsyncLoader>(std::move(loader)));
        })
        .Method("Init", [](AssetAsyncLoader& l, const std::string& name, engine::Object* obj) {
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
        .Field("Sequence", &AssetAsyncLoader::Sequence)
        .Property("AssetName", [](const AssetAsyncLoader& l) { return l.AssetName; })
        .Patch("Get", a.Get)
        .Patch("Recycle", a.Recycle)
        .Patch("Init", a.Init)
        .Patch("Update", a.Update)
        .Patch("IsDone", a.IsDone)
        .Patch("Progress", a.Progress)
        .Patch("Dispose", a.Dispose);
}

void RegisterAssetBundleManager(script::Env& env) {
    using M = AssetBundleManager;
    auto& p = M::patches;
    script::Class<M>(env, "AssetBundles.AssetBundleManager")
        .Base<engine::LiveComponent>()
        .StaticProperty("Instance", [] { return M::Instance(); })
        .StaticProperty("MAX_ASSETBUNDLE_CREATE_NUM", [] { return M::MAX_ASSETBUNDLE_CREATE_NUM; })
        .StaticProperty("ManifestBundleName", &M::ManifestBundleName)
        .Property("curManifest", &M::curManifest)
        .Property("curAssetsPathMapping", &M::curAssetsPathMapping)
        .Property("DownloadUrl", &M::DownloadUrl)
        .Property("IsProsessRunning", &M::IsProsessRunning)
        // The routines run on the manager itself; the call returns at once.
        .Method("Initialize", [](M& m) { m.StartRoutine(m.Initialize()); })
        .Method("Cleanup", [](M& m) { m.StartRoutine(m.Cleanup()); })
        .Method("LoadAssetAsync", [](M& m, const std::string& path, std::optional<int> type, std::optional<bool> atlas) {
            return m.LoadAssetAsync(path, KindOf(type), atlas.value_or(false));
        })
        .Method("LoadAssetBundleAsync",
                [](M& m, const std::string& name, std::optional<int> type, std::optional<bool> atlas) {
                    return m.LoadAssetBundleAsync(name, KindOf(type), atlas.value_or(false));
                })
        .Method("DownloadWebResourceAsync", &M::DownloadWebResourceAsync)
        .Method("MapAssetPath", [](M& m, const std::string& path, std::optional<std::string>& bundle,
                                   std::optional<std::string>& asset) { return m.MapAssetPath(path, bundle, asset); })
        .Method("AddAssetbundleAssetsCache",
                [](M& m, const std::string& name, std::optional<int> type, bool atlas, std::optional<std::string> postfix) {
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
            auto c = m.GetAssetCache(n);
            if (!c) return nullptr;
            if (c->isArray) return c->objects.empty() ? nullptr : c->objects.front().get();
            return c->object.get();
        })
        .Method("AddAssetCache", [](M& m, const std::string& n, engine::Object* o) { m.AddAssetCache(n, CachedAsset::Single(o)); })
        .Method("UnloadUnusedAssetBundle",
                [](M& m, const std::string& n, std::optional<bool> all, std::optional<bool> deps) {
                    return m.UnloadUnusedAssetBundle(n, all.value_or(false), deps.value_or(true));
                })
        .Method("UnloadAllUnusedResidentAssetBundles", [](M& m, std::optional<bool> all, std::optional<bool> deps) {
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
        .Method("UnloadAssetBundle", &M::UnloadAssetBundle)
        .Patch("ManifestBundleName", p.ManifestBundleName)
        .Patch("curManifest", p.get_curManifest)
        .Patch("curAssetsPathMapping", p.get_curAssetsPathMapping)
        .Patch("DownloadUrl", p.get_DownloadUrl)
        .Patch("IsProsessRunning", p.get_IsProsessRunning)
        .Patch("Initialize", p.Initialize)
        .Patch("Cleanup", p.Cleanup)
        .Patch("LoadAssetAsync", p.LoadAssetAsync)
        .Patch("LoadAssetBundleAsync", p.LoadAssetBundleAsync)
        .Patch("DownloadWebResourceAsync", p.DownloadWebResourceAsync)
        .Patch("MapAssetPath", p.MapAssetPath)
        .Patch("AddAssetbundleAssetsCache", p.AddAssetbundleAssetsCache)
        .Patch("AddAssetbundleAtlasCache", p.AddAssetbundleAtlasCache)
        .Patch("SetAssetBundleResident", p.SetAssetBundleResident)
        .Patch("IsAssetBundleResident", p.IsAssetBundleResident)
        .Patch("IsAssetBundleLoaded", p.IsAssetBundleLoaded)
        .Patch("GetAssetBundleCache", p.GetAssetBundleCache)
        .Patch("GetAssetBundleAsyncCreater", p.GetAssetBundleAsyncCreater)
        .Patch("IsAssetLoaded", p.IsAssetLoaded)
        .Patch("GetAssetCache", p.GetAssetCache)
        .Patch("AddAssetCache", p.AddAssetCache)
        .Patch("UnloadUnusedAssetBundle", p.UnloadUnusedAssetBundle)
        .Patch("UnloadAllUnusedResidentAssetBundles", p.UnloadAllUnusedResidentAssetBundles)
        .Patch("ClearAssetsCache", p.ClearAssetsCache)
        .Patch("ClearAssetsCacheExcludeLua", p.ClearAssetsCacheExcludeLua)
        .Patch("Update", p.Update)
        .Patch("OnProsessingWebRequester", p.OnProsessingWebRequester)
        .Patch("OnProsessingAssetBundleAsyncLoader", p.OnProsessingAssetBundleAsyncLoader)
        .Patch("OnProsessingAssetAsyncLoader", p.OnProsessingAssetAsyncLoader)
        .Patch("GetReferenceCount", p.GetReferenceCount)
        .Patch("IncreaseReferenceCount", p.IncreaseReferenceCount)
        .Patch("DecreaseReferenceCount", p.DecreaseReferenceCount)
        .Patch("AddAssetBundleCache", p.AddAssetBundleCache)
        .Patch("RemoveAssetBundleCache", p.RemoveAssetBundleCache)
        .Patch("CreateAssetBundleAsync", p.CreateAssetBundleAsync)
        .Patch("UnloadAssetBundle", p.UnloadAssetBundle);
}

void RegisterAssetBundleUtil(script::Env& env) {
    script::Class<AssetBundleUtil>(env, "AssetBundleUtil")
        .Enum("AssetKind", {{"Any", 0}, {"TextAsset", 1}, {"Manifest", 2}})
        .StaticMethod("GetAllDependencies",
                      [](const std::string& name) { return Strings{AssetBundleUtil::GetAllDependencies(name)}; })
        .StaticMethod("MapAssetPath", &AssetBundleUtil::MapAssetPath)
        .StaticMethod("GetAllAssetNames",
                      [](const std::string& name) { return Strings{AssetBundleUtil::GetAllAssetNames(name)}; })
        .StaticMethod("GetAB", [](engine::AssetBundle* b, const std::string& name, std::optional<int> type) {
            AssetBundleUtil::GetAB(b, name, KindOf(type));
        })
        .StaticMethod("GetAssetBundleAsset", [](const std::string& path, std::optional<int> type) {
            return AssetBundleUtil::GetAssetBundleAsset(path, KindOf(type));
        })
        .StaticMethod("IsEditorMode", &AssetBundleUtil::IsEditorMode)
        .StaticMethod("IsSimulateMode", &AssetBundleUtil::IsSimulateMode)
        .StaticMethod("LoadAssetAsync",
                      [](const std::string&, std::optional<int>, std::optional<bool>) { return std::optional<int>(); });
}

void RegisterAtlasManager(script::Env& env) { script::Class<AtlasManager>(env, "AtlasManager"); }

}  // namespace vorne
