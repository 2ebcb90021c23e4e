#pragma once
// The asset path map ("AssetsMap.bytes"): which bundle holds which asset. One "bundle,asset"
// entry per line; asset names are package paths (without "Assets/GameRes/"). The scripts create
// and fill it and hand it to the bundle manager. Every operation asks its hot-patch slot first.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/asset_bundle_utility.h"
#include "lua/hotpatch.h"

namespace vorne::AssetBundles {

class AssetsPathMapping {
public:
    static constexpr const char* PATTREN = ",";

    struct Patches {
        bind::PatchSlot ctor, Initialize, MapAssetPath, GetAllAssetNames, GetAssetBundleName;
    };
    static inline Patches patches;

    AssetsPathMapping();

    const std::string& AssetName() const { return assetName_; }
    const std::string& AssetbundleName() const { return assetbundleName_; }

    // Adds the entries of a map text (the tables are not cleared first). A line with fewer than
    // two fields is logged and skipped; an asset named twice ends the parse with an
    // engine::ArgumentException, keeping the entries before it.
    void Initialize(std::string_view content);
    // The entry of a package path: bundle name and asset name, true; otherwise both unset, false.
    bool MapAssetPath(const std::string& assetPath, std::optional<std::string>& assetbundleName,
                      std::optional<std::string>& assetName);
    // The bundle's assets in file order, or the shared empty list (callers must not change it).
    const std::vector<std::string>& GetAllAssetNames(const std::string& assetbundleName);
    std::optional<std::string> GetAssetBundleName(const std::string& assetName);

    std::unordered_map<std::string, ResourcesMapItem> pathLookup;
    std::unordered_map<std::string, std::vector<std::string>> assetsLookup;
    std::unordered_map<std::string, std::string> assetbundleLookup;
    static inline const std::vector<std::string> emptyList{};

private:
    std::string assetName_;
    std::string assetbundleName_;
};

}  // namespace vorne::AssetBundles
