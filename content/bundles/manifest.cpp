/*
 * Answers queries about the content bundles from an engine manifest read out of an asset bundle,
 * and holds the raw bytes of the manifest bundle for the disk cache. LoadFromAssetbundle fills the
 * engine side, while SaveBytes followed by SaveToDiskCahce handles the bytes; neither path fills
 * the other. The queries read the manifest member directly, so replacing the assetbundleManifest
 * getter alone does not change their answers.
 */
#include "content/bundles/manifest.h"

#include <unordered_map>

#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_utility.h"
#include "core/util/game_utility.h"
#include "core/log/logger.h"

namespace vorne::AssetBundles {

// The name is copied at construction, so a later change of ManifestBundleName does not reach an
// existing object. An empty name is only logged and the object is still built. A replacement
// constructor runs after this body, whereas in the other methods a replacement runs instead of it.
Manifest::Manifest() : assetbundleName_(AssetBundleManager::ManifestBundleName()) {
    if (assetbundleName_.empty()) Logger::LogError("You should set ManifestBundleName first!");
    if (patches.ctor) patches.ctor(this);
}

engine::BundleManifest* Manifest::assetbundleManifest() {
    if (patches.get_assetbundleManifest)
        return patches.get_assetbundleManifest(this);
    return manifest.get();
}

int Manifest::Length() {
    if (patches.get_Length) return patches.get_Length(this);
    engine::BundleManifest* m = manifest.get();
    return m ? static_cast<int>(m->bundles().size()) : 0;
}

void Manifest::LoadFromAssetbundle(engine::AssetBundle* assetbundle) {
    if (patches.LoadFromAssetbundle) return patches.LoadFromAssetbundle(this, assetbundle);
    if (!assetbundle) {
        Logger::LogError("Manifest LoadFromAssetbundle assetbundle null!");
        return;
    }
    // An asset of another type casts to null, and that null replaces the manifest held before, so
    // the queries then answer empty.
    manifest = engine::Ref<engine::BundleManifest>(
        dynamic_cast<engine::BundleManifest*>(assetbundle->LoadAsset(assetName, engine::AssetKind::Manifest)));
}

void Manifest::SaveBytes(std::vector<std::uint8_t> bytes) {
    if (patches.SaveBytes) return patches.SaveBytes(this, bytes);
    // Kept in memory only; nothing reaches the disk until SaveToDiskCahce runs.
    manifestBytes = std::move(bytes);
}

void Manifest::SaveToDiskCahce() {
    if (patches.SaveToDiskCahce) return patches.SaveToDiskCahce(this);
    // Bytes that were never set, or are empty, leave an existing cache file as it is.
    if (manifestBytes && !manifestBytes->empty())
        GameUtility::SafeWriteAllBytes(AssetBundleUtility::GetPersistentDataPath(assetbundleName_), *manifestBytes);
}

engine::BundleHash Manifest::GetAssetBundleHash(const std::string& name) {
    if (patches.GetAssetBundleHash)
        return patches.GetAssetBundleHash(this, name);
    engine::BundleManifest* m = manifest.get();
    return m ? m->GetAssetBundleHash(name) : engine::BundleHash{};
}

std::vector<std::string> Manifest::GetAllAssetBundleNames() {
    if (patches.GetAllAssetBundleNames)
        return patches.GetAllAssetBundleNames(this);
    engine::BundleManifest* m = manifest.get();
    return m ? m->AllBundles() : emptyStringArray;
}

std::vector<std::string> Manifest::GetAllAssetBundlesWithVariant() {
    if (patches.GetAllAssetBundlesWithVariant)
        return patches.GetAllAssetBundlesWithVariant(this);
    engine::BundleManifest* m = manifest.get();
    return m ? m->GetAllAssetBundlesWithVariant() : emptyStringArray;
}

std::vector<std::string> Manifest::GetAllDependencies(const std::string& assetbundleName) {
    if (patches.GetAllDependencies)
        return patches.GetAllDependencies(this, assetbundleName);
    engine::BundleManifest* m = manifest.get();
    return m ? m->GetAllDependencies(assetbundleName) : emptyStringArray;
}

std::vector<std::string> Manifest::GetDirectDependencies(const std::string& assetbundleName) {
    if (patches.GetDirectDependencies)
        return patches.GetDirectDependencies(this, assetbundleName);
    engine::BundleManifest* m = manifest.get();
    return m ? m->GetDirectDependencies(assetbundleName) : emptyStringArray;
}

// With a:1, b:2 here and a:1, b:3, c:4 in other, the answer is b, c. Bundles found only on this
// side are not reported. Without a manifest here every bundle of other counts as new; without one
// in other the answer is empty.
std::vector<std::string> Manifest::CompareTo(Manifest* other) {
    if (patches.CompareTo) return patches.CompareTo(this, other);
    std::vector<std::string> out;
    if (!other) return out;
    engine::BundleManifest* theirs = other->manifest.get();
    if (!theirs) return out;
    std::unordered_map<std::string, engine::BundleHash> mine;
    if (engine::BundleManifest* m = manifest.get())
        for (const auto& b : m->bundles()) mine.emplace(b.name, b.hash);
    // Hashes are looked up by name on both sides, so a name listed twice compares the same entry.
    for (const auto& b : theirs->bundles()) {
        auto it = mine.find(b.name);
        if (it == mine.end() || it->second != theirs->GetAssetBundleHash(b.name)) out.push_back(b.name);
    }
    return out;
}

}  // namespace vorne::AssetBundles
