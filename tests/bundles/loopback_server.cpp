/*
 * Turns each canned answer into a route of the wrapped HTTP server, which builds a new response
 * from it for every request.
 */
#include "loopback_server.h"

#include "tests/content/local_http_server.h"

namespace bundles_test {

struct LoopbackServer::Impl {
    content_test::LocalHttpServer server;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {}
LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::Route(const std::string& path, Answer answer) {
    // Captured by value: the parameter ends with this call, while the handler is needed for later
    // requests.
    impl_->server.Route(path, [answer](const content_test::HttpRequest&) {
        content_test::HttpResponse r(answer.status, answer.body);
        r.contentType = "application/octet-stream";
        r.announce = answer.announce;
        r.hang = answer.hang;
        return r;
    });
}

std::string LoopbackServer::Url(const std::string& path) const { return impl_->server.Url(path); }

}  // namespace bundles_test
