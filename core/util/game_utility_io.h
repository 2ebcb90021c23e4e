#pragma once
// File primitives behind GameUtility and FileHelper. Errors throw engine::IoError whose
// message names the path.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vorne {

namespace file_io {

[[noreturn]] void ThrowIO(std::string_view what, const std::string& path, std::error_code ec);
[[noreturn]] void ThrowIO(std::string_view what, const std::string& path);

bool IsFile(const std::string& path);       // exists and is not a folder
bool IsDirectory(const std::string& path);  // a folder, or a link to one
bool Exists(const std::string& path);       // anything at all, a dangling link included

std::vector<std::uint8_t> ReadAll(const std::string& path);
std::string ReadAllString(const std::string& path);

// Writes into a temporary file beside the target ("<target>.<pid>-<n>.tmp") and renames it
// into place, so a failed or interrupted write leaves the previous content whole and no partial
// target behind. The first write into a folder in a run removes the temporary files there that
// belong to processes that no longer exist (writes cut short by a crash).
void WriteAtomically(const std::string& path, std::string_view data);
inline void WriteAtomically(const std::string& path, std::span<const std::uint8_t> data) {
    WriteAtomically(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}
// Copies through a temporary file the same way; the target is replaced only when overwrite.
void CopyAtomically(const std::string& from, const std::string& to, bool overwrite);
void Append(const std::string& path, std::string_view data);

bool IsLink(const std::string& path);  // a symbolic link, whatever it points to
// Makes `to` a symbolic link with the same target text as the link `from` (a relative target
// stays relative), replacing what is there; the target itself is never read.
void CopyLink(const std::string& from, const std::string& to);

// Moves a file; falls back to copy and delete across file systems.
void Move(const std::string& from, const std::string& to);

// Deletes a folder with everything in it. Symbolic links inside are removed as links and never
// followed, so nothing outside the tree is touched; a link given as the folder is removed itself.
void RemoveTree(const std::string& path);
// Deletes what a folder holds and keeps the folder (links removed, not followed).
void ClearTree(const std::string& path);
void CreateDirectories(const std::string& path);

// Clears the read-only state of a file (gives the owner write permission back), which is what
// "attributes reset to normal" amounts to here. Missing files and folders are left alone.
void ResetAttributes(const std::string& path);

// Names in a folder, sorted so listings do not depend on the file system's order.
struct Listing {
    std::vector<std::string> files;    // regular files and links that are not to folders
    std::vector<std::string> folders;  // folders (links to folders are not entered)
};
Listing List(const std::string& folder);
std::string Join(const std::string& folder, const std::string& name);
// Paths of the files matching a pattern: the folder's own first, then each sub-folder's
// (depth first); links to folders are not entered.
std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern, bool deep);
// Paths of every folder below, each before its own content.
std::vector<std::string> ListFolders(const std::string& folder);

// Text of file bytes: UTF-8, unless a byte order mark says UTF-16 or UTF-32 (little or big
// endian); the mark itself is dropped. Malformed UTF-16/32 becomes U+FFFD.
std::string DecodeText(std::string_view bytes);

// Lines as a text reader splits them: at "\n", "\r\n" or "\r"; a final line end adds no line.
std::vector<std::string> SplitLines(std::string_view text);

// File-name pattern of the folder listings: "*" any run, "?" one character, "*.*" everything.
bool MatchPattern(std::string_view name, std::string_view pattern);

// Extension of the last path segment including its dot ("" when none or when the dot ends it).
std::string Extension(std::string_view path);
std::string FileName(std::string_view path);

}  // namespace file_io

}  // namespace vorne
