#include "content/net/connector.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>
#include <span>

#include "content/net/tcp_socket.h"
#include "core/bus/event_manager.h"
#include "core/bus/timer_manager.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

std::atomic<int> Connector::SEND_EXCPTION_MASK{1};
std::atomic<int> Connector::RECEIVE_EXCEPTION_MASK{2};

namespace {

// Worker ids: never 0 (closed) or -1 (never connected); a new one for every connection.
std::atomic<int> nextWorkerId{0};

int NewWorkerId() {
    for (;;) {
        int id = nextWorkerId.fetch_add(1, std::memory_order_relaxed) + 1;
        if (id > 0) return id;
        nextWorkerId.store(0, std::memory_order_relaxed);  // wrapped: start over at 1
    }
}

// The identity of the connector's bus callback (its target is the connector).
const char updateKey = 0;

}  // namespace

Connector::Connector() = default;

Connector::~Connector() {
    *alive_ = false;
    try {
        StopConnectCheckTimer();
        Teardown();
        if (subscribed_) {
            EventManager::UnRegist(EventEnum::update,
                                   EventCallback(this, reinterpret_cast<std::uintptr_t>(&updateKey),
                                                 nullptr));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

void Connector::Init(int sendBitNum, int receiveBitNum, int bufferSize) {
    if (bufferSize < 1)
        throw engine::ArgumentError(
            engine::Format("Connector.Init: the receive buffer size must be positive, not {0}",
                           bufferSize));
    // The rings and the receive buffer belong to a running worker: end the connection before
    // they are replaced, so no ring is freed under it and no ring gets two readers.
    if (_thread.joinable() || _socket.load() >= 0) {
        engine::Log::Error("Connector.Init while a connection is open: closing it first");
        const auto alive = alive_;
        Close();
        if (!*alive) return;
    }
    if (_sendRingBuffer) {
        _sendRingBuffer->Init(sendBitNum);
    } else {
        _sendRingBuffer = std::make_unique<RingBuffer<Bytes>>(sendBitNum);
    }
    if (_receiveRingBuffer) {
        _receiveRingBuffer->Init(receiveBitNum);
    } else {
        _receiveRingBuffer = std::make_unique<RingBuffer<Bytes>>(receiveBitNum);
    }
    _buffer.assign(static_cast<std::size_t>(bufferSize), 0);

    // A second Init registers the same identity again; the bus refuses it and says so.
    std::weak_ptr<bool> alive = alive_;
    EventManager::Regist(EventEnum::update,
                         EventCallback(
                             this, reinterpret_cast<std::uintptr_t>(&updateKey),
                             [this, alive](const EventArg&) {
                                 const auto a = alive.lock();
                                 if (a && *a) Update();
                             },
                             "Connector.Update"));
    subscribed_ = true;
}

void Connector::Connect(const std::string& host, int port) {
    const auto alive = alive_;
    _host = host;
    _port = port;
    if (!_sendRingBuffer || !_receiveRingBuffer)
        throw engine::InvalidStateError("Connector.Init must run before Connect");

    if (_socket.load() >= 0 &&
        (_socketState == SocketState::connecting || _socketState == SocketState::connected)) {
        engine::Log::Error("socket未关闭!");
        Close();
        // A state callback that connected again meanwhile has made the later call: it stands.
        if (!*alive || _socketState != SocketState::disconnected) return;
    }
    // Whatever a callback left behind (a socket or a worker) goes before a new socket comes.
    StopConnectCheckTimer();
    if (_socket.load() >= 0 || _thread.joinable()) Teardown();

    if (host.empty() || port <= 0) {
        engine::Log::Error(engine::Format("连接参数异常!host:{0},port:{1}", host, port));
        SetState(SocketState::disconnected);
        return;
    }

    _exceptionCode.store(0, std::memory_order_release);
    if (!SetState(SocketState::connecting)) return;
    // The state callback may have closed or re-connected the connection already.
    if (_socketState != SocketState::connecting || _socket.load() >= 0) return;

    try {
        // The worker reads at most one receive buffer per pass; the kernel has to hold a few
        // passes' worth (and well over one segment, or window updates lag), or the bytes waiting,
        // not the receive buffer, set the pace.
        const std::size_t kernelBuffer = std::max<std::size_t>(4 * _buffer.size(), 256 * 1024);
        const int fd = tcp::BeginConnect(
            host, port, tcp::Options{kSendTimeoutMs, kReceiveTimeoutMs, kernelBuffer});
        _socket.store(fd, std::memory_order_release);
        connectPending_ = true;
        StartConnectCheckTimer();
        HoldWhileActive();
    } catch (const std::exception& e) {
        ReleaseSocket();
        connectPending_ = false;
        engine::Log::Error(e.what());
        HoldWhileActive();
        SetState(SocketState::disconnected);
    }
}

void Connector::HoldWhileActive() {
    if (!_thread.joinable() && !connectPending_) {
        pin_.Reset();  // let go at the next housekeeping tick, never during this call
        return;
    }
    if (pin_) return;
    const std::shared_ptr<Connector> self = weak_from_this().lock();
    const script::Function& where = _stateChangedCallback ? _stateChangedCallback : _receiveCallback;
    if (!self || !where) return;  // owned by C++, or nothing in the scripts could hear from it
    try {
        pin_ = script::Pin::Of(where, self);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Connector: cannot hold the connection's object: ") + e.what());
    }
}

void Connector::StartConnectCheckTimer() {
    StopConnectCheckTimer();
    std::weak_ptr<bool> alive = alive_;
    _connectCheckTimerId = TimerManager::Regist(
        kConnectPollSeconds,
        [this, alive](int) {
            const auto a = alive.lock();
            if (a && *a) CheckIsConnected();
        },
        false, INT_MAX);
}

void Connector::StopConnectCheckTimer() {
    if (_connectCheckTimerId != 0) TimerManager::UnRegist(_connectCheckTimerId);
    _connectCheckTimerId = 0;
}

void Connector::CheckIsConnected() {
    const int fd = _socket.load();
    if (!connectPending_ || fd < 0) {
        // Nothing to wait for any more (the connection was closed meanwhile).
        StopConnectCheckTimer();
        HoldWhileActive();
        return;
    }
    std::string error;
    const tcp::ConnectProgress progress = tcp::CheckConnect(fd, error);
    if (progress == tcp::ConnectProgress::pending) return;
    connectPending_ = false;
    StopConnectCheckTimer();
    if (progress == tcp::ConnectProgress::connected) {
        socketConnected_.store(true, std::memory_order_release);
        OnConnected();
        return;
    }
    engine::Log::Error("disconnected");
    ReleaseSocket();
    HoldWhileActive();
    SetState(SocketState::disconnected);
}

void Connector::OnConnected() {
    const int fd = _socket.load();
    // The callback runs before the worker starts; if it throws, the worker still starts so the
    // connection it has just reported works, and the error then goes on to the timer table.
    std::exception_ptr failure;
    bool alive = true;
    try {
        alive = SetState(SocketState::connected);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) return;
    // The callback may have closed or re-connected; start a worker only for this connection.
    if (_socketState == SocketState::connected && _socket.load() == fd && fd >= 0 &&
        !_thread.joinable()) {
        const int id = NewWorkerId();
        _threadId.store(id, std::memory_order_release);
        try {
            _thread = std::thread(&Connector::ThreadWorker, this, id);
            HoldWhileActive();
        } catch (const std::exception& e) {
            engine::Log::Error(engine::Format("could not start the connection thread: {0}", e.what()));
            _threadId.store(0, std::memory_order_release);
            Close();
        }
    }
    HoldWhileActive();  // no worker when the callback closed the connection
    if (failure) std::rethrow_exception(failure);
}

void Connector::Send(std::string_view bytes) {
    if (_socketState != SocketState::connected) return;
    Send(Bytes(bytes.begin(), bytes.end()));
}

void Connector::Send(Bytes bytes) {
    if (_socketState != SocketState::connected || !_sendRingBuffer) return;
    _sendRingBuffer->Write(std::move(bytes));
}

void Connector::Close() {
    StopConnectCheckTimer();
    connectPending_ = false;
    Teardown();
    SetState(SocketState::disconnected);
}

void Connector::Teardown() {
    StopWorker();
    connectPending_ = false;
    HoldWhileActive();
    const int fd = _socket.load();
    if (fd >= 0 && socketConnected_.load()) {
        const std::string error = tcp::Shutdown(fd);
        if (!error.empty()) engine::Log::Error(error);
    }
    ReleaseSocket();
    connectPending_ = false;
    if (_sendRingBuffer) _sendRingBuffer->Reset();
    if (_receiveRingBuffer) _receiveRingBuffer->Reset();
    cutter_.Reset();
}

void Connector::ReleaseSocket() {
    const int fd = _socket.exchange(-1);
    socketConnected_.store(false, std::memory_order_release);
    if (fd < 0) return;
    const std::string error = tcp::CloseSocket(fd);
    if (!error.empty()) engine::Log::Error(error);
}

bool Connector::SetState(SocketState state) {
    if (state == _socketState) return true;
    _socketState = state;
    if (!_stateChangedCallback) return true;
    const auto alive = alive_;
    const script::Function callback = _stateChangedCallback;  // the callback may replace the slot
    callback.Call(static_cast<int>(state));
    return *alive;
}

void Connector::Update() {
    const auto alive = alive_;
    if (_socketState == SocketState::connected && ExceptionCode() != 0) {
        // The worker has failed. Stop it first, so what it completed before the fault is final,
        // hand those bodies over in order, and only then close and report.
        StopWorker();
        if (!Deliver()) return;
        if (_socketState == SocketState::connected) Close();
        return;
    }
    Deliver();
}

bool Connector::Deliver() {
    const auto alive = alive_;
    while (_receiveRingBuffer) {
        std::optional<Bytes> body = _receiveRingBuffer->Read();
        if (!body) break;
        if (!_receiveCallback) continue;  // nobody listens: the body is dropped
        const script::Function callback = _receiveCallback;  // the callback may replace the slot
        callback.Call(*body);
        if (!*alive) return false;
    }
    return true;
}

void Connector::StopWorker() {
    _threadId.store(0, std::memory_order_release);
    if (!_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
    }
    wake_.notify_all();
    _thread.join();
    _thread = std::thread();
}

// ---- worker thread ----------------------------------------------------------------------------

void Connector::SetErrorBit(const std::atomic<int>& mask) {
    _exceptionCode.fetch_or(mask.load(std::memory_order_relaxed), std::memory_order_acq_rel);
}

void Connector::ThreadWorker(int id) {
    // Nothing may escape a thread: it would end the process.
    try {
        while (Current(id)) {
            ThreadSend(id);
            ThreadReceive(id);
            std::unique_lock<std::mutex> lock(wakeMutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(kWorkerSleepMs), [&] {
                return _threadId.load(std::memory_order_acquire) != id;
            });
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ThreadReceive异常:") + e.what());
        SetErrorBit(RECEIVE_EXCEPTION_MASK);
    } catch (...) {
        engine::Log::Error("ThreadReceive异常:unknown error");
        SetErrorBit(RECEIVE_EXCEPTION_MASK);
    }
}

void Connector::ThreadSend(int id) {
    try {
        while (_sendRingBuffer->Avaliable() > 0 && _socket.load() >= 0 &&
               socketConnected_.load(std::memory_order_acquire) && Current(id)) {
            std::optional<Bytes> bytes = _sendRingBuffer->Read();
            if (!bytes) break;
            std::string error;
            if (!SendAll(*bytes, id, error)) {
                if (error.empty()) return;  // told to stop: Close drops the rest
                engine::Log::Error("ThreadSend异常:" + error);
                SetErrorBit(SEND_EXCPTION_MASK);
                return;
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ThreadSend异常:") + e.what());
        SetErrorBit(SEND_EXCPTION_MASK);
    }
}

bool Connector::SendAll(const Bytes& bytes, int id, std::string& error) {
    using Clock = std::chrono::steady_clock;
    const int fd = _socket.load();
    std::size_t sent = 0;
    auto lastProgress = Clock::now();
    while (sent < bytes.size()) {
        const tcp::IoResult r = tcp::SendSome(fd, bytes.data() + sent, bytes.size() - sent);
        if (r.kind == tcp::IoResult::done) {
            sent += r.bytes;
            lastProgress = Clock::now();
            continue;
        }
        if (r.kind == tcp::IoResult::failed) {
            error = r.error;
            return false;
        }
        // The socket's buffer is full: wait for room, but no longer than the send time-out
        // without progress, and never past a Close.
        if (_threadId.load(std::memory_order_acquire) != id) return false;
        if (Clock::now() - lastProgress >= std::chrono::milliseconds(kSendTimeoutMs)) {
            error = "send timed out";
            return false;
        }
        if (!tcp::WaitWritable(fd, kWorkerSleepMs, error)) return false;
    }
    return true;
}

void Connector::ThreadReceive(int id) {
    try {
        const int fd = _socket.load();
        if (fd < 0 || !socketConnected_.load(std::memory_order_acquire) ||
            _exceptionCode.load(std::memory_order_acquire) != 0)
            return;
        // Also readable when the server has closed its side: the receive then reads nothing,
        // and the connection is over rather than quietly left open.
        const tcp::IoResult got = tcp::ReceiveIfReadable(fd, _buffer.data(), _buffer.size());
        if (got.kind == tcp::IoResult::nothing) return;
        if (got.kind != tcp::IoResult::done) {
            engine::Log::Error("ThreadReceive异常:" + (got.kind == tcp::IoResult::closed
                                                          ? std::string("the server closed the connection")
                                                          : got.error));
            SetErrorBit(RECEIVE_EXCEPTION_MASK);
            return;
        }
        const std::size_t n = got.bytes;
        cutter_.SetMaxBodyLength(maxBodyLength_.load(std::memory_order_relaxed));
        const FrameCutter::Result r = cutter_.Feed(
            std::span<const std::uint8_t>(_buffer.data(), n),
            [this](Bytes&& body) { _receiveRingBuffer->Write(std::move(body)); },
            [this, id] { return _threadId.load(std::memory_order_acquire) == id; });
        if (r.failed()) {
            engine::Log::Error("ThreadReceive异常:" + cutter_.Describe(r));
            SetErrorBit(RECEIVE_EXCEPTION_MASK);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ThreadReceive异常:") + e.what());
        SetErrorBit(RECEIVE_EXCEPTION_MASK);
    }
}

}  // namespace vorne
