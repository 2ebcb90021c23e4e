// SimpleHttp against a loopback server: what reaches the wire.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "content/web/simple_http.h"
#include "engine/base/log.h"
#include "tests/content/content_fixture.h"
#include "tests/support/loopback_http_server.h"

namespace {

using content_test::ToBytes;
using engine::LogLevel;

class HttpWire : public content_test::PlayerFixture {
protected:
    engine::LogCapture log_;
};

// Header lines come from scripts: a line break must not reach the wire as a header of its own.
TEST_F(HttpWire, SimpleRefusesHeadersWithLineBreaksOnTheWire) {
    vorne_test::LoopbackHttpServer server;
    vorne_test::HttpRequest received;
    server.Route("/h", [&](const vorne_test::HttpRequest& r) {
        received = r;
        return vorne_test::HttpResponse{200, "fine"};
    });
    std::string text;
    bool done = false;
    const std::map<std::string, std::string> headers = {
        {"X-Good", "1"}, {"X-Bad", "v\r\nX-Injected: yes"}, {"X-Evil\nX-Injected2", "2"}};
    vorne::SimpleHttp::HttpPost(server.Url("/h"), headers, ToBytes("body"),
                                [&](const std::shared_ptr<vorne::OneShotRequest>& w) {
                                    done = true;
                                    if (w) text = w->text();
                                },
                                1e9f);  // frames run far faster than the loopback answers
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(text, "fine");
    EXPECT_EQ(received.body, "body");
    EXPECT_EQ(received.headers["x-good"], "1");
    EXPECT_EQ(received.headers.count("x-bad"), 0u);
    EXPECT_EQ(received.headers.count("x-injected"), 0u);
    EXPECT_EQ(received.headers.count("x-injected2"), 0u);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "\"X-Bad\" refused"));
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "\"X-Evil\\nX-Injected2\" refused"));
    EXPECT_FALSE(log_.Contains("X-Injected: yes"));  // values stay out of the log
}

}  // namespace
