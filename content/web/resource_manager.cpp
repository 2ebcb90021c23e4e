/*
 * Runs web requests and bundle loads as routines on a host component and reports their end through
 * callbacks. A starter takes an id from the shared counter, hands a coroutine to StartOnHost and
 * returns the id. The coroutine enters its request or load operation in the map for its kind,
 * waits, then calls back; scope objects clear the entry when the coroutine ends. The progress
 * getters and AbortVorneWebRequest find running work through these maps. Init must come before the
 * first start.
 */
#include "content/web/resource_manager.h"

#include <exception>

#include "content/formats/bundle_scramble.h"
#include "content/formats/content_keys.h"
#include "core/log/debugger.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

// Web requests and bundle files draw on the same counter, so their ids do not collide. It is read
// before it is raised: the first id is 0, which is a valid id.
int ResourceManager::_gIdx = 0;
engine::Ref<engine::LiveComponent> ResourceManager::_mono;
std::map<int, std::shared_ptr<engine::WebRequest>> ResourceManager::_vorneWebRequestMap;
std::map<int, std::shared_ptr<engine::BundleLoadOperation>> ResourceManager::_assetBundleCreateRequestMap;

const std::string& ResourceManager::KEY() {
    static const std::string key = ContentKeys::ScrambleKey();
    return key;
}

const std::vector<std::uint8_t>& ResourceManager::BS_KEY() {
    static const std::vector<std::uint8_t> bytes(KEY().begin(), KEY().end());
    return bytes;
}

namespace {

// Forgets the id and disposes the request however the routine ends, also when its host stops
// it before the transfer ended (the routine's frame is destroyed then).
struct RequestScope {
    int id;
    std::shared_ptr<engine::WebRequest> request;
    bool dispose;
    ~RequestScope() {
        auto& map = ResourceManager::_vorneWebRequestMap;
        // The entry goes only if it still holds this very request. After ResetForTests, a routine
        // left running with id 0 may end when id 0 already names a new request, and must not
        // remove that one.
        if (auto it = map.find(id); it != map.end() && it->second == request) map.erase(it);
        if (dispose && request) request->Dispose();
    }
};

struct BundleLoadScope {
    int id;
    ~BundleLoadScope() { ResourceManager::_assetBundleCreateRequestMap.erase(id); }
};

void Forget(int id) { ResourceManager::_vorneWebRequestMap.erase(id); }

// Takes its arguments by value because the coroutine outlives the call that made it; a reference
// could dangle after the first wait.
engine::Routine RunRequest(int id, std::shared_ptr<engine::WebRequest> request, ResourceManager::RequestCallback callback,
                           bool autoDispose) {
    RequestScope scope{id, request, autoDispose};
    ResourceManager::_vorneWebRequestMap[id] = request;
    co_await *request->StartTransfer();
    // Forgotten before the callback, so inside it GetVorneWebRequestProgress(id) already gives -1.
    // The callback also runs after a failed transfer and must look at the request's result;
    // disposal by the scope waits until it has returned.
    Forget(id);
    if (callback) callback(id, request);
}

engine::Routine RunEncryptedBundle(int id, std::string url, ResourceManager::BundleCallback callback,
                                   ResourceManager::RequestCallback loadFailedCallback) {
    auto request = engine::WebRequest::Get(url);
    RequestScope scope{id, request, true};
    ResourceManager::_vorneWebRequestMap[id] = request;
    co_await *request->StartTransfer();
    if (request->result() == engine::WebRequestOutcome::Ok) {
        auto buffer = std::dynamic_pointer_cast<engine::MemoryDownloadHandler>(request->handler());
        // A handler that is not a MemoryDownloadHandler, or none at all, gives empty input instead
        // of a null access.
        engine::Bytes content =
            BundleScramble::Unscramble(buffer ? buffer->TakeData() : engine::Bytes(), ResourceManager::BS_KEY());
        // The id stays known (progress 1) while the bundle is made.
        auto creation = engine::AssetBundle::FromBytesAsync(std::move(content));
        co_await *creation;
        Forget(id);
        // loadFailedCallback is for transfers that did not end Ok; once the bytes have arrived,
        // only callback runs, with whatever bundle() gives.
        if (callback) callback(id, creation->bundle());
        co_return;
    }
    Debugger::LogError("{0},url:{1}", request->error(), request->url());
    Forget(id);
    if (callback) callback(id, nullptr);
    if (loadFailedCallback) loadFailedCallback(id, request);
}

engine::Routine RunBundleFile(int id, std::string path, ResourceManager::BundleCallback callback) {
    BundleLoadScope scope{id};
    auto creation = engine::AssetBundle::FromFileAsync(path);
    ResourceManager::_assetBundleCreateRequestMap[id] = creation;
    co_await *creation;
    // The entry goes with the scope, after the callback, so in here GetAssetBundleProgress(id)
    // still finds the operation; the web routines forget their id first.
    if (callback) callback(id, creation->bundle());
}

}  // namespace

void ResourceManager::Init(engine::LiveComponent* host) { _mono = engine::Ref<engine::LiveComponent>(host); }

bool ResourceManager::StartOnHost(engine::Routine routine) {
    // The host is looked up at each start; without one the routine is dropped and an error logged.
    engine::LiveComponent* host = _mono.get();
    if (!host) {
        engine::Log::Error("ResourceManager has no routine host: call ResourceManager.Init first");
        return false;
    }
    return static_cast<bool>(host->StartRoutine(std::move(routine)));
}

int ResourceManager::StartWebRequest(std::shared_ptr<engine::WebRequest> request, RequestCallback callback,
                                     bool autoDispose) {
    const int id = _gIdx++;
    StartOnHost(RunRequest(id, std::move(request), std::move(callback), autoDispose));
    return id;
}

int ResourceManager::VorneWebRequestGet(const std::string& url, RequestCallback callback, bool autoDispose) {
    return StartWebRequest(engine::WebRequest::Get(url), std::move(callback), autoDispose);
}

int ResourceManager::VorneWebRequestPost(const std::string& url, const std::map<std::string, std::string>& formFields,
                                         RequestCallback callback, bool autoDispose) {
    return StartWebRequest(engine::WebRequest::Post(url, formFields), std::move(callback), autoDispose);
}

int ResourceManager::VorneWebRequestPost(const std::string& url, const std::string& postData, RequestCallback callback,
                                         bool autoDispose) {
    return StartWebRequest(engine::WebRequest::Post(url, postData), std::move(callback), autoDispose);
}

int ResourceManager::VorneWebRequestPost(const std::string& url, const engine::PostForm& form, RequestCallback callback,
                                         bool autoDispose) {
    return StartWebRequest(engine::WebRequest::Post(url, form), std::move(callback), autoDispose);
}

int ResourceManager::VorneWebRequestGetTexture(const std::string& url, RequestCallback callback, bool autoDispose) {
    return StartWebRequest(engine::WebRequest::ForTexture(url), std::move(callback), autoDispose);
}

int ResourceManager::VorneWebRequestGetAudioClip(const std::string& url, int audioType, RequestCallback callback,
                                                 bool autoDispose) {
    return StartWebRequest(engine::WebRequest::ForAudioClip(url, audioType), std::move(callback), autoDispose);
}

int ResourceManager::VorneWebRequestGetAssetBundle(const std::string& url, RequestCallback callback) {
    return StartWebRequest(engine::WebRequest::ForBundle(url), std::move(callback), true);
}

int ResourceManager::VorneWebRequestAssetBundleGet(const std::string& url, RequestCallback callback) {
    return VorneWebRequestGetAssetBundle(url, std::move(callback));
}

int ResourceManager::VorneWebRequestGetEncryptedAssetBundle(const std::string& url, BundleCallback callback,
                                                            RequestCallback loadFailedCallback) {
    const int id = _gIdx++;
    StartOnHost(RunEncryptedBundle(id, url, std::move(callback), std::move(loadFailedCallback)));
    return id;
}

int ResourceManager::LoadAssetBundleAsync(const std::string& path, BundleCallback callback) {
    const int id = _gIdx++;
    StartOnHost(RunBundleFile(id, path, std::move(callback)));
    return id;
}

float ResourceManager::GetVorneWebRequestProgress(int id) {
    auto it = _vorneWebRequestMap.find(id);
    // -1 marks an id that is unknown, finished or aborted, so a caller can tell it from a transfer
    // still at 0.
    return it == _vorneWebRequestMap.end() ? -1.0f : it->second->progress();
}

float ResourceManager::GetVorneWebRequestGetDownLoadedBytes(int id) {
    auto it = _vorneWebRequestMap.find(id);
    // A float holds every whole number only up to 16,777,216; one byte more, 16,777,217, reads as
    // 16,777,216.
    return it == _vorneWebRequestMap.end() ? -1.0f : static_cast<float>(it->second->receivedBytes());
}

float ResourceManager::GetAssetBundleProgress(int id) {
    auto it = _assetBundleCreateRequestMap.find(id);
    return it == _assetBundleCreateRequestMap.end() ? -1.0f : it->second->progress();
}

void ResourceManager::AbortVorneWebRequest(int id) {
    auto it = _vorneWebRequestMap.find(id);
    if (it == _vorneWebRequestMap.end()) return;
    // Copied before the erase, which makes the iterator invalid. With the entry gone first, the id
    // is already unknown while Abort runs; the routine's own later erase finds nothing and does no
    // harm.
    auto request = it->second;
    _vorneWebRequestMap.erase(it);
    request->Abort();
}

void ResourceManager::ResetForTests() {
    _gIdx = 0;
    _mono = nullptr;
    // Routines still running hold their own shares, so clearing the maps destroys nothing they
    // use.
    _vorneWebRequestMap.clear();
    _assetBundleCreateRequestMap.clear();
}

}  // namespace vorne
