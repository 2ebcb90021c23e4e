#pragma once
// A fresh folder under the system's temporary folder, removed with its contents at the end.
// Tests of code that writes files (the key/value store, caches) point their data folder at it.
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
    // The folder as text with a trailing slash, the form the shell's folder settings use.
    std::string slashed() const { return root_.string() + "/"; }

    std::string Read(const std::string& name) const;
    // Creates the folders on the way.
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path root_;
};

}  // namespace vorne_test
