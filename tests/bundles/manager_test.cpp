// The bundle manager over content made by vorne-pack: dependencies, download slots, reference
// counts and residency, the downloaded copy before the shipped one, and bad content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bundle_fixture.h"
#include "engine/base/exception.h"
#include "content/files/file_helper.h"
#include "engine/object/scene.h"

namespace bundles_test {
namespace {

// Three bundles in a chain: top needs mid, mid needs common.
constexpr const char* kChain = R"(
bundle common.assetbundle
asset Common/base.txt
bundle mid.assetbundle common.assetbundle
asset Mid/mid.txt
bundle top.assetbundle mid.assetbundle
asset Top/hero.txt
asset Top/hero.lua.bytes
)";

// A typical test packs a layout, loads the manifest and the map, steps frames and checks that the
// manager is idle again. Where an asset line names no source file, the asset's text is its own
// path, which is why results are compared with paths.
class BundleManager : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a missing tool is reported
        // as such and not as a failed Pack.
        if (!fs::exists(Tool())) FAIL() << "vorne-pack not built";
    }
    // Nothing queued, running, counted or cached: what every finished scenario must come back to.
    void ExpectIdle() {
        auto* m = Manager();
        EXPECT_FALSE(m->IsProsessRunning());
        // The streamed name is evaluated only when the check fails, that is, when the map has a
        // first entry to read.
        EXPECT_TRUE(m->assetbundleRefCount.empty()) << m->assetbundleRefCount.begin()->first;
        EXPECT_TRUE(m->assetbundlesCaching.empty()) << m->assetbundlesCaching.begin()->first;
        EXPECT_TRUE(m->webRequesting.empty());
        EXPECT_TRUE(m->dependencyHolds().empty());
    }
    std::shared_ptr<AssetAsyncLoader> LoadAndWait(const std::string& path) {
        auto loader = Manager()->LoadAssetAsync(path);
        EXPECT_NE(loader, nullptr) << path;
        if (!loader) return nullptr;
        EXPECT_TRUE(StepUntil([&] { return loader->IsDone(); })) << path;
        Frame();  // the frame after: finished loaders and bundles are let go
        return loader;
    }
};

TEST_F(BundleManager, LoadsAnAssetWithItsDependenciesAndLetsGoOfEverythingAfterwards) {
    ASSERT_TRUE(Pack(kChain));
    LoadManifestAndMap();
    auto* m = Manager();
    auto loader = m->LoadAssetAsync("Top/hero.txt");
    ASSERT_NE(loader, nullptr);
    // The bundle and both dependencies are queued, each counted for its requester and the loader.
    EXPECT_EQ(m->webRequesterQueue.size(), 3u);
    // One reference belongs to the requester and one to the loader. common.assetbundle is no
    // direct dependency of top but is counted the same way, since the chain is followed to its
    // end.
    EXPECT_EQ(m->GetReferenceCount("top.assetbundle"), 2);
    EXPECT_EQ(m->GetReferenceCount("common.assetbundle"), 2);
    EXPECT_FALSE(loader->IsDone());
    ASSERT_TRUE(StepUntil([&] { return loader->IsDone(); }));
    EXPECT_EQ(Text(loader->asset.get()), "Top/hero.txt");
    EXPECT_FLOAT_EQ(loader->Progress(), 1.0f);
    loader->Dispose();
    Frame();
    ExpectIdle();
    // Every asset the map lists for the bundle was cached with it; a cached asset is served at
    // once and asks for no bundle.
    EXPECT_TRUE(m->IsAssetLoaded("Top/hero.lua.bytes"));
    // mid.assetbundle was loaded as a dependency only, and that does not put its assets in the
    // cache.
    EXPECT_FALSE(m->IsAssetLoaded("Mid/mid.txt"));
    auto again = m->LoadAssetAsync("Top/hero.txt");
    EXPECT_TRUE(again->IsDone());
    EXPECT_EQ(Text(again->asset.get()), "Top/hero.txt");
    EXPECT_TRUE(m->webRequesterQueue.empty());

    engine::LogCapture log;
    EXPECT_EQ(m->LoadAssetAsync("Top/unknown.txt"), nullptr);
    EXPECT_TRUE(log.Contains("No assetbundle at asset path :Top/unknown.txt"));
}

TEST_F(BundleManager, RunsAtMostFiveDownloadsStartingQueuedOnesInOrder) {
    std::string layout;
    for (int i = 0; i < 7; ++i)
        layout += "bundle b" + std::to_string(i) + ".assetbundle\nasset B/" + std::to_string(i) + ".txt\n";
    ASSERT_TRUE(Pack(layout));
    LoadManifestAndMap();
    auto* m = Manager();
    std::vector<std::shared_ptr<AssetAsyncLoader>> loaders;
    for (int i = 0; i < 7; ++i) loaders.push_back(m->LoadAssetAsync("B/" + std::to_string(i) + ".txt"));
    // One frame moves five of the seven requests into the running set and leaves 7 - 5 = 2 queued.
    // b0 to b4 went first, so b5 is at the front.
    Frame();
    ASSERT_EQ(m->prosessingWebRequester.size(), 5u);
    ASSERT_EQ(m->webRequesterQueue.size(), 2u);
    EXPECT_EQ(m->webRequesterQueue.front()->assetbundleName, "b5.assetbundle");
    std::size_t most = 0;
    ASSERT_TRUE(StepUntil([&] {
        most = std::max(most, m->prosessingWebRequester.size());
        for (auto& l : loaders)
            if (!l->IsDone()) return false;
        return true;
    }));
    EXPECT_LE(most, 5u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Text(loaders[i]->asset.get()), "B/" + std::to_string(i) + ".txt");
    Frame();
    ExpectIdle();
}

TEST_F(BundleManager, ResidentBundlesStayWithTheirDependenciesUntilUnloadedOnPurpose) {
    ASSERT_TRUE(Pack(kChain));
    LoadManifestAndMap();
    auto* m = Manager();
    engine::LogCapture log;
    m->SetAssetBundleResident("top.assetbundle", true);
    EXPECT_TRUE(log.Contains("SetAssetBundleResident : top.assetbundle, True"));
    LoadAndWait("Top/hero.txt");
    EXPECT_TRUE(m->IsAssetBundleLoaded("top.assetbundle"));
    EXPECT_TRUE(m->IsAssetBundleLoaded("mid.assetbundle"));
    EXPECT_TRUE(m->IsAssetBundleLoaded("common.assetbundle"));
    // A resident bundle stays cached at zero references. Its dependencies stay because it goes on
    // holding references to them.
    EXPECT_EQ(m->GetReferenceCount("top.assetbundle"), 0);
    // Loading the resident bundle again while it is cached takes and gives back its own set.
    auto second = m->LoadAssetBundleAsync("top.assetbundle");
    ASSERT_TRUE(StepUntil([&] { return second->IsDone(); }));
    Frame();
    // Only the hold of the resident top bundle is left: the second load added its own reference
    // and gave it back. A leaked one would show as 2.
    EXPECT_EQ(m->GetReferenceCount("mid.assetbundle"), 1);
    // Refused while top.assetbundle holds it. Unloading top succeeds at zero references and
    // releases mid and common, which then go too, as ExpectIdle confirms.
    EXPECT_FALSE(m->UnloadUnusedAssetBundle("mid.assetbundle"));
    EXPECT_TRUE(m->UnloadUnusedAssetBundle("top.assetbundle"));
    m->SetAssetBundleResident("top.assetbundle", false);
    ExpectIdle();
    // Clearing a flag that is not set only logs.
    m->SetAssetBundleResident("never.assetbundle", false);
    EXPECT_TRUE(log.Contains("SetAssetBundleResident : never.assetbundle, False"));
    EXPECT_FALSE(m->IsAssetBundleResident("never.assetbundle"));
}

TEST_F(BundleManager, UnloadAllUnusedResidentBundlesFindsResidentsWithoutReferences) {
    ASSERT_TRUE(Pack(kChain));
    LoadManifestAndMap();
    auto* m = Manager();
    m->SetAssetBundleResident("top.assetbundle", true);
    m->SetAssetBundleResident("common.assetbundle", true);
    LoadAndWait("Top/hero.txt");
    // top.assetbundle has no references and can go at once; common.assetbundle can go only after
    // top has given up its hold. Both are resident, which makes 2. mid.assetbundle leaves as well
    // but is not resident and so is not counted.
    EXPECT_EQ(m->UnloadAllUnusedResidentAssetBundles(), 2);
    m->assetbundleResident.clear();
    ExpectIdle();
}

TEST_F(BundleManager, OverlappingLoadsOfOneBundleLeaveNothingCounted) {
    ASSERT_TRUE(Pack(kChain));
    LoadManifestAndMap();
    auto* m = Manager();
    auto a = m->LoadAssetBundleAsync("top.assetbundle");
    auto b = m->LoadAssetBundleAsync("top.assetbundle");
    auto c = m->LoadAssetAsync("Mid/mid.txt");
    // The three loads need 3 + 3 + 2 = 8 bundles between them, yet each distinct bundle gets one
    // requester, shared by the loaders that wait for it.
    EXPECT_EQ(m->webRequesterQueue.size(), 3u);  // never requested twice
    ASSERT_TRUE(StepUntil([&] { return a->IsDone() && b->IsDone() && c->IsDone(); }));
    Frame();
    EXPECT_EQ(Text(c->asset.get()), "Mid/mid.txt");
    ExpectIdle();
}

TEST_F(BundleManager, TheDownloadedCopyIsLoadedBeforeTheShippedOne) {
    ASSERT_TRUE(Pack("bundle p.assetbundle\nasset P/v.txt\n"));
    // Pack rewrites only layout.txt in this folder, so the file is still there when the next call
    // runs. The second name in the asset line points to it; without one the text would be
    // "P/v.txt", so the two copies can be told apart.
    scratch_.Write("src/new.txt", "downloaded");
    ASSERT_TRUE(Pack("bundle p.assetbundle\nasset P/v.txt new.txt\n", (data_root_ / "AssetBundles").string()));
    LoadManifestAndMap();
    auto loader = LoadAndWait("P/v.txt");
    EXPECT_EQ(Text(loader->asset.get()), "downloaded");
    ExpectIdle();
}

TEST_F(BundleManager, BadContentFinishesTheLoadersWithNothingAndServesOtherRequests) {
    struct Case {
        const char* what;
        std::function<void(const std::string& shipped)> spoil;
        const char* log;
        const char* emptyAsset;  // the asset that comes out null
    } cases[] = {
        {"missing", [](const std::string& d) { fs::remove(d + "bad.assetbundle"); }, "SendRequest error", "Bad/x.txt"},
        {"corrupt",
         [](const std::string& d) { std::ofstream(d + "bad.assetbundle", std::ios::binary | std::ios::trunc) << "VorneFS\x01garbage"; },
         "load error", "Bad/x.txt"},
        // A failed dependency does not fail the bundle that needs it.
        {"truncated dependency",
         [](const std::string& d) { fs::resize_file(d + "dep.assetbundle", fs::file_size(d + "dep.assetbundle") / 2); },
         "load error", "D/d.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Packing anew in each round replaces the file damaged in the round before. Spoiling has
        // to come after this and before the loads.
        ASSERT_TRUE(Pack("bundle dep.assetbundle\nasset D/d.txt\nbundle bad.assetbundle dep.assetbundle\n"
                         "asset Bad/x.txt\nbundle good.assetbundle\nasset Good/g.txt\n"));
        c.spoil(shipped_);
        LoadManifestAndMap();
        engine::LogCapture log;
        auto bad = Manager()->LoadAssetAsync("Bad/x.txt");
        auto good = Manager()->LoadAssetAsync("Good/g.txt");
        ASSERT_TRUE(StepUntil([&] { return bad->IsDone() && good->IsDone(); }));
        Frame();
        // Where the bundle itself is bad, its asset is null. Where only the dependency is, the
        // bundle's own asset arrives intact, and loading from the dependency by itself gives the
        // null.
        if (std::string(c.emptyAsset) == "Bad/x.txt") {
            EXPECT_EQ(bad->asset.get(), nullptr);
            EXPECT_TRUE(Manager()->IsAssetLoaded("Bad/x.txt"));  // cached as null
        } else {
            EXPECT_EQ(Text(bad->asset.get()), "Bad/x.txt");
            auto dep = LoadAndWait(c.emptyAsset);
            EXPECT_EQ(dep->asset.get(), nullptr);
        }
        EXPECT_EQ(Text(good->asset.get()), "Good/g.txt");
        EXPECT_TRUE(log.Contains(c.log));
        ExpectIdle();
        // Null results are cached as well. Left in place, Bad/x.txt from this round would be
        // served at once in the next, and the new damage would never be met.
        Manager()->ClearAssetsCache();
    }
}

// Each bundle is a dependency of the other. Following dependencies has to stop at a name already
// met, and the counts have to come down to zero, or the two would keep each other loaded.
TEST_F(BundleManager, ADependencyCycleLoadsBothOnceAndEnds) {
    ASSERT_TRUE(Pack("bundle a.assetbundle b.assetbundle\nasset A/a.txt\nbundle b.assetbundle a.assetbundle\nasset B/b.txt\n"));
    LoadManifestAndMap();
    auto a = Manager()->LoadAssetAsync("A/a.txt");
    auto b = Manager()->LoadAssetAsync("B/b.txt");
    ASSERT_TRUE(StepUntil([&] { return a->IsDone() && b->IsDone(); }));
    Frame();
    EXPECT_EQ(Text(a->asset.get()), "A/a.txt");
    EXPECT_EQ(Text(b->asset.get()), "B/b.txt");
    ExpectIdle();
}

TEST_F(BundleManager, WithoutPathMapOrManifestNothingIsFound) {
    ASSERT_TRUE(Pack(kChain));
    engine::LogCapture log;
    EXPECT_EQ(Manager()->LoadAssetAsync("Top/hero.txt"), nullptr);
    EXPECT_TRUE(log.Contains("No assetbundle at asset path :Top/hero.txt"));
    // A bundle loads without its dependencies and caches no assets; kept resident, it stays.
    Manager()->SetAssetBundleResident("mid.assetbundle", true);
    auto loader = Manager()->LoadAssetBundleAsync("mid.assetbundle");
    ASSERT_TRUE(StepUntil([&] { return loader->IsDone(); }));
    Frame();
    // Without the resident flag the bundle would have been let go in the frame just run.
    EXPECT_NE(loader->assetbundle.get(), nullptr);
    EXPECT_TRUE(Manager()->assetsCaching.empty());
    EXPECT_FALSE(Manager()->IsAssetBundleLoaded("common.assetbundle"));
    loader->Dispose();
    EXPECT_TRUE(Manager()->UnloadUnusedAssetBundle("mid.assetbundle"));
    Manager()->SetAssetBundleResident("mid.assetbundle", false);
    ExpectIdle();
}

TEST_F(BundleManager, ClearingTheAssetCacheCanKeepScripts) {
    ASSERT_TRUE(Pack(kChain));
    LoadManifestAndMap();
    LoadAndWait("Top/hero.txt");
    Manager()->ClearAssetsCacheExcludeLua();
    EXPECT_FALSE(Manager()->IsAssetLoaded("Top/hero.txt"));
    EXPECT_TRUE(Manager()->IsAssetLoaded("Top/hero.lua.bytes"));
    Manager()->ClearAssetsCache();
    EXPECT_TRUE(Manager()->assetsCaching.empty());
}

TEST_F(BundleManager, ASceneLoadDuringATransferDoesNotStopIt) {
    ASSERT_TRUE(Pack(kChain));
    LoadManifestAndMap();
    const int scene = engine::Scenes::AddScene("Next", [] {});
    auto loader = Manager()->LoadAssetAsync("Top/hero.txt");
    Frame();  // the requesters have started
    // Makes sure that the scene load below falls into a running transfer; otherwise the test could
    // pass with nothing at stake.
    ASSERT_FALSE(Manager()->prosessingWebRequester.empty());
    engine::Scenes::LoadScene(scene);
    ASSERT_TRUE(StepUntil([&] { return loader->IsDone(); }));
    EXPECT_EQ(Text(loader->asset.get()), "Top/hero.txt");
    Frame();
    ExpectIdle();
    engine::Scenes::ClearList();
}

TEST_F(BundleManager, CleanupWaitsForRunningWorkThenEmptiesEverything) {
    ASSERT_TRUE(Pack(kChain));
    LoadManifestAndMap();
    auto* m = Manager();
    // A resident bundle would stay cached after the load, so it takes Cleanup to bring the manager
    // back to idle.
    m->SetAssetBundleResident("top.assetbundle", true);
    auto loader = m->LoadAssetAsync("Top/hero.txt");
    m->StartRoutine(m->Cleanup());
    // The asset cache is empty from the start, so that half proves nothing until the loader is
    // done. From then on hero.txt is cached until Cleanup clears it.
    ASSERT_TRUE(StepUntil([&] { return m->assetsCaching.empty() && loader->IsDone(); }));
    Frame();
    EXPECT_TRUE(m->assetbundleResident.empty());
    ExpectIdle();
}

}  // namespace
}  // namespace bundles_test

namespace bundles_test {
namespace {

class PackTool : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        if (!fs::exists(Tool())) FAIL() << "vorne-pack not built";
    }
};

TEST_F(PackTool, WritesTheMd5ListAndTheManifestHashesOfTheSameFiles) {
    ASSERT_TRUE(Pack(kChain));
    const auto md5 = vorne::FileHelper::ReadMD5FromText(scratch_.Read("shipped/android/md5list.txt"));
    Manifest manifest;
    manifest.LoadFromAssetbundle(engine::AssetBundle::FromFile(shipped_ + "AssetBundles"));
    const auto names = manifest.GetAllAssetBundleNames();
    // Bundles come in layout order with the map's bundle last. The manifest bundle is not listed
    // in itself, though the md5 list has it, as checked below.
    EXPECT_EQ(names, (std::vector<std::string>{"common.assetbundle", "mid.assetbundle", "top.assetbundle",
                                               "assetsmap_bytes.assetbundle"}));
    for (const auto& n : names) {
        ASSERT_TRUE(md5.contains(n)) << n;
        EXPECT_EQ(md5.at(n), manifest.GetAssetBundleHash(n).ToString()) << n;
        EXPECT_EQ(vorne::FileHelper::GetMD5Hash(shipped_ + n), std::optional<std::string>(md5.at(n))) << n;
    }
    EXPECT_TRUE(md5.contains("AssetBundles"));
    // The layout gives top only mid as a dependency; common is reached through mid and follows it.
    EXPECT_EQ(manifest.GetAllDependencies("top.assetbundle"),
              (std::vector<std::string>{"mid.assetbundle", "common.assetbundle"}));
    EXPECT_EQ(scratch_.Read("shipped/android/AssetsMap.bytes"),
              "common.assetbundle,Common/base.txt\nmid.assetbundle,Mid/mid.txt\ntop.assetbundle,Top/hero.txt\n"
              "top.assetbundle,Top/hero.lua.bytes\n");
}

TEST_F(PackTool, RefusesLayoutsThatWouldWriteOutsideOrBreakTheMap) {
    // In order: a path that climbs out, an absolute path, an undeclared dependency, one asset in
    // two bundles, an asset before any bundle, and an asset name with a comma, which is the
    // separator in the map.
    const char* bad[] = {
        "bundle ../evil.assetbundle\nasset A/a.txt\n",
        "bundle /abs.assetbundle\nasset A/a.txt\n",
        "bundle a.assetbundle missing.assetbundle\nasset A/a.txt\n",
        "bundle a.assetbundle\nasset A/a.txt\nbundle b.assetbundle\nasset A/a.txt\n",
        "asset A/a.txt\n",
        "bundle a.assetbundle\nasset A/a,b.txt\n",
    };
    // Pack also returns false when the tool is absent; the check in SetUp is what makes a false
    // here mean a refusal.
    for (const char* layout : bad) EXPECT_FALSE(Pack(layout)) << layout;
    // Bundles are written to shipped/android, so "../evil.assetbundle" would have landed one level
    // up, in shipped.
    EXPECT_FALSE(fs::exists(scratch_.path() / "shipped" / "evil.assetbundle"));
}

}  // namespace
}  // namespace bundles_test
