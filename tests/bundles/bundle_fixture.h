#pragma once
// Shared pieces of the bundle tests: data folders in a scratch folder, content made by vorne-pack
// into the shipped folder, a live player stepped by hand, and the manager set up the way the
// scripts' Initialize replacement does it. Pools, bundles and settings start and end clean on
// the per-test slate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/bundles/asset_async_loader.h"
#include "content/bundles/asset_bundle_async_loader.h"
#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_requester.h"
#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/assets_path_mapping.h"
#include "content/bundles/manifest.h"
#include "core/settings/define.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/text_asset.h"
#include "engine/device/application.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/web/web_transport.h"
#include "tests/support/frame_driver.h"
#include "tests/support/scratch_folder.h"

namespace bundles_test {

namespace fs = std::filesystem;
using namespace vorne::AssetBundles;

inline std::string Text(engine::Object* o) {
    auto* t = dynamic_cast<engine::TextAsset*>(o);
    return t ? std::string(t->text()) : std::string("<none>");
}

class BundleFixture : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        shipped_root_ = scratch_.path() / "shipped";
        data_root_ = scratch_.path() / "data";
        fs::create_directories(shipped_root_);
        fs::create_directories(data_root_);
        engine::Application::SetReadOnlyFolder(shipped_root_.string());
        engine::Application::SetWritableFolder(data_root_.string());
        vorne::Define::EnsureInitialized();
        shipped_ = vorne::Define::streamingAssetsPath;
    }

    static std::string Tool() { return std::string(VORNE_BINARY_DIR) + "/tools/vorne-pack/vorne-pack"; }

    // Runs vorne-pack over a layout into `out` (the shipped bundle folder by default).
    bool Pack(const std::string& layout, std::string out = {}) {
        if (!fs::exists(Tool())) return false;
        if (out.empty()) out = shipped_;
        const fs::path src = scratch_.path() / "src";
        fs::create_directories(src);
        {
            std::ofstream f(src / "layout.txt", std::ios::binary | std::ios::trunc);
            f << layout;
        }
        const std::string cmd = "'" + Tool() + "' bundles '" + (src / "layout.txt").string() + "' -o '" + out +
                                "' > /dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }

    AssetBundleManager* Manager() { return AssetBundleManager::Instance(); }

    // What the scripts' Initialize replacement does: the manifest from the manifest bundle and the
    // path map from its bundle, both taken from the shipped folder.
    void LoadManifestAndMap(const std::string& folder = {}) {
        const std::string dir = folder.empty() ? shipped_ : folder;
        auto* mgr = Manager();
        auto manifest = std::make_shared<Manifest>();
        manifest->LoadFromAssetbundle(engine::AssetBundle::FromFile(dir + "AssetBundles"));
        mgr->manifest = manifest;
        auto map = std::make_shared<AssetsPathMapping>();
        engine::AssetBundle* mapBundle = engine::AssetBundle::FromFile(dir + "assetsmap_bytes.assetbundle");
        ASSERT_NE(mapBundle, nullptr);
        map->Initialize(Text(mapBundle->LoadAsset("AssetsMap.bytes")));
        mapBundle->Unload(false);
        mgr->assetsPathMapping = map;
    }

    vorne_test::ScratchFolder scratch_{"bundles"};
    fs::path shipped_root_;
    fs::path data_root_;
    std::string shipped_;
};

}  // namespace bundles_test
