#pragma once
// Script surface of content/bundles (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterAssetsPathMapping(script::Env& env);           // Native.AssetBundles.AssetsPathMapping
void RegisterResourcesMapItem(script::Env& env);            // Native.AssetBundles.ResourcesMapItem
void RegisterManifest(script::Env& env);                    // Native.AssetBundles.Manifest
void RegisterBaseLoader(script::Env& env);                  // Native.AssetBundles.BaseLoader
void RegisterBaseAssetRequester(script::Env& env);          // Native.AssetBundles.BaseAssetRequester
void RegisterBaseAssetBundleAsyncLoader(script::Env& env);  // ...BaseAssetBundleAsyncLoader
void RegisterBaseAssetAsyncLoader(script::Env& env);        // ...BaseAssetAsyncLoader
void RegisterAssetBundleRequester(script::Env& env);        // ...AssetBundleRequester
void RegisterVorneWebAssetRequester(script::Env& env);      // ...VorneWebAssetRequester
void RegisterWebAssetRequester(script::Env& env);           // ...WebAssetRequester
void RegisterAssetBundleAsyncLoader(script::Env& env);      // ...AssetBundleAsyncLoader
void RegisterAssetAsyncLoader(script::Env& env);            // ...AssetAsyncLoader
void RegisterAssetBundleManager(script::Env& env);          // ...AssetBundleManager
void RegisterAssetBundleUtil(script::Env& env);             // Native.AssetBundleUtil
void RegisterAtlasManager(script::Env& env);                // Native.AtlasManager

}  // namespace vorne
