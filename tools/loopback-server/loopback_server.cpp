/*
 * Runs a TCP echo server whose clients can order awkward behaviour with command frames, to
 * exercise the other end of a connection. One accept thread gives each new connection a list entry
 * and a serving thread, which does all reading and writing on that socket. Callers reach a
 * connection only through its outbox and its close flag, which the serving thread checks between
 * polls. One mutex guards the client list, the counters and the received bodies, and a condition
 * variable wakes waiting callers when those counts grow. Shutdown joins the accept thread first,
 * then the serving threads.
 */
#include "tools/loopback-server/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace vorne::loopback {

namespace {

// Upper bound on one poll, and so on how long an idle thread takes to notice a stop or close flag.
constexpr int kPollMs = 10;

// Reads errno, so call it before another system call can overwrite the value.
std::runtime_error SystemError(const char* what) {
    return std::runtime_error(std::string(what) + ": " + std::system_category().message(errno));
}

// Shifting by 0, 8, 16 and 24 puts the low byte first on any host: 300 (0x12C) becomes 2C 01 00
// 00.
void AppendPrefix(Bytes& out, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
}

// The name must end the body or be followed by a space, so "!closemid" does not match "!close":
// its byte 6 is 'm'. The order of the tests in OnFrame is therefore free.
bool IsCommand(const Bytes& body, std::string_view name) {
    return body.size() >= name.size() &&
           std::memcmp(body.data(), name.data(), name.size()) == 0 &&
           (body.size() == name.size() || body[name.size()] == ' ');
}

// The unsigned numbers after a command's name, missing ones as 0.
void ReadNumbers(const Bytes& body, std::size_t from, std::uint64_t* out, int count) {
    const char* p = reinterpret_cast<const char*>(body.data()) + from;
    const char* end = reinterpret_cast<const char*>(body.data()) + body.size();
    for (int k = 0; k < count; ++k) {
        // from_chars leaves the value untouched when it finds no number or one too large for 64
        // bits, so this 0 stands. "!flood 5" gives 5 and 0.
        out[k] = 0;
        while (p < end && *p == ' ') ++p;
        auto r = std::from_chars(p, end, out[k]);
        p = r.ptr;
    }
}

}  // namespace

Bytes Prefix(std::int32_t length) {
    Bytes out;
    AppendPrefix(out, static_cast<std::uint32_t>(length));
    return out;
}

Bytes Frame(std::string_view body) {
    Bytes out;
    out.reserve(body.size() + 4);
    AppendPrefix(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Frame(const Bytes& body) {
    return Frame(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

struct Server::Impl {
    // Once the serving thread runs, fd, split and deaf are its own and need no lock. The outbox is
    // shared under its mutex, and the two flags are atomic.
    struct Client {
        int fd = -1;
        std::thread thread;
        std::mutex outboxMutex;
        Bytes outbox;
        std::atomic<bool> closeRequested{false};
        // Set after the socket is closed, so SendToAll skips the client. The entry stays in the
        // list for Stop to join its thread.
        std::atomic<bool> done{false};
        bool split = false;
        bool deaf = false;
    };

    std::string host;
    std::uint16_t port = 0;
    int listenFd = -1;
    std::atomic<bool> stop{false};
    std::thread acceptThread;

    mutable std::mutex mutex;  // guards clients and the counters below
    mutable std::condition_variable changed;
    // A list, because each serving thread keeps a reference to its Client and a growing vector
    // would move the elements.
    std::list<Client> clients;
    std::size_t accepted = 0;
    std::size_t ended = 0;
    std::vector<Bytes> received;

    bool Stopping(const Client& c) const { return stop.load() || c.closeRequested.load(); }

    // Writes everything, waiting for room; false when the peer is gone or the server stops.
    bool WriteAll(Client& c, const std::uint8_t* data, std::size_t size) {
        std::size_t sent = 0;
        while (sent < size) {
            if (Stopping(c)) return false;
            const std::size_t chunk = c.split ? 1 : size - sent;
            const ssize_t n = ::send(c.fd, data + sent, chunk, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                // Apart in time as well, so the client meets them in separate receives.
                if (c.split) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
            // A full send buffer is not a failure. Waiting in short steps lets the loop see a stop
            // request even if the peer has stopped reading.
            pollfd p{c.fd, POLLOUT, 0};
            ::poll(&p, 1, kPollMs);
        }
        return true;
    }
    bool WriteAll(Client& c, const Bytes& b) { return WriteAll(c, b.data(), b.size()); }

    // Joins up to 256 frames per write to save system calls: a count of 300 goes out as batches of
    // 256 and 44.
    bool Flood(Client& c, std::uint64_t count, std::size_t size) {
        constexpr std::size_t kBatch = 256;
        Bytes batch;
        std::uint64_t number = 0;
        while (count == 0 || number < count) {
            batch.clear();
            for (std::size_t k = 0; k < kBatch && (count == 0 || number < count); ++k, ++number) {
                AppendPrefix(batch, static_cast<std::uint32_t>(size));
                const std::size_t at = batch.size();
                batch.resize(at + size, 'x');
                // The frame's number, low byte first. Bodies shorter than 8 bytes get only its low
                // bytes: with size 2, frame 258 starts 02 01.
                for (std::size_t i = 0; i < 8 && i < size; ++i)
                    batch[at + i] = static_cast<std::uint8_t>(number >> (8 * i));
            }
            if (!WriteAll(c, batch)) return false;
        }
        return true;
    }

    // Handles one frame; false when the connection is to end.
    bool OnFrame(Client& c, Bytes body) {
        {
            // Released before the reply is written, as a write to a slow peer would otherwise hold
            // up the accept thread and every caller that needs the mutex.
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(body);
        }
        changed.notify_all();
        if (body.empty() || body[0] != '!') return WriteAll(c, Frame(body));
        if (IsCommand(body, "!flood")) {
            std::uint64_t n[2];
            ReadNumbers(body, 6, n, 2);
            const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(n[1], 1u << 24));
            return Flood(c, n[0], size);
        }
        if (IsCommand(body, "!deaf")) {
            // Serve stops reading from its next round on; frames already buffered behind this one
            // are still handled.
            c.deaf = true;
            return true;
        }
        if (IsCommand(body, "!split")) {
            c.split = true;
            return true;
        }
        if (IsCommand(body, "!negative")) {
            Bytes out = Prefix(-1);
            out.insert(out.end(), {1, 2, 3});
            WriteAll(c, out);
            return true;
        }
        if (IsCommand(body, "!huge")) {
            Bytes out = Prefix(0x7FFFFFFF);
            out.insert(out.end(), {1, 2, 3});
            WriteAll(c, out);
            return true;
        }
        if (IsCommand(body, "!closemid")) {
            // Announces 100 bytes but sends 10, and returning false then ends the connection
            // inside the body.
            Bytes out = Prefix(100);
            out.insert(out.end(), 10, 'm');
            WriteAll(c, out);
            return false;
        }
        if (IsCommand(body, "!close")) return false;
        return WriteAll(c, Frame(body));
    }

    // The whole life of one connection. Each round sends what is queued in the outbox, then reads
    // what has arrived and hands each complete frame to OnFrame.
    void Serve(Client& c) {
        Bytes pending;  // inbound bytes not yet cut into frames
        std::uint8_t buffer[64 * 1024];
        bool open = true;
        while (open && !Stopping(c)) {
            Bytes out;
            {
                // Swapped out under the lock but sent without it, so SendToAll does not wait for a
                // slow peer. As this thread does all the writing, queued bytes cannot land inside
                // a reply.
                std::lock_guard<std::mutex> lock(c.outboxMutex);
                out.swap(c.outbox);
            }
            if (!out.empty() && !WriteAll(c, out)) break;
            if (c.deaf) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
                continue;
            }
            pollfd p{c.fd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                break;
            }
            pending.insert(pending.end(), buffer, buffer + n);
            std::size_t at = 0;
            // One receive may hold several frames or part of one. `at` marks what has been
            // consumed; an incomplete frame stays in pending until more bytes come.
            while (open && pending.size() - at >= 4) {
                const std::uint32_t raw = std::uint32_t{pending[at]} | (std::uint32_t{pending[at + 1]} << 8) |
                                          (std::uint32_t{pending[at + 2]} << 16) |
                                          (std::uint32_t{pending[at + 3]} << 24);
                const auto length = static_cast<std::int32_t>(raw);
                // Accepts 0 to 67108864 bytes. Testing the sign first keeps the cast to size_t
                // below from turning -1 into a huge size.
                if (length < 0 || length > (1 << 26)) {
                    open = false;  // a broken client stream: hang up
                    break;
                }
                if (pending.size() - at - 4 < static_cast<std::size_t>(length)) break;
                Bytes body(pending.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           pending.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
                at += 4 + static_cast<std::size_t>(length);
                open = OnFrame(c, std::move(body));
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
        }
        // An orderly end: our side first, then whatever the client still sends, then the socket.
        ::shutdown(c.fd, SHUT_WR);
        // Closing with unread input can make TCP send a reset, which may cost the client the last
        // bytes sent to it, so input is read and dropped first. 100 rounds of up to 10 ms limit
        // this to about a second.
        for (int k = 0; k < 100 && !stop.load(); ++k) {
            pollfd p{c.fd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
        }
        ::close(c.fd);
        c.fd = -1;
        c.done.store(true);
        {
            // Counted after the close, so when WaitEnded succeeds those sockets are already
            // closed.
            std::lock_guard<std::mutex> lock(mutex);
            ++ended;
        }
        changed.notify_all();
    }

    void AcceptLoop() {
        while (!stop.load()) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            // Non-blocking, so send and recv return EAGAIN instead of holding a thread past a stop
            // request.
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) continue;
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // Held until the entry is complete and counted, so OnFrame, which needs the same
            // mutex, cannot record a frame before its connection shows in accepted.
            std::lock_guard<std::mutex> lock(mutex);
            Client& c = clients.emplace_back();
            c.fd = fd;
            ++accepted;
            try {
                c.thread = std::thread([this, &c] { Serve(c); });
            } catch (const std::system_error&) {
                ::close(fd);
                // With no serving thread to end this connection, it counts as accepted and ended
                // at once.
                c.fd = -1;
                c.done.store(true);
                ++ended;
            }
            changed.notify_all();
        }
    }

    // The predicate runs with the mutex held, and once before any waiting, so a count already
    // reached returns true immediately. It must read the fields directly: calling Accepted()
    // inside it would lock the mutex twice.
    template <class Pred>
    bool WaitFor(std::chrono::milliseconds timeout, Pred pred) const {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, pred);
    }
};

Server::Server(std::uint16_t port, const std::string& host) : impl_(std::make_unique<Impl>()) {
    impl_->host = host;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + host);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw SystemError("socket");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0) {
        // Built before close, which may change errno.
        const auto error = SystemError("bind/listen");
        ::close(fd);
        throw error;
    }
    // Reads back the bound address, since with port 0 the system picks the port.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    impl_->port = ntohs(address.sin_port);
    impl_->listenFd = fd;
    // Started last, because the loop uses listenFd at once and an exception thrown above must
    // leave no running thread behind.
    impl_->acceptThread = std::thread([this] { impl_->AcceptLoop(); });
}

Server::~Server() { Stop(); }

std::uint16_t Server::Port() const noexcept { return impl_->port; }
const std::string& Server::Host() const noexcept { return impl_->host; }

void Server::Stop() {
    if (impl_->stop.exchange(true)) return;
    // The mutex must not be held over these joins: each serving thread takes it to count its own
    // end.
    if (impl_->acceptThread.joinable()) impl_->acceptThread.join();
    // No thread adds clients any more.
    for (auto& c : impl_->clients)
        if (c.thread.joinable()) c.thread.join();
    if (impl_->listenFd >= 0) ::close(impl_->listenFd);
    impl_->listenFd = -1;
}

std::size_t Server::Accepted() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->accepted;
}

bool Server::WaitAccepted(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->WaitFor(timeout, [&] { return impl_->accepted >= count; });
}

std::size_t Server::Ended() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->ended;
}

bool Server::WaitEnded(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->WaitFor(timeout, [&] { return impl_->ended >= count; });
}

std::vector<Bytes> Server::Received() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received;
}

bool Server::WaitReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->WaitFor(timeout, [&] { return impl_->received.size() >= count; });
}

// Only queues the bytes; each serving thread sends them in a later round. No length prefix is
// added, so pass Frame(body) for a well-formed frame. The lock order is mutex, then outboxMutex,
// and Serve does not hold both.
void Server::SendToAll(const Bytes& bytes) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto& c : impl_->clients) {
        if (c.done.load()) continue;
        std::lock_guard<std::mutex> out(c.outboxMutex);
        c.outbox.insert(c.outbox.end(), bytes.begin(), bytes.end());
    }
}

// Returns before the connections are closed; use WaitEnded to wait for that.
void Server::CloseAll() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto& c : impl_->clients) c.closeRequested.store(true);
}

}  // namespace vorne::loopback
