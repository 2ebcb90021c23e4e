#pragma once
// BuildUtils: names of the content pipeline's files and the client/server version comparison.
#include <string>

namespace vorne {

class BuildUtils {
public:
    static constexpr const char* ManifestBundleName = "AssetBundles";
    static constexpr const char* VersionsFileName = "versions.bytes";
    static constexpr const char* AppVersionFileName = "app_version.bytes";

    // True when targetVersion (the server's) is newer than sourceVersion (the client's), both
    // "major.minor.patch" (further parts ignored). Fewer than three parts: false; a part that
    // is not a decimal int is logged and gives false.
    static bool CheckIsNewVersion(const std::string& sourceVersion, const std::string& targetVersion);
};

}  // namespace vorne
