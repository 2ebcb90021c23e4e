#pragma once
// Id-keyed web requests and bundle loads for the scripts and the boot. Every starter returns the
// next id of one counter at once; the work runs as a routine on the host set by Init (the boot
// component) and ends in a callback that receives the id first, on a later frame. Main thread.
//
// The boot's driver load:
//   int id = vorne::ResourceManager::VorneWebRequestGetEncryptedAssetBundle(
//       address, [](int id, engine::AssetBundle* bundle) { ... }, nullptr);
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_load_operation.h"
#include "engine/object/scene_object.h"
#include "engine/web/web_request.h"

namespace vorne {

class ResourceManager {
public:
    using RequestCallback = std::function<void(int id, const std::shared_ptr<engine::WebRequest>& request)>;
    using BundleCallback = std::function<void(int id, engine::AssetBundle* bundle)>;

    static constexpr int ENCRYPT_HEAD_COUNT = 1;
    static constexpr int ENCRYPT_LEN = 256;
    static constexpr std::array<std::uint8_t, 7> BS_VORNEFS = {'V', 'o', 'r', 'n', 'e', 'F', 'S'};
    // The scrambling key (a setting, content/content_keys.h) and its bytes, read on first use.
    static const std::string& KEY();
    static const std::vector<std::uint8_t>& BS_KEY();

    static int _gIdx;
    static engine::Ref<engine::LiveComponent> _mono;
    static std::map<int, std::shared_ptr<engine::WebRequest>> _vorneWebRequestMap;
    static std::map<int, std::shared_ptr<engine::BundleLoadOperation>> _assetBundleCreateRequestMap;

    ResourceManager() = default;

    static void Init(engine::LiveComponent* host);

    static int VorneWebRequestGet(const std::string& url, RequestCallback callback, bool autoDispose);
    static int VorneWebRequestPost(const std::string& url, const std::map<std::string, std::string>& formFields,
                                   RequestCallback callback, bool autoDispose);
    static int VorneWebRequestPost(const std::string& url, const std::string& postData, RequestCallback callback,
                                   bool autoDispose);
    static int VorneWebRequestPost(const std::string& url, const engine::PostForm& form, RequestCallback callback,
                                   bool autoDispose);
    static int VorneWebRequestGetTexture(const std::string& url, RequestCallback callback, bool autoDispose);
    static int VorneWebRequestGetAudioClip(const std::string& url, int audioType, RequestCallback callback,
                                           bool autoDispose);
    static int VorneWebRequestGetAssetBundle(const std::string& url, RequestCallback callback);
    static int VorneWebRequestAssetBundleGet(const std::string& url, RequestCallback callback);
    // A scrambled or plain bundle file, unscrambled in memory and made into a bundle. Failure:
    // "{0},url:{1}" is logged, callback gets (id, null), then loadFailedCallback (id, request).
    static int VorneWebRequestGetEncryptedAssetBundle(const std::string& url, BundleCallback callback,
                                                      RequestCallback loadFailedCallback = nullptr);
    static int LoadAssetBundleAsync(const std::string& path, BundleCallback callback);

    static float GetVorneWebRequestProgress(int id);
    static float GetVorneWebRequestGetDownLoadedBytes(int id);
    static float GetAssetBundleProgress(int id);
    static void AbortVorneWebRequest(int id);

    // Back to the first-use state (tests): ids from 0, empty maps, no host. Running routines are
    // not stopped.
    static void ResetForTests();

private:
    static int StartWebRequest(std::shared_ptr<engine::WebRequest> request, RequestCallback callback, bool autoDispose);
    static bool StartOnHost(engine::Routine routine);
};

}  // namespace vorne
