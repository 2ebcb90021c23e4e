#pragma once
// The legacy one-shot fetch: a GET of one address through the current transport (file
// addresses, plain paths and http(s)), read whole into memory. Unlike WebRequest it does not
// depend on the frame loop: the thread that asks reads the transfer's channel itself, so a
// caller that blocks the main thread while it waits still sees the fetch finish.
//
//   engine::OneShotFetch fetch(url);
//   if (fetch.Wait(std::chrono::seconds(30))) use(fetch.bytes()); else fetch.Abort();
//
// One thread at a time. Size rules are those of the transfer channel (WebRequest's cap).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/web_transport.h"

namespace engine {

class OneShotFetch {
public:
    // Starts the transfer at once.
    explicit OneShotFetch(std::string url);
    ~OneShotFetch();  // aborts a transfer still running
    OneShotFetch(const OneShotFetch&) = delete;
    OneShotFetch& operator=(const OneShotFetch&) = delete;

    const std::string& url() const noexcept { return url_; }
    // Takes what the transport has delivered so far; true once the fetch has ended.
    bool isDone();
    // Waits until the fetch ends or `limit` has passed, looking again every `step` (at least
    // 1 ms, so a step of 0 does not spin). True when it ended.
    bool Wait(std::chrono::milliseconds limit, std::chrono::milliseconds step = std::chrono::milliseconds(1));
    // Empty unless the fetch failed (connection, size rules, HTTP status 400 and above, abort).
    const std::string& error() const noexcept { return error_; }
    long responseCode() const noexcept { return code_; }
    // What was received (everything once done without error).
    const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
    // Stops the transfer; the fetch ends at once with "Request aborted".
    void Abort();

private:
    void Apply(std::vector<TransferEvent> events);
    void End(std::string error);

    std::string url_;
    std::shared_ptr<TransferChannel> channel_;
    std::vector<std::uint8_t> bytes_;
    std::string error_;
    long code_ = 0;
    bool done_ = false;
};

}  // namespace engine
