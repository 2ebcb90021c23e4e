#pragma once
// The dependency manifest: which bundles exist, their content hashes and what each one needs.
// Stored as a bundle entry of type Manifest (see bundle_format.h) with this payload:
//   u32 LE bundle count, then per bundle: u32 LE name length + UTF-8 name, 16 hash bytes,
//   1 byte variant flag (0/1), u32 LE dependency count, then that many u32 LE indices into the
//   bundle list (direct dependencies).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"

namespace engine {

struct BundleHash {
    std::array<std::uint8_t, 16> bytes{};
    bool operator==(const BundleHash&) const = default;
    bool isValid() const;             // any byte non-zero
    std::string ToString() const;     // 32 lower-case hex digits
    static BundleHash Parse(std::string_view hex);  // all zero for malformed text
};

struct ManifestBundleInfo {
    std::string name;
    BundleHash hash;
    bool hasVariant = false;
    std::vector<std::string> dependencies;  // direct, by name
};

class BundleManifest : public Object {
public:
    BundleManifest() = default;
    explicit BundleManifest(std::vector<ManifestBundleInfo> bundles, std::string name = "AssetBundleManifest");

    std::vector<std::string> AllBundles() const;
    std::vector<std::string> GetAllAssetBundlesWithVariant() const;
    BundleHash GetAssetBundleHash(std::string_view bundle) const;  // all zero when unknown
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // Every bundle needed directly or indirectly, each once, depth-first in declaration order;
    // cycles end where they close.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

    const std::vector<ManifestBundleInfo>& bundles() const { return bundles_; }

    static std::optional<std::vector<ManifestBundleInfo>> Decode(std::span<const std::uint8_t> payload,
                                                                 std::string* error = nullptr);
    static std::vector<std::uint8_t> Encode(const std::vector<ManifestBundleInfo>& bundles);

private:
    const ManifestBundleInfo* Find(std::string_view bundle) const;
    std::vector<ManifestBundleInfo> bundles_;
};

}  // namespace engine
