// Script surface of the cloud-storage configuration, its manager and the demonstration screen.
#include "platform/storage/bindings.h"

#include <memory>
#include <string>

#include "platform/storage/cloud_storage_config.h"
#include "platform/storage/cloud_storage_example.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace vorne {

using namespace CloudStoragePlugin;

// Scripts get all three strings as fields, the secret included, so a script can fill in a
// credential itself instead of going through LoadFromFile.
void RegisterCloudStorageCredential(script::Env& env) {
    using C = CloudStorageCredential;
    script::Class<C>(env, "CloudStoragePlugin.CloudStorageCredential")
        .Constructor<>()
        .Field("accessKeyID", &C::accessKeyID)
        .Field("endpoint", &C::endpoint)
        .Field("accessKeySecret", &C::accessKeySecret);
}

void RegisterCloudStoragePath(script::Env& env) {
    using P = CloudStoragePath;
    script::Class<P>(env, "CloudStoragePlugin.CloudStoragePath")
        .Constructor<>()
        .Field("localPath", &P::localPath)
        .Field("remotePath", &P::remotePath);
}

// Both fields are shared pointers and a script may set either to null, which is why the upload,
// the download and the status text test both before reading them.
void RegisterProviderConfig(script::Env& env) {
    using P = ProviderConfig;
    script::Class<P>(env, "CloudStoragePlugin.ProviderConfig")
        .Constructor<>()
        .Field("credential", &P::credential)
        .Field("storagePath", &P::storagePath);
}

// credential and storagePath are properties because the configuration has no storage of its own
// for them: each access goes to the record of the provider selected at that moment. With
// selectedProvider 1, assigning credential changes huaweiCloudConfig and leaves alibabaCloudConfig
// alone.
void RegisterCloudStorageConfig(script::Env& env) {
    using C = CloudStorageConfig;
    using Provider = C::CloudProvider;
    // The enum values are registered as ints because selectedProvider is an int, so a script can
    // assign or compare them directly.
    script::Class<C>(env, "CloudStoragePlugin.CloudStorageConfig")
        .Constructor<>()
        .Field("selectedProvider", &C::selectedProvider)
        .Field("huaweiCloudConfig", &C::huaweiCloudConfig)
        .Field("alibabaCloudConfig", &C::alibabaCloudConfig)
        .Method("GetCurrentProviderConfig", &C::GetCurrentProviderConfig)
        .Property("credential", &C::credential, &C::set_credential)
        .Property("storagePath", &C::storagePath, &C::set_storagePath)
        .StaticMethod("LoadFromFile", &C::LoadFromFile)
        .Method("SaveToFile", &C::SaveToFile)
        .Enum("CloudProvider", {{"AlibabaCloud", static_cast<int>(Provider::AlibabaCloud)},
                                {"HuaweiCloud", static_cast<int>(Provider::HuaweiCloud)}});
}

void RegisterCloudStorageManager(script::Env& env) {
    using M = CloudStorageManager;
    script::AllowAddComponent<M>();
    // No constructor is registered, unlike for the plain records: the manager is a component and
    // has to be added to a scene object. Its config starts null, and until one is assigned both
    // methods log an error and return.
    script::Class<M>(env, "CloudStoragePlugin.CloudStorageManager")
        .Base<engine::LiveComponent>()
        .Field("config", &M::config)
        .Method("UploadToCloud", &M::UploadToCloud)
        .Method("DownloadFromCloud", &M::DownloadFromCloud);
}

// A script that assigns config before Start runs keeps its own configuration, as Start loads the
// asset only when config is null.
void RegisterCloudStorageExample(script::Env& env) {
    using E = Examples::CloudStorageExample;
    script::AllowAddComponent<E>();
    // storageManager has a getter and no setter, since Start makes the manager; before that the
    // getter gives null.
    script::Class<E>(env, "CloudStoragePlugin.Examples.CloudStorageExample")
        .Base<engine::LiveComponent>()
        .Field("config", &E::config)
        .Field("statusText", &E::statusText)
        .Field("uploadButton", &E::uploadButton)
        .Field("downloadButton", &E::downloadButton)
        // providerDropdown stays C++-only until the engine's drop-down has a script type.
        .Property("storageManager", [](const E& e) { return e.storageManager.get(); });
}

}  // namespace vorne
