/*
 * Turns a JSON resource into a configuration and decides which provider record is in force; the
 * upload and download read that record and write log lines. LoadFromFile fetches the text and
 * FromText parses it, reading both records through ReadProvider and turning parse and type
 * failures into one log line and a null result. Later access goes through
 * GetCurrentProviderConfig, which looks at selectedProvider on each call, so a changed provider
 * counts from the next call on. Records are handed out as shared pointers, so a change made
 * through one is seen by every holder of the configuration.
 */
#include "platform/storage/cloud_storage_config.h"

#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/text_asset.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/device/resources.h"

namespace vorne::CloudStoragePlugin {

namespace {

using nlohmann::json;

// A text member; absent is empty. Wrong types throw json::type_error, reported by the caller.
std::string TextMember(const json& object, const char* name) {
    // An explicit null counts as absent: "endpoint": null gives an empty string, while "endpoint":
    // 5 makes get throw and so ends the whole load in FromText.
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    return it->get<std::string>();
}

// One provider record of the stored form. The secret comes from the environment variable the
// record names; the asset itself never holds it.
std::shared_ptr<ProviderConfig> ReadProvider(const json& root, const char* member, std::string_view name) {
    // The new record already holds an empty credential and an empty path, so a section the asset
    // leaves out gives empty strings and never a null pointer.
    auto record = std::make_shared<ProviderConfig>();
    auto it = root.find(member);
    if (it == root.end() || it->is_null()) return record;
    // A member of the wrong type rejects the whole configuration, even when it belongs to the
    // provider that is not selected.
    if (!it->is_object()) throw engine::FormatError(engine::Format("{0} is not an object", member));
    if (auto c = it->find("credential"); c != it->end() && !c->is_null()) {
        if (!c->is_object()) throw engine::FormatError(engine::Format("{0}.credential is not an object", member));
        record->credential->accessKeyID = TextMember(*c, "accessKeyID");
        record->credential->endpoint = TextMember(*c, "endpoint");
        // Only the presence of the key is tested, so a null or empty value is reported too.
        // Loading goes on: the key id and endpoint are kept, and the environment variable is still
        // consulted below.
        if (c->contains("accessKeySecret")) {
            engine::Log::Error(engine::Format(
                "CloudStorageConfig {0}: {1} holds an access key secret in clear; it is ignored (name an "
                "environment variable in accessKeySecretEnv instead)",
                name, member));
        }
        const std::string variable = TextMember(*c, "accessKeySecretEnv");
        // A record that names no variable is accepted without a warning and keeps an empty secret.
        if (!variable.empty()) {
            // getenv gives null for an unset variable; one that is set but empty is treated the
            // same way. The assignment copies the characters, so later changes to the environment
            // do not reach the record.
            if (const char* secret = std::getenv(variable.c_str()); secret && *secret) {
                record->credential->accessKeySecret = secret;
            } else {
                engine::Log::Warning(engine::Format("CloudStorageConfig {0}: {1}: the environment variable {2} is not set",
                                                    name, member, variable));
            }
        }
    }
    if (auto p = it->find("storagePath"); p != it->end() && !p->is_null()) {
        if (!p->is_object()) throw engine::FormatError(engine::Format("{0}.storagePath is not an object", member));
        record->storagePath->localPath = TextMember(*p, "localPath");
        record->storagePath->remotePath = TextMember(*p, "remotePath");
    }
    return record;
}

// The credential line of both operations: the key id and the endpoint, never the secret.
std::string CredentialLine(const CloudStorageCredential& c) {
    return "使用凭证: Access Key ID=" + c.accessKeyID + ", Endpoint=" + c.endpoint;
}

}  // namespace

// Both records exist from the start, so GetCurrentProviderConfig gives null only after null was
// assigned to one of them.
CloudStorageConfig::CloudStorageConfig()
    : huaweiCloudConfig(std::make_shared<ProviderConfig>()), alibabaCloudConfig(std::make_shared<ProviderConfig>()) {}

std::shared_ptr<ProviderConfig> CloudStorageConfig::GetCurrentProviderConfig() const {
    // The result shares the record with the member: writing through it changes this configuration,
    // and it stays valid if the member is replaced later.
    return selectedProvider == static_cast<int>(CloudProvider::AlibabaCloud) ? alibabaCloudConfig : huaweiCloudConfig;
}

// Null has two causes here: the record is gone, or its credential was set to null.
std::shared_ptr<CloudStorageCredential> CloudStorageConfig::credential() const {
    auto record = GetCurrentProviderConfig();
    return record ? record->credential : nullptr;
}

// Without a current record the value is dropped silently. A null value is stored, after which
// uploads and downloads refuse the record as incomplete.
void CloudStorageConfig::set_credential(std::shared_ptr<CloudStorageCredential> value) {
    if (auto record = GetCurrentProviderConfig()) record->credential = std::move(value);
}

std::shared_ptr<CloudStoragePath> CloudStorageConfig::storagePath() const {
    auto record = GetCurrentProviderConfig();
    return record ? record->storagePath : nullptr;
}

void CloudStorageConfig::set_storagePath(std::shared_ptr<CloudStoragePath> value) {
    if (auto record = GetCurrentProviderConfig()) record->storagePath = std::move(value);
}

// An unknown value is shown as it is: for 7 the text is "7", although GetCurrentProviderConfig
// then picks the Huawei record.
std::string CloudStorageConfig::ProviderName(int provider) {
    switch (provider) {
        case static_cast<int>(CloudProvider::AlibabaCloud): return "AlibabaCloud";
        case static_cast<int>(CloudProvider::HuaweiCloud): return "HuaweiCloud";
        default: return std::to_string(provider);
    }
}

std::shared_ptr<CloudStorageConfig> CloudStorageConfig::LoadFromFile(const std::string& path) {
    engine::Ref<engine::TextAsset> asset = engine::Resources::Load(path);
    if (!asset) return nullptr;
    // Parsing has to finish before Forget, because FromText works on a view of the text; the
    // configuration keeps its own copies. Forget follows for a null result too.
    auto config = FromText(asset->text(), path);
    // The parsed record is what is kept; the text need not stay in the resource cache.
    engine::Resources::Forget(asset.get());
    return config;
}

std::shared_ptr<CloudStorageConfig> CloudStorageConfig::FromText(std::string_view text, std::string_view name) {
    // The parse_error handler must stay ahead of the std::exception one, its base class; otherwise
    // the general handler would log the parser's message with the quoted text.
    try {
        const json root = json::parse(text);
        if (!root.is_object()) throw engine::FormatError("the text is not a JSON object");
        auto config = std::make_shared<CloudStorageConfig>();
        if (auto it = root.find("selectedProvider"); it != root.end() && !it->is_null()) {
            // The JSON number must be written as an integer: 1.0 is parsed as floating point and
            // is rejected, as is the string "1".
            if (!it->is_number_integer()) throw engine::FormatError("selectedProvider is not an integer");
            // Reading into long long keeps large numbers intact for the range check: 4294967296
            // narrowed to a 32-bit int first would become 0 and pass as AlibabaCloud.
            const auto v = it->get<long long>();
            if (v < 0 || v > 1) throw engine::FormatError("selectedProvider is neither 0 nor 1");
            config->selectedProvider = static_cast<int>(v);
        }
        // Both records are read whichever is selected, so the provider can be switched later
        // without loading again.
        config->alibabaCloudConfig = ReadProvider(root, "alibabaCloudConfig", name);
        config->huaweiCloudConfig = ReadProvider(root, "huaweiCloudConfig", name);
        return config;
    } catch (const json::parse_error& e) {
        // Only the position: the parser's own message quotes the text it read, which may be a secret.
        engine::Log::Error(engine::Format("CloudStorageConfig {0} is not JSON (error at byte {1})", name,
                                          static_cast<long long>(e.byte)));
        return nullptr;
    } catch (const std::exception& e) {
        // These messages name members and types only, never member values.
        engine::Log::Error(engine::Format("CloudStorageConfig {0} is not a configuration: {1}", name, e.what()));
        return nullptr;
    }
}

void CloudStorageConfig::SaveToFile() {
    engine::Log::Warning(
        "CloudStorageConfig.SaveToFile: nothing was written; this build reads the configuration from the "
        "built-in resources and does not store it");
}

void CloudStorageManager::UploadToCloud() {
    auto record = config ? config->GetCurrentProviderConfig() : nullptr;
    // This covers a missing configuration, a removed record and an incomplete one, so the lines
    // below can dereference freely.
    if (!record || !record->credential || !record->storagePath) {
        engine::Log::Error("云存储配置未设置！");
        return;
    }
    // The same two-way test as in GetCurrentProviderConfig, so the closing line agrees with the
    // record used: 0 gives the Alibaba text, any other number the Huawei one.
    const bool alibaba = config->selectedProvider == static_cast<int>(CloudStorageConfig::CloudProvider::AlibabaCloud);
    engine::Log::Info(engine::Format("正在使用 {0} 上传文件", CloudStorageConfig::ProviderName(config->selectedProvider)));
    engine::Log::Info("从 " + record->storagePath->localPath + " 上传到 " + record->storagePath->remotePath);
    engine::Log::Info(CredentialLine(*record->credential));
    engine::Log::Info(alibaba ? "使用阿里云OSS上传文件" : "使用华为云API上传文件");
}

void CloudStorageManager::DownloadFromCloud() {
    auto record = config ? config->GetCurrentProviderConfig() : nullptr;
    if (!record || !record->credential || !record->storagePath) {
        engine::Log::Error("云存储配置未设置！");
        return;
    }
    const bool alibaba = config->selectedProvider == static_cast<int>(CloudStorageConfig::CloudProvider::AlibabaCloud);
    engine::Log::Info(engine::Format("正在使用 {0} 下载文件", CloudStorageConfig::ProviderName(config->selectedProvider)));
    // The direction is the reverse of the upload: remotePath is the source and localPath the
    // destination.
    engine::Log::Info("从 " + record->storagePath->remotePath + " 下载到 " + record->storagePath->localPath);
    engine::Log::Info(CredentialLine(*record->credential));
    engine::Log::Info(alibaba ? "使用阿里云OSS下载文件" : "使用华为云API下载文件");
}

}  // namespace vorne::CloudStoragePlugin
