// Trees with symbolic links are copied whole, links as links; temporary files that a crashed
// writer left behind are cleared by the next write into their folder.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/files/file_helper.h"
#include "core/util/game_utility_io.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using files_test::TempFolder;
using vorne::FileHelper;

TEST(CopyDir, LinksAreCopiedAsLinksAndTheCopyGoesOn) {
    TempFolder tmp;
    tmp.Write("outside/secret.txt", "not to be copied");
    tmp.Write("src/a.txt", "A");
    tmp.Write("src/z/last.txt", "Z");
    tmp.Write("src/inner/b.txt", "B");
    fs::create_directory_symlink(tmp.path("outside"), tmp.path("src/folder-link"));  // out of the tree
    fs::create_directory_symlink(".", tmp.path("src/inner/loop"));                   // round in circles
    fs::create_symlink("a.txt", tmp.path("src/file-link"));
    fs::create_symlink("nowhere", tmp.path("src/dangling"));

    FileHelper::CopyDir(tmp.path("src"), tmp.path("dst"));

    EXPECT_EQ(TempFolder::Read(tmp.path("dst/a.txt")), "A");
    EXPECT_EQ(TempFolder::Read(tmp.path("dst/inner/b.txt")), "B");
    EXPECT_EQ(TempFolder::Read(tmp.path("dst/z/last.txt")), "Z");  // after the links, still copied
    struct Link {
        const char* name;
        fs::path target;
    };
    for (const Link& l : {Link{"folder-link", tmp.path("outside")}, Link{"inner/loop", "."},
                          Link{"file-link", "a.txt"}, Link{"dangling", "nowhere"}}) {
        const std::string copy = tmp.path(std::string("dst/") + l.name);
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(copy))) << l.name;
        EXPECT_EQ(fs::read_symlink(copy), l.target) << l.name;
    }

    // Copying again replaces the links in place.
    FileHelper::CopyDir(tmp.path("src"), tmp.path("dst"));
    EXPECT_EQ(fs::read_symlink(tmp.path("dst/file-link")), "a.txt");
    for (const auto& e : fs::directory_iterator(tmp.path("dst"))) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST(AtomicWrite, TheFirstWriteIntoAFolderClearsWhatDeadWritersLeft) {
    TempFolder tmp;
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

    vorne::file_io::WriteAtomically(tmp.path("data/state.txt"), std::string_view("whole"));

    EXPECT_EQ(TempFolder::Read(tmp.path("data/state.txt")), "whole");
    for (const auto& n : stale) EXPECT_FALSE(fs::exists(tmp.path("data/" + n))) << n;
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(tmp.path("data/" + n))) << n;
}

}  // namespace
