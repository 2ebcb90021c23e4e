// Requesters and loaders against a host of the test's own: pooling numbers, progress, and the
// moment a bundle loader has the manager cache its assets.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "bundle_fixture.h"

namespace bundles_test {
namespace {

// A requester whose progress the test sets.
class FixedRequester : public BaseAssetRequester {
public:
    explicit FixedRequester(float p) : p_(p) {}
    void Update() override {}
    // Never done: a loader here finishes through the host's `loaded` set, not through its
    // requesters.
    bool IsDone() override { return false; }
    float Progress() override { return p_; }
    void Start() override {}

private:
    float p_;
};

// Plays the manager's part: a test fills the public containers between steps to say what is loaded
// or cached, and loaders reach them through the current host. That is set for this object's
// lifetime, so it has to be alive whenever a loader is stepped.
class FakeHost : public AssetBundleLoaderHost {
public:
    FakeHost() { AssetBundleLoaderHost::SetCurrent(this); }
    ~FakeHost() override { AssetBundleLoaderHost::SetCurrent(nullptr); }
    bool IsAssetBundleLoaded(const std::string& n) override { return loaded.contains(n); }
    engine::AssetBundle* GetAssetBundleCache(const std::string&) override { return nullptr; }
    std::shared_ptr<BaseAssetRequester> GetAssetBundleAsyncCreater(const std::string& n) override {
        auto it = creaters.find(n);
        return it == creaters.end() ? nullptr : it->second;
    }
    // Only notes the call. Nothing lands in `assets`, so a test that needs a cached object puts it
    // there itself.
    void AddAssetbundleAssetsCache(const std::string& n, engine::AssetKind, bool, const std::optional<std::string>&) override {
        cachedBundles.push_back(n);
    }
    std::optional<CachedAsset> GetAssetCache(const std::string& n) override {
        auto it = assets.find(n);
        // No entry at all is different from an entry holding null, which is how a failed load is
        // cached.
        if (it == assets.end()) return std::nullopt;
        return it->second;
    }
    engine::LiveComponent* RequesterRoutineHost() override { return nullptr; }

    std::set<std::string> loaded;
    std::map<std::string, std::shared_ptr<BaseAssetRequester>> creaters;
    std::vector<std::string> cachedBundles;
    std::map<std::string, CachedAsset> assets;
};

class Loaders : public BundleFixture {};

TEST_F(Loaders, PoolsNumberNewInstancesFromOneAndRecycledOnesKeepTheirNumber) {
    FakeHost host;
    auto a = AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any);
    auto b = AssetBundleAsyncLoader::Get(true, engine::AssetKind::TextAsset);
    // Numbers run per pooled type: the second loader gets 2, while the first object of each other
    // type below starts at 1 again. This needs pools that are empty when the test starts.
    EXPECT_EQ(a->Sequence, 1);
    EXPECT_EQ(b->Sequence, 2);
    EXPECT_TRUE(b->isAtlas);
    a->Init("x", std::nullopt);
    a->Dispose();
    auto again = AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any);
    EXPECT_EQ(again.get(), a.get());
    EXPECT_EQ(again->Sequence, 1);
    EXPECT_EQ(AssetAsyncLoader::Get(false, engine::AssetKind::Any)->Sequence, 1);
    EXPECT_EQ(AssetBundleRequester::Get()->Sequence, 1);
    EXPECT_EQ(VorneWebAssetRequester::Get()->Sequence, 1);
    EXPECT_EQ(WebAssetRequester::Get()->Sequence, 1);
}

TEST_F(Loaders, BundleLoaderProgressCountsArrivedBundlesAndRunningRequesters) {
    FakeHost host;
    auto loader = AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any);
    loader->Init("main", std::vector<std::string>{"d1", "d2", "d3"});
    ASSERT_EQ(loader->waitingCount, 4);
    // Set after Init: dependencies already loaded at that point are not counted as waiting, and
    // the total of 4 would be smaller.
    host.loaded = {"d1", "d2"};
    host.creaters["main"] = std::make_shared<FixedRequester>(0.5f);
    host.creaters["d3"] = std::make_shared<FixedRequester>(0.0f);
    loader->Update();
    EXPECT_FALSE(loader->IsDone());
    // d1 and d2 have arrived, main stands at 0.5 and d3 at 0: (2 + 0.5 + 0) / 4 = 0.625.
    EXPECT_FLOAT_EQ(loader->Progress(), 0.625f);
    // A waiting name without a requester counts as complete in the figure.
    host.creaters.erase("d3");
    // Now (2 + 0.5 + 1) / 4 = 0.875. Requesters are looked up when Progress is called, so no
    // Update is needed in between.
    EXPECT_FLOAT_EQ(loader->Progress(), 0.875f);
    EXPECT_TRUE(host.cachedBundles.empty());
    host.loaded.insert({"main", "d3"});
    loader->Update();
    EXPECT_TRUE(loader->IsDone());
    EXPECT_FLOAT_EQ(loader->Progress(), 1.0f);
    // One call, for the main bundle alone; its three dependencies are loaded without having their
    // assets cached.
    EXPECT_EQ(host.cachedBundles, std::vector<std::string>{"main"});
}

TEST_F(Loaders, BundleLoaderWithEverythingLoadedFinishesAtItsFirstStep) {
    FakeHost host;
    host.loaded = {"main", "dep"};
    auto loader = AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any);
    loader->Init("main", std::vector<std::string>{"dep"});
    // "main" has no cached bundle object, so it waits until the first step sees it loaded.
    EXPECT_EQ(loader->waitingCount, 1);
    EXPECT_FALSE(loader->IsDone());
    loader->Update();
    EXPECT_TRUE(loader->IsDone());
    EXPECT_EQ(host.cachedBundles, std::vector<std::string>{"main"});
    auto empty = AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any);
    host.loaded.clear();
    empty->Init("other", std::nullopt);
    // Emptied by hand to reach a total of zero, where the share of arrived bundles would be a
    // division by zero. Progress has to be 1 then.
    empty->waitingList.clear();
    empty->waitingCount = 0;
    EXPECT_FLOAT_EQ(empty->Progress(), 1.0f);
}

TEST_F(Loaders, AssetLoaderTakesTheCachedObjectAndDisposesItsBundleLoader) {
    FakeHost host;
    auto* text = engine::AssetStore::Create<engine::TextAsset>("hello");
    auto cachedAtOnce = AssetAsyncLoader::Get(false, engine::AssetKind::Any);
    cachedAtOnce->Init("a.txt", CachedAsset::Single(text));
    EXPECT_TRUE(cachedAtOnce->IsDone());
    EXPECT_FLOAT_EQ(cachedAtOnce->Progress(), 1.0f);
    EXPECT_EQ(cachedAtOnce->asset.get(), text);

    auto bundleLoader = AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any);
    bundleLoader->Init("b", std::nullopt);
    auto waiting = AssetAsyncLoader::Get(false, engine::AssetKind::Any);
    waiting->Init("b.txt", std::shared_ptr<BaseAssetBundleAsyncLoader>(bundleLoader));
    host.creaters["b"] = std::make_shared<FixedRequester>(0.25f);
    // The bundle loader waits for one bundle, so its progress is 0.25 / 1, and the asset loader
    // passes that on.
    EXPECT_FLOAT_EQ(waiting->Progress(), 0.25f);
    waiting->Update();
    EXPECT_FALSE(waiting->IsDone());

    host.assets["b.txt"] = CachedAsset::Single(text);
    host.loaded.insert("b");
    // The bundle loader steps first. The asset loader then finds it done in the same round, takes
    // the object from the host's cache and lets go of it; in the other order it would still be
    // waiting.
    bundleLoader->Update();
    waiting->Update();
    EXPECT_TRUE(waiting->IsDone());
    EXPECT_EQ(waiting->asset.get(), text);
    EXPECT_EQ(waiting->assetbundleLoader, nullptr);
    // The bundle loader went back to its pool.
    EXPECT_EQ(AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any).get(), bundleLoader.get());

    // An atlas load of a failed bundle (null in the cache) gives no array.
    auto atlas = AssetAsyncLoader::Get(true, engine::AssetKind::Any);
    atlas->Init("gone", CachedAsset{});
    EXPECT_TRUE(atlas->IsDone());
    EXPECT_FALSE(atlas->assets.has_value());
}

class RoutineHost : public engine::LiveComponent {};

// The loader is taken by value, so the suspended routine keeps its own reference to it. The flag
// is only pointed to and has to outlive the routine.
VORNE_ROUTINE_BODY engine::Routine WaitThenMark(std::shared_ptr<BaseLoader> loader, bool* went_on) {
    co_await loader->Wait();
    *went_on = true;
}

TEST_F(Loaders, RoutineWaitingOnALoaderGoesOnOnlyOnceItIsDone) {
    FakeHost host;
    auto* go = engine::SceneObject::Create("RoutineHost");
    auto* h = go->AddComponent<RoutineHost>();
    auto loader = AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any);
    loader->Init("late", std::nullopt);
    bool went_on = false;
    h->StartRoutine(WaitThenMark(loader, &went_on));
    // Nothing updates this loader while frames pass, so the routine stays suspended however many
    // of them run.
    Frame(3);
    EXPECT_FALSE(went_on);
    EXPECT_TRUE(loader->NextStep());
    host.loaded.insert("late");
    loader->Update();
    EXPECT_FALSE(loader->NextStep());
    Frame(2);
    EXPECT_TRUE(went_on);
}

}  // namespace
}  // namespace bundles_test
