/*
 * Serves canned HTTP answers to a test over real sockets. One thread accepts connections and
 * starts a worker for each, which reads a single request, looks up its path, answers and closes.
 * The routes and the list of workers are shared under mutex_. Every wait for input polls for 20 ms
 * at a time and then looks at stop_, which is how the destructor ends threads that would otherwise
 * block.
 */
#include "tests/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace vorne_test {

LoopbackHttpServer::LoopbackHttpServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The zeroed address leaves port 0, which asks the system for a free port. getsockname then
    // tells which one it chose.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    ::listen(listen_, 16);
    // Started last, since Accept needs the listening socket.
    thread_ = std::thread([this] { Accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop_ = true;
    // The accepting thread is joined first, so no worker can be added after the list is taken.
    thread_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        // The workers are joined outside the lock, because Serve takes mutex_ to find its route
        // and would deadlock.
        workers.swap(workers_);
    }
    for (auto& w : workers) w.join();
    ::close(listen_);
}

void LoopbackHttpServer::Route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

void LoopbackHttpServer::Route(const std::string& path, HttpResponse answer) {
    Route(path, [answer](const HttpRequest&) { return answer; });
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Accept() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

// Appends one chunk of up to 8192 bytes. False means the client closed, an error came or the
// server is stopping.
bool LoopbackHttpServer::ReadMore(int fd, std::string& buf) {
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, 20);
        if (r == 0) continue;
        if (r < 0) return false;
        char tmp[8192];
        ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
        if (n <= 0) return false;
        buf.append(tmp, static_cast<std::size_t>(n));
        return true;
    }
    return false;
}

void LoopbackHttpServer::Serve(int fd) {
    std::string buf;
    std::size_t end;
    while ((end = buf.find("\r\n\r\n")) == std::string::npos)
        if (!ReadMore(fd, buf)) return (void)::close(fd);
    HttpRequest req;
    std::size_t lineEnd = buf.find("\r\n");
    const std::string first = buf.substr(0, lineEnd);
    req.method = first.substr(0, first.find(' '));
    // The path lies between the first and last space. For "GET /a HTTP/1.1" it starts at 4 and is
    // 6 - 3 - 1 = 2 long, giving "/a". A query string stays part of it and must match the route.
    req.path = first.substr(req.method.size() + 1, first.rfind(' ') - req.method.size() - 1);
    for (std::size_t pos = lineEnd + 2; pos < end;) {
        std::size_t e = buf.find("\r\n", pos);
        std::string line = buf.substr(pos, e - pos);
        std::size_t c = line.find(':');
        if (c != std::string::npos) {
            std::string k = line.substr(0, c);
            for (auto& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            std::size_t v = line.find_first_not_of(' ', c + 1);
            req.headers[k] = v == std::string::npos ? "" : line.substr(v);
        }
        pos = e + 2;
    }
    // Without a Content-Length the body is taken as empty.
    const std::size_t length = req.headers.count("content-length") ? std::stoul(req.headers["content-length"]) : 0;
    // The blank line's four bytes are skipped, and body bytes that came with the headers already
    // count.
    while (buf.size() - (end + 4) < length)
        if (!ReadMore(fd, buf)) return (void)::close(fd);
    req.body = buf.substr(end + 4, length);
    Handler h;
    {
        std::lock_guard lock(mutex_);
        auto it = routes_.find(req.path);
        // The handler is copied so it can run without the lock. A slow one does not hold up other
        // connections, and it may call Route itself.
        if (it != routes_.end()) h = it->second;
    }
    HttpResponse res = h ? h(req) : HttpResponse{404, "not found"};
    if (res.hang) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 20);
            if (p.revents & (POLLHUP | POLLERR)) break;
            if (p.revents & POLLIN) {
                char c;
                // MSG_PEEK leaves the data unread. A result of 0 means the client closed.
                if (::recv(fd, &c, 1, MSG_PEEK) <= 0) break;  // the client hung up
            }
        }
        ::close(fd);
        return;
    }
    // With a body of 3 bytes and announce 10, the client is promised 10 and sees the connection
    // close after 3.
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " X\r\nContent-Type: " + res.contentType +
                      "\r\nContent-Length: " +
                      std::to_string(res.announce >= 0 ? res.announce : static_cast<long>(res.body.size())) +
                      "\r\nConnection: close\r\n";
    for (const auto& [k, v] : res.headers) out += k + ": " + v + "\r\n";
    out += "\r\n" + res.body;
    for (std::size_t sent = 0; sent < out.size();) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return, not a SIGPIPE that ends the process.
        ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace vorne_test
