#pragma once
// The cloud-storage configuration: per-provider credentials and paths for one of two object-storage
// providers, and the choice between them. CloudStorageManager runs the upload and download, which
// in this build only log what they would do. The access key secret is never logged, shown or sent
// anywhere; at rest it is not kept in the configuration asset at all (see LoadFromFile). Main
// thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object/scene_object.h"

namespace vorne::CloudStoragePlugin {

struct CloudStorageCredential {
    std::string accessKeyID;
    std::string endpoint;
    std::string accessKeySecret;
};

struct CloudStoragePath {
    std::string localPath;
    std::string remotePath;
};

struct ProviderConfig {
    std::shared_ptr<CloudStorageCredential> credential = std::make_shared<CloudStorageCredential>();
    std::shared_ptr<CloudStoragePath> storagePath = std::make_shared<CloudStoragePath>();
};

class CloudStorageConfig {
public:
    enum class CloudProvider { AlibabaCloud = 0, HuaweiCloud = 1 };

    CloudStorageConfig();

    // Kept as an int: scripts may store any number; every value but AlibabaCloud picks Huawei.
    int selectedProvider = static_cast<int>(CloudProvider::AlibabaCloud);
    std::shared_ptr<ProviderConfig> huaweiCloudConfig;
    std::shared_ptr<ProviderConfig> alibabaCloudConfig;

    // Null when the scripts removed the record.
    std::shared_ptr<ProviderConfig> GetCurrentProviderConfig() const;
    std::shared_ptr<CloudStorageCredential> credential() const;
    void set_credential(std::shared_ptr<CloudStorageCredential> value);
    std::shared_ptr<CloudStoragePath> storagePath() const;
    void set_storagePath(std::shared_ptr<CloudStoragePath> value);

    // The configuration asset of that name among the built-in resources; null (with an error
    // line) when it is absent or not a configuration. The asset names, for each provider, the
    // environment variable that holds its access key secret; a secret written into the asset
    // itself is refused.
    static std::shared_ptr<CloudStorageConfig> LoadFromFile(const std::string& path);
    // The same from the asset's text (the resource name is used in messages only).
    static std::shared_ptr<CloudStorageConfig> FromText(std::string_view text, std::string_view name);
    // This build stores no configuration: it writes nothing and says so.
    void SaveToFile();

    // "AlibabaCloud", "HuaweiCloud", or the number for any other value.
    static std::string ProviderName(int provider);
};

class CloudStorageManager : public engine::Cloneable<CloudStorageManager> {
public:
    std::shared_ptr<CloudStorageConfig> config;

    void UploadToCloud();
    void DownloadFromCloud();
};

}  // namespace vorne::CloudStoragePlugin
