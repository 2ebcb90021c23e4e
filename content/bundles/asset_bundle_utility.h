#pragma once
// Naming and location rules of content bundles: the layout vocabulary (AssetBundleConfig), the
// asset-path <-> package-path <-> bundle-name rules, and where a bundle file is looked for
// (the downloaded copy in the writable folder first, then the shipped one).
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/application.h"

namespace vorne::AssetBundles {

struct AssetBundleConfig {
    static constexpr const char* AssetBundlesFolderName = "AssetBundles";
    static constexpr const char* TempFolderName = "Temp";
    static constexpr const char* AssetBundleSuffix = ".assetbundle";
    static constexpr const char* AssetsFolderName = "GameRes";
    static constexpr const char* AssetsPathMapFileName = "AssetsMap.bytes";
    static constexpr const char* ChannelFolderName = "Channel";
    static constexpr const char* VariantsMapFileName = "VariantsMap.bytes";
    static constexpr const char* AssetBundleServerUrlFileName = "AssetBundleServerUrl.txt";
    static constexpr const char* VariantMapParttren = "Variant";
    static constexpr const char* CommonMapPattren = ",";
    static constexpr const char* localSvrAppPath = "Editor/AssetBundle/LocalServer/AssetBundleServer.exe";
};

// One path-map entry. The texts are views of the path map's own copy of the map text, valid as
// long as the map lives.
struct ResourcesMapItem {
    std::string_view assetbundleName;
    std::string_view assetName;
};

class Versions {};

class AssetBundleUtility {
public:
    // The content root every asset path begins with.
    static constexpr std::string_view kPackageRoot = "Assets/GameRes/";

    static bool IsEditorMode() { return false; }
    static std::optional<std::string> GetPlatformName(engine::HostPlatform platform);
    static bool IsPackagePath(std::string_view path);
    static std::string PackagePathToAssetsPath(std::string_view packagePath);
    static std::string AssetsPathToPackagePath(std::string_view assetPath);
    static std::optional<std::string> AssetBundlePathToAssetBundleName(std::string_view path);
    static std::string GetStreamingAssetsFilePath(std::string_view name = {});
    static std::string GetStreamingAssetsDataPath(std::string_view name = {});
    static std::string GetPersistentDataPath(std::string_view name = {});
    static std::string GetPersistentFilePath(std::string_view name = {});
    static std::string GetPersistentTempPath(std::string_view name = {});
    static bool CheckPersistentFileExsits(std::string_view name);
    static std::string GetAssetBundleFileUrl(std::string_view name);
    static std::string GetAssetBundleDataPath(std::string_view name);

    // One "/" between the parts unless the first already ends with one; the first alone for an
    // empty second.
    static std::string Join(std::string_view first, std::string_view second);
};

}  // namespace vorne::AssetBundles
