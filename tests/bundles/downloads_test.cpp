// Transfers over a loopback HTTP server: plain downloads through the manager, bundle requesters
// fetching over HTTP, transfers that fail halfway, and a requester whose routine host goes away.
#include <gtest/gtest.h>

#include <string>

#include "bundle_fixture.h"
#include "engine/base/exception.h"
#include "tests/support/loopback_http_server.h"

namespace bundles_test {
namespace {


// Packs `text` as the single entry of an in-memory bundle and returns it as a string, the form a
// response body takes. Both conversions go by iterator range, so zero bytes inside the bundle do
// not cut it short.
std::string BundleBytes(const std::string& name, const std::string& text) {
    auto b = engine::WriteBundle(name, {{"t.txt", "Assets/GameRes/T/t.txt", engine::BundleEntryType::Text,
                                         std::vector<std::uint8_t>(text.begin(), text.end())}});
    return std::string(b.begin(), b.end());
}

class Downloads : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        server_.Route("/notice.txt", Answer(200, "hello notice"));
        // Claims 4096 bytes but sends the 9 of "only part", so the transfer breaks off short and
        // has to end in an error although the status is 200.
        server_.Route("/half", Answer(200, "only part", 4096));
        server_.Route("/hang", Answer(200, "", -1, true));
        server_.Route("/x.assetbundle", Answer(200, BundleBytes("x.assetbundle", "over http")));
        server_.Route("/missing", Answer(404, "no"));
    }
    // `announce`: the Content-Length claimed (-1: the body's own); `hang`: no answer at all.
    static vorne_test::HttpResponse Answer(int status, std::string body, long announce = -1, bool hang = false) {
        vorne_test::HttpResponse r(status, std::move(body));
        r.contentType = "application/octet-stream";
        r.announce = announce;
        r.hang = hang;
        return r;
    }
    vorne_test::LoopbackHttpServer server_;
};

TEST_F(Downloads, PlainDownloadsGoThroughTheQueueAndAreLeftToTheirCaller) {
    auto* m = Manager();
    auto ok = m->DownloadWebResourceAsync(server_.Url("/notice.txt"));
    auto half = m->DownloadWebResourceAsync(server_.Url("/half"));
    // A plain download takes no bundle reference, so the count under its address is zero even
    // while it is in flight.
    EXPECT_EQ(m->GetReferenceCount(server_.Url("/notice.txt")), 0);
    // A second download of an address still in flight is refused.
    EXPECT_THROW(m->DownloadWebResourceAsync(server_.Url("/notice.txt")), engine::ArgumentError);
    engine::LogCapture log;
    ASSERT_TRUE(StepUntil([&] { return ok->IsDone() && half->IsDone(); }));
    // One more frame lets the manager drop the finished downloads from its lists. The pointers
    // held here keep the results readable beyond that.
    Frame();
    EXPECT_EQ(ok->text(), "hello notice");
    EXPECT_FALSE(ok->error().has_value());
    EXPECT_FLOAT_EQ(ok->Progress(), 1.0f);
    EXPECT_TRUE(half->error().has_value());
    EXPECT_TRUE(log.Contains(server_.Url("/half")));
    // Not cached, not disposed: the manager has let go of both.
    EXPECT_TRUE(m->webRequesting.empty());
    EXPECT_TRUE(m->prosessingWebRequester.empty());
    EXPECT_TRUE(m->assetbundlesCaching.empty());
    ok->Dispose();
    half->Dispose();
    // The same address may be fetched again once the first is over.
    auto again = m->DownloadWebResourceAsync(server_.Url("/notice.txt"));
    ASSERT_TRUE(StepUntil([&] { return again->IsDone(); }));
    EXPECT_EQ(again->text(), "hello notice");
    again->Dispose();
}

TEST_F(Downloads, ADownloadDisposedBeforeItEndsGivesItsSlotBack) {
    auto* m = Manager();
    auto hanging = m->DownloadWebResourceAsync(server_.Url("/hang"));
    // Two frames take the request from the queue into the running set. The server gives it no
    // answer, so the slot comes free through the Dispose below.
    Frame(2);
    ASSERT_EQ(m->prosessingWebRequester.size(), 1u);
    hanging->Dispose();
    Frame();
    EXPECT_TRUE(m->prosessingWebRequester.empty());
    EXPECT_TRUE(m->webRequesting.empty());
    // Disposed while still queued: never started.
    auto queued = m->DownloadWebResourceAsync(server_.Url("/hang"));
    queued->Dispose();
    Frame();
    EXPECT_TRUE(m->prosessingWebRequester.empty());
    EXPECT_TRUE(m->webRequesting.empty());
}

TEST_F(Downloads, BundleRequestersFetchOverHttpAndFailCleanly) {
    Manager();  // the routine host
    // `bundle` tells whether a bundle object is expected at the end, `log` is a piece of the
    // message a failure must leave; null skips the log check.
    struct Case {
        const char* path;
        bool bundle;
        const char* log;
    } cases[] = {
        {"/x.assetbundle", true, nullptr},
        {"/half", false, "SendRequest error "},
        {"/missing", false, "SendRequest error "},
        {"/notice.txt", false, " load error"},  // not a bundle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        engine::LogCapture log;
        auto r = AssetBundleRequester::Get();
        r->Init("x.assetbundle", server_.Url(c.path), false);
        EXPECT_FLOAT_EQ(r->Progress(), 0.0f);
        r->Start();
        ASSERT_TRUE(StepUntil([&] {
            // This requester is not in the manager's lists, so the test has to update it at each
            // step itself.
            r->Update();
            return r->IsDone();
        }));
        EXPECT_EQ(r->get_assetbundle() != nullptr, c.bundle);
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log));
        }
        // A failed requester ends at full progress too; the null bundle is what tells it from a
        // successful one.
        EXPECT_FLOAT_EQ(r->Progress(), 1.0f);
        if (auto* b = r->get_assetbundle()) {
            EXPECT_EQ(Text(b->LoadAsset("Assets/GameRes/T/t.txt")), "over http");
        }
        r->Dispose();
    }
}

class DoomedHost : public engine::LiveComponent {};

// A host that knows no bundles and caches nothing; all it offers a requester is the component to
// run its routine on. It is the current host from construction to destruction and then leaves none
// set, so two of them must not overlap.
class OneHost : public AssetBundleLoaderHost {
public:
    explicit OneHost(engine::LiveComponent* b) : b_(b) { AssetBundleLoaderHost::SetCurrent(this); }
    ~OneHost() override { AssetBundleLoaderHost::SetCurrent(nullptr); }
    bool IsAssetBundleLoaded(const std::string&) override { return false; }
    engine::AssetBundle* GetAssetBundleCache(const std::string&) override { return nullptr; }
    std::shared_ptr<BaseAssetRequester> GetAssetBundleAsyncCreater(const std::string&) override { return nullptr; }
    void AddAssetbundleAssetsCache(const std::string&, engine::AssetKind, bool, const std::optional<std::string>&) override {}
    std::optional<CachedAsset> GetAssetCache(const std::string&) override { return std::nullopt; }
    engine::LiveComponent* RequesterRoutineHost() override { return b_; }

private:
    engine::LiveComponent* b_;
};

TEST_F(Downloads, ARequesterWhoseRoutineHostGoesAwayEndsWithoutABundle) {
    auto* go = engine::SceneObject::Create("Doomed");
    OneHost host(go->AddComponent<DoomedHost>());
    auto r = AssetBundleRequester::Get();
    r->Init("x.assetbundle", server_.Url("/hang"), false);
    r->Start();
    Frame(3);
    r->Update();
    // Still running after three frames and an update, which ties the end seen below to the
    // destroyed host and not to the transfer.
    ASSERT_FALSE(r->IsDone());
    engine::LogCapture log;
    // Destroying the object takes the component that hosts the routine with it. The next Update
    // has to notice this and end the request with a null bundle, or a caller polling IsDone would
    // wait for good.
    engine::Object::DestroyNow(go);
    r->Update();
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->get_assetbundle(), nullptr);
    EXPECT_TRUE(log.Contains(" load error"));
}

}  // namespace
}  // namespace bundles_test
