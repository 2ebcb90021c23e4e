/*
 * Parses lines of bundle and asset names into three tables and answers lookups from them.
 * Initialize fills all three together: asset to its bundle and asset pair, bundle to its list of
 * assets, and asset to bundle. The lookups only read, so before Initialize they report nothing
 * found. A new way of adding entries has to update all three tables, or the lookups will disagree.
 */
#include "content/assets_path_mapping.h"

#include <algorithm>

#include "core/game_utility.h"
#include "core/logger.h"
#include "engine/log/exception.h"

namespace vorne::AssetBundles {

AssetsPathMapping::AssetsPathMapping()
    : assetName_(AssetBundleUtility::PackagePathToAssetsPath(AssetBundleConfig::AssetsPathMapFileName)),
      assetbundleName_(AssetBundleUtility::AssetBundlePathToAssetBundleName(assetName_).value_or("")) {
    // Runs after both names are set, so a replacement sees them filled.
    if (patches.ctor) patches.ctor.Call(this);
}

void AssetsPathMapping::Initialize(std::string_view content) {
    if (patches.Initialize) return patches.Initialize.Call(this, std::string(content));
    if (content.empty()) {
        Logger::LogError("ResourceNameMap empty!!");
        return;
    }
    // Lines end in "\n" or "\r\n"; a "\r" elsewhere stays part of the text, as the tools wrote it.
    std::size_t pos = 0;
    // A last line without a newline is still read: end becomes the text's size, and pos then
    // passes it, which ends the loop.
    while (pos <= content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        // The end test limits this to a "\r" directly before a "\n"; one at the very end of the
        // text is kept.
        if (!line.empty() && line.back() == '\r' && end < content.size()) line.remove_suffix(1);
        pos = end + 1;
        if (line.empty()) continue;
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            Logger::LogError("splitArr length < 2 : {0}", line);
            continue;
        }
        // Fields after the second are ignored: "b,a,x" gives bundle "b" and asset "a". Spaces are
        // not trimmed.
        const std::size_t comma2 = line.find(',', comma + 1);
        std::string bundle(line.substr(0, comma));
        std::string asset(line.substr(comma + 1, comma2 == std::string_view::npos ? std::string_view::npos
                                                                                  : comma2 - comma - 1));
        auto [it, fresh] = pathLookup.try_emplace(asset, ResourcesMapItem{bundle, asset});
        // Thrown before the other two tables are touched, so the repeated line changes nothing.
        if (!fresh) throw engine::ArgumentException("An item with the same key has already been added. Key: " + asset);
        auto& list = assetsLookup[bundle];
        if (std::find(list.begin(), list.end(), asset) == list.end()) list.push_back(asset);
        // Moves the bundle name away, so it has to stay after the last use of it as a key.
        assetbundleLookup[asset] = std::move(bundle);
    }
}

bool AssetsPathMapping::MapAssetPath(const std::string& assetPath, std::optional<std::string>& assetbundleName,
                                     std::optional<std::string>& assetName) {
    if (patches.MapAssetPath) {
        // A replacement answers the lookup only; it cannot fill the out values through one result.
        assetbundleName.reset();
        assetName.reset();
        return patches.MapAssetPath.Call<bool>(this, assetPath);
    }
    auto it = pathLookup.find(assetPath);
    if (it == pathLookup.end()) {
        assetbundleName.reset();
        assetName.reset();
        return false;
    }
    // The names are copied out, so the caller's values do not depend on the table.
    assetbundleName = it->second.assetbundleName;
    assetName = it->second.assetName;
    return true;
}

const std::vector<std::string>& AssetsPathMapping::GetAllAssetNames(const std::string& assetbundleName) {
    if (patches.GetAllAssetNames) {
        // Kept here so the reference stays valid until the next patched call.
        thread_local std::vector<std::string> patched;
        patched = patches.GetAllAssetNames.Call<ScriptList<std::string>>(this, assetbundleName).items;
        return patched;
    }
    auto it = assetsLookup.find(assetbundleName);
    // Refers to the stored list without copying it, so a later Initialize that adds assets to this
    // bundle shows through the reference.
    return it == assetsLookup.end() ? emptyList : it->second;
}

// An unknown asset gives nullopt, which keeps it distinct from an empty bundle name.
std::optional<std::string> AssetsPathMapping::GetAssetBundleName(const std::string& assetName) {
    if (patches.GetAssetBundleName) return patches.GetAssetBundleName.Call<std::optional<std::string>>(this, assetName);
    auto it = assetbundleLookup.find(assetName);
    if (it == assetbundleLookup.end()) return std::nullopt;
    return it->second;
}

}  // namespace vorne::AssetBundles
