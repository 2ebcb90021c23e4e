// LuaHelper's asynchronous writes, driven by frames: the whole-file write with its task, and the
// chunked write of a download through a holder.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/boot/lua_helper_fixture.h"

namespace boot_test {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// Both Lua recorders append one row to the global `calls`, which C++ reads back through Calls()
// and Field(). A row stores plain values taken at the moment of the callback, so a later change to
// the task or the holder does not alter them; `holder` alone keeps the object itself.
class AsyncWrites : public LuaHelperTest {
protected:
    void SetUp() override {
        LuaHelperTest::SetUp();
        Run(R"(
            calls = {}
            function record(p, task)
                calls[#calls + 1] = { path = p, done = task.isDone, failed = task.isFailed,
                                      written = task.bytesWritten }
            end
            function recordEx(p, r, h, e)
                calls[#calls + 1] = { path = p, url = r.url, holder = h, bs = h._bs, len = h.Length,
                                      err = e and e.message or false }
            end
        )");
    }
    int Calls() {
        Run("n = #calls");
        return Global<int>("n");
    }
    // `call` counts from 1, as Lua does. The value goes through tostring, so tests compare text:
    // "false" for a flag, "5" for a number, "nil" for a missing field. A row that does not exist
    // raises in Run, which is why callers assert Calls() first.
    std::string Field(int call, const std::string& field) {
        Run("v = tostring(calls[" + std::to_string(call) + "]." + field + ")");
        return Global<std::string>("v");
    }
};

TEST_F(AsyncWrites, WholeWriteCallsBackInALaterFrameWithTheFinishedTask) {
    scratch.Write("deep/old.bin", "previous content that is longer");
    Run("Native.LuaHelper.WriteAllBytesAsync(dir .. '/deep/old.bin', 'fresh', record)");
    Run("Native.LuaHelper.WriteAllBytesAsync(dir .. '/new/folder/f.bin', 'abc', record)");
    // The writes must be over before the queue is drained. Only then would a callback posted
    // straight to that queue already show as a row in the check below.
    ASSERT_TRUE(engine::FileWork::WaitIdle());
    engine::MainThread::Drain();
    EXPECT_EQ(Calls(), 0) << "never in the frame of the call, even when the write is already over";
    frames.Step();
    ASSERT_EQ(Calls(), 2);
    EXPECT_EQ(Field(1, "path"), PathOf("deep/old.bin"));
    EXPECT_EQ(Field(1, "done"), "true");
    EXPECT_EQ(Field(1, "failed"), "false");
    EXPECT_EQ(Field(1, "written"), "5");
    EXPECT_EQ(scratch.Read("deep/old.bin"), "fresh");
    EXPECT_EQ(scratch.Read("new/folder/f.bin"), "abc");
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Exception), 0u);
}

TEST_F(AsyncWrites, WholeWriteFailuresAreLoggedWhereTheyBelongAndNeverCallBack) {
    scratch.Write("plain.txt", "keep");
    fs::create_directories(scratch.path() / "folder");
    const struct {
        const char* name;
        const char* path;
        LogLevel level;  // input/output failures go to the error log, others to the queue's
    } cases[] = {
        {"folder part is a file", "'/plain.txt/inner.bin'", LogLevel::Error},
        {"a folder in place of the file", "'/folder'", LogLevel::Error},
    };
    // The log is cleared in each round, so its single entry belongs to this case alone. `calls` is
    // not cleared, so the zero also covers the rounds before.
    for (const auto& c : cases) {
        log.Clear();
        Run(std::string("Native.LuaHelper.WriteAllBytesAsync(dir .. ") + c.path + ", 'x', record)");
        Settle();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Calls(), 0);
        EXPECT_EQ(log.Count(c.level), 1u);
    }
    log.Clear();
    Run("Native.LuaHelper.WriteAllBytesAsync('', 'x', record)");
    EXPECT_EQ(log.Count(), 0u) << "reported through the main-thread queue, not to the caller";
    Settle();
    EXPECT_EQ(log.Count(LogLevel::Exception), 1u);
    EXPECT_EQ(Calls(), 0);
    EXPECT_EQ(scratch.Read("plain.txt"), "keep");
    EXPECT_TRUE(fs::is_directory(scratch.path() / "folder"));
}

TEST_F(AsyncWrites, ChunksOfTheHolderReplaceALongerOldFile) {
    scratch.Write("out.bin", "an old file much longer than ten bytes");
    env.Global().Set("req", Download("0123456789"));
    Run(R"(
        holder = Native.BytesPacker()
        holder:Init(4)
        Native.LuaHelper.WriteAllBytesAsyncEx(dir .. '/out.bin', req, recordEx, holder)
    )");
    // Ten bytes through a holder of 4 go out as 4, 4 and 2. The size is read after the write has
    // ended and before the frame that starts the next one, so each entry is one chunk further: 4,
    // 8, 10. A first size of 4, not 38, also shows that the old content was dropped up front.
    std::vector<std::uintmax_t> sizes;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine::FileWork::WaitIdle());
        sizes.push_back(fs::file_size(scratch.path() / "out.bin"));
        EXPECT_EQ(Calls(), 0);
        frames.Step();
    }
    EXPECT_THAT(sizes, ::testing::ElementsAre(4u, 8u, 10u)) << "chunks of 4, 4 and 2 bytes";
    Settle();
    ASSERT_EQ(Calls(), 1);
    EXPECT_EQ(scratch.Read("out.bin"), "0123456789");
    EXPECT_EQ(Field(1, "err"), "false");
    // After the second chunk the holder reads 4567. The last chunk has two bytes and overwrites
    // just the first two, so 67 stays behind and the array keeps its length of 4.
    EXPECT_EQ(Field(1, "bs"), "8967") << "the last chunk was copied to the start of the holder";
    Run("same = calls[1].holder._bs == holder._bs and calls[1].url == req.url");
    EXPECT_TRUE(Global<bool>("same"));
}

TEST_F(AsyncWrites, DownloadWritesEndAsTheirHolderAllows) {
    const struct {
        const char* name;
        const char* download;
        const char* holder;  // Lua expression, or "nil"
        const char* file;    // expected content
        // A null pointer skips the check, as for the holder of 64 bytes that receives only 3. The
        // text "nil" is different: there the holder must have no array at all.
        const char* bs;      // the holder's array in the callback
        bool failed;
    } cases[] = {
        {"empty download", "", "nil", "", "", false},
        {"no holder", "whole download", "nil", "whole download", "whole download", false},
        {"one large holder", "abc", "(function() local h = Native.BytesPacker(); h:Init(64); return h end)()", "abc",
         nullptr, false},
        {"holder of length 0", "abc", "(function() local h = Native.BytesPacker(); h:Init(0); return h end)()",
         "old", "", true},
        {"holder without bytes", "abc", "Native.BytesPacker()", "old", "nil", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content is written anew for each case, so a refused write can prove that it left
        // the file alone.
        scratch.Write("d.bin", "old");
        Run("calls = {}");
        env.Global().Set("req", Download(c.download));
        Run(std::string("Native.LuaHelper.WriteAllBytesAsyncEx(dir .. '/d.bin', req, recordEx, ") + c.holder + ")");
        if (c.failed) {
            // This is checked before any frame has run. The same count after Settle then shows
            // that the refusal was not reported a second time.
            EXPECT_EQ(Calls(), 1) << "refused at once, before the file is opened";
        }
        Settle();
        ASSERT_EQ(Calls(), 1);
        EXPECT_EQ(scratch.Read("d.bin"), c.file);
        EXPECT_EQ(Field(1, "err") != "false", c.failed) << Field(1, "err");
        if (c.bs) {
            EXPECT_EQ(Field(1, "bs"), c.bs);
        }
        // Without a holder from the script the callback still receives one, as long as the whole
        // download: 14 bytes for "whole download", 0 for the empty one.
        if (std::string(c.holder) == "nil") {
            EXPECT_EQ(Field(1, "len"), std::to_string(std::string(c.download).size()));
        }
    }
}

TEST_F(AsyncWrites, AHolderEmptiedMidwayEndsTheWriteWithAFailure) {
    env.Global().Set("req", Download("0123456789"));
    Run(R"(
        holder = Native.BytesPacker()
        holder:Init(4)
        Native.LuaHelper.WriteAllBytesAsyncEx(dir .. '/m.bin', req, recordEx, holder)
    )");
    OneRound();  // the first chunk is written and the second copied
    // The second chunk has already been handed to the writer, so emptying the array cannot hurt it
    // and the file still reaches 8 bytes. The failure comes where the third chunk would be copied.
    Run("holder._bs = ''");
    Settle();
    ASSERT_EQ(Calls(), 1);
    EXPECT_NE(Field(1, "err"), "false");
    EXPECT_EQ(scratch.Read("m.bin"), "01234567");
}

TEST_F(AsyncWrites, ADisposedRequestDoesNotTakeTheBytesAwayFromTheWrite) {
    std::string body(100000, '\0');
    // 4096 is no multiple of 26, so neighbouring chunks start at different letters. A chunk
    // written twice or out of order would change the content.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    auto request = Download(body);
    env.Global().Set("req", request);
    Run(R"(
        holder = Native.BytesPacker()
        holder:Init(4096)
        Native.LuaHelper.WriteAllBytesAsyncEx(dir .. '/big.bin', req, recordEx, holder)
        req:Dispose()
    )");
    EXPECT_TRUE(request->handler()->data().empty()) << "the handler's own bytes are gone";
    // 100000 bytes in chunks of 4096 make 25 writes at about one a frame, so 128 frames leave
    // ample room.
    Settle(128);
    ASSERT_EQ(Calls(), 1);
    EXPECT_EQ(Field(1, "err"), "false");
    EXPECT_EQ(scratch.Read("big.bin"), body);
}

TEST_F(AsyncWrites, FailuresBeforeTheFirstChunkGoToTheQueueWithoutACallback) {
    scratch.Write("plain.txt", "keep");
    fs::create_directories(scratch.path() / "folder");
    env.Global().Set("req", Download("abc"));
    // In this chunked form all three paths end up as exceptions of the queue, while
    // WriteAllBytesAsync sends the first two kinds to the error log.
    const char* paths[] = {"dir .. '/plain.txt/x.bin'", "dir .. '/folder'", "''"};
    for (const char* p : paths) {
        log.Clear();
        Run(std::string("Native.LuaHelper.WriteAllBytesAsyncEx(") + p + ", req, recordEx, nil)");
        Settle();
        EXPECT_EQ(log.Count(LogLevel::Exception), 1u) << p;
    }
    EXPECT_EQ(Calls(), 0);
    EXPECT_EQ(scratch.Read("plain.txt"), "keep");
}

TEST_F(AsyncWrites, AFailedChunkEndsTheLoopAndTellsTheCallback) {
    // This Linux device can be opened but refuses every write for lack of space, so the failure
    // falls on a chunk and not on the opening.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no device that refuses writes";
    env.Global().Set("req", Download("0123456789"));
    Run(R"(
        holder = Native.BytesPacker()
        holder:Init(4)
        Native.LuaHelper.WriteAllBytesAsyncEx('/dev/full', req, recordEx, holder)
    )");
    Settle();
    ASSERT_EQ(Calls(), 1);
    EXPECT_NE(Field(1, "err"), "false");
    // Had the loop gone on, the second chunk would have turned the holder into 4567.
    EXPECT_EQ(Field(1, "bs"), "0123") << "no chunk after the failed one";
}

}  // namespace
}  // namespace boot_test
