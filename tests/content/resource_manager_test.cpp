// Id-keyed requests: one id counter for every kind, callbacks on later frames whatever the
// outcome, ids forgotten at the end, and the scrambled-bundle road of the boot.
#include <gtest/gtest.h>

#include <fstream>

#include "content/web/download_handler_encrypted_asset_bundle.h"
#include "content_fixture.h"
#include "engine/assets/text_asset.h"
#include "engine/base/log.h"
#include "engine/web/fake_transport.h"
#include "engine/web/web_transport.h"
#include "tests/support/scratch_folder.h"

namespace content_test {
namespace {

using engine::FakeResponse;
using engine::WebRequest;
using RM = vorne::ResourceManager;

// Fixture for id-keyed requests. HTTP addresses get their answers from a fake transport that the
// test scripts, while bundle files are written to a scratch folder and asked for by path.
class ResourceManagerTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        fake_ = std::make_shared<engine::FakeTransport>();
        // The test keeps its own pointer to the transport, so it can release chunks, finish a
        // response or ask about an abort while a request is running.
        engine::SetTransport(fake_);
    }
    std::string Write(const std::string& name, const Bytes& bytes) {
        return dir_.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Copies the text assets of a bundle into a map from name to bytes. The copies stay usable
    // after the bundle is unloaded, and the sorted map makes two bundles comparable whatever order
    // their assets load in.
    static std::map<std::string, std::string> Texts(engine::AssetBundle* b) {
        std::map<std::string, std::string> out;
        for (auto* t : b->LoadAllAssets<engine::TextAsset>()) out[t->name()] = t->bytes();
        return out;
    }

    std::shared_ptr<engine::FakeTransport> fake_;
    vorne_test::ScratchFolder dir_{"rm"};
};

// Three kinds of request draw the ids 0, 1 and 2 from one counter, while their entries live in two
// maps: web requests in one, bundle files in the other.
TEST_F(ResourceManagerTest, OneIdCounterForEveryKindStartingAtZero) {
    const std::string path = Write("b.ab", MakeBundle("b", {{"m", "1"}}));
    std::vector<int> calls;
    // No response is scripted for this address, yet its callback is expected like the others: an
    // id ends with a callback whatever the outcome.
    EXPECT_EQ(RM::VorneWebRequestGet("http://x/a", [&](int id, auto&) { calls.push_back(id); }, true), 0);
    EXPECT_EQ(RM::LoadAssetBundleAsync(path, [&](int id, engine::AssetBundle* b) {
                  EXPECT_NE(b, nullptr);
                  calls.push_back(id);
              }),
              1);
    EXPECT_EQ(RM::VorneWebRequestGetEncryptedAssetBundle(path, [&](int id, engine::AssetBundle*) { calls.push_back(id); }), 2);
    // The entries can still be seen here because no frame has run since the calls, and callbacks
    // come only on later frames.
    EXPECT_TRUE(RM::_vorneWebRequestMap.count(0) && RM::_vorneWebRequestMap.count(2));
    EXPECT_TRUE(RM::_assetBundleCreateRequestMap.count(1));
    ASSERT_TRUE(StepUntil([&] { return calls.size() == 3; }));
    EXPECT_TRUE(RM::_vorneWebRequestMap.empty());
    EXPECT_TRUE(RM::_assetBundleCreateRequestMap.empty());
    // An id that has ended is answered like one that never existed, with -1.
    EXPECT_EQ(RM::GetAssetBundleProgress(1), -1.0f);
}

TEST_F(ResourceManagerTest, ProgressByIdWhileRunningThenMinusOne) {
    FakeResponse r;
    r.body = Bytes(40, 1);
    // The 40 bytes go out as 10, 10 and the remaining 20. Releasing one chunk gives 10 of 40,
    // hence a progress of 0.25.
    r.chunks = {10, 10};
    r.hold = true;
    fake_->Respond("http://x/held", r);
    bool called = false;
    const int id = RM::VorneWebRequestGet("http://x/held", [&](int, auto&) { called = true; }, true);
    fake_->Release("http://x/held", 1);
    // Released bytes reach the request only when a frame runs, so the progress must be read after
    // it.
    Frame();
    EXPECT_FLOAT_EQ(RM::GetVorneWebRequestProgress(id), 0.25f);
    EXPECT_FLOAT_EQ(RM::GetVorneWebRequestGetDownLoadedBytes(id), 10.0f);
    fake_->Finish("http://x/held");
    ASSERT_TRUE(StepUntil([&] { return called; }));
    // The id is gone by the time the callback has run, so -1 tells a caller that the request is
    // over, not that it stands at zero.
    EXPECT_EQ(RM::GetVorneWebRequestProgress(id), -1.0f);
    EXPECT_EQ(RM::GetVorneWebRequestGetDownLoadedBytes(id), -1.0f);
    EXPECT_EQ(RM::GetVorneWebRequestProgress(999), -1.0f);
    RM::AbortVorneWebRequest(999);  // unknown ids are ignored
}

TEST_F(ResourceManagerTest, AbortedGetStillCallsBackOnceAndIsDisposedWhenAsked) {
    FakeResponse r;
    r.body = ToBytes("body");
    // Keeps the transfer open, so that the abort hits a request that is still running.
    r.hold = true;
    fake_->Respond("http://x/held", r);
    // Runs the same abort with and without automatic disposal; only the disposed state at the end
    // may differ.
    for (bool autoDispose : {true, false}) {
        int calls = 0;
        std::shared_ptr<WebRequest> seen;
        const int id = RM::VorneWebRequestGet("http://x/held", [&](int, const std::shared_ptr<WebRequest>& req) {
            ++calls;
            // Sharing ownership keeps the request object alive after the manager has dropped it,
            // so that its disposed state can be read below.
            seen = req;
            EXPECT_NE(req->result(), engine::WebRequestOutcome::Ok);
        }, autoDispose);
        Frame();
        // The abort removes the id at once, but the callback still comes, on a later frame and
        // with a result other than Ok.
        RM::AbortVorneWebRequest(id);
        EXPECT_EQ(RM::GetVorneWebRequestProgress(id), -1.0f) << "forgotten at once";
        ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
        // Three more frames give a wrong second callback the chance to show up.
        Frame(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen->disposed(), autoDispose);
    }
}

// With autoDispose false the request passes into the caller's care: its handler keeps the data
// after the callback, and the caller has to call Dispose.
TEST_F(ResourceManagerTest, WithoutAutoDisposeTheHandlerStillHoldsTheData) {
    FakeResponse r;
    r.body = ToBytes("kept bytes");
    fake_->Respond("http://x/a", r);
    std::shared_ptr<WebRequest> kept;
    RM::VorneWebRequestGet("http://x/a", [&](int, const std::shared_ptr<WebRequest>& req) { kept = req; }, false);
    ASSERT_TRUE(StepUntil([&] { return kept != nullptr; }));
    // Disposal could come a little after the callback, so two frames pass before the request is
    // checked.
    Frame(2);
    EXPECT_FALSE(kept->disposed());
    EXPECT_EQ(kept->handler()->text(), "kept bytes");
    kept->Dispose();
}

TEST_F(ResourceManagerTest, FailedScrambledBundleLogsOnceThenBothCallbacksInOrder) {
    // Nothing is written under this name, so the read fails.
    const std::string url = dir_.At("driver.ab");
    // Must exist before the request starts, so that the error line is captured.
    engine::LogCapture log;
    std::vector<std::string> order;
    // The callbacks read id through a reference. That works only because they run on a later
    // frame, after the call has returned and id has its value.
    const int id = RM::VorneWebRequestGetEncryptedAssetBundle(
        url,
        [&](int got, engine::AssetBundle* b) {
            EXPECT_EQ(got, id);
            EXPECT_EQ(b, nullptr);
            order.push_back("bundle");
        },
        [&](int got, const std::shared_ptr<WebRequest>& req) {
            EXPECT_EQ(got, id);
            EXPECT_EQ(req->url(), url);
            order.push_back("failed");
        });
    ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"bundle", "failed"}));
    std::size_t lines = 0;
    for (const auto& m : log.Messages()) {
        // Looks for error lines that carry this address, so other messages do not count.
        if (m.type == engine::LogLevel::Error && m.text.find(",url:" + url) != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(RM::_vorneWebRequestMap.empty());

    // Without a failure callback only the bundle callback runs.
    int calls = 0;
    RM::VorneWebRequestGetEncryptedAssetBundle("http://x/none", [&](int, engine::AssetBundle* b) {
        EXPECT_EQ(b, nullptr);
        ++calls;
    });
    ASSERT_TRUE(StepUntil([&] { return calls == 1; }));
}

TEST_F(ResourceManagerTest, PlainAndScrambledFilesGiveTheSameBundleWithProgressOneWhileMaking) {
    const Bytes plain = MakeBundle("driver.ab", {{"DriverMain", "require('a_b')"}, {"a_b", "return 2"}});
    const std::string plainPath = Write("plain.ab", plain);
    const std::string scrambledPath = Write("scrambled.ab", vorne::BundleScramble::Scramble(plain, ScrambleKeyBytes(), 0xee));
    std::map<std::string, std::map<std::string, std::string>> got;
    for (const std::string& address : {plainPath, "file://" + scrambledPath}) {
        bool done = false;
        std::vector<float> progress;
        const int id = RM::VorneWebRequestGetEncryptedAssetBundle(address, [&](int, engine::AssetBundle* b) {
            // A failed ASSERT leaves only this lambda. done then stays false, and the StepUntil
            // below reports the failure.
            ASSERT_NE(b, nullptr) << address;
            // Texts copies the strings, so they can be compared after the Unload on the next line.
            got[address] = Texts(b);
            b->Unload(true);
            done = true;
        });
        ASSERT_TRUE(StepUntil([&] {
            // Sampled at each step, since the value 1 is visible only between the end of the
            // download and the callback; after that the id answers -1.
            progress.push_back(RM::GetVorneWebRequestProgress(id));
            return done;
        }));
        EXPECT_NE(std::find(progress.begin(), progress.end(), 1.0f), progress.end()) << "progress 1 while the bundle is made";
        EXPECT_EQ(RM::GetVorneWebRequestProgress(id), -1.0f);
    }
    EXPECT_EQ(got[plainPath], got["file://" + scrambledPath]);
    EXPECT_EQ(got[plainPath]["a_b"], "return 2");
}

TEST_F(ResourceManagerTest, RequestsOverHttpUseTheFakeAndBundleKindsAreAlwaysDisposed) {
    FakeResponse r;
    r.body = vorne::BundleScramble::Scramble(MakeBundle("d", {{"DriverMain", "x"}}), ScrambleKeyBytes());
    fake_->Respond("http://x/driver.ab", r);
    r.body = MakeBundle("plain", {{"m", "y"}});
    fake_->Respond("http://x/plain.ab", r);
    engine::AssetBundle* scrambled = nullptr;
    std::shared_ptr<WebRequest> bundleRequest;
    engine::Ref<engine::AssetBundle> fromHandler;
    RM::VorneWebRequestGetEncryptedAssetBundle("http://x/driver.ab", [&](int, engine::AssetBundle* b) { scrambled = b; });
    RM::VorneWebRequestAssetBundleGet("http://x/plain.ab", [&](int, const std::shared_ptr<WebRequest>& req) {
        bundleRequest = req;
        auto h = std::dynamic_pointer_cast<engine::BundleDownloadHandler>(req->handler());
        ASSERT_TRUE(h);
        // The bundle has to be taken inside the callback, as this kind of request is disposed soon
        // after it. The Ref keeps hold of it for the checks below.
        fromHandler = h->bundle();
    });
    ASSERT_TRUE(StepUntil([&] { return scrambled && bundleRequest; }));
    EXPECT_NE(scrambled->LoadAsset("DriverMain"), nullptr);
    ASSERT_TRUE(fromHandler);
    EXPECT_NE(fromHandler->LoadAsset("m"), nullptr);
    // Disposal follows the callback, so one more frame passes before it is checked.
    Frame();
    EXPECT_TRUE(bundleRequest->disposed());
}

// Stopping the routines of the host ends a request without its callback, unlike an abort by id.
// The id must be forgotten and the transfer stopped all the same.
TEST_F(ResourceManagerTest, AStoppedHostForgetsItsIds) {
    FakeResponse r;
    r.hold = true;
    fake_->Respond("http://x/held", r);
    bool called = false;
    const int id = RM::VorneWebRequestGet("http://x/held", [&](int, auto&) { called = true; }, true);
    // Any value from 0 up means that the id is still known.
    EXPECT_GE(RM::GetVorneWebRequestProgress(id), 0.0f);
    host_->StopAllRoutines();
    EXPECT_EQ(RM::GetVorneWebRequestProgress(id), -1.0f);
    EXPECT_TRUE(fake_->aborted("http://x/held")) << "the transfer is stopped with its routine";
    // Finishing the response late must not bring the callback back to life.
    fake_->Finish("http://x/held");
    Frame(3);
    EXPECT_FALSE(called);
}

// An empty component that serves only as the owner of the coroutine below.
class Awaiter : public engine::LiveComponent {};

TEST_F(ResourceManagerTest, StreamingHandlerOnARequestMakesTheBundleAsynchronously) {
    FakeResponse r;
    r.body = vorne::BundleScramble::Scramble(MakeBundle("d", {{"DriverMain", "streamed"}}), ScrambleKeyBytes());
    // The first three chunks bring 6 bytes, one short of a signature, so the handler must hold
    // them back until the 250-byte chunk lets it decide.
    r.chunks = {1, 2, 3, 250, 7};
    fake_->Respond("http://x/s.ab", r);
    auto handler = std::make_shared<vorne::DownloadHandlerEncryptedAssetBundle>(Bytes(100));
    auto request = std::make_shared<WebRequest>("http://x/s.ab", "GET", handler);
    bool done = false;
    // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
    // into the coroutine frame and survive a suspension, whereas captures would live in the lambda
    // object. The flag is a raw pointer, so done must outlive the routine.
    auto routine = [](std::shared_ptr<WebRequest> req, std::shared_ptr<vorne::DownloadHandlerEncryptedAssetBundle> h,
                      bool* flag) -> engine::Routine {
        // The bundle can be made only from complete content, so the transfer is awaited first and
        // the making of the bundle second.
        co_await *req->StartTransfer();
        co_await h->LoadAssetBundleAsync();
        *flag = true;
    };
    host_object_->AddComponent<Awaiter>()->StartRoutine(routine(request, handler, &done));
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(request->result(), engine::WebRequestOutcome::Ok);
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
    engine::AssetBundle* b = vorne::DownloadHandlerEncryptedAssetBundle::GetContent(*request);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Texts(b)["DriverMain"], "streamed");
    // A request with another kind of handler gives null instead of failing.
    EXPECT_EQ(vorne::DownloadHandlerEncryptedAssetBundle::GetContent(*WebRequest::Get("http://x/none")), nullptr);
}

TEST_F(ResourceManagerTest, TheDemoDriverBundleBuiltByTheBuildIsScrambledAndHoldsDriverMain) {
    const std::string path = std::string(VORNE_BINARY_DIR) + "/samples/demo/StreamingAssets/android/driver.ab";
    std::ifstream in(path, std::ios::binary);
    if (!in) FAIL() << "demo content not built: " << path;
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(vorne::BundleScramble::IsPlain(stored));
    engine::AssetBundle* bundle = nullptr;
    RM::VorneWebRequestGetEncryptedAssetBundle(path, [&](int, engine::AssetBundle* b) { bundle = b; });
    // A failed load passes null, so bundle stays null and the wait fails here, before Texts would
    // use the pointer.
    ASSERT_TRUE(StepUntil([&] { return bundle != nullptr; }));
    auto texts = Texts(bundle);
    EXPECT_TRUE(texts.count("DriverMain"));
    EXPECT_TRUE(texts.count("demo_greeter"));
}

}  // namespace
}  // namespace content_test
