#pragma once
// Connector: the client side of the game-server connection.
//
// The scripts create one, set _receiveCallback (one frame body per call) and _stateChangedCallback
// (the new state as a number), call Init with the two ring exponents and the receive buffer size,
// and Connect to a host and port. Connecting runs on the main thread and is polled every 0.1 s by a
// repeating timer on the scaled clock. Once connected, one worker thread per connection sends
// everything queued, receives once, sleeps 10 ms and repeats; it shares only its two rings, the
// socket, its thread id and the error bits with the main thread. Each bus `update` the main thread
// hands every received body, in arrival order, to the scripts; when the worker has failed, it
// first stops the worker, hands over the bodies completed before the fault, and then closes the
// connection and reports it disconnected.
//
// A connector the scripts stop referencing stays alive while it connects or has a worker (in the
// system its bus subscription keeps it): it then holds its own script handle, in the environment
// of its callbacks, and lets go once the connection is over, closed or failed, so the collector
// may take it after that. Closing the environment ends it like any other script object.
//
// Beyond the plain protocol: a body longer than MaxBodyLength() (64 MiB by default) or a negative
// length ends the connection as a receive failure, and so does an orderly close by the server.
//
// Inbound frames are a signed 32-bit little-endian body length and the body; outbound arrays go
// out whole, unchanged and in order (the scripts build any framing).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "content/net/frame_cutter.h"
#include "content/net/ring_buffer.h"
#include "script/state/function.h"

namespace vorne {

class Connector : public std::enable_shared_from_this<Connector> {
public:
    using Bytes = std::vector<std::uint8_t>;

    enum class SocketState : int { init = 0, connecting = 1, connected = 2, disconnected = 3 };

    // The error bits of _exceptionCode.
    static std::atomic<int> SEND_EXCPTION_MASK;
    static std::atomic<int> RECEIVE_EXCEPTION_MASK;
    static constexpr int BS_LEN_COUNT = 4;

    // Socket settings of every connection.
    static constexpr int kSendTimeoutMs = 1000;
    static constexpr int kReceiveTimeoutMs = 3000;
    static constexpr float kConnectPollSeconds = 0.1f;
    static constexpr int kWorkerSleepMs = 10;

    Connector();
    // Closes the connection without reporting (the scripts no longer hold the object), joins the
    // worker, stops the connect poll and leaves the bus.
    ~Connector();
    Connector(const Connector&) = delete;
    Connector& operator=(const Connector&) = delete;

    // Set by the scripts; called on the main thread. A slot left empty is skipped.
    script::Function _receiveCallback;
    script::Function _stateChangedCallback;

    void Init(int sendBitNum, int receiveBitNum, int bufferSize);
    void Connect(const std::string& host, int port);
    void Send(std::string_view bytes);
    void Send(Bytes bytes);
    void Close();
    SocketState State() const noexcept { return _socketState; }

    // The error bits: 1 send failed, 2 receive failed, 0 healthy. The scripts read and write them.
    int ExceptionCode() const noexcept { return _exceptionCode.load(std::memory_order_acquire); }
    void SetExceptionCode(int code) noexcept { _exceptionCode.store(code, std::memory_order_release); }

    // The handler of the bus event `update`.
    void Update();
    // The connect poll (the timer's callback).
    void CheckIsConnected();

    // The largest body a frame may announce; a larger one ends the connection as a receive
    // failure. Takes effect from the next receive.
    void SetMaxBodyLength(std::size_t n) noexcept {
        maxBodyLength_.store(n, std::memory_order_relaxed);
    }
    std::size_t MaxBodyLength() const noexcept {
        return maxBodyLength_.load(std::memory_order_relaxed);
    }

    // Diagnostics for tests and tools.
    bool HasWorker() const noexcept { return _thread.joinable(); }
    int ConnectCheckTimerId() const noexcept { return _connectCheckTimerId; }
    const std::string& Host() const noexcept { return _host; }
    int Port() const noexcept { return _port; }

private:
    // Stores the state and reports a change. False when the callback destroyed the connector.
    bool SetState(SocketState state);
    void StartConnectCheckTimer();
    void StopConnectCheckTimer();
    void OnConnected();
    // Stops and joins the worker, releases the socket, empties the rings and the frame in
    // progress. Reports nothing.
    void Teardown();
    void ReleaseSocket();
    // Ends the worker (if any) and waits for it.
    void StopWorker();
    // Hands every received body to the scripts. False when a callback destroyed the connector.
    bool Deliver();

    // Worker thread.
    void ThreadWorker(int id);
    void ThreadSend(int id);
    void ThreadReceive(int id);
    // Sends one array whole; false on failure (with the failure's text) or when told to stop.
    bool SendAll(const Bytes& bytes, int id, std::string& error);
    bool Current(int id) const noexcept {
        return _threadId.load(std::memory_order_acquire) == id &&
               _exceptionCode.load(std::memory_order_acquire) == 0;
    }
    void SetErrorBit(const std::atomic<int>& mask);
    // Takes or drops the hold on this connector's script handle, as it connects or has a worker
    // or not. A dropped hold is released by the environment's next tick, never within the call.
    void HoldWhileActive();

    std::atomic<int> _socket{-1};         // the file descriptor; -1 when none
    std::atomic<bool> socketConnected_{false};
    std::string _host;
    int _port = 0;
    std::atomic<int> _threadId{-1};
    std::thread _thread;
    std::atomic<int> _exceptionCode{0};
    SocketState _socketState = SocketState::init;
    std::unique_ptr<RingBuffer<Bytes>> _sendRingBuffer;
    std::unique_ptr<RingBuffer<Bytes>> _receiveRingBuffer;
    std::vector<std::uint8_t> _buffer;  // the receive buffer; owned by the worker while it runs
    int _connectCheckTimerId = 0;
    FrameCutter cutter_;                // the prefix and the body in progress
    bool connectPending_ = false;       // an asynchronous connect is in progress
    std::atomic<std::size_t> maxBodyLength_{FrameCutter::kDefaultMaxBodyLength};

    // Wakes the worker's sleep when Close asks it to end, so the join does not wait it out.
    std::mutex wakeMutex_;
    std::condition_variable wake_;

    // Shared with the bus and timer callbacks: false once the connector is destroyed, so a
    // dispatch snapshot taken before the destruction never calls into freed memory.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool subscribed_ = false;
    script::Pin pin_;  // set while connecting or with a worker
};

}  // namespace vorne
