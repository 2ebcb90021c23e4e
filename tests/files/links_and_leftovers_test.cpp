// Trees with symbolic links are copied whole, links as links, and deleted without ever reaching
// through a link; temporary files that a crashed writer left behind are cleared by the next
// write into their folder.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/files/file_helper.h"
#include "core/util/game_utility.h"
#include "core/util/game_utility_io.h"
#include "engine/base/exception.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using vorne_test::ScratchFolder;
using vorne::FileHelper;

TEST(CopyDir, LinksAreCopiedAsLinksAndTheCopyGoesOn) {
    ScratchFolder tmp{"files"};
    tmp.Write("outside/secret.txt", "not to be copied");
    tmp.Write("src/a.txt", "A");
    tmp.Write("src/z/last.txt", "Z");
    tmp.Write("src/inner/b.txt", "B");
    fs::create_directory_symlink(tmp.At("outside"), tmp.At("src/folder-link"));  // out of the tree
    fs::create_directory_symlink(".", tmp.At("src/inner/loop"));                   // round in circles
    fs::create_symlink("a.txt", tmp.At("src/file-link"));
    fs::create_symlink("nowhere", tmp.At("src/dangling"));

    FileHelper::CopyDir(tmp.At("src"), tmp.At("dst"));

    EXPECT_EQ(tmp.Read(tmp.At("dst/a.txt")), "A");
    EXPECT_EQ(tmp.Read(tmp.At("dst/inner/b.txt")), "B");
    EXPECT_EQ(tmp.Read(tmp.At("dst/z/last.txt")), "Z");  // after the links, still copied
    struct Link {
        const char* name;
        fs::path target;
    };
    for (const Link& l : {Link{"folder-link", tmp.At("outside")}, Link{"inner/loop", "."},
                          Link{"file-link", "a.txt"}, Link{"dangling", "nowhere"}}) {
        const std::string copy = tmp.At(std::string("dst/") + l.name);
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(copy))) << l.name;
        EXPECT_EQ(fs::read_symlink(copy), l.target) << l.name;
    }

    // Copying again replaces the links in place.
    FileHelper::CopyDir(tmp.At("src"), tmp.At("dst"));
    EXPECT_EQ(fs::read_symlink(tmp.At("dst/file-link")), "a.txt");
    for (const auto& e : fs::directory_iterator(tmp.At("dst"))) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

// Every way to delete or empty a folder: links inside the tree go as links, and a link given as
// the folder itself is not followed either; what lies outside stays as it was.
TEST(FolderDeletes, NoneReachesThroughALink) {
    enum class After { Gone, Empty };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> run;
        After tree;                 // what becomes of a real folder
        const char* alias;          // what becomes of a folder given as a link; null: not pinned
    };
    const std::vector<Case> cases = {
        {"FileHelper::ClearDir", [](const std::string& p) { FileHelper::ClearDir(p); }, After::Empty, nullptr},
        {"FileHelper::RmDir", [](const std::string& p) { FileHelper::RmDir(p); }, After::Gone, "gone"},
        {"FileHelper::Mkdir over", [](const std::string& p) { FileHelper::Mkdir(p, true); }, After::Empty, nullptr},
        {"GameUtility::DeleteDirectory", [](const std::string& p) { vorne::GameUtility::DeleteDirectory(p); },
         After::Gone, nullptr},
        {"GameUtility::SafeClearDir", [](const std::string& p) { EXPECT_TRUE(vorne::GameUtility::SafeClearDir(p)); },
         After::Empty, "folder"},
        {"GameUtility::SafeDeleteDir", [](const std::string& p) { EXPECT_TRUE(vorne::GameUtility::SafeDeleteDir(p)); },
         After::Gone, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorne_test::ScratchFolder tmp{"links"};
        const std::string precious = tmp.Write("outside/keep.txt", "precious");
        tmp.Write("tree/own.txt", "x");
        tmp.Write("tree/sub/own.txt", "y");
        fs::create_directory_symlink(tmp.At("outside"), tmp.At("tree/sub/escape"));
        fs::create_directory_symlink(tmp.At("outside"), tmp.At("tree/link"));
        fs::create_symlink(precious, tmp.At("tree/file-link"));

        c.run(tmp.At("tree"));
        if (c.tree == After::Gone) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.At("tree"))));
        } else {
            ASSERT_TRUE(fs::is_directory(fs::symlink_status(tmp.At("tree"))));
            EXPECT_TRUE(fs::is_empty(tmp.At("tree")));
        }
        EXPECT_EQ(tmp.Read(precious), "precious");

        fs::create_directory_symlink(tmp.At("outside"), tmp.At("alias"));
        try {
            c.run(tmp.At("alias"));
        } catch (const engine::IoError& e) {
            EXPECT_EQ(c.alias, nullptr) << e.what();  // refusing is fine where nothing is pinned
        }
        EXPECT_EQ(tmp.Read(precious), "precious");
        const auto alias = fs::symlink_status(tmp.At("alias"));
        if (c.alias && std::string(c.alias) == "gone") EXPECT_FALSE(fs::exists(alias));
        if (c.alias && std::string(c.alias) == "folder") EXPECT_TRUE(fs::is_directory(alias));
    }
}

TEST(AtomicWrite, TheFirstWriteIntoAFolderClearsWhatDeadWritersLeft) {
    ScratchFolder tmp{"files"};
    // Process ids above the kernel's largest are never alive.
    const std::string dead = "99999999";
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> stale = {"state.txt." + dead + "-0.tmp", "state.txt." + dead + "-17.tmp",
                                            "other.bin." + dead + "-3.tmp"};
    const std::vector<std::string> kept = {"state.txt." + self + "-5.tmp",  // this process may be writing it
                                           "state.txt.1-2.tmp",             // a live process's
                                           "notes." + dead + ".tmp", "state.txt.-1.tmp", "plain.tmp"};
    for (const auto& n : stale) tmp.Write("data/" + n, std::string(1000, 'p'));
    for (const auto& n : kept) tmp.Write("data/" + n, "k");

    vorne::file_io::WriteAtomically(tmp.At("data/state.txt"), std::string_view("whole"));

    EXPECT_EQ(tmp.Read(tmp.At("data/state.txt")), "whole");
    for (const auto& n : stale) EXPECT_FALSE(fs::exists(tmp.At("data/" + n))) << n;
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(tmp.At("data/" + n))) << n;
}

}  // namespace
