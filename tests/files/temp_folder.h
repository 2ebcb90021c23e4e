/*
 * Gives a test its own root folder for as long as the object lives. path and Write take names
 * relative to that root, while the static helpers take full paths, such as those two return.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace files_test {

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        // Process id plus a random number keeps test processes running side by side out of each
        // other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("vorne-files-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(root_);
    }
    ~TempFolder() {
        std::error_code ec;
        // Give back write permission first so read-only leftovers do not survive the test.
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Setting permissions follows links, so a link here would change its target, possibly
            // outside the folder.
            if (!it->is_symlink()) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            }
        }
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& rel = {}) const {
        // Joining an empty name would add a trailing slash, so the root is returned as it is.
        return rel.empty() ? root_.string() : (root_ / rel).string();
    }

    // Writes a file (creating its folders) and returns its path.
    std::string Write(const std::string& rel, const std::string& content) const {
        auto p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        // The unnamed stream closes at the end of this statement, so the content is in the file
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that can't be opened reads as empty text.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void MakeReadOnly(const std::string& path) {
        std::filesystem::permissions(path,
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    static bool IsReadOnly(const std::string& path) {
        struct stat st{};
        // Looks at the owner's write bit; a path that stat can't reach counts as not read-only.
        return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
    }

private:
    std::filesystem::path root_;
};

}  // namespace files_test
