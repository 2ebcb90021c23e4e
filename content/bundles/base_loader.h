#pragma once
// The small pooled objects the bundle manager steps once per frame, and the one interface through
// which they reach the manager.
//
//   requesters (BaseAssetRequester)  fetch one file each: a bundle file made into a bundle, or a
//                                    plain download;
//   loaders                          wait for a bundle with its dependencies
//                                    (BaseAssetBundleAsyncLoader) or for one asset
//                                    (BaseAssetAsyncLoader).
//
// Loaders and requesters never see the manager's tables: they ask an AssetBundleLoaderHost,
// which the manager implements and installs as AssetBundleLoaderHost::Current() (tests install
// their own). All of it is main-thread only.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/object/object.h"
#include "engine/runtime/routine.h"
#include "script/class/signature.h"
#include "script/convert/stack.h"

namespace engine {
class LiveComponent;
}

namespace vorne::AssetBundles {

class BaseAssetRequester;

// What the asset cache holds for one asset name: one object, an array of sub-assets (atlases),
// or nothing (a failed bundle). `IsArray` tells the first two apart.
struct CachedAsset {
    engine::Ref<engine::Object> object;
    std::vector<engine::Ref<engine::Object>> objects;
    bool isArray = false;

    static CachedAsset Single(engine::Object* o) { return CachedAsset{engine::Ref<engine::Object>(o), {}, false}; }
    static CachedAsset Array(const std::vector<engine::Object*>& list) {
        CachedAsset c;
        c.isArray = true;
        for (engine::Object* o : list) c.objects.emplace_back(o);
        return c;
    }
};

}  // namespace vorne::AssetBundles

// A cached asset as the scripts see it: its object, an array (a table) of the sub-assets, or nil.
namespace script {
template <>
struct IsValueType<vorne::AssetBundles::CachedAsset> : std::true_type {};
template <>
struct Traits<vorne::AssetBundles::CachedAsset> {
    using CachedAsset = vorne::AssetBundles::CachedAsset;
    static void Push(lua_State* L, const CachedAsset& c) {
        if (!c.isArray) return Traits<engine::Object*>::Push(L, c.object.get());
        std::vector<engine::Object*> objects;
        for (const auto& o : c.objects) objects.push_back(o.get());
        Traits<std::vector<engine::Object*>>::Push(L, objects);
    }
    static CachedAsset Get(lua_State* L, int index) {
        if (lua_istable(L, index)) return CachedAsset::Array(Traits<std::vector<engine::Object*>>::Get(L, index));
        return CachedAsset::Single(Traits<engine::Object*>::Get(L, index));
    }
    static bool Is(lua_State* L, int index) { return lua_istable(L, index) || Traits<engine::Object*>::Is(L, index); }
};
template <>
struct TypeRefOf<vorne::AssetBundles::CachedAsset> {
    static constexpr TypeRef value = detail::LuaType("asset");
};
}  // namespace script

namespace vorne::AssetBundles {

// The manager as its requesters and loaders see it.
class AssetBundleLoaderHost {
public:
    virtual ~AssetBundleLoaderHost() = default;
    virtual bool IsAssetBundleLoaded(const std::string& assetbundleName) = 0;
    virtual engine::AssetBundle* GetAssetBundleCache(const std::string& assetbundleName) = 0;
    virtual std::shared_ptr<BaseAssetRequester> GetAssetBundleAsyncCreater(const std::string& assetbundleName) = 0;
    virtual void AddAssetbundleAssetsCache(const std::string& assetbundleName, engine::AssetKind assetType,
                                           bool isAtlas, const std::optional<std::string>& postfix) = 0;
    virtual std::optional<CachedAsset> GetAssetCache(const std::string& assetName) = 0;
    // Where bundle requesters run their transfer routines. It must outlive scene loads, so a
    // scene load cannot stop a transfer and keep its download slot forever.
    virtual engine::LiveComponent* RequesterRoutineHost() = 0;

    static AssetBundleLoaderHost* Current() { return current_; }
    static void SetCurrent(AssetBundleLoaderHost* host) { current_ = host; }

private:
    static inline AssetBundleLoaderHost* current_ = nullptr;
};

// A routine can wait on a loader: it goes on once the loader is done.
class BaseLoader : public std::enable_shared_from_this<BaseLoader> {
public:
    virtual ~BaseLoader() = default;
    // Enumerator contract: true while the loader is not done.
    bool NextStep() { return !IsDone(); }
    std::nullptr_t Current() const { return nullptr; }
    void Reset() {}

    virtual void Update() = 0;
    virtual bool IsDone() = 0;
    virtual float Progress() = 0;
    virtual void Dispose() {}

    bool isDone() { return IsDone(); }
    float progress() { return Progress(); }

    // A routine that waits until the loader is done: co_await loader->Wait().
    engine::Routine Wait();
};

class BaseAssetRequester : public BaseLoader {
public:
    virtual engine::AssetBundle* get_assetbundle() { return assetbundle_.get(); }
    virtual void set_assetbundle(engine::AssetBundle* value) { assetbundle_ = engine::Ref<engine::AssetBundle>(value); }
    virtual void Start() = 0;

    std::string assetbundleName;
    int Sequence = 0;
    bool noCache = false;

private:
    engine::Ref<engine::AssetBundle> assetbundle_;
};

class BaseAssetBundleAsyncLoader : public BaseLoader {
public:
    std::string assetbundleName;
    engine::Ref<engine::AssetBundle> assetbundle;
};

class BaseAssetAsyncLoader : public BaseLoader {
public:
    engine::Ref<engine::Object> asset;
    std::optional<std::vector<engine::Ref<engine::Object>>> assets;
};

// The instance pool of one loader class: Get reuses a recycled instance or makes a new one
// numbered from 1; a recycled instance keeps its number. No size limit.
template <class T>
struct LoaderPool {
    std::deque<std::shared_ptr<T>> free;
    int sequence = 0;

    std::shared_ptr<T> Take() {
        if (!free.empty()) {
            std::shared_ptr<T> t = std::move(free.front());
            free.pop_front();
            return t;
        }
        auto t = std::make_shared<T>();
        t->Sequence = ++sequence;
        return t;
    }
    void Put(std::shared_ptr<T> t) {
        if (t) free.push_back(std::move(t));
    }
};

}  // namespace vorne::AssetBundles
