#pragma once
// The asset path map ("AssetsMap.bytes"): which bundle holds which asset. One "bundle,asset"
// entry per line; asset names are package paths (without "Assets/GameRes/"). The scripts create
// and fill it and hand it to the bundle manager. Every operation asks its hot-patch slot first.
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/bundles/asset_bundle_utility.h"
#include "script/class/hotpatch.h"

namespace vorne::AssetBundles {

class AssetsPathMapping {
public:
    static constexpr const char* PATTREN = ",";

    AssetsPathMapping();

    const std::string& AssetName() const { return assetName_; }
    const std::string& AssetbundleName() const { return assetbundleName_; }

    // Adds the entries of a map text (the tables are not cleared first). A line with fewer than
    // two fields is logged and skipped; an asset named twice ends the parse with an
    // engine::ArgumentError, keeping the entries before it.
    void Initialize(std::string_view content);
    // The entry of a package path: bundle name and asset name, true; otherwise both unset, false.
    bool MapAssetPath(const std::string& assetPath, std::optional<std::string>& assetbundleName,
                      std::optional<std::string>& assetName);
    // The bundle's assets in file order (none for a bundle the map does not name).
    std::vector<std::string> GetAllAssetNames(const std::string& assetbundleName);
    std::optional<std::string> GetAssetBundleName(const std::string& assetName);

    AssetsPathMapping(const AssetsPathMapping&) = delete;
    AssetsPathMapping& operator=(const AssetsPathMapping&) = delete;

    // Every operation, the constructor included. A replacement of MapAssetPath returns the found
    // flag, then the bundle name and the asset name.
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(AssetsPathMapping);
        VORNE_PATCHABLE(AssetsPathMapping, Initialize);
        VORNE_PATCHABLE(AssetsPathMapping, MapAssetPath);
        VORNE_PATCHABLE(AssetsPathMapping, GetAllAssetNames);
        VORNE_PATCHABLE(AssetsPathMapping, GetAssetBundleName);
    };
    static Patches patches;

private:
    // The map's own copies of the texts it was given, and the arena its tables live in: table
    // keys and values view the texts and nodes come from the arena, so a large map parses at
    // close to the cost of splitting it and is freed in one go. Declared before the tables,
    // which must go first.
    std::vector<std::unique_ptr<const std::string>> texts_;
    std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_ = std::make_unique<std::pmr::monotonic_buffer_resource>();

public:
    // Asset name -> entry; it is also the reverse lookup asset -> bundle of GetAssetBundleName (a
    // second table keyed the same way would only double the parse).
    std::pmr::unordered_map<std::string_view, ResourcesMapItem> pathLookup{arena_.get()};
    std::pmr::unordered_map<std::string_view, std::pmr::vector<std::string_view>> assetsLookup{arena_.get()};
    static inline const std::vector<std::string> emptyList{};

private:
    std::string assetName_;
    std::string assetbundleName_;
};

inline AssetsPathMapping::Patches AssetsPathMapping::patches;

}  // namespace vorne::AssetBundles
