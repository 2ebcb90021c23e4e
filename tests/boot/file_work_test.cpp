// The engine's background file writes: tasks that end done (failed or not), continuations that
// resume on the main thread in a later frame, chunks that land in order.
#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/file_work.h"
#include "engine/runtime/main_thread.h"
#include "tests/support/frame_driver.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::FileWork;
using engine::FileWriteTask;
using Task = std::shared_ptr<FileWriteTask>;

// Copies the characters without a terminating zero, so "bytes" becomes a buffer of 5 bytes, the
// count the tests expect from bytesWritten().
std::shared_ptr<const FileWork::Bytes> BytesOf(const std::string& s) {
    return std::make_shared<const FileWork::Bytes>(s.begin(), s.end());
}

TEST(FileWork, WholeWritesEndDoneAndFailuresSaySo) {
    vorne_test::ScratchFolder scratch("file-work");
    // An existing directory under the target's name makes the second case fail; the third fails
    // because its parent folder is never made.
    fs::create_directories(scratch.path() / "folder");
    const struct {
        const char* name;
        bool fails;
    } cases[] = {{"new.bin", false}, {"folder", true}, {"missing/inside.bin", true}};
    for (const auto& c : cases) {
        const Task t = FileWork::WriteFile((scratch.path() / c.name).string(), BytesOf("bytes"));
        // The write runs in the background, so the task's result is settled only once the queue is
        // idle.
        ASSERT_TRUE(FileWork::WaitIdle());
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(t->isDone()) << "a failure never looks like a write still running";
        EXPECT_EQ(t->isFailed(), c.fails);
        EXPECT_EQ(t->error().empty(), !c.fails);
        EXPECT_EQ(t->bytesWritten(), c.fails ? 0u : 5u);
        if (c.fails) {
            EXPECT_THAT(t->error(), ::testing::HasSubstr(c.name));
        }
    }
    // Directory iteration has no fixed order, hence the unordered match. "folder" comes from the
    // test itself, and the absence of "missing" shows that a failed write doesn't create parent
    // folders.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch.path())) names.push_back(e.path().filename().string());
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("new.bin", "folder")) << "no temporary file is left";
}

TEST(FileWork, ContinuationsResumeInALaterFrame) {
    vorne_test::FrameDriver frames;
    vorne_test::ScratchFolder scratch("file-work");
    std::vector<std::string> seen;
    const Task t = FileWork::WriteFile((scratch.path() / "a.bin").string(), BytesOf("a"));
    // Registered while the write may still be running, whereas the second continuation below is
    // added after it has surely ended. Both must wait for the next frame and run in the order they
    // were registered.
    t->Then([&](const Task& done) { seen.push_back("first " + std::to_string(done->bytesWritten())); });
    ASSERT_TRUE(FileWork::WaitIdle());
    t->Then([&](const Task&) { seen.push_back("after the end"); });
    engine::MainThread::Drain();
    EXPECT_THAT(seen, ::testing::IsEmpty()) << "not in the frame the continuation was registered in";
    frames.Step();
    EXPECT_THAT(seen, ::testing::ElementsAre("first 1", "after the end"));
}

// Unlike the test above, no FrameDriver exists here, so a single drain is enough to run the
// continuation.
TEST(FileWork, WithoutFramesAContinuationRunsInTheNextDrain) {
    vorne_test::ScratchFolder scratch("file-work");
    bool ran = false;
    const Task t = FileWork::WriteFile((scratch.path() / "a.bin").string(), BytesOf("a"));
    t->Then([&](const Task&) { ran = true; });
    ASSERT_TRUE(FileWork::WaitIdle());
    engine::MainThread::Drain();
    EXPECT_TRUE(ran);
}

TEST(FileWork, ChunksLandInOrderAndTheStreamEmptiesTheOldFile) {
    vorne_test::ScratchFolder scratch("file-work");
    // The old text has 36 characters and the new one 8, so a file that wasn't emptied on opening
    // would keep a tail and fail the comparison.
    scratch.Write("c.bin", "old content, longer than the new one");
    auto opened = FileWork::OpenForChunks((scratch.path() / "c.bin").string());
    ASSERT_TRUE(opened.stream);
    auto data = BytesOf("abcdefgh");
    std::vector<Task> tasks;
    // Eight bytes in steps of 3 give chunks at 0, 3 and 6 with lengths 3, 3 and 2; the min keeps
    // the last one inside the buffer.
    for (std::size_t at = 0; at < data->size(); at += 3)
        tasks.push_back(FileWork::WriteChunk(opened.stream, data, data->data() + at, std::min<std::size_t>(3, data->size() - at)));
    ASSERT_TRUE(FileWork::WaitIdle());
    for (const Task& t : tasks) EXPECT_FALSE(t->isFailed());
    // Closing comes after the wait because a chunk written to a closed stream fails, as the end of
    // this test shows. A false result means the close succeeded.
    EXPECT_FALSE(opened.stream->Close());
    EXPECT_EQ(scratch.Read("c.bin"), "abcdefgh");
    const Task late = FileWork::WriteChunk(opened.stream, data, data->data(), 1);
    ASSERT_TRUE(FileWork::WaitIdle());
    EXPECT_TRUE(late->isFailed()) << "a chunk after the close";
}

TEST(FileWork, OpeningAFolderOrAPathUnderAFileFails) {
    vorne_test::ScratchFolder scratch("file-work");
    // "plain" is a regular file, so no path can lie beneath it.
    scratch.Write("plain", "x");
    for (const char* name : {"", "plain/inner"}) {
        auto opened = FileWork::OpenForChunks((scratch.path() / name).string());
        EXPECT_FALSE(opened.stream) << name;
        EXPECT_TRUE(opened.failure) << name;
    }
}

}  // namespace
