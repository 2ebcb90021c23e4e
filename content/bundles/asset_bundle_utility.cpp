/*
 * Turns asset paths into bundle names, and bundle names into places on disk or file URLs. A path
 * under "Assets/" first loses the package root, then is folded into a file name with the bundle
 * suffix. The location functions build their paths through Join from the writable, read-only or
 * streaming folder. The two lookups at the end test for a file in the writable folder and fall
 * back to the shipped location when there is none.
 */
#include "content/bundles/asset_bundle_utility.h"

#include <cctype>

#include "core/settings/define.h"
#include "core/log/logger.h"
#include "engine/base/log.h"
#include "core/util/game_utility_io.h"

namespace vorne::AssetBundles {

std::optional<std::string> AssetBundleUtility::GetPlatformName(engine::HostPlatform platform) {
    switch (platform) {
        case engine::HostPlatform::Android: return std::string("Android");
        case engine::HostPlatform::Ios: return std::string("iOS");
        default: break;
    }
    Logger::LogError("Error platform!!!");
    return std::nullopt;
}

bool AssetBundleUtility::IsPackagePath(std::string_view path) { return path.starts_with(kPackageRoot); }

// The root is put in front unconditionally, so the input must not carry it already:
// "UI/Main.prefab" gives "Assets/GameRes/UI/Main.prefab".
std::string AssetBundleUtility::PackagePathToAssetsPath(std::string_view packagePath) {
    std::string out(kPackageRoot);
    out += packagePath;
    return out;
}

// A path outside the root is logged and returned unchanged, so callers get a string in both cases
// and cannot tell them apart by the result.
std::string AssetBundleUtility::AssetsPathToPackagePath(std::string_view assetPath) {
    if (IsPackagePath(assetPath)) return std::string(assetPath.substr(kPackageRoot.size()));
    engine::Log::Error(std::string("Asset path is not a package path! \n") + std::string(assetPath));
    return std::string(assetPath);
}

// Example: "Assets/GameRes/UI/Main Panel.prefab" becomes "ui/mainpanel_prefab.assetbundle". The
// suffix is appended after the loop, so its own dot is not turned into an underscore.
std::optional<std::string> AssetBundleUtility::AssetBundlePathToAssetBundleName(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::string p = path.starts_with("Assets/") ? AssetsPathToPackagePath(path) : std::string(path);
    std::string out;
    // 12 is the length of ".assetbundle", so appending the suffix needs no second allocation.
    out.reserve(p.size() + 12);
    for (char c : p) {
        if (c == ' ') continue;
        // Lower-casing is ASCII only: bundle names are file names the content tools wrote.
        out.push_back(c == '.' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    out += AssetBundleConfig::AssetBundleSuffix;
    return out;
}

std::string AssetBundleUtility::Join(std::string_view first, std::string_view second) {
    std::string out(first);
    if (second.empty()) return out;
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out += second;
    return out;
}

std::string AssetBundleUtility::GetStreamingAssetsFilePath(std::string_view name) {
    // Must come before the read of Define::streamingAssetsPath in the next statement.
    Define::EnsureInitialized();
    return Join(Define::streamingAssetsPath, name);
}

std::string AssetBundleUtility::GetStreamingAssetsDataPath(std::string_view name) {
    return Join(Join(engine::Application::readOnlyFolder(), AssetBundleConfig::AssetBundlesFolderName), name);
}

std::string AssetBundleUtility::GetPersistentDataPath(std::string_view name) {
    return Join(Join(engine::Application::writableFolder(), AssetBundleConfig::AssetBundlesFolderName), name);
}

std::string AssetBundleUtility::GetPersistentFilePath(std::string_view name) {
    return "file://" + GetPersistentDataPath(name);
}

std::string AssetBundleUtility::GetPersistentTempPath(std::string_view name) {
    return Join(Join(engine::Application::writableFolder(), AssetBundleConfig::TempFolderName), name);
}

bool AssetBundleUtility::CheckPersistentFileExsits(std::string_view name) {
    return file_io::IsFile(GetPersistentDataPath(name));
}

std::string AssetBundleUtility::GetAssetBundleFileUrl(std::string_view name) {
    return CheckPersistentFileExsits(name) ? GetPersistentFilePath(name) : GetStreamingAssetsFilePath(name);
}

std::string AssetBundleUtility::GetAssetBundleDataPath(std::string_view name) {
    return CheckPersistentFileExsits(name) ? GetPersistentDataPath(name) : GetStreamingAssetsDataPath(name);
}

}  // namespace vorne::AssetBundles
