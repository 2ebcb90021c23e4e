/*
 * Sends a request from its constructor and lets the caller copy the answer out of memory later.
 * The constructor picks the method from the body pointer, applies the headers that pass
 * IsSafeHeader and starts the transfer last; text and bytes then read from the request's handler.
 */
#include "content/web/http_info.h"

#include "core/log/logger.h"

namespace vorne {

bool OneShotRequest::IsSafeHeader(const std::string& name, const std::string& value) {
    return name.find_first_of("\r\n") == std::string::npos && value.find_first_of("\r\n") == std::string::npos;
}

OneShotRequest::OneShotRequest(const std::string& url, const std::vector<std::uint8_t>* body,
                               const std::map<std::string, std::string>& headers)
    : url_(url) {
    // The pointer decides, not the size: an empty vector still makes a POST, with an empty body.
    if (body) {
        auto up = std::make_shared<engine::RequestBody>();
        up->data = *body;
        up->contentType = "application/x-www-form-urlencoded";
        request_ = std::make_shared<engine::WebRequest>(url, engine::WebRequest::kPost,
                                                        std::make_shared<engine::MemoryDownloadHandler>(), up);
    } else {
        request_ = engine::WebRequest::Get(url);
    }
    for (const auto& [name, value] : headers) {
        if (!IsSafeHeader(name, value)) {
            // The value may be a token: only the name goes to the log, with its breaks escaped.
            std::string shown;
            for (char c : name) shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
            Logger::LogError("request header \"{0}\" refused: header names and values may not hold line breaks", shown);
            continue;
        }
        request_->SetRequestHeader(name, value);
    }
    // Started last, so that the headers are in place before anything is sent.
    operation_ = request_->StartTransfer();
}

std::string OneShotRequest::error() const { return request_->error(); }

std::string OneShotRequest::text() const {
    auto h = request_->handler();
    return h ? h->text() : std::string();
}

std::vector<std::uint8_t> OneShotRequest::bytes() const {
    auto h = request_->handler();
    // Without a handler the answer reads as no bytes, just as text() gives an empty string.
    if (!h) return {};
    auto d = h->data();
    return {d.begin(), d.end()};
}

}  // namespace vorne
