// LuaHelper's synchronous file operations as the scripts call them: ints for flags, out values
// as extra results, input/output failures as a FileError value and other failures raised.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script/state/error.h"
#include "tests/boot/lua_helper_fixture.h"

namespace boot_test {
namespace {

namespace fs = std::filesystem;

using FileHelperScripts = LuaHelperTest;

// Lists the .tmp files directly inside `folder`, without going into subfolders. Tests use it to
// show that a write, finished or failed, leaves no temporary file.
std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".tmp") names.push_back(e.path().filename().string());
    return names;
}

TEST_F(FileHelperScripts, IsFileExistsAnswersOneOnlyForFiles) {
    scratch.Write("file.txt", "x");
    fs::create_directories(scratch.path() / "folder");
    const struct {
        const char* path;
        int expected;
    } cases[] = {{"/file.txt", 1}, {"/folder", 0}, {"/missing.txt", 0}, {"/folder/missing", 0}};
    for (const auto& c : cases) {
        Run(std::string("r = Native.LuaHelper.IsFileExists(dir .. '") + c.path + "')");
        EXPECT_EQ(Global<int>("r"), c.expected) << c.path;
    }
    // An empty path is simply no file here, whereas the read, write and delete operations raise
    // for it.
    Run("r = Native.LuaHelper.IsFileExists('')");
    EXPECT_EQ(Global<int>("r"), 0);
}

TEST_F(FileHelperScripts, ReadsGiveTheContentOrNothingWithoutAFailure) {
    scratch.Write("bytes.bin", std::string("a\0b", 3));
    scratch.Write("empty.bin", "");
    fs::create_directories(scratch.path() / "folder");
    const struct {
        const char* name;
        // Separates an empty file, which gives an empty string, from a missing one, which gives
        // nil. In both cases the error result stays nil.
        bool hasValue;
        std::string content;
    } cases[] = {
        {"bytes.bin", true, std::string("a\0b", 3)},
        {"empty.bin", true, ""},
        {"missing.bin", false, ""},
        {"folder", false, ""},  // a folder in place of the file reads as no file
    };
    for (const char* op : {"ReadAllBytes", "ReadAllText"}) {
        for (const auto& c : cases) {
            Run(std::string("err, v = Native.LuaHelper.") + op + "(dir .. '/" + c.name + "'); errnil = err == nil");
            SCOPED_TRACE(std::string(op) + " " + c.name);
            EXPECT_TRUE(Global<bool>("errnil"));
            // Read as an optional, so that nil arrives as "no value" and can be told from empty
            // content.
            const auto v = Global<std::optional<std::string>>("v");
            ASSERT_EQ(v.has_value(), c.hasValue);
            if (v) {
                EXPECT_EQ(*v, c.content);
            }
        }
    }
    EXPECT_EQ(log.Count(), 0u) << "a missing file is not worth a log line";
}

TEST_F(FileHelperScripts, ReadAllTextFollowsTheByteOrderMark) {
    // The rows holding zero bytes need explicit lengths. The accented letter is E9 in UTF-16 and
    // C3 A9 in the UTF-8 that scripts receive. The UTF-32 mark begins with the same FF FE as the
    // UTF-16 one, so the longer mark has to be tried first; otherwise the last row would give zero
    // characters around the h.
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain", "h\xC3\xA9", "h\xC3\xA9"},
        {"utf8 mark", "\xEF\xBB\xBFh\xC3\xA9", "h\xC3\xA9"},
        {"utf16 le", std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},
        {"utf16 be", std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9"},
        {"utf32 le", std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
    };
    for (const auto& c : cases) {
        scratch.Write("t.txt", c.bytes);
        Run("err, text = Native.LuaHelper.ReadAllText(dir .. '/t.txt')");
        EXPECT_EQ(Global<std::string>("text"), c.text) << c.name;
    }
}

TEST_F(FileHelperScripts, WriteAllBytesCreatesMissingFoldersAndReplacesWhole) {
    scratch.Write("old.bin", "a much longer old content");
    env.Global().Set("req", Download("downloaded"));
    // The bytes may come as a Lua string with a zero inside, as the array of a holder, or as the
    // finished request itself. The first path needs three new folders, and the second must not
    // keep the tail of the longer old content.
    Run(R"(
        e1 = Native.LuaHelper.WriteAllBytes(dir .. '/a/b/c/new.bin', 'new\0bytes')
        e2 = Native.LuaHelper.WriteAllBytes(dir .. '/old.bin', 'short')
        e3 = Native.LuaHelper.WriteAllBytes(dir .. '/c.bin', Native.LuaHelper.CopyBytesPacker(req)._bs)
        e4 = Native.LuaHelper.WriteAllBytes(dir .. '/d.bin', req)
    )");
    for (const char* e : {"e1", "e2", "e3", "e4"}) {
        Run(std::string("isnil = ") + e + " == nil");
        EXPECT_TRUE(Global<bool>("isnil")) << e;
    }
    EXPECT_EQ(scratch.Read("a/b/c/new.bin"), std::string("new\0bytes", 9));
    EXPECT_EQ(scratch.Read("old.bin"), "short");
    EXPECT_EQ(scratch.Read("d.bin"), "downloaded");
    EXPECT_THAT(Leftovers(scratch.path()), ::testing::IsEmpty());
}

TEST_F(FileHelperScripts, FailuresOfInputAndOutputComeBackAsValues) {
    scratch.Write("plain.txt", "I am a file");
    fs::create_directories(scratch.path() / "folder");
    const struct {
        const char* code;
        // The file that stood in the way and must keep its content. It is null where a folder is
        // the obstacle; that folder is checked after the loop.
        const char* untouched;
    } cases[] = {
        // The folder part names an existing file.
        {"return Native.LuaHelper.WriteAllBytes(dir .. '/plain.txt/inner.bin', 'x')", "plain.txt"},
        {"return Native.LuaHelper.AppendAllText(dir .. '/plain.txt/deeper/log.txt', 'x')", "plain.txt"},
        // A folder stands where the file should be.
        {"return Native.LuaHelper.WriteAllBytes(dir .. '/folder', 'x')", nullptr},
        {"return Native.LuaHelper.AppendAllText(dir .. '/folder', 'x')", nullptr},
    };
    for (const auto& c : cases) {
        // The function wrapper lets each row be a return statement and puts its first result into
        // `err`.
        Run(std::string("err = (function() ") + c.code + " end)()");
        // The guard on `err` gives an empty message when no error came back, so the expectations
        // below report the case instead of the script raising.
        Run("kind = type(err); text = tostring(err); msg = err and err.message or ''");
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Global<std::string>("kind"), "userdata");
        EXPECT_FALSE(Global<std::string>("msg").empty());
        EXPECT_EQ(Global<std::string>("text"), Global<std::string>("msg"));
        if (c.untouched) {
            EXPECT_EQ(scratch.Read(c.untouched), "I am a file");
        }
    }
    EXPECT_TRUE(fs::is_directory(scratch.path() / "folder"));
    EXPECT_THAT(Leftovers(scratch.path()), ::testing::IsEmpty()) << "a failed write leaves nothing half-written";
}

TEST_F(FileHelperScripts, OtherFailuresAreRaised) {
    scratch.Write("plain.txt", "x");
    fs::create_directories(scratch.path() / "folder");
    // The doubled backslash leaves an escape for Lua, which turns it into a zero byte inside the
    // path. Reading an empty path raises although reading a missing file does not: the first is a
    // wrong argument, the second an ordinary answer.
    const char* cases[] = {
        "Native.LuaHelper.WriteAllBytes('', 'x')",
        "Native.LuaHelper.WriteAllBytes(dir .. '/a\\0b', 'x')",
        "Native.LuaHelper.WriteAllBytes(dir .. '/n.bin', nil)",
        "Native.LuaHelper.ReadAllBytes('')",
        "Native.LuaHelper.ReadAllText('')",
        "Native.LuaHelper.AppendAllText('', 'x')",
        "Native.LuaHelper.DeleteFile(dir .. '/folder')",
        "Native.LuaHelper.DeleteFile('')",
    };
    // An error raised by the helper leaves Run as a ScriptError, while a FileError that was merely
    // returned would pass unnoticed and fail the expectation.
    for (const char* code : cases) {
        EXPECT_THROW(Run(code), script::ScriptError) << code;
    }
    EXPECT_TRUE(fs::is_directory(scratch.path() / "folder"));
}

TEST_F(FileHelperScripts, AppendAllTextCreatesThenAppends) {
    // The first call has to create both folders and the file, the second must find them and add to
    // the end. The accented letter shows that the text is stored byte for byte.
    Run(R"(
        e1 = Native.LuaHelper.AppendAllText(dir .. '/logs/day/one.txt', 'first ')
        e2 = Native.LuaHelper.AppendAllText(dir .. '/logs/day/one.txt', 'sécond')
        ok = e1 == nil and e2 == nil
    )");
    EXPECT_TRUE(Global<bool>("ok"));
    EXPECT_EQ(scratch.Read("logs/day/one.txt"), "first sécond") << "UTF-8 without a byte-order mark";
}

TEST_F(FileHelperScripts, DeleteFileRemovesFilesAndIgnoresMissingOnes) {
    scratch.Write("gone.txt", "x");
    // The calls are not protected by pcall, so an error for the missing file would leave Run and
    // fail the test.
    Run(R"(
        Native.LuaHelper.DeleteFile(dir .. '/gone.txt')
        Native.LuaHelper.DeleteFile(dir .. '/never-there.txt')
    )");
    EXPECT_FALSE(fs::exists(scratch.path() / "gone.txt"));
}

TEST_F(FileHelperScripts, GetFileBytesReadsOrAnswersNil) {
    scratch.Write("f.bin", "abc");
    // This form has a single result: the bytes come first and nothing tells why they are missing,
    // unlike ReadAllBytes with its error in front.
    Run(R"(
        got = Native.LuaHelper.GetFileBytes(dir .. '/f.bin')
        none = Native.LuaHelper.GetFileBytes(dir .. '/none.bin') == nil
    )");
    EXPECT_EQ(Global<std::string>("got"), "abc");
    EXPECT_TRUE(Global<bool>("none"));
}

}  // namespace
}  // namespace boot_test
