/*
 * Runs web requests whose events are applied on the main thread. StartTransfer copies the request
 * into an order, lists the request as running, posts a pump pass and hands the channel to the
 * transport. Each pass calls PumpAll, which lets Drain move the channel's events into the download
 * handler, and posts another pass while requests remain. Every ending goes through Finish, which
 * records the outcome before it tells the handler and then the operation.
 */
#include "engine/web/web_request.h"

#include <algorithm>
#include <atomic>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/runtime/main_thread.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

// Read once per transfer, when its channel is created, so a change affects later transfers and not
// those already running.
std::atomic<std::uint64_t> g_max_download{512ull * 1024 * 1024};

// Requests with a transfer in flight, in the order they were sent.
std::vector<std::weak_ptr<WebRequest>>& Running() {
    // The list is never destroyed, so requests can still reach it while static objects are being
    // torn down. It holds weak pointers and keeps no request alive.
    static auto* list = new std::vector<std::weak_ptr<WebRequest>>();
    return *list;
}

const char* Reason(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 413: return "Payload Too Large";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return code < 500 ? "Client Error" : "Server Error";
    }
}

// The per-frame drain rides on the main-thread queue: each pass posts the next while requests
// are running. A pass dropped unrun (the queue is cleared when a player ends) lets the next
// request post again.
bool g_pump_posted = false;

// Tied to the lifetime of the posted callable: when that is destroyed without having run, the
// destructor clears the flag. Otherwise the flag would stay set and PostPump would return early
// from then on.
struct PumpTicket {
    bool ran = false;
    ~PumpTicket() {
        if (!ran) g_pump_posted = false;
    }
};

void PostPump();

void PumpOnce() {
    // Cleared before the pass so that a request sent from a callback can post the next one. The
    // PostPump below then finds the flag set and does nothing, which leaves one pass queued rather
    // than two.
    g_pump_posted = false;
    WebRequest::PumpAll(Time::frameNumber(), Time::Now());
    if (WebRequest::RunningCount() > 0) PostPump();
}

void PostPump() {
    if (g_pump_posted) return;
    g_pump_posted = true;
    // Shared, so copies of the callable refer to one ticket and its destructor runs once, after
    // the last copy is gone.
    auto ticket = std::make_shared<PumpTicket>();
    MainThread::Post([ticket] {
        // Set before the pass runs, since the pass may post its successor; a ticket still marked
        // as not run would clear the successor's flag on destruction.
        ticket->ran = true;
        PumpOnce();
    });
}

}  // namespace

float WebRequestOperation::progress() const {
    auto r = request_.lock();
    // An operation whose request is gone has nothing left to wait for and reports full progress.
    return r ? r->progress() : 1.0f;
}

WebRequest::WebRequest(std::string url, std::string method, std::shared_ptr<DownloadHandler> download,
                       std::shared_ptr<RequestBody> upload)
    : url_(std::move(url)), method_(std::move(method)), download_(std::move(download)), upload_(std::move(upload)) {}

WebRequest::~WebRequest() {
    if (channel_) channel_->Abort();
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    return std::make_shared<WebRequest>(url, kGet, std::make_shared<MemoryDownloadHandler>());
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const std::map<std::string, std::string>& fields) {
    PostForm form;
    for (const auto& [k, v] : fields) form.AddField(k, v);
    return Post(url, form);
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const std::string& postData) {
    auto up = std::make_shared<RequestBody>();
    // Separators are encoded too, so "a=1&b=2" is sent as "a%3D1%26b%3D2". Use the overloads
    // taking fields or a form to send separate pairs.
    const std::string encoded = UrlEncode(postData);
    up->data.assign(encoded.begin(), encoded.end());
    up->contentType = "application/x-www-form-urlencoded";
    return std::make_shared<WebRequest>(url, kPost, std::make_shared<MemoryDownloadHandler>(), up);
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const PostForm& form) {
    auto up = std::make_shared<RequestBody>();
    up->data = form.data();
    auto headers = form.headers();
    up->contentType = headers["Content-Type"];
    auto req = std::make_shared<WebRequest>(url, kPost, std::make_shared<MemoryDownloadHandler>(), up);
    // The content type already travels with the body, and StartTransfer adds it from there.
    for (const auto& [k, v] : headers)
        if (k != "Content-Type") req->SetRequestHeader(k, v);
    return req;
}

std::shared_ptr<WebRequest> WebRequest::ForTexture(const std::string& url) {
    return std::make_shared<WebRequest>(url, kGet, std::make_shared<TextureDownloadHandler>());
}

std::shared_ptr<WebRequest> WebRequest::ForAudioClip(const std::string& url, int audioType) {
    return std::make_shared<WebRequest>(url, kGet, std::make_shared<AudioClipDownloadHandler>(url, audioType));
}

std::shared_ptr<WebRequest> WebRequest::ForBundle(const std::string& url, std::uint32_t crc) {
    return std::make_shared<WebRequest>(url, kGet, std::make_shared<BundleDownloadHandler>(url, crc));
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (sent_) return;
    for (auto& [k, v] : headers_) {
        // A repeated name overwrites the value in place, so the header keeps its position and is
        // sent once.
        if (k == name) {
            v = value;
            return;
        }
    }
    headers_.emplace_back(name, value);
}

std::string WebRequest::GetRequestHeader(const std::string& name) const {
    for (const auto& [k, v] : headers_)
        if (k == name) return v;
    return {};
}

std::uint64_t WebRequest::maxDownloadBytes() { return g_max_download.load(); }
void WebRequest::set_maxDownloadBytes(std::uint64_t bytes) { g_max_download.store(bytes); }

std::shared_ptr<WebRequestOperation> WebRequest::StartTransfer() {
    if (operation_) return operation_;
    // The request owns the operation while the operation points back weakly, so the two do not
    // keep each other alive. weak_from_this needs a request owned by a shared_ptr, as the
    // factories return; for one on the stack the pointer would be empty.
    operation_ = std::make_shared<WebRequestOperation>(weak_from_this());
    // A disposed request still hands back an operation, already completed with an error, so
    // callers need no null check.
    if (disposed_) {
        Finish(WebRequestOutcome::NoConnection, "The request was disposed");
        return operation_;
    }
    sent_ = true;
    sentFrame_ = Time::frameNumber();
    sentTime_ = Time::Now();
    TransferOrder order;
    order.method = method_;
    order.url = url_;
    order.headers = headers_;
    if (upload_) {
        order.body = upload_->data;
        order.has_body = true;
        // A Content-Type set by the caller wins over the body's own. The default is added to the
        // order only and does not appear in the request's headers.
        if (!upload_->contentType.empty() && GetRequestHeader("Content-Type").empty()) {
            order.headers.emplace_back("Content-Type", upload_->contentType);
        }
    }
    channel_ = std::make_shared<TransferChannel>(maxDownloadBytes());
    // Only a weak entry is kept, so the caller must hold the request until it is done; dropping
    // the last reference aborts the transfer through the destructor.
    Running().push_back(weak_from_this());
    PostPump();
    CurrentTransport()->Start(order, channel_);
    return operation_;
}

void WebRequest::Abort() {
    if (!sent_ || done_) return;
    // Only a mark is left here. Drain turns it into the result, so handler and completion calls do
    // not run inside the caller's Abort.
    abortRequested_ = true;
    if (channel_) channel_->Abort();
}

void WebRequest::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (sent_ && !done_) {
        if (channel_) channel_->Abort();
        // Unlike Abort, this completes the request at once. It must come before the handler is
        // disposed below, because Finish still calls End on it.
        Finish(WebRequestOutcome::NoConnection, "Request aborted");
    }
    if (download_ && disposeHandlerWithRequest) download_->Dispose();
    upload_.reset();
}

float WebRequest::progress() const {
    if (done_) return 1.0f;
    if (!sent_) return 0.0f;
    if (download_) {
        const float own = download_->Progress();
        // A negative value from the handler means it has no figure of its own, and the byte counts
        // decide instead: 256 of 1024 announced bytes give 0.25.
        if (own >= 0.0f) return own;
    }
    // Without an announced length there is nothing to divide by, so progress stays at 0 until the
    // request is done.
    if (announced_ == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(receivedBytes_) / static_cast<double>(announced_));
}

void WebRequest::Finish(WebRequestOutcome result, std::string error) {
    if (done_) return;
    // Set before the calls below, so a callback that disposes the request or otherwise comes back
    // here cannot finish it twice. The first outcome stands.
    done_ = true;
    result_ = result;
    error_ = std::move(error);
    if (channel_) channel_->Abort();  // lets the transport drop whatever it still holds
    if (download_) download_->End(result == WebRequestOutcome::Ok ? std::string() : error_);
    // Comes last, so code woken by the completion sees the final result and error, and a handler
    // that has already been ended.
    if (operation_) operation_->Complete();
}

void WebRequest::Drain(double realtime) {
    if (done_) return;
    // Checked before the channel is read: an abort wins even when the whole answer is already
    // waiting there.
    if (abortRequested_) {
        Finish(WebRequestOutcome::NoConnection, "Request aborted");
        return;
    }
    for (auto& e : channel_->Take()) {
        // A handler call may end the request, for example by disposing it, and the remaining
        // events must then not reach the handler.
        if (done_) break;
        switch (e.kind) {
            case TransferEvent::Kind::Response:
                responseCode_ = e.code;
                if (e.length) {
                    announced_ = *e.length;
                    if (download_) download_->Announce(*e.length);
                }
                break;
            case TransferEvent::Kind::Data:
                receivedBytes_ += e.data.size();
                if (download_ && !download_->Feed(e.data.data(), e.data.size())) {
                    channel_->Abort();
                    Finish(WebRequestOutcome::BadData, "The download handler refused the received data");
                }
                break;
            case TransferEvent::Kind::Done:
                if (e.outcome == TransferOutcome::ConnectionError) {
                    Finish(WebRequestOutcome::NoConnection, e.error.empty() ? "Connection refused" : e.error);
                } else if (e.outcome == TransferOutcome::DataError) {
                    Finish(WebRequestOutcome::BadData, e.error);
                } else if (responseCode_ >= 400) {
                    Finish(WebRequestOutcome::BadStatus, Format("HTTP/1.1 {0} {1}", responseCode_, Reason(responseCode_)));
                } else {
                    Finish(WebRequestOutcome::Ok, {});
                }
                break;
        }
    }
    // Tested after the events, so an answer that completes in this pass beats the time-out. With a
    // timeout of 5 and a send time of 10.0, the first pass at 15.0 or later ends the request.
    if (!done_ && timeout_ > 0 && realtime - sentTime_ >= static_cast<double>(timeout_)) {
        channel_->Abort();
        Finish(WebRequestOutcome::NoConnection, "Request timeout");
    }
}

void WebRequest::PumpAll(int frame, double realtime) {
    auto& running = Running();
    // Requests sent during this pass (by a completion callback) wait for the next frame.
    const std::size_t n = running.size();
    // Indexing is needed because a callback may send a request, and growing the list would
    // invalidate iterators. The second bound covers a list that has become shorter during the
    // pass.
    for (std::size_t i = 0; i < n && i < running.size(); ++i) {
        // This strong reference keeps the request alive through Drain even if a callback drops the
        // caller's last one.
        auto r = running[i].lock();
        // A request sent in frame 7 is first drained in frame 8, even if its answer is already in
        // the channel.
        if (!r || r->done_ || r->sentFrame_ >= frame) continue;
        r->Drain(realtime);
    }
    // Finished and vanished requests are removed only after the loop, since erasing inside it
    // would shift the indexes. The order of the others is kept.
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [](const std::weak_ptr<WebRequest>& w) {
                                     auto r = w.lock();
                                     return !r || r->done_;
                                 }),
                  running.end());
}

std::size_t WebRequest::RunningCount() {
    std::size_t n = 0;
    for (auto& w : Running())
        if (auto r = w.lock(); r && !r->done_) ++n;
    return n;
}

}  // namespace engine
