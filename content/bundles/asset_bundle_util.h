#pragma once
// AssetBundleUtil: the scripts' static facade over the bundle manager's manifest and path map,
// plus synchronous one-asset reads of a bundle file. AtlasManager is an empty class beside it.
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"

namespace vorne {

class AtlasManager {};

class AssetBundleUtil {
public:
    static std::vector<std::string> GetAllDependencies(const std::string& assetbundleName);
    static bool MapAssetPath(const std::string& assetPath, std::optional<std::string>& assetbundleName,
                             std::optional<std::string>& assetName);
    static std::vector<std::string> GetAllAssetNames(const std::string& assetbundleName);
    static void GetAB(engine::AssetBundle* assetbundle, const std::string& assetName, engine::AssetKind type);
    // Opens the file, loads the asset named like the bundle itself and unloads the bundle keeping
    // that asset. The type is not used.
    static engine::Object* GetAssetBundleAsset(const std::string& filePath, engine::AssetKind type);
    static bool IsEditorMode() { return false; }
    static bool IsSimulateMode() { return true; }
    static std::nullptr_t LoadAssetAsync(const std::string&, engine::AssetKind, bool) { return nullptr; }
};

}  // namespace vorne
