/*
 * Opens and drives a non-blocking TCP socket through functions that keep no state of their own
 * beyond the descriptor. BeginConnect starts a connection and hands the descriptor to the caller,
 * who polls CheckConnect until it stops answering pending. SendSome, WaitWritable and
 * ReceiveIfReadable then move the bytes, and CloseSocket gives the descriptor up. Failures while
 * setting up are thrown, whereas the later calls report them in a result or an error text.
 */
#include "content/net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/base/exception.h"
#include "engine/base/format.h"

namespace vorne::tcp {

namespace {

std::string ErrnoText(int err) { return std::system_category().message(err); }

[[noreturn]] void Fail(const char* what, int err) {
    throw engine::IoError(engine::Format("{0}: {1}", what, ErrnoText(err)));
}

void SetTimeout(int fd, int option, int ms) {
    timeval tv{};
    tv.tv_sec = ms / 1000;
    // The remainder keeps tv_usec below one million: 1500 ms becomes 1 s and 500000 microseconds.
    tv.tv_usec = (ms % 1000) * 1000;
    if (::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) Fail("setsockopt", errno);
}

// Closes the descriptor unless released.
struct FdGuard {
    int fd;
    ~FdGuard() {
        if (fd >= 0) ::close(fd);
    }
    // Clears fd so that the destructor leaves the descriptor open; until this is called, any throw
    // closes it.
    int release() noexcept {
        const int f = fd;
        fd = -1;
        return f;
    }
};

}  // namespace

// Resolving the name blocks the calling thread; only the connect itself runs in the background.
// The first address found is the only one tried.
int BeginConnect(const std::string& host, int port, const Options& options) {
    if (port <= 0 || port > 65535)
        throw engine::ArgumentError(engine::Format("port {0} is out of range", port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0 || !list) {
        // Saved first because freeaddrinfo may change errno, which explains the failure only when
        // rc is EAI_SYSTEM.
        const int err = errno;
        if (list) ::freeaddrinfo(list);
        throw engine::IoError(engine::Format(
            "could not resolve {0}: {1}", host,
            rc == EAI_SYSTEM ? ErrnoText(err) : std::string(::gai_strerror(rc))));
    }
    sockaddr_storage address{};
    socklen_t length = 0;
    const int family = list->ai_family;
    // The address is copied out because the list is freed next; if it is missing or does not fit,
    // length stays 0 and is rejected below.
    if (list->ai_addr && list->ai_addrlen <= sizeof address) {
        std::memcpy(&address, list->ai_addr, list->ai_addrlen);
        length = list->ai_addrlen;
    }
    ::freeaddrinfo(list);
    if (length == 0 || (family != AF_INET && family != AF_INET6))
        throw engine::IoError(engine::Format("no usable address for {0}", host));
    // The lookup was given no service, so the port has to be filled in here, in network byte
    // order.
    const auto netPort = htons(static_cast<std::uint16_t>(port));
    if (family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(&address)->sin_port = netPort;
    } else {
        reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = netPort;
    }

    FdGuard fd{::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)};
    if (fd.fd < 0) Fail("socket", errno);
    SetTimeout(fd.fd, SO_SNDTIMEO, options.sendTimeoutMs);
    SetTimeout(fd.fd, SO_RCVTIMEO, options.receiveTimeoutMs);
    if (options.minReceiveBufferBytes > 0) {
        int current = 0;
        socklen_t size = sizeof current;
        // Clamped before the cast so that a huge size_t still fits in an int.
        const int wanted = static_cast<int>(std::min<std::size_t>(options.minReceiveBufferBytes, 1 << 30));
        // Best effort: the kernel caps the value, and a smaller buffer only costs throughput.
        if (::getsockopt(fd.fd, SOL_SOCKET, SO_RCVBUF, &current, &size) == 0 && current < wanted)
            ::setsockopt(fd.fd, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
    }
    const int one = 1;
    if (::setsockopt(fd.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0)
        Fail("setsockopt TCP_NODELAY", errno);
    const int flags = ::fcntl(fd.fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd.fd, F_SETFL, flags | O_NONBLOCK) != 0) Fail("fcntl", errno);
    // EINPROGRESS is the normal answer of a non-blocking connect, and after EINTR the attempt also
    // carries on; CheckConnect finds out how either ends.
    if (::connect(fd.fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 &&
        errno != EINPROGRESS && errno != EINTR)
        Fail("connect", errno);
    return fd.release();
}

ConnectProgress CheckConnect(int fd, std::string& error) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return ConnectProgress::pending;
    if (ready < 0) {
        error = ErrnoText(errno);
        return ConnectProgress::failed;
    }
    // A socket also polls as ready when its connect failed, so SO_ERROR tells the outcomes apart.
    // Reading it clears it.
    int soError = 0;
    socklen_t length = sizeof soError;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) {
        error = ErrnoText(errno);
        return ConnectProgress::failed;
    }
    if (soError != 0) {
        error = ErrnoText(soError);
        return ConnectProgress::failed;
    }
    // A peer address exists only on a connected socket, so this confirms the connection.
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        error = ErrnoText(errno);
        return ConnectProgress::failed;
    }
    return ConnectProgress::connected;
}

// May take only part of the data: if 300 of 1000 bytes fit, the result is done with 300 and the
// caller must send the rest.
IoResult SendSome(int fd, const std::uint8_t* data, std::size_t size) {
    for (;;) {
        // With MSG_NOSIGNAL a broken connection comes back as an error instead of raising SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) return IoResult{IoResult::done, static_cast<std::size_t>(n), {}};
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) return IoResult{IoResult::wouldBlock, 0, {}};
        return IoResult{IoResult::failed, 0, ErrnoText(errno)};
    }
}

// True also after a timeout or a signal, so the caller must be ready for SendSome to answer
// wouldBlock again.
bool WaitWritable(int fd, int ms, std::string& error) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, ms) < 0 && errno != EINTR) {
        error = ErrnoText(errno);
        return false;
    }
    return true;
}

IoResult ReceiveIfReadable(int fd, std::uint8_t* buffer, std::size_t size) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return IoResult{IoResult::nothing, 0, {}};
    if (ready < 0) return IoResult{IoResult::failed, 0, ErrnoText(errno)};
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, size, 0);
        if (n > 0) return IoResult{IoResult::done, static_cast<std::size_t>(n), {}};
        // Zero bytes means an orderly close by the peer, provided size is above 0.
        if (n == 0) return IoResult{IoResult::closed, 0, {}};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return IoResult{IoResult::nothing, 0, {}};
        return IoResult{IoResult::failed, 0, ErrnoText(errno)};
    }
}

std::string Shutdown(int fd) {
    // ENOTCONN counts as success, since there is no connection left to shut down.
    if (::shutdown(fd, SHUT_RDWR) != 0 && errno != ENOTCONN) return ErrnoText(errno);
    return {};
}

std::string CloseSocket(int fd) {
    // Not retried on EINTR: Linux has already released the number, and another thread may have
    // reused it.
    if (::close(fd) != 0 && errno != EINTR) return ErrnoText(errno);
    return {};
}

}  // namespace vorne::tcp
