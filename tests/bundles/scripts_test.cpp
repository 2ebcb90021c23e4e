// The pipeline as the scripts drive it: the Initialize replacement that loads the manifest and the
// path map, asset loads polled from Lua, out parameters, and replacements of loader operations.
#include <gtest/gtest.h>

#include <string>

#include "bundle_fixture.h"
#include "boot/registrars.h"
#include "script/state/env.h"
#include "script/state/error.h"
#include "tests/support/lua_cases.h"

namespace bundles_test {
namespace {

// Each test gets its own Lua environment on top of the bundle fixture. Scripts install
// replacements and C++ then checks the same manager and loaders, so both sides see one shared
// state.
class Scripts : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        // A failure here returns before env_ is made and the test body is skipped. TearDown still
        // runs, and resetting the empty pointer is harmless.
        if (!fs::exists(Tool())) FAIL() << "vorne-pack not built";
        env_ = std::make_unique<script::Env>();
        vorne::RegisterShellBindings(*env_);
    }
    void TearDown() override {
        // Must come before the base teardown, so that no Lua replacement is still installed while
        // the fixture takes its objects down.
        env_.reset();  // empties the patch slots
        BundleFixture::TearDown();
    }
    // Turns a script error into a test failure with its Lua traceback; the test goes on after it,
    // so later checks may fail as a consequence.
    void Run(const std::string& code) {
        try {
            env_->RunChunk(code, "test");
        } catch (const script::ScriptError& e) {
            ADD_FAILURE() << e.what() << "\n" << e.traceback();
        }
    }
    std::unique_ptr<script::Env> env_;
};

TEST_F(Scripts, InitializeReplacementSetsUpTheManagerAndScriptsPollLoaders) {
    // Two bundles are described, yet the manifest is expected to list three: the path map travels
    // in a bundle of its own, which the script below loads.
    ASSERT_TRUE(Pack("bundle base.assetbundle\nasset Base/b.txt\nbundle hero.assetbundle base.assetbundle\nasset Hero/h.txt\n"));
    Run("SHIPPED = '" + shipped_ + "'");
    // The replacement is installed before Initialize is called, and the map's text is read before
    // its bundle is unloaded. Assigning to self fills the manager's real fields, which the C++
    // checks further down read back.
    Run(R"(
        local M = Native.AssetBundles.AssetBundleManager
        Native.hotpatch(M, "Initialize", function(self)
            local manifest = Native.AssetBundles.Manifest()
            manifest:LoadFromAssetbundle(Native.Engine.AssetBundle.FromFile(SHIPPED .. M.ManifestBundleName))
            self.manifest = manifest
            local map = Native.AssetBundles.AssetsPathMapping()
            local mapBundle = Native.Engine.AssetBundle.FromFile(SHIPPED .. map.AssetbundleName)
            map:Initialize(mapBundle:LoadAsset("AssetsMap.bytes").text)
            mapBundle:Unload(false)
            self.assetsPathMapping = map
        end)
        M.Instance:Initialize()
    )");
    // `loader` is deliberately not local: the later chunks, run after frames have passed, reach it
    // as a global. No frame is stepped between the request and the isDone check.
    vorne_test::ExpectLuaCases(*env_, R"(
        local M = Native.AssetBundles.AssetBundleManager
        local ok, bundle, asset = M.Instance:MapAssetPath("Hero/h.txt")
        local deps = Native.AssetBundleUtil.GetAllDependencies("hero.assetbundle")
        loader = M.Instance:LoadAssetAsync("Hero/h.txt")
    )", {
        {"the manifest lists every bundle", "M.Instance.curManifest.Length == 3", "M.Instance.curManifest.Length"},
        {"the path map answers with the out values", "ok and bundle == 'hero.assetbundle' and asset == 'Hero/h.txt'"},
        {"dependencies from the manifest", "#deps == 1 and deps[1] == 'base.assetbundle'"},
        {"a load is not done at once", "not loader.isDone"},
    }, "initialized");
    auto* m = Manager();
    ASSERT_NE(m->manifest, nullptr);
    ASSERT_NE(m->assetsPathMapping, nullptr);
    // Steps frames until the manager has dropped the finished loader from its list. The Lua global
    // still refers to it, so its result can be read afterwards.
    ASSERT_TRUE(StepUntil([&] { return m->prosessingAssetAsyncLoader.empty(); }));
    vorne_test::ExpectLuaCases(*env_, "", {
        {"the load is done", "loader.isDone and loader.progress == 1"},
        {"the asset is the text", "loader.asset.text == 'Hero/h.txt'"},
        {"the manager counts it as loaded",
         "Native.AssetBundles.AssetBundleManager.Instance:IsAssetLoaded('Hero/h.txt')"},
    }, "loaded");
    // Comes last, once the checks on the loader's asset are over.
    Run("loader:Dispose()");
}

TEST_F(Scripts, ReplacementsOfLoaderAndManagerOperationsRunInsteadOfTheBuiltInOnes) {
    Run(R"(
        Native.hotpatch(Native.AssetBundles.AssetAsyncLoader, "Progress", function(self) return 0.5 end)
        Native.hotpatch(Native.AssetBundles.AssetBundleManager, "IsAssetBundleResident",
                        function(self, name) return name == "pinned" end)
    )");
    // Created after the patch and never given anything to load, so 0.5 can come just from the
    // replacement; the built-in answer is 0, as the last check shows.
    auto loader = AssetAsyncLoader::Get(false, engine::AssetKind::Any);
    EXPECT_FLOAT_EQ(loader->Progress(), 0.5f);
    EXPECT_TRUE(Manager()->IsAssetBundleResident("pinned"));
    EXPECT_FALSE(Manager()->IsAssetBundleResident("other"));
    // Passing nil removes the replacement, and the loader that already exists goes back to the
    // built-in answer.
    Run(R"(Native.hotpatch(Native.AssetBundles.AssetAsyncLoader, "Progress", nil))");
    EXPECT_FLOAT_EQ(loader->Progress(), 0.0f);
}

}  // namespace
}  // namespace bundles_test
