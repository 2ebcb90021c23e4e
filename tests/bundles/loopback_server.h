#pragma once
// The content tests' loopback HTTP server behind a header of its own: its socket calls include
// ::bind, which cannot share a translation unit with the binding layer's namespace script.
#include <memory>
#include <string>

namespace bundles_test {

class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        long announce = -1;  // Content-Length to claim; -1: the body's own
        bool hang = false;   // answer nothing until the server stops
    };
    LoopbackServer();
    ~LoopbackServer();
    void Route(const std::string& path, Answer answer);
    std::string Url(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bundles_test
