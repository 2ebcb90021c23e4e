/*
 * Answers questions about bundles, their hashes and their dependencies from a list held in memory,
 * and converts that list to and from a binary payload. In memory a dependency is a bundle name; in
 * the payload it is an index into the bundle list, so Encode maps names to indexes and Decode maps
 * them back. Lookups go through Find, and an unknown bundle gives an empty result instead of an
 * error.
 */
#include "engine/assets/bundle_manifest.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/base/format.h"

namespace engine {

bool BundleHash::isValid() const {
    for (auto b : bytes)
        if (b) return true;
    return false;
}

std::string BundleHash::ToString() const {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(32);
    for (auto b : bytes) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

// Takes exactly 32 hex digits of either case. Wrong length or a bad digit gives a default-made
// hash, never a partly filled one.
BundleHash BundleHash::Parse(std::string_view hex) {
    BundleHash h;
    if (hex.size() != 32) return h;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < 16; ++i) {
        int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return BundleHash{};
        // The first digit is the high half: "3F" gives 3 * 16 + 15 = 63.
        h.bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return h;
}

BundleManifest::BundleManifest(std::vector<ManifestBundleInfo> bundles, std::string name)
    : Object(std::move(name)), bundles_(std::move(bundles)) {}

// A linear search that returns the first match when names repeat. The pointer leads into bundles_
// and is valid only while that vector is unchanged.
const ManifestBundleInfo* BundleManifest::Find(std::string_view bundle) const {
    for (const auto& b : bundles_)
        if (b.name == bundle) return &b;
    return nullptr;
}

std::vector<std::string> BundleManifest::AllBundles() const {
    std::vector<std::string> out;
    out.reserve(bundles_.size());
    for (const auto& b : bundles_) out.push_back(b.name);
    return out;
}

std::vector<std::string> BundleManifest::GetAllAssetBundlesWithVariant() const {
    std::vector<std::string> out;
    for (const auto& b : bundles_)
        if (b.hasVariant) out.push_back(b.name);
    return out;
}

BundleHash BundleManifest::GetAssetBundleHash(std::string_view bundle) const {
    const auto* b = Find(bundle);
    return b ? b->hash : BundleHash{};
}

// Returns the names in stored order, without following them further or removing repeats.
std::vector<std::string> BundleManifest::GetDirectDependencies(std::string_view bundle) const {
    const auto* b = Find(bundle);
    return b ? b->dependencies : std::vector<std::string>{};
}

// Walks depth first and lists each name once, when it is first met. If A needs B and C, B needs D,
// and D needs A, the result for A is B, D, C.
std::vector<std::string> BundleManifest::GetAllDependencies(std::string_view bundle) const {
    std::vector<std::string> out;
    // Starting with the bundle itself in the set keeps it out of its own result when dependencies
    // form a cycle.
    std::unordered_set<std::string> seen{std::string(bundle)};
    // Explicit stack: a manifest from a file may be deep.
    std::vector<std::pair<const ManifestBundleInfo*, std::size_t>> stack;
    if (const auto* root = Find(bundle)) stack.emplace_back(root, 0);
    while (!stack.empty()) {
        // Both names refer into the stack, so neither may be used after the emplace_back below,
        // which can reallocate it.
        auto& [info, next] = stack.back();
        if (next >= info->dependencies.size()) {
            stack.pop_back();
            continue;
        }
        const std::string& dep = info->dependencies[next++];
        if (!seen.insert(dep).second) continue;
        // A dependency without an entry of its own is still listed; it just cannot be followed.
        out.push_back(dep);
        if (const auto* d = Find(dep)) stack.emplace_back(d, 0);
    }
    return out;
}

namespace {
// A cursor over the payload. pos must stay within b, or the subtractions in U32 and Left would
// wrap; Decode therefore checks Left before each advance it makes itself.
struct Reader {
    std::span<const std::uint8_t> b;
    std::size_t pos = 0;
    bool U32(std::uint32_t& v) {
        if (b.size() - pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[pos + i]) << (8 * i);
        pos += 4;
        return true;
    }
    std::size_t Left() const { return b.size() - pos; }
};
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xffu));
}
}  // namespace

// Reads in two passes: first every bundle with its dependency indexes, then the names for those
// indexes. A bundle may depend on one stored after it, whose name is not known during the first
// pass. The error text is written only on failure.
std::optional<std::vector<ManifestBundleInfo>> BundleManifest::Decode(std::span<const std::uint8_t> payload,
                                                                           std::string* error) {
    auto fail = [&](std::string m) -> std::optional<std::vector<ManifestBundleInfo>> {
        if (error) *error = std::move(m);
        return std::nullopt;
    };
    Reader r{payload};
    std::uint32_t count = 0;
    if (!r.U32(count)) return fail("truncated manifest");
    // Name length, hash, variant flag and dependency count: 25 bytes. With 60 bytes left, a count
    // above 2 is refused before the vectors are sized.
    constexpr std::size_t kMinBundle = 4 + 16 + 1 + 4;
    if (count > r.Left() / kMinBundle) return fail("manifest bundle count does not fit its payload");
    std::vector<ManifestBundleInfo> bundles(count);
    std::vector<std::vector<std::uint32_t>> deps(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t n = 0;
        if (!r.U32(n) || n > r.Left()) return fail("truncated manifest bundle name");
        bundles[i].name.assign(reinterpret_cast<const char*>(payload.data() + r.pos), n);
        r.pos += n;
        // The 16 hash bytes and the variant flag are checked together, so both can be read without
        // another test.
        if (r.Left() < 17) return fail("truncated manifest hash");
        for (std::size_t k = 0; k < 16; ++k) bundles[i].hash.bytes[k] = payload[r.pos + k];
        r.pos += 16;
        const std::uint8_t variant = payload[r.pos++];
        if (variant > 1) return fail("bad manifest variant flag");
        bundles[i].hasVariant = variant == 1;
        std::uint32_t dn = 0;
        if (!r.U32(dn) || dn > r.Left() / 4) return fail("truncated manifest dependencies");
        deps[i].resize(dn);
        for (auto& d : deps[i]) {
            // Cannot fail, since dn was checked against the bytes left.
            r.U32(d);
            // Keeps the lookup bundles[d] in the second pass within range.
            if (d >= count) return fail(Format("manifest dependency index {0} out of range", d));
        }
    }
    if (r.Left() != 0) return fail("trailing bytes after the manifest");
    for (std::uint32_t i = 0; i < count; ++i) {
        for (auto d : deps[i]) bundles[i].dependencies.push_back(bundles[d].name);
    }
    return bundles;
}

std::vector<std::uint8_t> BundleManifest::Encode(const std::vector<ManifestBundleInfo>& bundles) {
    std::unordered_map<std::string, std::uint32_t> index;
    // emplace keeps the first index for a repeated name, the same entry that Find would return.
    for (std::uint32_t i = 0; i < bundles.size(); ++i) index.emplace(bundles[i].name, i);
    std::vector<std::uint8_t> out;
    PutU32(out, static_cast<std::uint32_t>(bundles.size()));
    for (const auto& b : bundles) {
        PutU32(out, static_cast<std::uint32_t>(b.name.size()));
        out.insert(out.end(), b.name.begin(), b.name.end());
        out.insert(out.end(), b.hash.bytes.begin(), b.hash.bytes.end());
        out.push_back(b.hasVariant ? 1 : 0);
        // Collected before the count is written, because dropped names lower it: three
        // dependencies with one unknown are stored as a count of 2 and two indexes.
        std::vector<std::uint32_t> ds;
        for (const auto& d : b.dependencies) {
            auto it = index.find(d);
            if (it != index.end()) ds.push_back(it->second);  // unknown names cannot be stored
        }
        PutU32(out, static_cast<std::uint32_t>(ds.size()));
        for (auto d : ds) PutU32(out, d);
    }
    return out;
}

}  // namespace engine
