/*
 * Builds a uniquely named folder when the object is made and deletes it when the object goes, with
 * small helpers for files in between. The constructor sets root_, which the instance helpers join
 * their names to, so an absolute name replaces the root instead of landing under it. The two
 * static helpers work on a path exactly as given and know nothing of root_. Lifetime matters:
 * paths handed out as text stop being valid once the object is destroyed.
 */
#include "tests/support/scratch_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

namespace vorne_test {

namespace fs = std::filesystem;

// The process id keeps parallel test programs apart, the counter keeps objects of one process
// apart, and the random number keeps a reused process id from meeting a leftover folder. The first
// default-tagged folder of process 1234 is named vorne-scratch-1234-0- followed by the random
// number.
ScratchFolder::ScratchFolder(const std::string& tag) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("vorne-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter++) + "-" + std::to_string(rd()));
    fs::create_directories(root_);
}

ScratchFolder::~ScratchFolder() {
    // The filesystem calls that take ec report failure there instead of throwing; an exception
    // that left a destructor would end the test program.
    std::error_code ec;
    // Give back write permission first so read-only leftovers do not survive the test.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Changing permissions follows a link to its target, which may lie outside the folder, so
        // links are skipped. A directory is visited before the walk enters it, so the rights added
        // here also let the next increment open it.
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
}

std::string ScratchFolder::Read(const std::string& name) const {
    // A stream that failed to open yields no characters, so a missing file and an empty one both
    // give an empty string.
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    const fs::path p = root_ / name;
    // An output stream does not create missing folders, so the parents must exist before the open
    // below.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The stream is closed as the function returns, so the bytes are flushed before the caller can
    // use the path.
    return p.string();
}

std::string ScratchFolder::MakeFolder(const std::string& name) const {
    const fs::path p = root_ / name;
    // A folder that is already there is not an error, so repeated calls with one name are fine.
    fs::create_directories(p);
    return p.string();
}

// Takes away the write bits of owner, group and others and leaves the rest: 0644 becomes 0444 and
// 0755 becomes 0555. Without an error code argument, a missing path throws.
void ScratchFolder::MakeReadOnly(const std::string& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

bool ScratchFolder::IsReadOnly(const std::string& path) {
    struct stat st {};
    // Only the owner's write bit counts, so 0464 is read-only here although the group may write.
    // The mode is read instead of trying a write, so the answer is the same for a superuser. A
    // path that cannot be examined gives false.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace vorne_test
