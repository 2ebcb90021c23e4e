// The dependency manifest read from a bundle file of outside bytes: a bad file gives no bundle or
// no manifest, never a crash; every query of a manifest that did load answers within its bundles.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/bundles/manifest.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_store.h"
#include "engine/base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.Clear();
    engine::AssetBundle* bundle = engine::AssetBundle::FromBytes(std::vector<std::uint8_t>(data, data + size));
    if (bundle) {
        vorne::AssetBundles::Manifest manifest;
        manifest.LoadFromAssetbundle(bundle);
        const std::vector<std::string> names = manifest.GetAllAssetBundleNames();
        if (static_cast<std::size_t>(manifest.Length()) != names.size()) __builtin_trap();
        for (const std::string& n : names) {
            (void)manifest.GetAssetBundleHash(n);
            (void)manifest.GetDirectDependencies(n);
            if (manifest.GetAllDependencies(n).size() > names.size()) __builtin_trap();
        }
        if (!manifest.CompareTo(&manifest).empty()) __builtin_trap();
        bundle->Unload(true);
    }
    engine::AssetStore::Clear();
    return 0;
}
