#pragma once
// Web requests. Transfers run on the transport's threads; every handler call and every
// completion happens on the main thread, in the frame phase that drains the main-thread work,
// never in the frame the request was sent.
//
//   auto req = engine::WebRequest::Get("https://host/file");
//   auto op = req->StartTransfer();      // co_await *op in a routine, or poll req->isDone()
//   if (req->result() == engine::WebRequestOutcome::Ok) use(req->handler()->data());
//   req->Dispose();
//
// Limits: an announced length above maxDownloadBytes(), more data than announced, fewer bytes
// than announced, or more than maxDownloadBytes() without an announcement end the request with
// a data-processing error and an error text; nothing is allocated beyond the limit.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/pending_operation.h"
#include "engine/web/download_handler.h"
#include "engine/web/web_transport.h"
#include "engine/web/post_form.h"

namespace engine {

enum class WebRequestOutcome { Running = 0, Ok = 1, NoConnection = 2, BadStatus = 3, BadData = 4 };

class WebRequest;

class WebRequestOperation : public PendingOperation {
public:
    explicit WebRequestOperation(std::weak_ptr<WebRequest> request) : request_(std::move(request)) {}
    std::shared_ptr<WebRequest> webRequest() const { return request_.lock(); }
    float progress() const override;

private:
    friend class WebRequest;
    std::weak_ptr<WebRequest> request_;
};

struct RequestBody {
    std::vector<std::uint8_t> data;
    std::string contentType;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static constexpr const char* kGet = "GET";
    static constexpr const char* kPost = "POST";

    WebRequest(std::string url, std::string method, std::shared_ptr<DownloadHandler> download = nullptr,
               std::shared_ptr<RequestBody> upload = nullptr);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Factories (a buffer download handler unless said otherwise).
    static std::shared_ptr<WebRequest> Get(const std::string& url);
    static std::shared_ptr<WebRequest> Post(const std::string& url, const std::map<std::string, std::string>& fields);
    // The text is percent-encoded as a whole and sent as application/x-www-form-urlencoded.
    static std::shared_ptr<WebRequest> Post(const std::string& url, const std::string& postData);
    static std::shared_ptr<WebRequest> Post(const std::string& url, const PostForm& form);
    static std::shared_ptr<WebRequest> ForTexture(const std::string& url);
    static std::shared_ptr<WebRequest> ForAudioClip(const std::string& url, int audioType);
    static std::shared_ptr<WebRequest> ForBundle(const std::string& url, std::uint32_t crc = 0);

    // Starts the transfer once; later calls return the same operation.
    std::shared_ptr<WebRequestOperation> StartTransfer();
    // Stops the transfer; the request ends on the next drain with "Request aborted".
    void Abort();
    // Aborts a running transfer and drops the handlers (when disposeHandlerWithRequest).
    void Dispose();
    bool disposed() const { return disposed_; }

    const std::string& url() const { return url_; }
    void set_url(std::string url) { if (!sent_) url_ = std::move(url); }
    const std::string& method() const { return method_; }
    // Whole seconds; 0 means no time-out of the request's own.
    int timeout() const { return timeout_; }
    void set_timeout(int seconds) { timeout_ = seconds < 0 ? 0 : seconds; }
    void SetRequestHeader(const std::string& name, const std::string& value);
    std::string GetRequestHeader(const std::string& name) const;

    bool isDone() const { return done_; }
    WebRequestOutcome result() const { return result_; }
    long responseCode() const { return responseCode_; }
    // Empty while running and after success.
    const std::string& error() const { return error_; }
    float progress() const;
    std::uint64_t receivedBytes() const { return receivedBytes_; }
    bool editable() const { return !sent_; }

    std::shared_ptr<DownloadHandler> handler() const { return download_; }
    void set_handler(std::shared_ptr<DownloadHandler> h) { if (!sent_) download_ = std::move(h); }
    std::shared_ptr<RequestBody> body() const { return upload_; }
    bool disposeHandlerWithRequest = true;

    // Limit on announced lengths and unannounced streams (default 512 MiB).
    static std::uint64_t maxDownloadBytes();
    static void set_maxDownloadBytes(std::uint64_t bytes);

    // Drains every running request (the frame loop calls it once per frame, main thread).
    static void PumpAll(int frame, double realtime);
    static std::size_t RunningCount();

private:
    void Drain(double realtime);
    void Finish(WebRequestOutcome result, std::string error);

    std::string url_;
    std::string method_;
    std::shared_ptr<DownloadHandler> download_;
    std::shared_ptr<RequestBody> upload_;
    std::vector<std::pair<std::string, std::string>> headers_;
    int timeout_ = 0;

    bool sent_ = false;
    bool done_ = false;
    bool disposed_ = false;
    bool abortRequested_ = false;
    int sentFrame_ = 0;
    double sentTime_ = 0;
    WebRequestOutcome result_ = WebRequestOutcome::Running;
    long responseCode_ = 0;
    std::string error_;
    std::uint64_t receivedBytes_ = 0;
    std::uint64_t announced_ = 0;
    std::shared_ptr<TransferChannel> channel_;
    std::shared_ptr<WebRequestOperation> operation_;
};

}  // namespace engine
