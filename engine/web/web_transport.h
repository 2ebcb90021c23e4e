#pragma once
// Transfers behind the web requests. A transport moves bytes on its own threads and reports
// through a TransferChannel; the request drains the channel on the main thread, so no handler
// ever runs on a transfer thread.
//
// Addresses: "http://" and "https://" go to libcurl (only those two schemes, redirects included);
// "file://" + path and anything without a scheme ("/data/x.ab") are file reads. Only regular
// files are read: a folder, a pipe or a device fails at once with an error that says so. Reads
// are queued to a few long-lived reader threads, several run at once, each stops at an abort;
// nothing waits for reads at exit.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct TransferOrder {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
    bool has_body = false;
};

enum class TransferOutcome { Ok, ConnectionError, DataError };

struct TransferEvent {
    enum class Kind { Response, Data, Done } kind = Kind::Data;
    long code = 0;                          // Response: status code (0 for file reads)
    std::optional<std::uint64_t> length;    // Response: announced body length, when known
    std::vector<std::uint8_t> data;         // Data
    TransferOutcome outcome = TransferOutcome::Ok;  // Done
    std::string error;                      // Done
};

// One transfer's queue of events. Written by the transport (any thread), read by the main
// thread. It enforces the size rules: an announced length above the cap, more data than
// announced, more data than the cap without an announcement, or less data than announced at the
// end all turn the transfer into a data error.
class TransferChannel {
public:
    explicit TransferChannel(std::uint64_t cap) : cap_(cap) {}

    // Transport side. PushResponse once before any data; PushData returns false when the
    // transfer must stop (aborted or over a limit); PushDone once at the end.
    void PushResponse(long code, std::optional<std::uint64_t> length);
    bool PushData(const std::uint8_t* data, std::size_t size);
    // The same, taking the bytes over instead of copying them.
    bool PushData(std::vector<std::uint8_t>&& data);
    void PushDone(TransferOutcome outcome, std::string error);
    bool aborted() const { return aborted_.load(std::memory_order_acquire); }
    bool finished() const;

    // Main-thread side.
    std::vector<TransferEvent> Take();
    void Abort() { aborted_.store(true, std::memory_order_release); }
    std::uint64_t received() const { return received_.load(std::memory_order_acquire); }

private:
    // Under the lock: false (recording why, for PushDone) when `size` more bytes break a rule.
    bool Admit(std::size_t size);

    mutable std::mutex mutex_;
    std::vector<TransferEvent> events_;
    std::uint64_t cap_;
    std::optional<std::uint64_t> announced_;
    bool responded_ = false;
    bool done_ = false;
    std::string limit_error_;  // set when a size rule was broken
    std::atomic<std::uint64_t> received_{0};
    std::atomic<bool> aborted_{false};
};

class Transport {
public:
    virtual ~Transport() = default;
    // Starts the transfer; must return at once. Events go to the channel.
    virtual void Start(const TransferOrder& order, std::shared_ptr<TransferChannel> channel) = 0;
};

// True for addresses that are file reads.
bool IsFileAddress(const std::string& url);
// The local path of a file address.
std::string FilePathOfAddress(const std::string& url);

// The transport requests use. Default: libcurl for http(s) and the file reader for the rest.
// Tests install a scripted one; null restores the default.
std::shared_ptr<Transport> CurrentTransport();
void SetTransport(std::shared_ptr<Transport> transport);
// The real transport (shared, lazily started).
std::shared_ptr<Transport> DefaultTransport();

// File reads of the real transport that have not ended yet. WaitForFileReads blocks until none
// is left or maxSeconds have passed, and tells whether none is left. A loop that runs frames
// back to back waits on it between frames, so a local read ends in the same frame on every run
// whatever the machine's speed.
std::size_t FileReadsInFlight();
bool WaitForFileReads(double maxSeconds);

}  // namespace engine
