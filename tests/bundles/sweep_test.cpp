// The manager's per-frame sweeps: a bundle loader leaves its list in the very frame in which
// stepping it once per frame (the plain algorithm) would finish it, on random schedules of
// arriving and leaving bundles, loaders joining late, scripts setting isOver and another host
// answering for a while; and what a nested sweep removes stays alive for the outer one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bundle_fixture.h"

namespace bundles_test {
namespace {

// Another host, answering from its own set for a while.
class OtherHost : public AssetBundleLoaderHost {
public:
    bool IsAssetBundleLoaded(const std::string& n) override { return loaded.contains(n); }
    engine::AssetBundle* GetAssetBundleCache(const std::string&) override { return nullptr; }
    std::shared_ptr<BaseAssetRequester> GetAssetBundleAsyncCreater(const std::string&) override { return nullptr; }
    void AddAssetbundleAssetsCache(const std::string&, engine::AssetKind, bool, const std::optional<std::string>&) override {}
    std::optional<CachedAsset> GetAssetCache(const std::string&) override { return std::nullopt; }
    engine::LiveComponent* RequesterRoutineHost() override { return nullptr; }
    std::set<std::string> loaded;
};

class ManagerSweep : public BundleFixture {};

TEST_F(ManagerSweep, BundleLoadersFinishInTheFrameAStepEveryFrameWouldFinishThem) {
    engine::LogCapture quiet;  // resident notes, asset-cache notes of removed bundles
    auto* mgr = Manager();
    OtherHost other;
    constexpr int kNames = 10, kFrames = 120;
    auto name = [](int i) { return "n" + std::to_string(i) + ".ab"; };
    // Resident, so nothing the finished loaders give back unloads a bundle under the others.
    for (int i = 0; i < kNames; ++i) mgr->SetAssetBundleResident(name(i), true);

    struct Pair {
        std::shared_ptr<AssetBundleAsyncLoader> swept, twin;  // in the manager's list / stepped by hand
        bool done = false;
    };
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
        std::vector<Pair> pairs;
        auto join = [&] {
            const std::string own = name(static_cast<int>(rng() % kNames));
            std::vector<std::string> deps;
            for (int d = static_cast<int>(rng() % 4); d > 0; --d) deps.push_back(name(static_cast<int>(rng() % kNames)));
            Pair p{AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any),
                   AssetBundleAsyncLoader::Get(false, engine::AssetKind::Any)};
            p.swept->Init(own, deps);
            p.twin->Init(own, deps);
            mgr->IncreaseReferenceCount(own);
            mgr->prosessingAssetBundleAsyncLoader.push_back(p.swept);
            pairs.push_back(std::move(p));
        };
        for (int i = 0; i < 30; ++i) join();
        for (int frame = 0; frame < kFrames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (chance(30)) mgr->AddAssetBundleCache(name(static_cast<int>(rng() % kNames)), nullptr);
            if (chance(10)) mgr->RemoveAssetBundleCache(name(static_cast<int>(rng() % kNames)));
            if (chance(15)) join();
            if (chance(5) && !pairs.empty()) {  // a script sets the field
                Pair& p = pairs[rng() % pairs.size()];
                p.swept->isOver = p.twin->isOver = true;
            }
            if (chance(8)) {
                AssetBundleLoaderHost::SetCurrent(AssetBundleLoaderHost::Current() == mgr ? static_cast<AssetBundleLoaderHost*>(&other)
                                                                                           : mgr);
                other.loaded.insert(name(static_cast<int>(rng() % kNames)));
            }
            mgr->Update();
            for (Pair& p : pairs) {
                if (p.done) continue;
                p.twin->Update();
                p.done = p.twin->IsDone();
                const auto& list = mgr->prosessingAssetBundleAsyncLoader;
                const bool listed = std::find(list.begin(), list.end(), p.swept) != list.end();
                EXPECT_EQ(listed, !p.done) << p.swept->assetbundleName << " waiting for " << p.twin->waitingList.size();
            }
        }
        AssetBundleLoaderHost::SetCurrent(mgr);
        mgr->prosessingAssetBundleAsyncLoader.clear();
        mgr->assetbundlesCaching.clear();
        mgr->assetbundleRefCount.clear();
    }
}

// A bundle loader whose IsDone runs the manager's frame again, once: the nested sweep finishes
// and removes the asset loader the outer sweep is stepping at that moment.
class ReenteringLoader : public EditorAssetBundleAsyncLoader {
public:
    bool IsDone() override {
        if (!entered) {
            entered = true;
            AssetBundleManager::Instance()->Update();
        }
        return true;
    }
    bool entered = false;
};

TEST_F(ManagerSweep, WhatANestedSweepRemovesStaysAliveForTheOuterOne) {
    auto* mgr = Manager();
    std::vector<std::shared_ptr<ReenteringLoader>> bundleLoaders;
    for (int i = 0; i < 3; ++i) {
        bundleLoaders.push_back(std::make_shared<ReenteringLoader>());
        auto loader = AssetAsyncLoader::Get(false, engine::AssetKind::Any);
        loader->Init("a" + std::to_string(i) + ".txt", bundleLoaders.back());
        mgr->prosessingAssetAsyncLoader.push_back(std::move(loader));  // the list is the only owner
    }
    mgr->Update();
    EXPECT_TRUE(mgr->prosessingAssetAsyncLoader.empty());
    EXPECT_FALSE(mgr->IsProsessRunning());
}

}  // namespace
}  // namespace bundles_test
