// File reads of the real web transport: only regular files are read, a read that cannot make
// progress never holds up the others, an abort ends the transfer, and the frame loop can wait
// for reads in flight.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "content_fixture.h"
#include "engine/web/web_request.h"
#include "engine/web/web_transport.h"
#include "tests/support/scratch_folder.h"

using ::testing::HasSubstr;

namespace content_test {
namespace {

using engine::WebRequest;
using engine::WebRequestOutcome;

class FileReadsTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        folder.Write("small.bin", std::string(100000, 's'));
        ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
        folder.MakeFolder("sub");
    }
    std::string At(const std::string& name) const { return folder.At(name); }

    vorne_test::ScratchFolder folder{"file-reads"};
};

// Anything but a regular file fails at once with an error that names it, and a regular file
// asked for after it is read all the same.
TEST_F(FileReadsTest, OnlyRegularFilesAreReadAndNothingElseHoldsUpTheRest) {
    struct Case {
        std::string url;
        const char* why;
    };
    for (const Case& c : {Case{"file://" + At("pipe"), "not a regular file"}, Case{At("pipe"), "not a regular file"},
                          Case{"file://" + At("sub"), "it is a folder"}, Case{"/dev/zero", "not a regular file"}}) {
        auto odd = WebRequest::Get(c.url);
        odd->StartTransfer();
        auto plain = WebRequest::Get("file://" + At("small.bin"));
        plain->StartTransfer();
        ASSERT_TRUE(StepUntil([&] { return odd->isDone() && plain->isDone(); })) << c.url;
        EXPECT_EQ(odd->result(), WebRequestOutcome::NoConnection) << c.url;
        EXPECT_THAT(odd->error(), HasSubstr(c.why)) << c.url << ": " << odd->error();
        EXPECT_THAT(odd->error(), HasSubstr(engine::FilePathOfAddress(c.url))) << odd->error();
        EXPECT_EQ(odd->receivedBytes(), 0u);
        EXPECT_EQ(plain->result(), WebRequestOutcome::Ok) << plain->error();
        EXPECT_EQ(plain->receivedBytes(), 100000u);
    }
}

TEST_F(FileReadsTest, TheFrameLoopCanWaitForReadsInFlight) {
    auto channel = std::make_shared<engine::TransferChannel>(WebRequest::maxDownloadBytes());
    engine::TransferOrder order;
    order.url = At("small.bin");
    engine::DefaultTransport()->Start(order, channel);
    ASSERT_TRUE(engine::WaitForFileReads(60));
    EXPECT_EQ(engine::FileReadsInFlight(), 0u);
    EXPECT_TRUE(channel->finished());
    EXPECT_EQ(channel->received(), 100000u);
}

TEST_F(FileReadsTest, AnAbortEndsTheTransfer) {
    auto channel = std::make_shared<engine::TransferChannel>(WebRequest::maxDownloadBytes());
    channel->Abort();
    engine::TransferOrder order;
    order.url = "file://" + At("small.bin");
    engine::DefaultTransport()->Start(order, channel);
    ASSERT_TRUE(engine::WaitForFileReads(60));
    const auto events = channel->Take();
    ASSERT_FALSE(events.empty());
    for (const auto& e : events) EXPECT_NE(e.kind, engine::TransferEvent::Kind::Data);
    EXPECT_EQ(events.back().kind, engine::TransferEvent::Kind::Done);
    EXPECT_EQ(events.back().outcome, engine::TransferOutcome::ConnectionError);
    EXPECT_EQ(events.back().error, "Request aborted");
}

}  // namespace
}  // namespace content_test
