#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end
// (read-only leftovers included). Tests of code that writes files point their data folders at it.
#include <filesystem>
#include <string>

namespace vorne_test {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag = "scratch");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const noexcept { return root_; }
    // A path inside the folder as text; an absolute `relative` is taken as it is.
    std::string At(const std::string& relative) const { return (root_ / relative).string(); }
    // The folder as text with a trailing slash, the form the shell's folder settings use.
    std::string slashed() const { return root_.string() + "/"; }

    // The whole file ("" when it cannot be read); a relative name is taken inside the folder.
    std::string Read(const std::string& name) const;
    // Writes the file, creating the folders on the way, and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Creates the folder (and its parents) and returns its path.
    std::string MakeFolder(const std::string& name) const;

    static void MakeReadOnly(const std::string& path);
    static bool IsReadOnly(const std::string& path);

private:
    std::filesystem::path root_;
};

}  // namespace vorne_test
