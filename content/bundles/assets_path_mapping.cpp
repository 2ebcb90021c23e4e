#include "content/bundles/assets_path_mapping.h"

#include <memory>

#include "core/util/game_utility.h"
#include "core/log/logger.h"
#include "engine/base/exception.h"

namespace vorne::AssetBundles {

AssetsPathMapping::AssetsPathMapping()
    : assetName_(AssetBundleUtility::PackagePathToAssetsPath(AssetBundleConfig::AssetsPathMapFileName)),
      assetbundleName_(AssetBundleUtility::AssetBundlePathToAssetBundleName(assetName_).value_or("")) {
    if (patches.ctor) patches.ctor(this);
}

void AssetsPathMapping::Initialize(std::string_view content) {
    if (patches.Initialize) return patches.Initialize(this, content);
    // A byte-order mark is not part of the first bundle's name (text read from a file has it
    // dropped already; text handed over directly may still carry it).
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    if (content.empty()) {
        Logger::LogError("ResourceNameMap empty!!");
        return;
    }
    texts_.push_back(std::make_unique<const std::string>(content));
    const std::string_view text = *texts_.back();
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    pathLookup.reserve(pathLookup.size() + lines + 1);
    // Lines end in "\n" or "\r\n"; a "\r" elsewhere stays part of the text.
    // Lines of one bundle usually come together, so its list is looked up once per run of lines.
    std::string_view lastBundle;
    std::pmr::vector<std::string_view>* lastList = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r' && end < text.size()) line.remove_suffix(1);
        pos = end + 1;
        if (line.empty()) continue;
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            Logger::LogError("splitArr length < 2 : {0}", line);
            continue;
        }
        const std::size_t comma2 = line.find(',', comma + 1);
        const std::string_view bundle = line.substr(0, comma);
        const std::string_view asset =
            line.substr(comma + 1, comma2 == std::string_view::npos ? std::string_view::npos : comma2 - comma - 1);
        if (!pathLookup.try_emplace(asset, ResourcesMapItem{bundle, asset}).second)
            throw engine::ArgumentError("duplicate key: " + std::string(asset));
        // The asset name is new to pathLookup, so the bundle's list cannot hold it yet.
        if (!lastList || bundle != lastBundle) {
            lastList = &assetsLookup[bundle];
            lastBundle = bundle;
        }
        lastList->push_back(asset);
    }
}

bool AssetsPathMapping::MapAssetPath(const std::string& assetPath, std::optional<std::string>& assetbundleName,
                                     std::optional<std::string>& assetName) {
    if (patches.MapAssetPath) return patches.MapAssetPath(this, assetPath, assetbundleName, assetName);
    auto it = pathLookup.find(std::string_view(assetPath));
    if (it == pathLookup.end()) {
        assetbundleName.reset();
        assetName.reset();
        return false;
    }
    assetbundleName = std::string(it->second.assetbundleName);
    assetName = std::string(it->second.assetName);
    return true;
}

std::vector<std::string> AssetsPathMapping::GetAllAssetNames(const std::string& assetbundleName) {
    if (patches.GetAllAssetNames) return patches.GetAllAssetNames(this, assetbundleName);
    auto it = assetsLookup.find(std::string_view(assetbundleName));
    if (it == assetsLookup.end()) return emptyList;
    return std::vector<std::string>(it->second.begin(), it->second.end());
}

std::optional<std::string> AssetsPathMapping::GetAssetBundleName(const std::string& assetName) {
    if (patches.GetAssetBundleName) return patches.GetAssetBundleName(this, assetName);
    auto it = pathLookup.find(std::string_view(assetName));
    if (it == pathLookup.end()) return std::nullopt;
    return std::string(it->second.assetbundleName);
}

}  // namespace vorne::AssetBundles
