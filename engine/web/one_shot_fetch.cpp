/*
 * Fetches one address into memory by reading the transfer's channel on whichever thread asks. The
 * constructor creates the channel and starts the transfer; after that isDone takes the waiting
 * events and Apply folds them into the code, the bytes and the error. Wait is a loop around
 * isDone, so events are applied only while somebody asks. Each ending passes through End, which
 * fixes the outcome.
 */
#include "engine/web/one_shot_fetch.h"

#include <algorithm>
#include <thread>

#include "engine/base/format.h"
#include "engine/web/web_request.h"

namespace engine {

namespace {

const char* StatusText(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        default: return code < 500 ? "Client Error" : "Server Error";
    }
}

}  // namespace

OneShotFetch::OneShotFetch(std::string url) : url_(std::move(url)) {
    channel_ = std::make_shared<TransferChannel>(WebRequest::maxDownloadBytes());
    TransferOrder order;
    order.url = url_;
    try {
        CurrentTransport()->Start(order, channel_);
    } catch (const std::exception& e) {
        // The channel exists before Start is called, so End can use it here, and a failed start
        // shows up as a finished fetch with an error.
        End(Format("Unable to start the transfer: {0}", e.what()));
    }
}

OneShotFetch::~OneShotFetch() {
    if (!done_) channel_->Abort();
}

bool OneShotFetch::isDone() {
    if (!done_) Apply(channel_->Take());
    return done_;
}

bool OneShotFetch::Wait(std::chrono::milliseconds limit, std::chrono::milliseconds step) {
    // A negative limit counts as zero, and the loop still looks once before it gives up.
    const auto until = std::chrono::steady_clock::now() + std::max(limit, std::chrono::milliseconds(0));
    step = std::max(step, std::chrono::milliseconds(1));
    while (!isDone()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return false;
        // The last sleep is cut to the time left: a 10 ms limit with a 4 ms step asks for sleeps
        // of about 4, 4 and 2 ms.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, until - now));
    }
    return true;
}

void OneShotFetch::Abort() {
    if (done_) return;
    channel_->Abort();
    End("Request aborted");
}

void OneShotFetch::Apply(std::vector<TransferEvent> events) {
    for (auto& e : events) {
        // Events queued behind the one that ended the fetch are dropped.
        if (done_) return;
        switch (e.kind) {
            case TransferEvent::Kind::Response:
                code_ = e.code;
                // The reservation only saves regrowth; the size of the result comes from the data
                // events.
                if (e.length && *e.length <= bytes_.max_size()) bytes_.reserve(static_cast<std::size_t>(*e.length));
                break;
            case TransferEvent::Kind::Data:
                bytes_.insert(bytes_.end(), e.data.begin(), e.data.end());
                break;
            case TransferEvent::Kind::Done:
                if (e.outcome != TransferOutcome::Ok) {
                    // An empty error means success to callers, so a failure without text gets one
                    // here.
                    End(e.error.empty() ? std::string("Connection refused") : std::move(e.error));
                } else if (code_ >= 400) {
                    End(Format("{0} {1}", code_, StatusText(code_)));
                } else {
                    End({});
                }
                break;
        }
    }
}

void OneShotFetch::End(std::string error) {
    done_ = true;
    error_ = std::move(error);
    // Swapping with an empty vector gives the memory back, which clear() would not. A failed fetch
    // therefore exposes no partial body.
    if (!error_.empty()) std::vector<std::uint8_t>().swap(bytes_);
    channel_->Abort();  // lets the transport drop whatever it still holds
}

}  // namespace engine
