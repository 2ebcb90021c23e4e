/*
 * Wraps the file_io primitives with the shell's rules for paths, folder trees and missing files,
 * and computes and parses MD5 digests. The methods are static and share no state, so each call
 * stands alone and looks at the disk afresh. Writes and CopyFile go through EnsureParentDirExist
 * before the atomic file_io call, and the tree operations build on file_io::List. ReadMD5Info
 * chains ReadString into ReadMD5FromText.
 */
#include "content/files/file_helper.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "core/util/game_utility_io.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

namespace fs = std::filesystem;
using file_io::Join;

namespace {

std::string Slashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// Frees the digest context on every way out, including the throws in GetMD5Hash. EVP_MD_CTX_free
// accepts null, so a failed allocation needs no special case here; the user of ctx checks for it.
struct DigestContext {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~DigestContext() { EVP_MD_CTX_free(ctx); }
};

// Writes the high half of each byte first, in lowercase: 0xA7 becomes "a7". The 16 bytes of an MD5
// give 32 characters.
std::string Hex(const unsigned char* digest, unsigned size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(size) * 2, '0');
    for (unsigned i = 0; i < size; ++i) {
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    return out;
}

[[noreturn]] void ThrowDigest() { throw engine::InvalidStateError("MD5 digest failed"); }

}  // namespace

bool FileHelper::IsFileExist(const std::string& path) { return file_io::IsFile(path); }

bool FileHelper::IsDirectoryExist(const std::string& path) { return file_io::IsDirectory(path); }

std::string FileHelper::CurrentDirectory() {
    std::error_code ec;
    auto p = fs::current_path(ec);
    if (ec) file_io::ThrowIO("could not read the current folder", ".", ec);
    return p.string();
}

std::int64_t FileHelper::GetFileSize(const std::string& path) {
    std::error_code ec;
    // Checked first so that a folder is reported as a missing file, just like a path that does not
    // exist. The file can still vanish before file_size runs, which is why ec is tested as well.
    if (!file_io::IsFile(path)) {
        file_io::ThrowIO("could not find file", path, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    const auto size = fs::file_size(path, ec);
    if (ec) file_io::ThrowIO("could not read the size of", path, ec);
    return static_cast<std::int64_t>(size);
}

float FileHelper::GetFileSizeKB(const std::string& path) {
    // Divides as double, so the fraction survives: 1536 bytes give 1.5.
    return static_cast<float>(static_cast<double>(GetFileSize(path)) / 1024.0);
}

std::vector<std::string> FileHelper::GetAllChildFiles(const std::string& path, const std::string& suffix,
                                                      FolderScope option) {
    // The suffix may come with or without its dot: "txt" and ".txt" both give "*.txt". An empty
    // suffix gives "*", which puts no condition on the name.
    const std::string pattern = suffix.empty() || suffix.front() == '.' ? "*" + suffix : "*." + suffix;
    return file_io::ListFiles(path, pattern, option == FolderScope::WithSubfolders);
}

// Turns backslashes into slashes and drops every trailing slash: "a\b\" becomes "a/b". A path made
// only of slashes comes out empty.
std::string FileHelper::FormatPath(std::string path) {
    path = Slashes(std::move(path));
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// Appends to both lists without clearing them, so results of several calls can be gathered. A
// folder is listed before its own subfolders, and the files of a folder before those further down.
// Files ending in .meta and folders named .idea are left out, the latter with all their content.
void FileHelper::Recursive(const std::string& path, std::vector<std::string>* files,
                           std::vector<std::string>* folders) {
    if (!files || !folders || path.empty()) {
        engine::Log::Error("Recursive 传入的参数错误!");
        return;
    }
    auto listing = file_io::List(path);
    for (const auto& name : listing.files) {
        if (file_io::Extension(name) == ".meta") continue;
        files->push_back(Slashes(Join(path, name)));
    }
    for (const auto& name : listing.folders) {
        if (name == ".idea") continue;
        // The walk goes on with the joined path as it is; only the recorded copy gets its slashes
        // changed. A backslash is a legal character in a POSIX name, so the changed form could
        // point elsewhere.
        const std::string sub = Join(path, name);
        folders->push_back(Slashes(sub));
        Recursive(sub, files, folders);
    }
}

void FileHelper::DeleteFile(const std::string& path) {
    try {
        if (!file_io::IsFile(path)) return;
        if (::unlink(path.c_str()) != 0) {
            // Thrown inside the function's own try, so a failed unlink ends up in the log like any
            // other error and the caller is not interrupted.
            file_io::ThrowIO("could not delete", path, std::error_code(errno, std::generic_category()));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

// Compares only the names of the files directly in the two folders, neither their content nor
// their subfolders. With a, b in srcPath and a, c in checkPath, only c is deleted. A deletion that
// fails is logged by DeleteFile and the loop goes on.
void FileHelper::RidOfUnNecessaryFile(const std::string& srcPath, const std::string& checkPath) {
    engine::Log::Info(engine::Format("RidOfUnNecessaryFile, srcPath:{0}, checkPath:{1}", srcPath, checkPath));
    if (!IsDirectoryExist(checkPath)) {
        engine::Log::Info("目标路径不存在");
        return;
    }
    if (IsDirectoryExist(srcPath)) {
        // The binary search below depends on this list being sorted.
        const auto keep = file_io::List(srcPath).files;  // sorted
        for (const auto& name : file_io::List(checkPath).files) {
            if (std::binary_search(keep.begin(), keep.end(), name)) continue;
            const std::string victim = Join(checkPath, name);
            engine::Log::Info(engine::Format("删除多余文件：{0}", victim));
            DeleteFile(victim);
        }
        engine::Log::Info("清除完成！");
    } else {
        // Without a reference folder nothing counts as wanted, so the target is removed with its
        // subfolders and created again empty.
        engine::Log::Info("参考路径不存在，删除目标路径整个目录");
        RmDir(checkPath);
        Mkdir(checkPath, false);
    }
}

void FileHelper::RmDir(const std::string& path) {
    if (path.empty() || !IsDirectoryExist(path)) return;
    file_io::RemoveTree(path);
}

// With isOverride an existing folder loses its whole content before it is created anew; without it
// the folder is left untouched. A missing folder is created either way.
void FileHelper::Mkdir(const std::string& path, bool isOverride) {
    if (path.empty()) return;
    if (IsDirectoryExist(path)) {
        if (!isOverride) return;
        file_io::RemoveTree(path);
    }
    file_io::CreateDirectories(path);
}

// Merges into an existing destination: files of the same name are replaced, and others already
// there stay. It skips the same .meta files and .idea folders as Recursive.
void FileHelper::CopyDir(const std::string& srcPath, const std::string& destPath) {
    if (srcPath.empty() || destPath.empty()) return;
    Mkdir(destPath, false);
    auto listing = file_io::List(srcPath);
    for (const auto& name : listing.files) {
        if (file_io::Extension(name) == ".meta") continue;
        const std::string from = Join(srcPath, name);
        // A link is copied as a link (to a folder, to a file, or dangling): following it could
        // lead out of the tree, or round in circles.
        if (file_io::IsLink(from)) {
            file_io::CopyLink(from, destPath + "/" + name);
        } else {
            file_io::CopyAtomically(from, destPath + "/" + name, true);
        }
    }
    for (const auto& name : listing.folders) {
        if (name == ".idea") continue;
        CopyDir(Join(srcPath, name), destPath + "/" + name);
    }
}

void FileHelper::ClearDir(const std::string& path) {
    if (path.empty()) return;
    file_io::ClearTree(path);
}

void FileHelper::CopyFile(const std::string& orginPath, const std::string& destPath, bool isOverwrite) {
    EnsureParentDirExist(destPath);
    file_io::CopyAtomically(orginPath, destPath, isOverwrite);
}

void FileHelper::EnsureParentDirExist(const std::string& path) {
    const auto parent = fs::path(path).parent_path();
    // A bare name such as "a.txt" has no parent part, so there is nothing to create.
    if (parent.empty()) return;
    file_io::CreateDirectories(parent.string());
}

std::optional<std::vector<std::uint8_t>> FileHelper::ReadBytes(const std::string& filePath) {
    if (!IsFileExist(filePath)) return std::nullopt;
    return file_io::ReadAll(filePath);
}

std::optional<std::string> FileHelper::ReadString(const std::string& filePath) {
    if (!IsFileExist(filePath)) return std::nullopt;
    return file_io::DecodeText(file_io::ReadAllString(filePath));
}

void FileHelper::WriteBytes(const std::string& filePath, std::span<const std::uint8_t> content) {
    EnsureParentDirExist(filePath);
    file_io::WriteAtomically(filePath, content);
}

void FileHelper::WriteString(const std::string& filePath, std::string_view content) {
    EnsureParentDirExist(filePath);
    // The platform's line break is already "\n" here, so the text goes out unchanged, and
    // UTF8Encode writes no byte order mark.
    file_io::WriteAtomically(filePath, content);
}

std::optional<std::string> FileHelper::GetMD5Hash(const std::string& filePath) {
    if (!IsFileExist(filePath)) return std::nullopt;
    const int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) file_io::ThrowIO("could not open", filePath, std::error_code(errno, std::generic_category()));
    // Takes over the descriptor right after the open, so the throws below cannot leak it.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    DigestContext d;
    if (!d.ctx || EVP_DigestInit_ex(d.ctx, EVP_md5(), nullptr) != 1) ThrowDigest();
    // Reading in pieces of 1 MiB keeps the memory use constant whatever the file size. The buffer
    // is on the heap because it is large for a stack.
    constexpr std::size_t kChunk = 1 << 20;
    std::unique_ptr<unsigned char[]> buf(new unsigned char[kChunk]);
    for (;;) {
        const ssize_t n = ::read(fd, buf.get(), kChunk);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so the same read is simply
            // tried again. A short read needs no care, since only the n bytes received are hashed.
            if (errno == EINTR) continue;
            file_io::ThrowIO("could not read", filePath, std::error_code(errno, std::generic_category()));
        }
        if (n == 0) break;
        if (EVP_DigestUpdate(d.ctx, buf.get(), static_cast<std::size_t>(n)) != 1) ThrowDigest();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (EVP_DigestFinal_ex(d.ctx, digest, &size) != 1) ThrowDigest();
    return Hex(digest, size);
}

std::string FileHelper::GetMD5Hash(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) ThrowDigest();
    return Hex(digest, size);
}

std::map<std::string, std::string> FileHelper::ReadMD5Info(const std::string& path) {
    auto text = ReadString(path);
    // A missing list gives the same empty map as a list without entries.
    if (!text) return {};
    return ReadMD5FromText(*text);
}

std::map<std::string, std::string> FileHelper::ReadMD5FromText(std::string_view text) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    // A last line without a line break is still read. When the text ends in a break, start equals
    // the size once more and yields an empty line, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // A list written with "\r\n" line ends must give the same digests as one with "\n".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;

        std::string_view pieces[2];
        int count = 0;
        std::size_t p = 0;
        // Empty pieces are not counted, so "a::b" gives a and b just like "a:b". A third piece
        // ends the loop with count at 3, which is enough to reject the line.
        while (p <= line.size() && count <= 2) {
            std::size_t q = line.find(':', p);
            if (q == std::string_view::npos) q = line.size();
            if (q > p) {
                if (count < 2) pieces[count] = line.substr(p, q - p);
                ++count;
            }
            p = q + 1;
        }
        // Lines such as "a" or "a:b:c" are passed over silently, so a name containing a colon
        // between other characters cannot be listed.
        if (count != 2) continue;
        auto [it, added] = out.emplace(std::string(pieces[0]), std::string(pieces[1]));
        // Thrown even when both digests agree, and the entries parsed so far are lost with it.
        if (!added) {
            throw engine::ArgumentError(
                engine::Format("duplicate key: {0}", it->first));
        }
    }
    return out;
}

}  // namespace vorne
