#pragma once
// The request record of SimpleHttp and the one-shot request object it runs.
//
// OneShotRequest is the simple request form: made with an address, an optional body and request
// headers, it starts at once; a body makes it a POST, no body a GET. It keeps the whole answer in
// memory and is read once it is done.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/web_request.h"

namespace vorne {

class OneShotRequest {
public:
    // Header names or values holding CR or LF are refused: each such header is left out and
    // logged, since a line break would let the text add headers of its own to the request.
    OneShotRequest(const std::string& url, const std::vector<std::uint8_t>* body,
                   const std::map<std::string, std::string>& headers);
    OneShotRequest(const OneShotRequest&) = delete;
    OneShotRequest& operator=(const OneShotRequest&) = delete;

    static bool IsSafeHeader(const std::string& name, const std::string& value);

    const std::string& url() const { return url_; }
    bool isDone() const { return request_->isDone(); }
    // Empty on success.
    std::string error() const;
    std::string text() const;
    std::vector<std::uint8_t> bytes() const;
    long responseCode() const { return request_->responseCode(); }
    float progress() const { return request_->progress(); }
    // Stops a running transfer and drops the answer.
    void Dispose() { request_->Dispose(); }
    bool disposed() const { return request_->disposed(); }

    // What a routine awaits.
    const engine::WebRequestOperation& operation() const { return *operation_; }
    const std::shared_ptr<engine::WebRequest>& request() const { return request_; }

private:
    std::string url_;
    std::shared_ptr<engine::WebRequest> request_;
    std::shared_ptr<engine::WebRequestOperation> operation_;
};

enum class HTTP_TYPE { GET = 0, POST = 1 };

struct HttpInfo {
    // Receives the finished request, or null on time-out.
    using Callback = std::function<void(const std::shared_ptr<OneShotRequest>& www)>;

    std::string url;
    HTTP_TYPE type = HTTP_TYPE::GET;
    std::map<std::string, std::string> formData;  // sent as request headers
    std::vector<std::uint8_t> byteData;           // the request body
    float timeOut = 10.0f;                        // seconds of scaled frame time
    Callback callbackDel;
};

}  // namespace vorne
