#pragma once
// A loopback HTTP/1.1 server started inside a test: one route per path, one thread per
// connection, "Connection: close" after every answer. Answers can hang until the server stops
// (or the client hangs up), or announce more body than they send.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorne_test {

struct HttpRequest {
    std::string method, path, body;
    std::map<std::string, std::string> headers;  // lower-case names
};

struct HttpResponse {
    HttpResponse() = default;
    HttpResponse(int s, std::string b) : status(s), body(std::move(b)) {}
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::map<std::string, std::string> headers;
    long announce = -1;  // Content-Length to claim; -1: the body's own length
    bool hang = false;   // answer nothing until the server stops
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Paths without a route answer 404 "not found".
    void Route(const std::string& path, Handler handler);
    // The same answer every time.
    void Route(const std::string& path, HttpResponse answer);
    std::string Url(const std::string& path) const;
    int port() const { return port_; }

private:
    void Accept();
    bool ReadMore(int fd, std::string& buf);
    void Serve(int fd);

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::map<std::string, Handler> routes_;
};

}  // namespace vorne_test
