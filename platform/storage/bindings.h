#pragma once
// Script surface of platform/storage (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterCloudStorageCredential(script::Env& env);  // Native.CloudStoragePlugin.CloudStorageCredential
void RegisterCloudStoragePath(script::Env& env);        // Native.CloudStoragePlugin.CloudStoragePath
void RegisterProviderConfig(script::Env& env);          // Native.CloudStoragePlugin.ProviderConfig
void RegisterCloudStorageConfig(script::Env& env);      // Native.CloudStoragePlugin.CloudStorageConfig
void RegisterCloudStorageManager(script::Env& env);     // Native.CloudStoragePlugin.CloudStorageManager
void RegisterCloudStorageExample(script::Env& env);     // Native.CloudStoragePlugin.Examples.CloudStorageExample

}  // namespace vorne
