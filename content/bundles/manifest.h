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
#include "script/engine/asset_values.h"  // the hash as the scripts and replacements see it

namespace vorne::AssetBundles {

class Manifest {
public:
    static constexpr const char* assetName = "AssetBundleManifest";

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

    // Every operation, the constructor included.
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(Manifest);
        VORNE_PATCHABLE_GETTER(Manifest, assetbundleManifest);
        VORNE_PATCHABLE_GETTER(Manifest, Length);
        VORNE_PATCHABLE(Manifest, LoadFromAssetbundle);
        VORNE_PATCHABLE(Manifest, SaveBytes);
        VORNE_PATCHABLE(Manifest, SaveToDiskCahce);
        VORNE_PATCHABLE(Manifest, GetAssetBundleHash);
        VORNE_PATCHABLE(Manifest, GetAllAssetBundleNames);
        VORNE_PATCHABLE(Manifest, GetAllAssetBundlesWithVariant);
        VORNE_PATCHABLE(Manifest, GetAllDependencies);
        VORNE_PATCHABLE(Manifest, GetDirectDependencies);
        VORNE_PATCHABLE(Manifest, CompareTo);
    };
    static Patches patches;

private:
    std::string assetbundleName_;
};

inline Manifest::Patches Manifest::patches;

}  // namespace vorne::AssetBundles
