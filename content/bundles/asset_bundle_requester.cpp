/*
 * Downloads one file per requester. Init resets a pooled instance, Start begins the transfer, and
 * repeated Update calls turn the transfer's state into the done flag that IsDone and Progress
 * read. The bundle requester leaves the work to a routine on the host's component, which downloads
 * the bytes and then starts building a bundle from them; the two share nothing but a Transfer
 * record. The plain requesters hold the web request itself and read bytes, text and error from it.
 * Dispose drops the transfer and returns the instance to its pool, so results must be read before
 * it.
 */
#include "content/bundles/asset_bundle_requester.h"

#include <utility>

#include "core/util/game_utility.h"
#include "core/log/logger.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"

namespace vorne::AssetBundles {

namespace {

// Marks a transfer stopped when its routine's frame goes without having ended by itself.
struct StopGuard {
    // Both pointers lead into the Transfer held by the routine's own shared_ptr parameter. Locals
    // are destroyed before parameters, so the destructor still writes to a live record.
    bool* ended;
    bool* stopped;
    ~StopGuard() {
        if (!*ended) *stopped = true;
    }
};

}  // namespace

// ---- AssetBundleRequester --------------------------------------------------------------------

AssetBundleRequester::AssetBundleRequester() {
    if (patches.ctor) patches.ctor(this);
}

std::shared_ptr<AssetBundleRequester> AssetBundleRequester::Get() {
    if (patches.Get) return patches.Get();
    return pool.Take();
}

void AssetBundleRequester::Recycle(std::shared_ptr<AssetBundleRequester> creater) {
    if (patches.Recycle) return patches.Recycle(creater);
    pool.Put(std::move(creater));
}

// A pooled instance still carries its last use, so the transfer and the done flag are cleared
// here. Until Start, Progress then gives 0 and the bundle is null.
void AssetBundleRequester::Init(const std::string& name, const std::string& url, bool noCache) {
    if (patches.Init) return patches.Init(this, name, url, noCache);
    assetbundleName = name;
    url_ = url;
    this->noCache = noCache;
    www_.reset();
    isOver_ = false;
}

// Static, with both parameters taken by value: the routine's frame owns the record and the
// address, so the requester may be disposed and reused while the download is still running.
VORNE_ROUTINE_BODY engine::Routine AssetBundleRequester::Run(std::shared_ptr<Transfer> transfer, std::string url) {
    StopGuard guard{&transfer->ended, &transfer->stopped};
    auto request = engine::WebRequest::Get(url);
    auto op = request->StartTransfer();
    co_await *op;
    // A failed download leaves creation empty and sets ended, which Update reads as over without a
    // bundle.
    if (request->result() != engine::WebRequestOutcome::Ok) {
        engine::Log::Info("SendRequest error " + request->error() + "," + url);
        request->Dispose();
        transfer->ended = true;
        co_return;
    }
    std::vector<std::uint8_t> bytes;
    // The bytes are in a local vector before the request is disposed, so the bundle creation does
    // not depend on the request. With another kind of handler the cast gives null and the vector
    // stays empty.
    if (auto* buffer = dynamic_cast<engine::MemoryDownloadHandler*>(request->handler().get()))
        bytes = buffer->TakeData();
    request->Dispose();
    // Bundle files for the manager are plain: no unscrambling.
    transfer->creation = engine::AssetBundle::FromBytesAsync(std::move(bytes));
    if (!transfer->creation) Logger::LogError("New www failed!!!");
    // Also reached when creation is null, so Update still finishes the request. Setting it keeps
    // the guard from marking the transfer as stopped.
    transfer->ended = true;
}

void AssetBundleRequester::Start() {
    if (patches.Start) return patches.Start(this);
    www_ = std::make_shared<Transfer>();
    AssetBundleLoaderHost* host = AssetBundleLoaderHost::Current();
    engine::LiveComponent* runner = host ? host->RequesterRoutineHost() : nullptr;
    if (!runner) {
        // Nowhere to run: the request fails like a failed download instead of waiting forever.
        engine::Log::Error("AssetBundleRequester: no routine host for " + url_);
        www_->ended = true;
        return;
    }
    runner->StartRoutine(Run(www_, url_));
}

void AssetBundleRequester::Update() {
    if (patches.Update) return patches.Update(this);
    // Nothing to do before Start, and nothing once over, so a load error is logged once per use.
    if (isOver_ || !www_) return;
    // Creation is tested before ended because ended is already true while the bundle is still
    // being built. With ended true and creation at 0.4, this branch returns and the requester
    // stays unfinished; testing ended first would report it done too early.
    if (www_->creation) {
        if (www_->creation->isDone()) {
            // Over means finished, not succeeded: the flag is set even when the bundle is null, so
            // callers must check get_assetbundle.
            isOver_ = true;
            if (!www_->creation->bundle()) Logger::LogError("{0} load error", url_);
        }
        return;
    }
    if (www_->stopped) {
        // The routine host went away mid-transfer: end as a failed download, so the download
        // slot is given back and the waiting loaders finish.
        Logger::LogError("{0} load error", url_);
        isOver_ = true;
    } else if (www_->ended) {
        isOver_ = true;
    }
}

bool AssetBundleRequester::IsDone() {
    if (patches.IsDone) return patches.IsDone(this);
    return isOver_;
}

// The download phase counts as 0 and the value moves only while the bundle is built: 0 while
// downloading, 0.5 when the creation is half done, 1 once over, failures included.
float AssetBundleRequester::Progress() {
    if (patches.Progress) return patches.Progress(this);
    if (isOver_) return 1.0f;
    if (www_ && www_->creation) return www_->creation->progress();
    return 0.0f;
}

engine::AssetBundle* AssetBundleRequester::get_assetbundle() {
    if (patches.get_assetbundle) return patches.get_assetbundle(this);
    return www_ && www_->creation ? www_->creation->bundle() : nullptr;
}

// A routine still running keeps its own reference to the Transfer, so dropping ours is harmless to
// it. Recycling comes last because the pool may hand the instance out again. The instance must be
// owned by a shared_ptr, or shared_from_this throws.
void AssetBundleRequester::Dispose() {
    if (patches.Dispose) return patches.Dispose(this);
    www_.reset();
    Recycle(std::static_pointer_cast<AssetBundleRequester>(shared_from_this()));
}

// ---- plain downloads -------------------------------------------------------------------------

namespace {

// Returns a copy, which stays valid after the request is disposed. Before Start and after Dispose
// there is no request, and the result is empty, just as for an empty file.
std::vector<std::uint8_t> BytesOf(const std::shared_ptr<engine::WebRequest>& request) {
    if (!request || !request->handler()) return {};
    auto data = request->handler()->data();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::string TextOf(const std::shared_ptr<engine::WebRequest>& request) {
    if (!request || !request->handler()) return {};
    return request->handler()->text();
}

std::optional<std::string> ErrorOf(const std::shared_ptr<engine::WebRequest>& request) {
    if (!request || request->error().empty()) return std::nullopt;
    return request->error();
}

// The shared step of both plain downloads: done once the request ends or reports an error.
void StepPlain(const std::shared_ptr<engine::WebRequest>& request, bool& isOver) {
    // The early return also keeps an error from being logged again on later steps.
    if (isOver || !request) return;
    if (request->isDone()) isOver = true;
    // Checked apart from isDone, so a request that ended with an error is logged too, and one that
    // reports an error before it is done still ends.
    if (!request->error().empty()) {
        isOver = true;
        Logger::LogError("{0}\n{1}", request->error(), request->url());
    }
}

float ProgressOf(const std::shared_ptr<engine::WebRequest>& request, bool isOver) {
    if (isOver) return 1.0f;
    return request ? request->progress() : 0.0f;
}

}  // namespace

VorneWebAssetRequester::VorneWebAssetRequester() {
    if (patches.ctor) patches.ctor(this);
}

std::shared_ptr<VorneWebAssetRequester> VorneWebAssetRequester::Get() {
    if (patches.Get) return patches.Get();
    return pool.Take();
}

void VorneWebAssetRequester::Recycle(std::shared_ptr<VorneWebAssetRequester> creater) {
    if (patches.Recycle) return patches.Recycle(creater);
    pool.Put(std::move(creater));
}

void VorneWebAssetRequester::Init(const std::string& name, const std::string& url, bool noCache) {
    if (patches.Init) return patches.Init(this, name, url, noCache);
    assetbundleName = name;
    url_ = url;
    this->noCache = noCache;
    www_.reset();
    // Dispose leaves this flag true; without the reset a reused instance would count as done
    // before its new download began.
    isOver_ = false;
}

void VorneWebAssetRequester::Start() {
    if (patches.Start) return patches.Start(this);
    www_ = engine::WebRequest::Get(url_);  // a memory download handler
    www_->StartTransfer();
}

void VorneWebAssetRequester::Update() {
    if (patches.Update) return patches.Update(this);
    StepPlain(www_, isOver_);
}

bool VorneWebAssetRequester::IsDone() {
    if (patches.IsDone) return patches.IsDone(this);
    return isOver_;
}

float VorneWebAssetRequester::Progress() {
    if (patches.Progress) return patches.Progress(this);
    return ProgressOf(www_, isOver_);
}

// Unlike WebAssetRequester, this never builds a bundle from the downloaded bytes.
engine::AssetBundle* VorneWebAssetRequester::get_assetbundle() {
    if (patches.get_assetbundle) return patches.get_assetbundle(this);
    return BaseAssetRequester::get_assetbundle();
}

void VorneWebAssetRequester::set_assetbundle(engine::AssetBundle* value) {
    if (patches.set_assetbundle) return patches.set_assetbundle(this, value);
    BaseAssetRequester::set_assetbundle(value);
}

std::vector<std::uint8_t> VorneWebAssetRequester::bytes() {
    if (patches.get_bytes) return patches.get_bytes(this);
    return BytesOf(www_);
}

std::string VorneWebAssetRequester::text() {
    if (patches.get_text) return patches.get_text(this);
    return TextOf(www_);
}

std::optional<std::string> VorneWebAssetRequester::error() {
    if (patches.get_error) return patches.get_error(this);
    return ErrorOf(www_);
}

void VorneWebAssetRequester::Dispose() {
    if (patches.Dispose) return patches.Dispose(this);
    if (www_) www_->Dispose();
    www_.reset();
    // A download disposed before it ended counts as over, so the manager's step lets go of it
    // and its slot instead of waiting for a request that no longer exists.
    isOver_ = true;
    Recycle(std::static_pointer_cast<VorneWebAssetRequester>(shared_from_this()));
}

WebAssetRequester::WebAssetRequester() {
    if (patches.ctor) patches.ctor(this);
}

std::shared_ptr<WebAssetRequester> WebAssetRequester::Get() {
    if (patches.Get) return patches.Get();
    return pool.Take();
}

void WebAssetRequester::Recycle(std::shared_ptr<WebAssetRequester> creater) {
    if (patches.Recycle) return patches.Recycle(creater);
    pool.Put(std::move(creater));
}

void WebAssetRequester::Init(const std::string& name, const std::string& url, bool noCache) {
    if (patches.Init) return patches.Init(this, name, url, noCache);
    assetbundleName = name;
    url_ = url;
    this->noCache = noCache;
    www_.reset();
    // Dispose keeps the bundle and its flag, so both are reset here; otherwise the next download
    // would return the previous file's bundle.
    bundle_.reset();
    bundleMade_ = false;
    isOver_ = false;
}

void WebAssetRequester::Start() {
    if (patches.Start) return patches.Start(this);
    www_ = engine::WebRequest::Get(url_);
    www_->StartTransfer();
}

void WebAssetRequester::Update() {
    if (patches.Update) return patches.Update(this);
    StepPlain(www_, isOver_);
}

bool WebAssetRequester::IsDone() {
    if (patches.IsDone) return patches.IsDone(this);
    return isOver_;
}

float WebAssetRequester::Progress() {
    if (patches.Progress) return patches.Progress(this);
    return ProgressOf(www_, isOver_);
}

engine::AssetBundle* WebAssetRequester::get_assetbundle() {
    if (patches.get_assetbundle) return patches.get_assetbundle(this);
    // The one-shot form makes its bundle of the downloaded bytes on first use.
    if (!bundleMade_ && www_ && www_->isDone() && www_->result() == engine::WebRequestOutcome::Ok) {
        // Set whatever FromBytes returns, so bytes that do not form a bundle are tried once, not
        // on every call.
        bundleMade_ = true;
        bundle_ = engine::Ref<engine::AssetBundle>(engine::AssetBundle::FromBytes(BytesOf(www_)));
    }
    return bundle_.get();
}

void WebAssetRequester::set_assetbundle(engine::AssetBundle* value) {
    if (patches.set_assetbundle) return patches.set_assetbundle(this, value);
    BaseAssetRequester::set_assetbundle(value);
}

std::vector<std::uint8_t> WebAssetRequester::bytes() {
    if (patches.get_bytes) return patches.get_bytes(this);
    return BytesOf(www_);
}

std::string WebAssetRequester::text() {
    if (patches.get_text) return patches.get_text(this);
    return TextOf(www_);
}

std::optional<std::string> WebAssetRequester::error() {
    if (patches.get_error) return patches.get_error(this);
    return ErrorOf(www_);
}

void WebAssetRequester::Dispose() {
    if (patches.Dispose) return patches.Dispose(this);
    if (www_) www_->Dispose();
    www_.reset();
    // Whoever still polls this instance sees it as finished until the next Init clears the flag.
    isOver_ = true;
    Recycle(std::static_pointer_cast<WebAssetRequester>(shared_from_this()));
}

}  // namespace vorne::AssetBundles
