// File primitives of the shell (vorne::file_io).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "core/util/utf8.h"

#include "core/util/game_utility_io.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"

namespace vorne::file_io {

namespace fs = std::filesystem;

// Builds messages such as "could not list '/data': Permission denied". The phrase comes before the
// quoted path, so callers word it to read on into the path.
void ThrowIO(std::string_view what, const std::string& path, std::error_code ec) {
    throw engine::IoError(engine::Format("{0} '{1}': {2}", what, path, ec.message()));
}

void ThrowIO(std::string_view what, const std::string& path) {
    throw engine::IoError(engine::Format("{0} '{1}'", what, path));
}

namespace {

// Call this straight after the failed system call. errno is captured into the error code before
// the message is formatted and before unwinding closes a descriptor, and either of those could
// overwrite it.
[[noreturn]] void ThrowErrno(std::string_view what, const std::string& path) {
    ThrowIO(what, path, std::error_code(errno, std::generic_category()));
}

// Closes a descriptor on every path.
struct Fd {
    // -1 means no descriptor is held, so the destructor does nothing. The struct owns its
    // descriptor and must not be copied, since both copies would close the same number.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// write() may accept fewer bytes than asked, so the loop moves on by what was taken until nothing
// is left. Empty data makes no system call.
void WriteFully(int fd, std::string_view data, const std::string& path) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // The signal arrived before a byte was written, so repeating the call duplicates
            // nothing.
            if (errno == EINTR) continue;
            ThrowErrno("could not write", path);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// For "/s/a.dat" in process 4312 the first name is "/s/a.dat.4312-0.tmp". The process id separates
// processes and the counter separates threads and successive writes; relaxed order is enough
// because only uniqueness matters. The name stays in the target's folder so that rename does not
// cross file systems, and its shape must stay in step with TempOwner.
std::string TempPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return engine::Format("{0}.{1}-{2}.tmp", path, static_cast<long long>(::getpid()),
                          counter.fetch_add(1, std::memory_order_relaxed));
}

// The process id in a temporary name "<target>.<pid>-<n>.tmp", or 0 when the name is not one.
long long TempOwner(std::string_view name) {
    constexpr std::string_view kSuffix = ".tmp";
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) return 0;
    name.remove_suffix(kSuffix.size());
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    for (char c : name.substr(dash + 1))
        if (c < '0' || c > '9') return 0;
    const std::size_t dot = name.rfind('.', dash);
    // Rejects a name with no target part before the dot, and one with no digits between the dot
    // and the dash.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == dash) return 0;
    long long pid = 0;
    for (char c : name.substr(dot + 1, dash - dot - 1)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
        // Checking after each digit keeps the sum far from overflowing long long and ensures that
        // the result fits the cast to pid_t in SweepStaleTemps.
        if (pid > 2147483647) return 0;
    }
    return pid;
}

// A write cut short by a crash leaves its temporary file behind. The first write into a folder
// in each run removes those of processes that no longer exist; a live writer's (this process's
// included) are left alone.
void SweepStaleTemps(const std::string& target) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    std::string folder = fs::path(target).parent_path().string();
    if (folder.empty()) folder = ".";
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The folder is marked before it is scanned, so a second thread goes straight on to its
        // write and a failed scan is not repeated. The lock guards only the set, not the slower
        // directory walk.
        if (!swept.insert(folder).second) return;
    }
    const long long self = static_cast<long long>(::getpid());
    std::error_code ec;
    // Errors simply end the walk: cleaning up is a side task and must not make the caller's write
    // fail.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long long pid = TempOwner(name);
        // Zero and negative ids must not reach kill(), which would take them as process groups.
        if (pid <= 0 || pid == self) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // it gone; a failure such as EPERM means it exists but belongs to someone else.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its writer lives
        struct stat st{};
        const std::string path = it->path().string();
        // lstat looks at the entry itself, so a link or folder that happens to carry such a name
        // is left in place.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
}

// Removes the temporary file unless the write got as far as renaming it.
struct TempFile {
    std::string path;
    // Set only after a successful rename, when the temporary name no longer exists. Until then
    // each exit, exceptions included, removes the file.
    bool keep = false;
    ~TempFile() {
        if (!keep && !path.empty()) ::unlink(path.c_str());
    }
};

// Shared by ReadAll and ReadAllString: the sink needs only reserve, insert and end, which both
// vector and string offer.
template <class Sink>
void ReadInto(const std::string& path, Sink&& sink) {
    Fd f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) ThrowErrno("could not open", path);
    struct stat st{};
    if (::fstat(f.fd, &st) != 0) ThrowErrno("could not read", path);
    // Opening a folder read-only succeeds and only the later read would fail, so the folder is
    // caught here with a clearer message.
    if (S_ISDIR(st.st_mode)) ThrowIO("is a folder, not a file:", path);
    // The size is only a hint to save reallocations. The loop below reads until read() returns 0,
    // so pipes and files that grow meanwhile are still read to their end.
    sink.reserve(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("could not read", path);
        }
        if (n == 0) break;
        sink.insert(sink.end(), buf, buf + n);
    }
}

}  // namespace

// Follows links, so a link to a file counts and a dangling one does not. Devices and pipes count
// too, as only folders are excluded.
bool IsFile(const std::string& path) {
    std::error_code ec;
    auto st = fs::status(path, ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // The link itself is examined, not its target, which is why a dangling link exists here while
    // IsFile denies it. A status error gives false.
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::vector<std::uint8_t> out;
    ReadInto(path, out);
    return out;
}

std::string ReadAllString(const std::string& path) {
    std::string out;
    ReadInto(path, out);
    return out;
}

// The order matters: write everything, close, then rename. Rename swaps the folder entry in one
// step, so a reader sees either the old content or the new. If the path is a link, the link itself
// is replaced, not the file it points to.
void WriteAtomically(const std::string& path, std::string_view data) {
    SweepStaleTemps(path);
    TempFile temp{TempPathFor(path)};
    {
        Fd f;
        // O_EXCL makes the open fail if the name is already taken, so two writers cannot share one
        // temporary file. Errors name the target, which is the path the caller knows.
        f.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (f.fd < 0) ThrowErrno("could not create", path);
        WriteFully(f.fd, data, path);
        int fd = f.fd;
        // The descriptor is closed by hand because close() can report a late write error, which
        // the destructor would drop. Clearing the field first stops a second close of a number
        // that another thread may have been given by then.
        f.fd = -1;
        if (::close(fd) != 0) ThrowErrno("could not write", path);
    }
    if (::rename(temp.path.c_str(), path.c_str()) != 0) ThrowErrno("could not replace", path);
    temp.keep = true;
}

void CopyAtomically(const std::string& from, const std::string& to, bool overwrite) {
    if (!IsFile(from)) {
        ThrowIO("could not find file", from, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    if (!overwrite && Exists(to)) {
        ThrowIO("the file already exists:", to, std::make_error_code(std::errc::file_exists));
    }
    SweepStaleTemps(to);
    TempFile temp{TempPathFor(to)};
    std::error_code ec;
    // Copies the content under the temporary name, so a copy that breaks off leaves the target as
    // it was.
    if (!fs::copy_file(from, temp.path, fs::copy_options::overwrite_existing, ec) || ec) {
        ThrowIO("could not copy to", to, ec);
    }
    // The copy may carry the source's read-only state; the target must stay writable.
    ResetAttributes(temp.path);
    if (::rename(temp.path.c_str(), to.c_str()) != 0) ThrowErrno("could not replace", to);
    temp.keep = true;
}

// Writes straight into the file, without a temporary one, so a failure midway leaves the part
// already written. O_APPEND places each write at the current end of the file.
void Append(const std::string& path, std::string_view data) {
    Fd f;
    f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (f.fd < 0) ThrowErrno("could not open", path);
    WriteFully(f.fd, data, path);
}

bool IsLink(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void CopyLink(const std::string& from, const std::string& to) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(from, ec);
    if (ec) ThrowIO("could not read link", from, ec);
    SweepStaleTemps(to);
    TempFile temp{TempPathFor(to)};
    // A symbolic link cannot be created over an existing entry, so it is made under the temporary
    // name and renamed over the target.
    fs::create_symlink(target, temp.path, ec);
    if (ec) ThrowIO("could not copy to", to, ec);
    if (::rename(temp.path.c_str(), to.c_str()) != 0) ThrowErrno("could not replace", to);
    temp.keep = true;
}

void Move(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    // Rename cannot cross file systems and reports EXDEV; other errors are final. The fallback
    // copies with overwrite on, because rename replaces an existing file as well.
    if (errno != EXDEV) ThrowErrno("could not move", from);
    CopyAtomically(from, to, true);
    // The source goes only after the copy is in place, so a failure here leaves two files rather
    // than none.
    if (::unlink(from.c_str()) != 0) ThrowErrno("could not delete", from);
}

void ResetAttributes(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The mask drops the file type bits and keeps the permissions: 0444 becomes 0644. A failed
    // chmod is not reported.
    if ((st.st_mode & S_IWUSR) == 0) ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

namespace {

// Gives a folder back its owner write and search permissions so its entries can be removed.
void MakeFolderWritable(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // Listing needs read permission, and removing entries needs write and search. A folder with
    // mode 0555 becomes 0755.
    const mode_t need = S_IWUSR | S_IXUSR | S_IRUSR;
    if ((st.st_mode & need) != need) ::chmod(path.c_str(), (st.st_mode & 07777) | need);
}

void RemoveEntry(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) {
        // An entry that has vanished since it was listed is already in the wanted state, so it is
        // no error.
        if (errno == ENOENT) return;
        ThrowErrno("could not delete", path);
    }
    if (S_ISDIR(st.st_mode)) {
        // ClearTree calls back into RemoveEntry for each entry, so the two recurse once per folder
        // level. rmdir accepts only an empty folder, so the content must go first.
        ClearTree(path);
        if (::rmdir(path.c_str()) != 0) ThrowErrno("could not delete folder", path);
    } else {
        // Files and links alike: a link is removed, its target is not touched.
        ResetAttributes(path);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowErrno("could not delete", path);
    }
}

}  // namespace

void ClearTree(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) ThrowErrno("could not find a part of the path", path);
    if (!S_ISDIR(st.st_mode)) {
        // A link to a folder is not entered: clearing it would reach outside the tree.
        ThrowIO("not a folder:", path, std::make_error_code(std::errc::not_a_directory));
    }
    MakeFolderWritable(path);
    std::error_code ec;
    // The names are gathered before the first deletion, because changing a folder while iterating
    // over it may or may not show up in the iteration.
    std::vector<std::string> entries;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(it->path().string());
    }
    if (ec) ThrowIO("could not list", path, ec);
    for (const auto& e : entries) RemoveEntry(e);
}

void RemoveTree(const std::string& path) {
    struct stat st{};
    // A missing root is an error here, while RemoveEntry would pass over it silently. A plain file
    // given as the root is deleted as well.
    if (::lstat(path.c_str(), &st) != 0) ThrowErrno("could not find a part of the path", path);
    RemoveEntry(path);
}

void CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) ThrowIO("could not create folder", path, ec);
}

// Adds a slash only where needed: "a" and "b" give "a/b", and "a/" and "b" give the same. An empty
// folder returns the name alone, so a relative name does not turn into one at the root.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    if (last == '/' || last == '\\') return folder + name;
    return folder + "/" + name;
}

Listing List(const std::string& folder) {
    Listing out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) ThrowIO("could not find a part of the path", folder, ec);
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code sec;
        // Links are not followed, so a link goes under files whatever it points to, as does an
        // entry whose status cannot be read. This keeps the recursive walks below from looping
        // through links.
        const auto sym = it->symlink_status(sec);
        std::string name = it->path().filename().string();
        if (!sec && fs::is_directory(sym)) {
            out.folders.push_back(std::move(name));
        } else {
            out.files.push_back(std::move(name));
        }
    }
    // A failed increment turns the iterator into the end one and leaves the loop, so the error
    // must be tested here too, or a partial listing would pass for a complete one.
    if (ec) ThrowIO("could not list", folder, ec);
    std::sort(out.files.begin(), out.files.end());
    std::sort(out.folders.begin(), out.folders.end());
    return out;
}

std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern, bool deep) {
    std::vector<std::string> out;
    // A local struct because a lambda cannot easily call itself. The pattern is tested against the
    // bare name and does not filter folders. An error in a sub-folder throws and ends the whole
    // walk.
    struct Walk {
        std::string_view pattern;
        bool deep;
        std::vector<std::string>& out;
        void operator()(const std::string& path) const {
            auto listing = List(path);
            for (const auto& name : listing.files) {
                if (MatchPattern(name, pattern)) out.push_back(Join(path, name));
            }
            if (!deep) return;
            for (const auto& name : listing.folders) (*this)(Join(path, name));
        }
    };
    Walk{pattern, deep, out}(folder);
    return out;
}

std::vector<std::string> ListFolders(const std::string& folder) {
    std::vector<std::string> out;
    struct Walk {
        std::vector<std::string>& out;
        void operator()(const std::string& path) const {
            // The loop binds to a member of the returned Listing, which keeps that temporary alive
            // until the loop ends.
            for (const auto& name : List(path).folders) {
                std::string sub = Join(path, name);
                out.push_back(sub);
                (*this)(sub);
            }
        }
    };
    Walk{out}(folder);
    return out;
}

// --- text --------------------------------------------------------------------------------------

namespace {


std::uint32_t ReadUnit(const unsigned char* p, int size, bool big) {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
        // Bytes D8 3D read as big endian use shifts 8 and 0 and give 0xD83D; as little endian,
        // shifts 0 and 8 give 0x3DD8.
        const int shift = big ? (size - 1 - i) * 8 : i * 8;
        v |= static_cast<std::uint32_t>(p[i]) << (shift & 31);
    }
    return v;
}

std::string DecodeUtf16(std::string_view b, bool big) {
    std::string out;
    out.reserve(b.size());
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = b.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = ReadUnit(p + 2 * i, 2, big);
        // A high surrogate needs a following unit to pair with. If that unit is not a low
        // surrogate, only the high one is consumed and the next is decoded on its own turn.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            char32_t lo = ReadUnit(p + 2 * (i + 1), 2, big);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, u);  // lone surrogates become U+FFFD
    }
    // An odd last byte is half a unit; it was left out of n and becomes one U+FFFD.
    if (b.size() % 2) AppendUtf8(out, 0xFFFD);
    return out;
}

std::string DecodeUtf32(std::string_view b, bool big) {
    std::string out;
    out.reserve(b.size());
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    for (std::size_t i = 0; i + 4 <= b.size(); i += 4) AppendUtf8(out, ReadUnit(p + i, 4, big));
    if (b.size() % 4) AppendUtf8(out, 0xFFFD);
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string DecodeText(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) return std::string(bytes.substr(3));
    // UTF-32 LE must be tested before UTF-16 LE: its mark begins with the same two bytes.
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv)) return DecodeUtf32(bytes.substr(4), false);
    // The sv suffix keeps the zero bytes in the literal. As a plain C string this mark would end
    // at once, be empty and match every input.
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) return DecodeUtf32(bytes.substr(4), true);
    if (StartsWith(bytes, "\xFF\xFE"sv)) return DecodeUtf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF"sv)) return DecodeUtf16(bytes.substr(2), true);
    // Without a mark the bytes are returned unchanged and are not checked for valid UTF-8.
    return std::string(bytes);
}

// "a\r\nb\n\nc" gives "a", "b", "" and "c": the pair counts as one line end, and two ends in a row
// make an empty line. Empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for stray bytes).
std::size_t CharLength(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF4) return 4;
    // Bytes F5 to FF also arrive here and count as one, since they cannot start a sequence.
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2) return 2;
    return 1;
}

}  // namespace

// Compares bytes, so case matters. Name "a.b.txt" with "*.txt": the first dot matches but "b" is
// not "t", so the star takes more until the second dot, and the rest then matches.
bool MatchPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*" || pattern == "*.*") return true;
    // Iterative wildcard match with one backtrack point: linear in practice, never recursive.
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '?') {
            // One "?" takes a whole UTF-8 character; the minimum stops a cut-off sequence from
            // running past the end of the name.
            n += std::min(CharLength(static_cast<unsigned char>(name[n])), name.size() - n);
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing. Only the latest star is remembered, because an
            // earlier one taking more could not match anything this one cannot.
            star = p++;
            mark = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++n;
            ++p;
        } else if (star != std::string_view::npos) {
            // On a mismatch the star takes one more byte and the pattern resumes just after it.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over after trailing stars means no match: "ab" fails against "ab?".
    return p == pattern.size();
}

// Both slash kinds separate segments. A path ending in one gives an empty name.
std::string FileName(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "a.tar.gz" gives ".gz", and "v1.2/readme" gives "" because its dot lies before the slash. A
// leading dot counts, so ".profile" is returned whole.
std::string Extension(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    if (slash != std::string_view::npos && dot < slash) return {};
    if (dot + 1 == path.size()) return {};
    return std::string(path.substr(dot));
}

}  // namespace vorne::file_io
