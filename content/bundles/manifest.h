#pragma once
// The dependency manifest of the content bundles: a wrapper of the engine's manifest with a disk
// cache of the raw manifest bundle and the update comparison. Queries never fail for want of a
// manifest: they answer empty, zero or all-zero. Every operation asks its hot-patch slot first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/object/object.h"
#include "script/class/hotpatch.h"

namespace vorne::AssetBundles {

class Manifest {
public:
    static constexpr const char* assetName = "AssetBundleManifest";

    struct Patches {
        script::PatchSlot ctor, get_assetbundleManifest, get_Length, LoadFromAssetbundle, SaveBytes, SaveToDiskCahce,
            GetAssetBundleHash, GetAllAssetBundleNames, GetAllAssetBundlesWithVariant, GetAllDependencies,
            GetDirectDependencies, CompareTo;
    };
    static inline Patches patches;

    Manifest();

    const std::string& AssetbundleName() const { return assetbundleName_; }
    engine::BundleManifest* assetbundleManifest();
    int Length();

    void LoadFromAssetbundle(engine::AssetBundle* assetbundle);
    void SaveBytes(std::vector<std::uint8_t> bytes);
    // Writes the kept manifest bundle bytes to the writable bundle folder (through a temporary
    // file and a rename, so an interrupted write keeps the previous cache whole).
    void SaveToDiskCahce();
    engine::BundleHash GetAssetBundleHash(const std::string& name);
    std::vector<std::string> GetAllAssetBundleNames();
    std::vector<std::string> GetAllAssetBundlesWithVariant();
    std::vector<std::string> GetAllDependencies(const std::string& assetbundleName);
    std::vector<std::string> GetDirectDependencies(const std::string& assetbundleName);
    // The bundles that are new or changed in `other`, in its order.
    std::vector<std::string> CompareTo(Manifest* other);

    engine::Ref<engine::BundleManifest> manifest;
    std::optional<std::vector<std::uint8_t>> manifestBytes;
    static inline const std::vector<std::string> emptyStringArray{};

private:
    std::string assetbundleName_;
};

}  // namespace vorne::AssetBundles
