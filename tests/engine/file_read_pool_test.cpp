// The file reads of the real transport run on a few long-lived readers: many reads at once all
// complete with their own bytes, a read stops at an abort and frees its reader, and what is not
// a regular file fails before it is queued, so it never takes a reader from the rest.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/web_transport.h"
#include "tests/support/scratch_folder.h"

namespace engine {
namespace {

constexpr std::uint64_t kNoCap = 1ull << 40;

// The bytes a channel received, in order, and its end.
struct Received {
    std::string bytes;
    bool done = false;
    TransferOutcome outcome = TransferOutcome::Ok;
    std::string error;
};

Received Drain(TransferChannel& ch) {
    Received r;
    for (const TransferEvent& e : ch.Take()) {
        if (e.kind == TransferEvent::Kind::Data) r.bytes.append(e.data.begin(), e.data.end());
        if (e.kind == TransferEvent::Kind::Done) {
            r.done = true;
            r.outcome = e.outcome;
            r.error = e.error;
        }
    }
    return r;
}

std::shared_ptr<TransferChannel> StartRead(const std::string& url) {
    auto ch = std::make_shared<TransferChannel>(kNoCap);
    TransferOrder order;
    order.url = url;
    DefaultTransport()->Start(order, ch);
    return ch;
}

// A file of `size` bytes that tells its offsets apart, so a piece out of place shows.
std::string Pattern(std::size_t size, char salt) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 4093 + salt) & 0xFF);
    return s;
}

// A file of zeros that takes no room: long enough that a read of it is still going when the
// test aborts it.
std::string SparseFile(const vorne_test::ScratchFolder& folder, const std::string& name, off_t size) {
    const std::string path = folder.Write(name, "");
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

class FileReadPoolTest : public testing::Test {
protected:
    vorne_test::ScratchFolder folder{"file-read-pool"};
};

TEST_F(FileReadPoolTest, ManyReadsAtOnceAllCompleteWithTheirOwnBytes) {
    // Empty, small, one piece exactly, just over one piece, several pieces.
    const std::size_t sizes[] = {0, 1, 4096, 20000, 1024 * 1024, 1024 * 1024 + 1, 3 * 1024 * 1024 + 77};
    struct Read {
        std::string expected;
        std::shared_ptr<TransferChannel> channel;
    };
    std::vector<Read> reads;
    for (int round = 0; round < 12; ++round) {
        for (std::size_t size : sizes) {
            Read r{Pattern(size, static_cast<char>(reads.size())), nullptr};
            folder.Write("f" + std::to_string(reads.size()) + ".bin", r.expected);
            reads.push_back(std::move(r));
        }
    }
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const std::string path = folder.At("f" + std::to_string(i) + ".bin");
        // Both address forms go to the same readers.
        reads[i].channel = StartRead(i % 2 ? "file://" + path : path);
    }
    ASSERT_TRUE(WaitForFileReads(120));
    EXPECT_EQ(FileReadsInFlight(), 0u);
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const Received got = Drain(*reads[i].channel);
        ASSERT_TRUE(got.done) << "read " << i;
        EXPECT_EQ(got.outcome, TransferOutcome::Ok) << "read " << i << ": " << got.error;
        EXPECT_EQ(got.bytes.size(), reads[i].expected.size()) << "read " << i;
        EXPECT_TRUE(got.bytes == reads[i].expected) << "read " << i << " has other bytes";
    }
}

TEST_F(FileReadPoolTest, AnAbortStopsARunningReadAndTheReadsAfterItComplete) {
    constexpr off_t kLong = 256ll * 1024 * 1024;
    const std::string longPath = SparseFile(folder, "long.bin", kLong);
    const std::string small = Pattern(5000, 's');
    folder.Write("small.bin", small);

    auto running = StartRead(longPath);
    // Aborted once its first piece is in: the rest is never read.
    while (running->received() == 0 && !running->finished()) std::this_thread::yield();
    running->Abort();
    std::vector<std::shared_ptr<TransferChannel>> after;
    for (int i = 0; i < 8; ++i) after.push_back(StartRead(folder.At("small.bin")));

    ASSERT_TRUE(WaitForFileReads(120));
    const Received stopped = Drain(*running);
    ASSERT_TRUE(stopped.done);
    EXPECT_EQ(stopped.outcome, TransferOutcome::ConnectionError);
    EXPECT_EQ(stopped.error, "Request aborted");
    EXPECT_LT(stopped.bytes.size(), static_cast<std::size_t>(kLong));
    for (auto& ch : after) {
        const Received got = Drain(*ch);
        ASSERT_TRUE(got.done);
        EXPECT_EQ(got.outcome, TransferOutcome::Ok) << got.error;
        EXPECT_TRUE(got.bytes == small);
    }
}

// A pipe (which would block a reader forever), a folder, a device and a missing file end before
// Start returns, so none of them is ever queued; regular files asked for with them are read.
TEST_F(FileReadPoolTest, WhatIsNotARegularFileFailsBeforeItIsQueued) {
    const std::string pipe = folder.At("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    folder.MakeFolder("sub");
    const std::string plain = Pattern(70000, 'p');
    folder.Write("plain.bin", plain);
    struct Case {
        std::string url;
        const char* why;
    } cases[] = {
        {pipe, "(not a regular file)"},
        {"file://" + pipe, "(not a regular file)"},
        {folder.At("sub"), "(it is a folder)"},
        {"/dev/zero", "(not a regular file)"},
        {folder.At("missing.bin"), "(No such file or directory)"},
    };
    std::vector<std::shared_ptr<TransferChannel>> plains;
    for (const Case& c : cases) {
        auto odd = StartRead(c.url);
        EXPECT_TRUE(odd->finished()) << c.url;
        const Received got = Drain(*odd);
        EXPECT_EQ(got.outcome, TransferOutcome::ConnectionError) << c.url;
        EXPECT_EQ(got.error, "Cannot read file: " + FilePathOfAddress(c.url) + " " + c.why);
        EXPECT_TRUE(got.bytes.empty()) << c.url;
        plains.push_back(StartRead(folder.At("plain.bin")));
    }
    ASSERT_TRUE(WaitForFileReads(120));
    for (auto& ch : plains) {
        const Received got = Drain(*ch);
        ASSERT_TRUE(got.done);
        EXPECT_EQ(got.outcome, TransferOutcome::Ok) << got.error;
        EXPECT_TRUE(got.bytes == plain);
    }
}

}  // namespace
}  // namespace engine
