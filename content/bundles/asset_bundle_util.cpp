/*
 * Answers questions about dependencies, asset paths and asset names from the bundle manager's
 * current manifest and path map, fetched anew on each call, and reads single assets straight from
 * a bundle file.
 */
#include "content/bundles/asset_bundle_util.h"

#include "content/bundles/asset_bundle_manager.h"

namespace vorne {

using AssetBundles::AssetBundleManager;

// Until a manifest is stored the list is empty, which looks the same as a bundle without
// dependencies.
std::vector<std::string> AssetBundleUtil::GetAllDependencies(const std::string& assetbundleName) {
    auto manifest = AssetBundleManager::Instance()->curManifest();
    return manifest ? manifest->GetAllDependencies(assetbundleName) : std::vector<std::string>{};
}

bool AssetBundleUtil::MapAssetPath(const std::string& assetPath, std::optional<std::string>& assetbundleName,
                                   std::optional<std::string>& assetName) {
    return AssetBundleManager::Instance()->MapAssetPath(assetPath, assetbundleName, assetName);
}

std::vector<std::string> AssetBundleUtil::GetAllAssetNames(const std::string& assetbundleName) {
    auto map = AssetBundleManager::Instance()->curAssetsPathMapping();
    return map ? map->GetAllAssetNames(assetbundleName) : std::vector<std::string>{};
}

void AssetBundleUtil::GetAB(engine::AssetBundle* assetbundle, const std::string& assetName, engine::AssetKind type) {
    if (assetbundle) assetbundle->LoadAsset(assetName, type);
}

// Opens the bundle outside the manager, so it is not cached or reference counted there. A file
// that gives no bundle yields null.
engine::Object* AssetBundleUtil::GetAssetBundleAsset(const std::string& filePath, engine::AssetKind /*type*/) {
    engine::AssetBundle* bundle = engine::AssetBundle::FromFile(filePath);
    if (!bundle) return nullptr;
    engine::Object* asset = bundle->LoadAsset(bundle->bundleName());
    bundle->Unload(false);
    return asset;
}

}  // namespace vorne
