/*
 * Checks GameUtility's file functions and the wildcard matcher on real files in a scratch folder.
 * The Safe functions turn failures into false or an empty optional and log those that are not
 * plain missing input, while functions such as DeleteDirectory and Appline throw IoError. The
 * fixture opens one log capture for the whole test, so checks for an empty log must come before
 * the first step that is expected to log.
 */
#include "core/util/game_utility.h"
#include "core/util/game_utility_io.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "tests/support/scratch_folder.h"

namespace {

using vorne_test::ScratchFolder;
using vorne::GameUtility;

// Takes the bytes of the view as they are, without a terminator.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Cuts root and its slash from each path. An absent result turns into an empty list; the callers
// here expect at least one name, so a refused listing still fails the comparison.
std::vector<std::string> Rel(const std::optional<std::vector<std::string>>& paths, const std::string& root) {
    std::vector<std::string> out;
    if (!paths) return out;
    for (const auto& p : *paths) out.push_back(p.substr(root.size() + 1));
    return out;
}

// Holds the scratch folder and the log capture. Members are destroyed in reverse order, so the
// capture ends before the folder object goes away.
class GameUtilityTest : public ::testing::Test {
protected:
    ScratchFolder tmp{"files"};
    engine::LogCapture log;
};

TEST_F(GameUtilityTest, EmptyPathsAreRejectedBeforeAnyWork) {
    EXPECT_FALSE(GameUtility::SafeWriteAllBytes("", Bytes("x")));
    EXPECT_FALSE(GameUtility::SafeWriteAllLines("", {"x"}));
    EXPECT_FALSE(GameUtility::SafeWriteAllText("", "x"));
    EXPECT_FALSE(GameUtility::SafeReadAllBytes("").has_value());
    EXPECT_FALSE(GameUtility::SafeReadAllLines("").has_value());
    EXPECT_FALSE(GameUtility::SafeReadAllText("").has_value());
    // Nothing to clear or delete counts as success, in contrast to reads, writes, renames and
    // copies, which report failure for an empty path.
    EXPECT_TRUE(GameUtility::SafeClearDir(""));
    EXPECT_TRUE(GameUtility::SafeDeleteDir(""));
    EXPECT_TRUE(GameUtility::SafeDeleteFile(""));
    EXPECT_FALSE(GameUtility::SafeRenameFile("", tmp.At("x")));
    EXPECT_FALSE(GameUtility::SafeCopyFile("", tmp.At("x")));
    // A missing source is a quiet failure for a copy: false, no log entry and no target file.
    EXPECT_FALSE(GameUtility::SafeCopyFile(tmp.At("none"), tmp.At("x")));
    EXPECT_FALSE(GameUtility::SafeReadAllText(tmp.At("none")).has_value());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(tmp.At("x")));
}

TEST_F(GameUtilityTest, WritesCreateFoldersAndResetReadOnlyFiles) {
    const std::string path = tmp.At("new/folder/data.bin");
    ASSERT_TRUE(GameUtility::SafeWriteAllBytes(path, Bytes("abc")));
    EXPECT_EQ(tmp.Read(path), "abc");

    // A read-only target must not block the write. The file that results is writable again, which
    // the last check of this group confirms.
    ScratchFolder::MakeReadOnly(path);
    ASSERT_TRUE(GameUtility::SafeWriteAllBytes(path, Bytes("replaced")));
    EXPECT_EQ(tmp.Read(path), "replaced");
    EXPECT_FALSE(ScratchFolder::IsReadOnly(path));

    ASSERT_TRUE(GameUtility::SafeWriteAllLines(tmp.At("l.txt"), {"one", "", "two"}));
    // Each line gets its own line end, the last one too, and an empty string becomes a blank line.
    EXPECT_EQ(tmp.Read(tmp.At("l.txt")), "one\n\ntwo\n");
    ASSERT_TRUE(GameUtility::SafeWriteAllText(tmp.At("t.txt"), "中文"));
    EXPECT_EQ(tmp.Read(tmp.At("t.txt")), "中文");  // no byte order mark
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GameUtilityTest, FailedWriteLogsAndLeavesNoPartialFile) {
    // A folder in the target's place makes the final replace fail after the data was written.
    std::filesystem::create_directory(tmp.At("blocked"));
    // The text after "with err = " is left open below because it comes from the underlying error.
    ASSERT_FALSE(GameUtility::SafeWriteAllText(tmp.At("blocked"), "new"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "SafeWriteAllText failed! path = " + tmp.At("blocked") + " with err = "));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.At("blocked")));
    // Counts what is left in the scratch folder: the blocked folder alone makes 1, so a leftover
    // temporary file would make 2.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp.path().string())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);  // the temporary file is gone
}

TEST_F(GameUtilityTest, ReadsLogFailuresButNotMissingFiles) {
    // A folder exists but cannot be read as a file, so this is a real failure and is logged. A
    // missing file gives the same empty result without a log entry.
    EXPECT_FALSE(GameUtility::SafeReadAllText(tmp.path().string()).has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SafeReadAllText failed! path = " + tmp.path().string() + " with err = "));
    EXPECT_FALSE(GameUtility::SafeReadAllBytes(tmp.path().string()).has_value());
    EXPECT_TRUE(log.Contains("SafeReadAllBytes failed! path = "));
    EXPECT_FALSE(GameUtility::SafeReadAllLines(tmp.path().string()).has_value());
    EXPECT_TRUE(log.Contains("SafeReadAllLines failed! path = "));

    // Mixes the three kinds of line end behind a UTF-8 mark. The size is 3 for the mark, 7 for
    // line1 with CRLF, 6 for line2 with CR and 6 for line3 with LF, 22 in total.
    const auto f = tmp.Write("r.txt", "\xEF\xBB\xBFline1\r\nline2\rline3\n");
    ScratchFolder::MakeReadOnly(f);
    // Reading as text drops the mark but keeps the line ends as they are.
    EXPECT_EQ(GameUtility::SafeReadAllText(f), "line1\r\nline2\rline3\n");
    // CRLF counts as one line end, and the final LF does not add an empty fourth line.
    EXPECT_EQ(GameUtility::SafeReadAllLines(f), (std::vector<std::string>{"line1", "line2", "line3"}));
    EXPECT_EQ(GameUtility::SafeReadAllBytes(f)->size(), 22u);
}

TEST_F(GameUtilityTest, ClearAndDeleteFolders) {
    // Clearing a folder that does not exist creates it, so after success the caller has an empty
    // folder either way.
    ASSERT_TRUE(GameUtility::SafeClearDir(tmp.At("fresh")));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.At("fresh")));

    const auto ro = tmp.Write("full/a/b/ro.txt", "x");
    // Sits two folders down, so the read-only state must be dealt with through the whole tree and
    // not just at the top.
    ScratchFolder::MakeReadOnly(ro);
    tmp.Write("full/top.txt", "y");
    ASSERT_TRUE(GameUtility::SafeClearDir(tmp.At("full")));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.At("full")));

    tmp.Write("gone/x/y.txt", "");
    ASSERT_TRUE(GameUtility::SafeDeleteDir(tmp.At("gone")));
    EXPECT_FALSE(std::filesystem::exists(tmp.At("gone")));
    EXPECT_TRUE(GameUtility::SafeDeleteDir(tmp.At("gone")));  // missing: no error

    const auto f = tmp.Write("f.txt", "");
    ScratchFolder::MakeReadOnly(f);
    EXPECT_TRUE(GameUtility::SafeDeleteFile(f));
    EXPECT_FALSE(std::filesystem::exists(f));
    EXPECT_TRUE(GameUtility::SafeDeleteFile(f));
    EXPECT_EQ(log.Count(), 0u);

    // The plain DeleteDirectory throws where SafeDeleteDir accepts a missing folder.
    EXPECT_THROW(GameUtility::DeleteDirectory(tmp.At("gone")), engine::IoError);
    const auto plain = tmp.Write("plain.txt", "keep");
    // A path to a file is refused, and the file keeps its content.
    EXPECT_THROW(GameUtility::DeleteDirectory(plain), engine::IoError);
    EXPECT_EQ(tmp.Read(plain), "keep");
}

TEST_F(GameUtilityTest, RenameAndCopy) {
    const auto src = tmp.Write("a.txt", "A");
    const auto dst = tmp.Write("b.txt", "B");
    // Renaming onto an existing file replaces it.
    ASSERT_TRUE(GameUtility::SafeRenameFile(src, dst));
    EXPECT_FALSE(std::filesystem::exists(src));
    EXPECT_EQ(tmp.Read(dst), "A");

    // A missing source renames nothing and says so; the destination stays as it was.
    EXPECT_FALSE(GameUtility::SafeRenameFile(src, dst));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SafeRenameFile failed! path = " + src + " with err: "));
    EXPECT_EQ(tmp.Read(dst), "A");

    const auto from = tmp.Write("c.txt", "C");
    // The source is read-only, but the copy over dst must come out writable, or later writes to it
    // could be blocked.
    ScratchFolder::MakeReadOnly(from);
    ASSERT_TRUE(GameUtility::SafeCopyFile(from, tmp.At("deep/copy/c.txt")));
    EXPECT_EQ(tmp.Read(tmp.At("deep/copy/c.txt")), "C");
    ASSERT_TRUE(GameUtility::SafeCopyFile(from, dst));
    EXPECT_EQ(tmp.Read(dst), "C");
    EXPECT_FALSE(ScratchFolder::IsReadOnly(dst));

    std::filesystem::create_directory(tmp.At("dir"));
    // A folder cannot be replaced by a file, so this copy fails and, unlike one with a missing
    // source, is logged.
    EXPECT_FALSE(GameUtility::SafeCopyFile(from, tmp.At("dir")));
    EXPECT_TRUE(log.Contains("SafeCopyFile failed! formFile = " + from + ", toFile = " + tmp.At("dir") + ", with err = "));
}

TEST_F(GameUtilityTest, Listings) {
    tmp.Write("A.PNG", "");
    tmp.Write("a.png.meta", "");
    tmp.Write("b.txt", "");
    tmp.Write("noext", "");
    tmp.Write("sub/c.png", "");
    tmp.Write("sub/deeper/d.jpg", "");

    const std::vector<std::string> png{".png"};
    // The extension is compared without regard to case, so A.PNG matches ".png". For a.png.meta
    // the extension is .meta, so it does not.
    EXPECT_EQ(Rel(GameUtility::GetSpecifyFilesInFolder(tmp.path().string(), png, false), tmp.path().string()),
              (std::vector<std::string>{"A.PNG", "sub/c.png"}));
    // With true the filter is inverted. The two results share no file, and together they make up
    // the 6 files counted next.
    EXPECT_EQ(Rel(GameUtility::GetSpecifyFilesInFolder(tmp.path().string(), png, true), tmp.path().string()),
              (std::vector<std::string>{"a.png.meta", "b.txt", "noext", "sub/deeper/d.jpg"}));
    EXPECT_EQ(GameUtility::GetAllFilesInFolder(tmp.path().string())->size(), 6u);
    // This overload matches a wildcard against the name and respects case, so A.PNG drops out.
    EXPECT_EQ(Rel(GameUtility::GetSpecifyFilesInFolder(tmp.path().string(), std::string("*.png")), tmp.path().string()),
              (std::vector<std::string>{"sub/c.png"}));
    // An empty folder name gives an empty optional, while a missing folder throws.
    EXPECT_FALSE(GameUtility::GetSpecifyFilesInFolder("", png, false).has_value());
    EXPECT_FALSE(GameUtility::GetSpecifyFilesInFolder("", std::string("*")).has_value());
    EXPECT_EQ(Rel(GameUtility::GetAllDirsInFolder(tmp.path().string()), tmp.path().string()),
              (std::vector<std::string>{"sub", "sub/deeper"}));
    EXPECT_THROW(GameUtility::GetAllFilesInFolder(tmp.At("missing")), engine::IoError);
}

TEST(GameUtility, PathTexts) {
    EXPECT_EQ(GameUtility::FormatToVornePath("a\\b\\c.txt"), "a/b/c.txt");
    EXPECT_EQ(GameUtility::FormatToSysFilePath("a/b/c.txt"), "a\\b\\c.txt");
    // The extension starts at the last dot of the file name and is returned in lower case. A dot
    // in a folder name does not count, a final dot gives nothing, and ".hidden" is returned whole.
    const std::pair<const char*, const char*> ext[] = {
        {"a/b.PNG", ".png"}, {"x.tar.GZ", ".gz"}, {"noext", ""}, {"dir.d/file", ""}, {"end.", ""}, {".hidden", ".hidden"},
    };
    for (const auto& [path, e] : ext) EXPECT_EQ(GameUtility::GetFileExtension(path), e) << path;
    // stoll throws unless the text starts with a number, so this line also checks that the stamp
    // is numeric. The clock moves on, hence a lower bound and no exact value.
    const auto stamp = std::stoll(GameUtility::GetTimeStamp());
    EXPECT_GT(stamp, 1600000000);
}

TEST_F(GameUtilityTest, CreateFoldersAndAppend) {
    // Creates the folders above the file but not the file itself.
    GameUtility::CheckFileAndCreateDirWhenNeeded(tmp.At("p/q/file.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.At("p/q")));
    EXPECT_FALSE(std::filesystem::exists(tmp.At("p/q/file.txt")));
    GameUtility::CheckDirAndCreateWhenNeeded(tmp.At("r/s"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.At("r/s")));
    // Empty paths must pass without throwing.
    GameUtility::CheckFileAndCreateDirWhenNeeded("");
    GameUtility::CheckDirAndCreateWhenNeeded("");

    // The first call creates the file, the second adds to it, and both end their line with a line
    // feed.
    GameUtility::Appline(tmp.At("log.txt"), "first");
    GameUtility::Appline(tmp.At("log.txt"), "第二");
    EXPECT_EQ(tmp.Read(tmp.At("log.txt")), "first\n第二\n");
    // Appline does not create missing folders, unlike the Safe writes.
    EXPECT_THROW(GameUtility::Appline(tmp.At("no/such/dir/log.txt"), "x"), engine::IoError);
}

TEST(FileIo, PatternMatching) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // The pattern must cover the whole name, so "x.lua.meta" fails "*.lua". A star may match
    // nothing, and "*.*" also accepts a name without a dot. A question mark takes one character,
    // not one byte: é is two bytes in UTF-8. "a*a*a*a" needs four letters a, and "aaa" has three.
    const Case cases[] = {
        {"a.lua", "*.lua", true},   {"a.luac", "*.lua", false}, {"noext", "*.*", true},
        {"abc", "a?c", true},       {"aé", "a?", true},         {"abc", "*b*", true},
        {"abc", "*d*", false},      {"", "*", true},            {"aaa", "a*a*a*a", false},
        {"x.lua.meta", "*.lua", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorne::file_io::MatchPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
    }
}

}  // namespace
