/*
 * Checks FileHelper against real files: listings, folder clearing and copying, reads, writes and
 * MD5 lists. The tests that touch the disk build a small tree in the fixture's scratch folder,
 * make one or more calls, then inspect the result or the disk. Failures surface in three ways that
 * callers must tell apart: an IoError, an empty result, or a logged error. A LogCapture has to be
 * opened before the call whose messages it should hold.
 */
#include "content/files/file_helper.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "tests/support/scratch_folder.h"

namespace {

using vorne_test::ScratchFolder;
using vorne::FileHelper;
using vorne::FolderScope;

// Copies exactly the length of the view. A plain literal ends at its first NUL, so data with NULs
// inside needs a view built with an explicit length.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Cuts the root and the slash after it, keeping the order: with root "/t/x", "/t/x/sub/c.lua"
// loses 5 characters and becomes "sub/c.lua". Each path must lie below root, and root must not end
// in a slash.
std::vector<std::string> Names(const std::vector<std::string>& paths, const std::string& root) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.substr(root.size() + 1));
    return out;
}

// GoogleTest builds a new fixture object for each test, so the tests do not share a ScratchFolder
// object.
class FileHelperTest : public ::testing::Test {
protected:
    ScratchFolder tmp{"files"};
};

TEST_F(FileHelperTest, SuffixWithOrWithoutDotListsTheSameFiles) {
    tmp.Write("a.lua", "");
    tmp.Write("b.txt", "");
    tmp.Write("sub/c.lua", "");
    // Near miss for the suffix "lua": the match must be at the end of the name, not somewhere
    // inside it.
    tmp.Write("sub/d.luac", "");
    const auto top = FileHelper::GetAllChildFiles(tmp.path().string(), "lua", FolderScope::TopOnly);
    EXPECT_EQ(Names(top, tmp.path().string()), (std::vector<std::string>{"a.lua"}));
    const auto deep = FileHelper::GetAllChildFiles(tmp.path().string(), "lua", FolderScope::WithSubfolders);
    EXPECT_EQ(deep, FileHelper::GetAllChildFiles(tmp.path().string(), ".lua", FolderScope::WithSubfolders));
    EXPECT_EQ(Names(deep, tmp.path().string()), (std::vector<std::string>{"a.lua", "sub/c.lua"}));
    // An empty suffix filters nothing, so all four files written above are counted.
    EXPECT_EQ(FileHelper::GetAllChildFiles(tmp.path().string(), "", FolderScope::WithSubfolders).size(), 4u);
    // A missing folder is an error, not an empty list.
    EXPECT_THROW(FileHelper::GetAllChildFiles(tmp.At("missing"), "", FolderScope::WithSubfolders),
                 engine::IoError);
}

// Turns backslashes into slashes and strips the whole run of trailing ones: "a/b//" loses both.
TEST(FileHelper, FormatPath) {
    EXPECT_EQ(FileHelper::FormatPath("a\\b\\c/"), "a/b/c");
    EXPECT_EQ(FileHelper::FormatPath("a/b//"), "a/b");
    EXPECT_EQ(FileHelper::FormatPath("a/b"), "a/b");
}

TEST_F(FileHelperTest, RecursiveSkipsMetaFilesAndIdeaFolders) {
    tmp.Write("x.lua", "");
    tmp.Write("x.lua.meta", "");
    tmp.Write(".idea/workspace.xml", "");
    tmp.Write("ui/main.lua", "");
    tmp.Write("ui/deep/list.lua", "");
    std::vector<std::string> files, folders;
    FileHelper::Recursive(tmp.path().string(), &files, &folders);
    // The order is checked too: files of a folder come before those of its subfolders. The .idea
    // folder is skipped whole, so it is absent from both lists.
    EXPECT_EQ(Names(files, tmp.path().string()), (std::vector<std::string>{"x.lua", "ui/main.lua", "ui/deep/list.lua"}));
    EXPECT_EQ(Names(folders, tmp.path().string()), (std::vector<std::string>{"ui", "ui/deep"}));

    engine::LogCapture log;
    // A null output list or an empty path is logged once and does not throw.
    FileHelper::Recursive(tmp.path().string(), nullptr, &folders);
    FileHelper::Recursive("", &files, &folders);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Recursive 传入的参数错误!"));
}

TEST_F(FileHelperTest, ClearDirKeepsTheFolderEmpty) {
    tmp.Write("c/a.txt", "1");
    tmp.Write("c/sub/b.txt", "2");
    FileHelper::ClearDir(tmp.At("c"));
    ASSERT_TRUE(FileHelper::IsDirectoryExist(tmp.At("c")));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.At("c")));
    // An empty path is ignored, while a path that names no folder throws.
    FileHelper::ClearDir("");  // nothing
    EXPECT_THROW(FileHelper::ClearDir(tmp.At("missing")), engine::IoError);
}

TEST_F(FileHelperTest, MkdirOverrideAndCopyDir) {
    tmp.Write("d/old.txt", "x");
    // The flag decides about existing content: false leaves old.txt in place, true empties the
    // folder.
    FileHelper::Mkdir(tmp.At("d"), false);
    EXPECT_TRUE(FileHelper::IsFileExist(tmp.At("d/old.txt")));
    FileHelper::Mkdir(tmp.At("d"), true);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.At("d")));
    // Missing parent folders are created along the way.
    FileHelper::Mkdir(tmp.At("n/e/w"), false);
    EXPECT_TRUE(FileHelper::IsDirectoryExist(tmp.At("n/e/w")));

    tmp.Write("src/a.txt", "A");
    tmp.Write("src/a.txt.meta", "M");
    tmp.Write("src/.idea/x", "I");
    tmp.Write("src/sub/b.txt", "B");
    // Present beforehand with other content, to show that CopyDir overwrites files of the same
    // name.
    tmp.Write("dst/a.txt", "old");
    FileHelper::CopyDir(tmp.At("src"), tmp.At("dst"));
    EXPECT_EQ(tmp.Read(tmp.At("dst/a.txt")), "A");
    EXPECT_EQ(tmp.Read(tmp.At("dst/sub/b.txt")), "B");
    // CopyDir leaves out the same entries as Recursive: .meta files and .idea folders.
    EXPECT_FALSE(std::filesystem::exists(tmp.At("dst/a.txt.meta")));
    EXPECT_FALSE(std::filesystem::exists(tmp.At("dst/.idea")));
}

TEST_F(FileHelperTest, RidOfUnNecessaryFile) {
    tmp.Write("src/keep.txt", "");
    tmp.Write("chk/keep.txt", "");
    tmp.Write("chk/extra.txt", "");
    tmp.Write("chk/sub/deep.txt", "");  // only the top level is checked
    {
        // Lives in its own block so that this capture has ended before the second one below
        // starts.
        engine::LogCapture log;
        FileHelper::RidOfUnNecessaryFile(tmp.At("src"), tmp.At("chk"));
        EXPECT_TRUE(log.Contains("RidOfUnNecessaryFile, srcPath:" + tmp.At("src") + ", checkPath:" + tmp.At("chk")));
        EXPECT_TRUE(log.Contains("删除多余文件：" + tmp.At("chk/extra.txt")));
        EXPECT_TRUE(log.Contains("清除完成！"));
    }
    EXPECT_TRUE(FileHelper::IsFileExist(tmp.At("chk/keep.txt")));
    EXPECT_FALSE(FileHelper::IsFileExist(tmp.At("chk/extra.txt")));
    EXPECT_TRUE(FileHelper::IsFileExist(tmp.At("chk/sub/deep.txt")));

    engine::LogCapture log;
    // Without a reference folder everything in the checked one counts as surplus, including
    // sub/deep.txt, which survived the first call. The folder itself remains; is_empty would throw
    // if it were gone.
    FileHelper::RidOfUnNecessaryFile(tmp.At("nosrc"), tmp.At("chk"));
    EXPECT_TRUE(log.Contains("参考路径不存在，删除目标路径整个目录"));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.At("chk")));
    // A missing folder to check is logged and does not throw.
    FileHelper::RidOfUnNecessaryFile(tmp.At("src"), tmp.At("nochk"));
    EXPECT_TRUE(log.Contains("目标路径不存在"));
}

// The readers answer a missing file with an empty optional or an empty map, whereas GetFileSize
// throws.
TEST_F(FileHelperTest, ReadsAnswerNothingForMissingFiles) {
    EXPECT_FALSE(FileHelper::ReadBytes(tmp.At("none")).has_value());
    EXPECT_FALSE(FileHelper::ReadString(tmp.At("none")).has_value());
    EXPECT_FALSE(FileHelper::GetMD5Hash(tmp.At("none")).has_value());
    EXPECT_TRUE(FileHelper::ReadMD5Info(tmp.At("none")).empty());
    EXPECT_THROW(FileHelper::GetFileSize(tmp.At("none")), engine::IoError);

    // The NUL in the middle shows that the length comes from the file and not from a terminator.
    tmp.Write("f.bin", std::string("a\0b", 3));
    EXPECT_EQ(*FileHelper::ReadBytes(tmp.At("f.bin")), Bytes(std::string_view("a\0b", 3)));
    EXPECT_EQ(FileHelper::GetFileSize(tmp.At("f.bin")), 3);
    // 2048 bytes / 1024 = 2 KB.
    tmp.Write("k.bin", std::string(2048, 'x'));
    EXPECT_FLOAT_EQ(FileHelper::GetFileSizeKB(tmp.At("k.bin")), 2.0f);
}

TEST_F(FileHelperTest, ReadStringHonoursByteOrderMarks) {
    // One encoded file and the UTF-8 text expected from it.
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // The mark at the start selects the decoder, and the text comes back as UTF-8 without the
    // mark. FF FE also begins the UTF-32 LE mark FF FE 00 00, so the longer one must be tested
    // first. The pair D83D DE00 joins into U+1F600, and a high surrogate with no partner becomes
    // U+FFFD (EF BF BD). Explicit lengths keep the NUL bytes.
    const Case cases[] = {
        {"plain", "h\xC3\xA9", "h\xC3\xA9"},
        {"utf8 bom", "\xEF\xBB\xBFhi", "hi"},
        {"utf16 le", std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},
        {"utf16 be", std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9"},
        {"utf16 le pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {"utf16 lone surrogate", std::string("\xFF\xFE\x3D\xD8", 4), "\xEF\xBF\xBD"},
        {"utf32 le", std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
        {"utf32 be", std::string("\0\0\xFE\xFF\0\0\0h", 8), "h"},
    };
    for (const auto& c : cases) {
        const auto path = tmp.Write(std::string(c.name) + ".txt", c.bytes);
        // ReadString returns an optional, so a failed read compares unequal and the test reports
        // it.
        EXPECT_EQ(FileHelper::ReadString(path), c.text) << c.name;
    }
}

TEST_F(FileHelperTest, WritesCreateFoldersAndReplaceWhole) {
    const std::string path = tmp.At("w/x/y.txt");
    FileHelper::WriteString(path, "first version, long");
    EXPECT_EQ(tmp.Read(path), "first version, long");
    // Shorter than the first text, so a write that did not replace the whole file would leave a
    // tail behind.
    FileHelper::WriteString(path, "second");
    EXPECT_EQ(tmp.Read(path), "second");
    FileHelper::WriteBytes(tmp.At("w/z/b.bin"), Bytes("bytes"));
    EXPECT_EQ(tmp.Read(tmp.At("w/z/b.bin")), "bytes");
    // No temporary file is left beside the target.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp.At("w/x"))) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    // A write that cannot happen leaves the old content whole.
    std::filesystem::create_directory(tmp.At("w/x/blocker"));
    // A folder already holds the target name, so the file cannot take its place. The write must
    // throw and leave the folder there.
    EXPECT_THROW(FileHelper::WriteString(tmp.At("w/x/blocker"), "new"), engine::IoError);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.At("w/x/blocker")));
}

TEST_F(FileHelperTest, CopyFileRespectsOverwrite) {
    const auto src = tmp.Write("a.txt", "new");
    const auto dst = tmp.Write("out/b.txt", "old");
    // Without overwrite an existing target throws, and its content stays.
    EXPECT_THROW(FileHelper::CopyFile(src, dst, false), engine::IoError);
    EXPECT_EQ(tmp.Read(dst), "old");
    FileHelper::CopyFile(src, dst, true);
    EXPECT_EQ(tmp.Read(dst), "new");
    // Missing target folders are created, also when overwrite is false.
    FileHelper::CopyFile(src, tmp.At("made/for/it.txt"), false);
    EXPECT_EQ(tmp.Read(tmp.At("made/for/it.txt")), "new");
    EXPECT_THROW(FileHelper::CopyFile(tmp.At("none"), tmp.At("x.txt"), true), engine::IoError);
}

TEST_F(FileHelperTest, DeleteFileLogsInsteadOfThrowing) {
    const auto f = tmp.Write("ro/f.txt", "x");
    FileHelper::DeleteFile(f);
    EXPECT_FALSE(FileHelper::IsFileExist(f));
    FileHelper::DeleteFile(f);  // missing: nothing
    if (::geteuid() != 0) {     // root may delete from a read-only folder
        tmp.Write("ro/g.txt", "x");
        // Deleting a file needs write permission on its folder, so the permission is taken from ro
        // and not from g.txt.
        std::filesystem::permissions(tmp.At("ro"), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        engine::LogCapture log;
        FileHelper::DeleteFile(tmp.At("ro/g.txt"));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    }
}

// The 80-digit input is longer than one 64-byte MD5 block, so it also covers carrying the state
// from block to block.
TEST(FileHelperMD5, DigestsOfBytes) {
    // The test suite of the MD5 definition.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [in, digest] : cases) EXPECT_EQ(FileHelper::GetMD5Hash(Bytes(in)), digest) << in;
}

TEST_F(FileHelperTest, DigestOfAFileMatchesItsBytes) {
    std::string big(3 << 20, '\0');
    // i * 31 repeats every 256 bytes, and i >> 11 shifts the values by one after each 2048.
    // Neighbouring 2048-byte blocks thus differ, so dropping or swapping them changes the digest.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + (i >> 11));
    const auto path = tmp.Write("big.bin", big);
    EXPECT_EQ(FileHelper::GetMD5Hash(path), FileHelper::GetMD5Hash(Bytes(big)));
    // An empty file has a digest, unlike a missing one, which gives an empty optional.
    EXPECT_EQ(FileHelper::GetMD5Hash(tmp.Write("empty", "")), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(FileHelperMD5, ListParsing) {
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, std::string> entries;
    };
    // A line counts when splitting at colons leaves exactly two non-empty pieces. "a:b:c" has
    // three and is skipped, "x.ab::abcd" loses its empty middle and is kept, and ":y:" has just
    // one.
    const Case cases[] = {
        {"mixed lines", "\nno colon here\na:b:c\nok.lua:0cc175b9c0f1b6a831c399e269772661\n",
         {{"ok.lua", "0cc175b9c0f1b6a831c399e269772661"}}},
        {"empty pieces dropped", "x.ab::abcd\n:y:\n", {{"x.ab", "abcd"}}},
        {"no final line end", "a:1\nb:2", {{"a", "1"}, {"b", "2"}}},
        // Lists written with CRLF line ends give the same digests.
        {"crlf", "a:1\r\nb:2\r\n\r\n", {{"a", "1"}, {"b", "2"}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FileHelper::ReadMD5FromText(c.text), c.entries) << c.name;
    // A name listed twice is refused instead of letting one digest win.
    EXPECT_THROW(FileHelper::ReadMD5FromText("a:1\na:2\n"), engine::ArgumentError);
}

TEST_F(FileHelperTest, ReadMD5InfoReadsTheFile) {
    // Left in place, the byte order mark would become part of the key and the CR part of the
    // digest. The literal is split because the a would otherwise be read as another hex digit of
    // \xBF.
    const auto path = tmp.Write("md5.txt", "\xEF\xBB\xBF" "a.ab:0cc175b9c0f1b6a831c399e269772661\r\n");
    const auto info = FileHelper::ReadMD5Info(path);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info.at("a.ab"), "0cc175b9c0f1b6a831c399e269772661");
}

}  // namespace
