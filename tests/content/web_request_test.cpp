// Web requests over the scripted transport (chunking, lengths, status codes, abort, time-out)
// and over the real one (a local HTTP server, file reads).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/texture2d.h"
#include "engine/base/log.h"
#include "engine/runtime/main_thread.h"
#include "engine/web/fake_transport.h"
#include "engine/web/web_request.h"
#include "engine/web/web_transport.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scratch_folder.h"

namespace content_test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using vorne_test::HttpRequest;
using vorne_test::HttpResponse;
using engine::FakeResponse;
using engine::WebRequest;
using engine::WebRequestOutcome;

// Records on which thread and in which frame each hook ran.
class RecordingHandler : public engine::StreamingDownloadHandler {
public:
    // Chunk sizes in order of arrival, which shows how the transfer was cut.
    std::vector<std::size_t> chunks;
    std::uint64_t announced = 0;
    bool completed = false;
    bool allOnMainThread = true;
    Bytes bytes;

protected:
    void OnLengthAnnounced(std::uint64_t n) override {
        // With &= a single hook on another thread leaves the flag false for good.
        allOnMainThread &= engine::MainThread::IsMainThread();
        announced = n;
    }
    bool OnChunkReceived(const std::uint8_t* d, std::size_t n) override {
        allOnMainThread &= engine::MainThread::IsMainThread();
        chunks.push_back(n);
        bytes.insert(bytes.end(), d, d + n);
        // Accepts whatever comes; returning false would refuse the chunk.
        return true;
    }
    void OnTransferEnded() override {
        allOnMainThread &= engine::MainThread::IsMainThread();
        completed = true;
    }
    // The span points into bytes, so it is valid only until the next chunk makes the vector grow.
    std::span<const std::uint8_t> OnDataRequested() override { return bytes; }
};

// Fixture whose requests are answered by a scripted transport. A test scripts an address, sends
// the request and then runs frames, because the outcome becomes visible only through a frame.
class FakeWebTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        fake_ = std::make_shared<engine::FakeTransport>();
        engine::SetTransport(fake_);
    }
    // Starts a GET and returns it for inspection. Without a handler of its own the request gets
    // the one that WebRequest::Get provides.
    std::shared_ptr<WebRequest> Send(const std::string& url, std::shared_ptr<engine::DownloadHandler> h = nullptr) {
        auto r = h ? std::make_shared<WebRequest>(url, "GET", h) : WebRequest::Get(url);
        r->StartTransfer();
        return r;
    }
    std::shared_ptr<engine::FakeTransport> fake_;
};

TEST_F(FakeWebTest, ChunksReachTheHandlerInOrderOnTheMainThreadOnALaterFrame) {
    FakeResponse r;
    r.body = ToBytes("0123456789abcdef");
    // These sizes cover 9 of the 16 bytes; the other 7 follow as a last chunk, which gives the {1,
    // 5, 3, 7} expected below.
    r.chunks = {1, 5, 3};
    fake_->Respond("http://x/a", r);
    auto h = std::make_shared<RecordingHandler>();
    auto req = Send("http://x/a", h);
    EXPECT_FALSE(req->isDone());
    EXPECT_TRUE(h->chunks.empty()) << "nothing is handed over before a frame";
    Frame();
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(req->result(), WebRequestOutcome::Ok);
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_EQ(h->announced, 16u);
    EXPECT_EQ(h->chunks, (std::vector<std::size_t>{1, 5, 3, 7}));
    EXPECT_EQ(h->bytes, r.body);
    EXPECT_TRUE(h->completed);
    EXPECT_TRUE(h->allOnMainThread);
    EXPECT_EQ(req->receivedBytes(), 16u);
    EXPECT_EQ(req->progress(), 1.0f);
}

// Runs a function from inside Update, that is, in the middle of a frame.
class Sender : public engine::LiveComponent {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
        // Cleared after the call, so the function runs in one frame only and the request is not
        // sent again by the next.
        onUpdate = nullptr;
    }
};

TEST_F(FakeWebTest, ARequestSentDuringAFrameCompletesInTheNextOne) {
    // The default response holds nothing back, so only the frame rule can delay the completion.
    fake_->Respond("http://x/a", FakeResponse{});
    std::shared_ptr<WebRequest> req;
    auto* s = host_object_->AddComponent<Sender>();
    s->onUpdate = [&] { req = Send("http://x/a"); };
    Frame();
    ASSERT_TRUE(req);
    EXPECT_FALSE(req->isDone()) << "the transfer had ended, but completion waits for the next frame";
    Frame();
    EXPECT_TRUE(req->isDone());
}

// One row of the failure table. The text in what serves as the end of the address and as the label
// in messages, and error is a part of the expected text, not the whole.
struct FailureCase {
    const char* what;
    FakeResponse response;
    WebRequestOutcome result;
    const char* error;
};

TEST_F(FakeWebTest, FailuresEndWithTheirResultKindAndErrorText) {
    auto body = [](std::size_t n) { return Bytes(n, 'b'); };
    FakeResponse notFound;
    notFound.status = 404;
    notFound.body = ToBytes("no such page");
    FakeResponse refused;
    refused.refuse = true;
    FakeResponse truncated;
    // Announces 20 bytes but delivers 10 and ends.
    truncated.body = body(10);
    truncated.length = FakeResponse::Length::Announce;
    truncated.announced = 20;
    // Copied from truncated, so it still announces 20 bytes. Its body of 30 comes as 15 and 15, so
    // the second chunk is the one that goes past the announced length.
    FakeResponse overlong = truncated;
    overlong.body = body(30);
    overlong.chunks = {15};
    FakeResponse huge;
    huge.length = FakeResponse::Length::Announce;
    // The announcement alone is far over the limit, so the request must fail though no such body
    // exists.
    huge.announced = 1ull << 50;
    FakeResponse unannouncedTooLong;
    // With no length to judge by, only counting the bytes as they arrive can catch this one.
    unannouncedTooLong.length = FakeResponse::Length::Missing;
    unannouncedTooLong.body = body(5000);
    const std::vector<FailureCase> cases = {
        {"404", notFound, WebRequestOutcome::BadStatus, "HTTP/1.1 404 Not Found"},
        {"refused", refused, WebRequestOutcome::NoConnection, "Connection refused"},
        {"truncated body", truncated, WebRequestOutcome::BadData, "ended after 10 of 20"},
        {"longer than announced", overlong, WebRequestOutcome::BadData, "more data than the announced length"},
        {"announced beyond the limit", huge, WebRequestOutcome::BadData, "exceeds the download limit"},
        {"unannounced beyond the limit", unannouncedTooLong, WebRequestOutcome::BadData, "exceeds the limit"},
    };
    // Low enough that the unannounced 5000 bytes exceed it, while the other bodies, 30 bytes at
    // most, stay below and fail for their own reasons.
    WebRequest::set_maxDownloadBytes(4096);
    for (const auto& c : cases) {
        fake_->Respond(std::string("http://x/") + c.what, c.response);
        auto req = Send(std::string("http://x/") + c.what);
        Frame();
        ASSERT_TRUE(req->isDone()) << c.what;
        EXPECT_EQ(req->result(), c.result) << c.what;
        EXPECT_THAT(req->error(), HasSubstr(c.error)) << c.what;
        // Whatever the failure, the handler must not have gathered more than the limit.
        EXPECT_LE(req->handler()->data().size(), 4096u) << c.what;
    }
    // A protocol error keeps the body for the caller.
    auto req = Send("http://x/404");
    Frame();
    EXPECT_EQ(req->handler()->text(), "no such page");
    EXPECT_EQ(req->responseCode(), 404);
}

TEST_F(FakeWebTest, ProgressWithAndWithoutAnAnnouncedLength) {
    FakeResponse r;
    r.body = Bytes(100, 1);
    // The 100 bytes go out as four chunks of 25, the last being the remainder.
    r.chunks = {25, 25, 25};
    r.hold = true;
    fake_->Respond("http://x/known", r);
    // The same response without a length. Everything else is equal, so a difference in progress
    // comes from the length alone.
    r.length = FakeResponse::Length::Missing;
    fake_->Respond("http://x/unknown", r);
    auto known = Send("http://x/known");
    auto unknown = Send("http://x/unknown");
    fake_->Release("http://x/known", 1);
    fake_->Release("http://x/unknown", 1);
    Frame();
    EXPECT_FLOAT_EQ(known->progress(), 0.25f);
    // With no total known progress stays at 0, but the received bytes are counted all the same.
    EXPECT_FLOAT_EQ(unknown->progress(), 0.0f);
    EXPECT_EQ(unknown->receivedBytes(), 25u);
    // Finishing lets out the 75 bytes still held, which the next frame delivers together with the
    // end of the transfer.
    fake_->Finish("http://x/known");
    fake_->Finish("http://x/unknown");
    Frame();
    EXPECT_EQ(known->result(), WebRequestOutcome::Ok);
    EXPECT_EQ(unknown->result(), WebRequestOutcome::Ok);
    EXPECT_EQ(unknown->handler()->data().size(), 100u);
}

TEST_F(FakeWebTest, AbortAndTimeOutEndTheRequestOnTheNextFrame) {
    FakeResponse r;
    r.body = Bytes(10, 1);
    // The transfer never ends on its own, so only the abort or the time-out can finish these
    // requests.
    r.hold = true;
    fake_->Respond("http://x/hang", r);
    auto aborted = Send("http://x/hang");
    Frame();
    aborted->Abort();
    // Abort only asks for the end: the request becomes done on the next frame, not inside the
    // call.
    EXPECT_FALSE(aborted->isDone());
    Frame();
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->result(), WebRequestOutcome::NoConnection);
    EXPECT_EQ(aborted->error(), "Request aborted");
    EXPECT_TRUE(fake_->aborted("http://x/hang"));

    auto slow = std::make_shared<WebRequest>("http://x/hang", "GET", std::make_shared<engine::MemoryDownloadHandler>());
    slow->set_timeout(2);
    slow->StartTransfer();
    // The time-out follows the clock of the fixture, not real time. After 1.5 of the 2 seconds the
    // request still runs; another 0.6 makes 2.1 and ends it.
    clock_.Advance(1.5);
    Frame();
    EXPECT_FALSE(slow->isDone());
    clock_.Advance(0.6);
    Frame();
    ASSERT_TRUE(slow->isDone());
    // Abort and time-out share the result NoConnection, so only the error text tells them apart.
    EXPECT_EQ(slow->error(), "Request timeout");
    EXPECT_EQ(slow->result(), WebRequestOutcome::NoConnection);
}

TEST_F(FakeWebTest, PostBodiesAndHeaders) {
    // The map is sorted by key, so a comes before b. The values are escaped, with & becoming %26,
    // so that it is not taken for a separator between fields.
    WebRequest::Post("http://x/fields", std::map<std::string, std::string>{{"a", "1"}, {"b", "x y&z"}})->StartTransfer();
    // A string body is escaped as a whole, including its equals sign: "k=v w" is sent as
    // k%3Dv%20w. It is not treated as a ready-made list of fields.
    WebRequest::Post("http://x/text", std::string("k=v w"))->StartTransfer();
    engine::PostForm form;
    form.AddField("name", "vorne");
    form.AddFile("file", ToBytes("BIN"), "f.bin");
    WebRequest::Post("http://x/form", form)->StartTransfer();
    // The transport records an order when the transfer starts, so no frame is needed before
    // looking at it.
    const auto& sent = fake_->requests();
    ASSERT_EQ(sent.size(), 3u);
    // Returns the first header with this exact name, or an empty string if there is none.
    auto header = [](const engine::TransferOrder& s, const std::string& k) {
        for (const auto& [n, v] : s.headers)
            if (n == k) return v;
        return std::string();
    };
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(std::string(sent[0].body.begin(), sent[0].body.end()), "a=1&b=x%20y%26z");
    EXPECT_EQ(header(sent[0], "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(std::string(sent[1].body.begin(), sent[1].body.end()), "k%3Dv%20w");
    EXPECT_EQ(header(sent[1], "Content-Type"), "application/x-www-form-urlencoded");
    const std::string multipart(sent[2].body.begin(), sent[2].body.end());
    // Only the start is compared, as the boundary itself is up to the form.
    EXPECT_THAT(header(sent[2], "Content-Type"), StartsWith("multipart/form-data; boundary="));
    EXPECT_THAT(multipart, HasSubstr("name=\"file\"; filename=\"f.bin\""));
    EXPECT_THAT(multipart, HasSubstr("BIN"));
}

TEST_F(FakeWebTest, TextureAndAudioClipHandlersDecodeTheirDownloads) {
    // Just the start of a PNG: the signature, then a header chunk whose big-endian sizes are
    // 0,0,1,0 = 256 wide and 0,0,0,64 = 64 high. There is no pixel data, so the size must come
    // from the header alone.
    Bytes png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 0, 0, 0, 0, 64, 8, 6, 0, 0, 0};
    // Appends the lowest n bytes of v, least significant first, as WAV wants them: 8000 in four
    // bytes becomes 40 1f 00 00 in hex.
    auto le = [](Bytes& b, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    Bytes wav = ToBytes("RIFF");
    // The RIFF size counts what follows this field: 36 more header bytes and 8 bytes of samples.
    le(wav, 36 + 8, 4);
    for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<std::uint8_t>(c));
    le(wav, 16, 4);
    le(wav, 1, 2);      // PCM
    le(wav, 2, 2);      // stereo
    le(wav, 8000, 4);
    // Bytes per second: 8000 frames of 4 bytes, each frame holding two 16-bit samples.
    le(wav, 32000, 4);
    le(wav, 4, 2);
    le(wav, 16, 2);
    for (char c : std::string("data")) wav.push_back(static_cast<std::uint8_t>(c));
    // 8 bytes are four 16-bit samples, that is, two for each of the two channels, which is why
    // samples() is 2.
    le(wav, 8, 4);
    // The samples alternate between left and right and are scaled by 32768: 0x4000 is 16384,
    // giving 0.5, and 0xC000 is -16384 as a signed value, giving -0.5.
    le(wav, 0x4000, 2);
    le(wav, 0xC000, 2);
    le(wav, 0, 2);
    le(wav, 0x7fff, 2);
    FakeResponse r;
    r.body = png;
    fake_->Respond("http://x/t.png", r);
    r.body = wav;
    fake_->Respond("http://x/a.wav", r);
    r.body = ToBytes("not an image");
    fake_->Respond("http://x/bad.png", r);
    auto tex = WebRequest::ForTexture("http://x/t.png");
    auto bad = WebRequest::ForTexture("http://x/bad.png");
    auto clip = WebRequest::ForAudioClip("http://x/a.wav", static_cast<int>(engine::AudioFormat::Wav));
    tex->StartTransfer();
    bad->StartTransfer();
    clip->StartTransfer();
    Frame();
    auto* t = std::dynamic_pointer_cast<engine::TextureDownloadHandler>(tex->handler())->texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 256);
    EXPECT_EQ(t->height(), 64);
    // The download itself worked; only the decoding fails, and that shows as a null texture.
    EXPECT_EQ(std::dynamic_pointer_cast<engine::TextureDownloadHandler>(bad->handler())->texture(), nullptr);
    auto* a = std::dynamic_pointer_cast<engine::AudioClipDownloadHandler>(clip->handler())->audioClip();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->channels(), 2);
    EXPECT_EQ(a->samples(), 2);
    EXPECT_EQ(a->frequency(), 8000);
    EXPECT_FLOAT_EQ(a->data()[0], 0.5f);
    EXPECT_FLOAT_EQ(a->data()[1], -0.5f);
}

TEST_F(FakeWebTest, DisposeDropsTheDataAndStopsARunningTransfer) {
    FakeResponse r;
    r.body = ToBytes("data");
    fake_->Respond("http://x/a", r);
    r.hold = true;
    fake_->Respond("http://x/held", r);
    auto done = Send("http://x/a");
    auto running = Send("http://x/held");
    Frame();
    EXPECT_EQ(done->handler()->text(), "data");
    done->Dispose();
    EXPECT_TRUE(done->handler()->data().empty());
    // Unlike Abort, Dispose finishes the request inside the call, so isDone holds before another
    // frame runs.
    running->Dispose();
    EXPECT_TRUE(running->isDone());
    EXPECT_TRUE(fake_->aborted("http://x/held"));
    // One frame later the disposed request must no longer be counted as running.
    Frame();
    EXPECT_EQ(WebRequest::RunningCount(), 0u);
}

// ---- real transport --------------------------------------------------------------------

// The routes every real-transport test uses.
class LocalServer : public vorne_test::LoopbackHttpServer {
public:
    LocalServer() {
        Route("/hello", [](const HttpRequest&) { return HttpResponse{200, "hello world"}; });
        Route("/big", [](const HttpRequest&) {
            // 3 MiB in which each block of 4096 bytes starts with the next letter of the alphabet.
            // Lost or misplaced data would move the letters: offset 4096 must hold 'b'.
            std::string body(3 << 20, 'x');
            for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>('a' + (i / 4096) % 26);
            return HttpResponse{200, body};
        });
        Route("/missing", [](const HttpRequest&) { return HttpResponse{404, "nope"}; });
        // Sends the request body back, so a test can see what went over the wire.
        Route("/echo", [](const HttpRequest& r) {
            HttpResponse res{200, r.body};
            res.headers["X-Type"] = r.headers.count("content-type") ? r.headers.at("content-type") : "";
            return res;
        });
        Route("/truncated", [](const HttpRequest&) {
            HttpResponse res{200, std::string(50, 'h')};
            res.announce = 100;  // hangs up halfway
            return res;
        });
        // Never answers, so the client has to end the request itself.
        Route("/hang", [](const HttpRequest&) {
            HttpResponse res;
            res.hang = true;
            return res;
        });
    }
};

class RealWebTest : public PlayerFixture {
protected:
    // Starts the request and runs frames until it is done. The check is an EXPECT, so the request
    // is returned even if it does not finish, and the caller's own checks still run.
    std::shared_ptr<WebRequest> Run(std::shared_ptr<WebRequest> r) {
        r->StartTransfer();
        EXPECT_TRUE(StepUntil([&] { return r->isDone(); })) << r->url();
        return r;
    }
};

TEST_F(RealWebTest, HttpGetPostAndStatus) {
    LocalServer server;
    auto hello = Run(WebRequest::Get(server.Url("/hello")));
    EXPECT_EQ(hello->result(), WebRequestOutcome::Ok);
    EXPECT_EQ(hello->responseCode(), 200);
    EXPECT_EQ(hello->handler()->text(), "hello world");

    auto big = Run(WebRequest::Get(server.Url("/big")));
    EXPECT_EQ(big->result(), WebRequestOutcome::Ok);
    EXPECT_EQ(big->receivedBytes(), 3u << 20);
    EXPECT_EQ(big->handler()->data()[4096], 'b');

    auto post = Run(WebRequest::Post(server.Url("/echo"), std::map<std::string, std::string>{{"k", "v 1"}}));
    // The body that comes back is the escaped form, which shows that the server received it that
    // way.
    EXPECT_EQ(post->handler()->text(), "k=v%201");

    auto missing = Run(WebRequest::Get(server.Url("/missing")));
    EXPECT_EQ(missing->result(), WebRequestOutcome::BadStatus);
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");

    auto truncated = Run(WebRequest::Get(server.Url("/truncated")));
    // Does not fix which failure is reported for a connection cut halfway, only that it is not a
    // success and comes with a text.
    EXPECT_NE(truncated->result(), WebRequestOutcome::Ok);
    EXPECT_FALSE(truncated->error().empty());
}

TEST_F(RealWebTest, RefusedConnectionAndAbortOfAHangingRequest) {
    std::string closedUrl;
    {
        // The server lives only in this block. Afterwards its address is still well formed, but
        // nobody listens there, so the connection is refused.
        LocalServer gone;
        closedUrl = gone.Url("/hello");
    }
    auto refused = Run(WebRequest::Get(closedUrl));
    EXPECT_EQ(refused->result(), WebRequestOutcome::NoConnection);
    EXPECT_FALSE(refused->error().empty());

    LocalServer server;
    auto hang = WebRequest::Get(server.Url("/hang"));
    hang->StartTransfer();
    // Two frames let the request get under way before it is aborted.
    Frame(2);
    hang->Abort();
    // A single frame must be enough, even though the server never sends an answer.
    Frame();
    EXPECT_TRUE(hang->isDone());
    EXPECT_EQ(hang->error(), "Request aborted");
}

TEST_F(RealWebTest, FileAddressesAndPlainPaths) {
    vorne_test::ScratchFolder dir{"web"};
    // The space in the name is deliberate test data: both forms of address carry it unescaped and
    // must still find the file.
    const std::string path = dir.Write("a file.bin", std::string(200000, 'z'));
    for (const std::string& url : {"file://" + path, path}) {
        auto r = Run(WebRequest::Get(url));
        EXPECT_EQ(r->result(), WebRequestOutcome::Ok) << url << " " << r->error();
        EXPECT_EQ(r->handler()->data().size(), 200000u) << url;
    }
    auto missing = Run(WebRequest::Get("file://" + dir.At("none.ab")));
    // A missing file has no status code, so it counts as a failed connection and not as BadStatus,
    // and the error names the file.
    EXPECT_EQ(missing->result(), WebRequestOutcome::NoConnection);
    EXPECT_THAT(missing->error(), HasSubstr("none.ab"));
}

}  // namespace
}  // namespace content_test
