// LuaHelper's file operations: synchronous reads and writes that hand input/output failures back
// as values, and the two asynchronous writes that go on in later frames.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#include "boot/lua_helper.h"
#include "core/log/debugger.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/runtime/file_work.h"
#include "engine/runtime/main_thread.h"
#include "engine/web/download_handler.h"
#include "engine/web/web_request.h"

namespace vorne {

namespace {

namespace fs = std::filesystem;
using Bytes = LuaHelper::Bytes;

std::string ErrnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

// Failures of permission are not input/output failures: they reach the caller.
bool IsDenied(int code) { return code == EACCES || code == EPERM || code == EROFS; }

FileError ErrorOf(int code, std::string_view what, const std::string& path) {
    if (code == 0) code = EIO;
    return {engine::Format("{0} '{1}': {2}", what, path, ErrnoText(code)), path, code};
}

[[noreturn]] void RaiseDenied(const std::string& path) {
    throw engine::Exception(engine::Format("access to the path '{0}' is denied", path));
}

// An input/output failure as the result, a denied access raised.
std::optional<FileError> Returned(FileError e) {
    if (IsDenied(e.code)) RaiseDenied(e.path);
    return e;
}

std::optional<FileError> Returned(const engine::FileFailure& f, const std::string& path) {
    if (!f) return std::nullopt;
    return Returned(FileError{f.message, path, f.code});
}

void CheckPathText(const std::string& path) {
    if (path.empty()) throw engine::ArgumentError("the path is empty");
    if (path.find('\0') != std::string::npos) throw engine::ArgumentError("the path holds a zero character");
}

// The folder part of a path: everything before the last separator ("/" for a path at the root,
// empty for a bare file name).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Creates the folder part of the path with its ancestors when it is missing.
std::optional<FileError> EnsureFolder(const std::string& path) {
    const std::string folder = FolderOf(path);
    if (folder.empty()) return std::nullopt;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return std::nullopt;
    fs::create_directories(folder, ec);
    if (ec) return Returned(ErrorOf(ec.value(), "could not create the folder", folder));
    // create_directories reports no error when a file of that name is in the way on some
    // libraries; the folder must be there now.
    if (!fs::is_directory(folder, ec)) return Returned(ErrorOf(ENOTDIR, "could not create the folder", folder));
    return std::nullopt;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads a whole file into `out`. A path that is not there reads as no file (nullopt, no error).
template <class Out>
std::optional<FileError> ReadWhole(const std::string& path, std::optional<Out>& out, bool& found) {
    found = false;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    Fd f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) {
        if (errno == ENOENT) return std::nullopt;  // gone between the look and the open
        return Returned(ErrorOf(errno, "could not open", path));
    }
    Out data;
    if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Returned(ErrorOf(errno, "could not read", path));
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    found = true;
    out = std::move(data);
    return std::nullopt;
}

std::optional<FileError> ReplaceWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
    CheckPathText(path);
    if (auto e = EnsureFolder(path)) return e;
    return Returned(engine::FileWork::ReplaceFile(path, bytes), path);
}

// Reports an error of an asynchronous write the way an unobserved continuation failure is:
// through the main-thread queue, which logs it.
void ReportUnhandled(std::exception_ptr error) {
    engine::MainThread::Post([error] { std::rethrow_exception(error); });
}

std::span<const std::uint8_t> DownloadedBytes(const engine::WebRequest& request) {
    const auto handler = request.handler();
    if (!handler) throw engine::InvalidStateError("the request has no download handler");
    if (handler->disposed()) throw engine::InvalidStateError("the request's downloaded data has been released");
    return handler->data();
}

// One WriteAllBytesAsyncEx: the copy loop, resumed on the main thread after each chunk.
class DownloadWrite : public std::enable_shared_from_this<DownloadWrite> {
public:
    DownloadWrite(std::string path, std::shared_ptr<engine::WebRequest> request, LuaHelper::DownloadWriteCallback callback,
                  std::shared_ptr<BytesPacker> holder, std::shared_ptr<const Bytes> data,
                  std::shared_ptr<engine::FileChunkStream> stream)
        : path_(std::move(path)),
          request_(std::move(request)),
          callback_(std::move(callback)),
          holder_(std::move(holder)),
          data_(std::move(data)),
          stream_(std::move(stream)) {}

    void Next() {
        const std::size_t len = data_->size();
        if (idx_ >= len) return End(std::nullopt);
        // Read again for every chunk: the script may have given the holder another array.
        const std::size_t buffer = holder_->_bs ? holder_->_bs->size() : 0;
        if (buffer == 0) return End(FileError{"the holder's array is empty: no bytes can be copied through it", path_, 0});
        const std::size_t copyLen = std::min(len - idx_, buffer);
        std::memcpy(holder_->_bs->data(), data_->data() + idx_, copyLen);
        // The writer takes the same bytes from the write's own copy, which nothing else changes
        // while the chunk is on its way (the holder is the script's to change).
        auto task = engine::FileWork::WriteChunk(stream_, data_, data_->data() + idx_, copyLen);
        task->Then([self = shared_from_this(), copyLen](const std::shared_ptr<engine::FileWriteTask>& t) {
            if (t->isFailed()) {
                const engine::FileFailure f = t->failure();
                return self->End(FileError{f.message, self->path_, f.code});
            }
            self->idx_ += copyLen;
            self->Next();
        });
    }

private:
    void End(std::optional<FileError> error) {
        const engine::FileFailure closed = stream_->Close();
        if (!error && closed) error = FileError{closed.message, path_, closed.code};
        if (callback_) callback_(path_, request_, holder_, error);
    }

    std::string path_;
    std::shared_ptr<engine::WebRequest> request_;
    LuaHelper::DownloadWriteCallback callback_;
    std::shared_ptr<BytesPacker> holder_;
    std::shared_ptr<const Bytes> data_;
    std::shared_ptr<engine::FileChunkStream> stream_;
    std::size_t idx_ = 0;
};

}  // namespace

// ---- synchronous ----------------------------------------------------------------------------

int LuaHelper::IsFileExists(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return 0;
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? 1 : 0;
}

std::optional<FileError> LuaHelper::ReadAllBytes(const std::string& path, std::optional<Bytes>& bytes) {
    bytes.reset();
    CheckPathText(path);
    bool found = false;
    return ReadWhole(path, bytes, found);
}

std::optional<FileError> LuaHelper::ReadAllText(const std::string& path, std::optional<std::string>& content) {
    content.reset();
    CheckPathText(path);
    bool found = false;
    std::optional<std::string> raw;
    auto error = ReadWhole(path, raw, found);
    if (!error && found) content = DecodeFileText(*raw);
    return error;
}

std::optional<FileError> LuaHelper::WriteAllBytes(const std::string& path, const std::optional<Bytes>& bytes) {
    if (!bytes) throw engine::ArgumentError("no bytes to write");
    return ReplaceWhole(path, *bytes);
}

std::optional<FileError> LuaHelper::WriteAllBytes(const std::string& path, const engine::WebRequest& request) {
    const auto view = DownloadedBytes(request);
    const Bytes copy(view.begin(), view.end());
    return ReplaceWhole(path, copy);
}

std::optional<FileError> LuaHelper::AppendAllText(const std::string& path, std::string_view content) {
    CheckPathText(path);
    if (auto e = EnsureFolder(path)) return e;
    Fd f;
    f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (f.fd < 0) return Returned(ErrorOf(errno, "could not open", path));
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(f.fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Returned(ErrorOf(errno, "could not write to", path));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0 && errno != EINTR) return Returned(ErrorOf(errno, "could not write to", path));
    return std::nullopt;
}

void LuaHelper::DeleteFile(const std::string& path) {
    CheckPathText(path);
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
    const int code = errno;
    if (IsDenied(code) || code == EISDIR) RaiseDenied(path);
    throw engine::IoError(ErrorOf(code, "could not delete", path).message);
}

// ---- asynchronous ---------------------------------------------------------------------------

void LuaHelper::WriteAllBytesAsync(const std::string& path, Bytes bytes, WriteCallback callback) {
    try {
        CheckPathText(path);
        if (auto e = EnsureFolder(path)) {
            Debugger::LogError(e->message);
            return;
        }
    } catch (...) {
        return ReportUnhandled(std::current_exception());
    }
    auto task = engine::FileWork::WriteFile(path, std::make_shared<const Bytes>(std::move(bytes)));
    task->Then([path, callback = std::move(callback)](const std::shared_ptr<engine::FileWriteTask>& t) {
        if (t->isFailed()) {
            const engine::FileFailure f = t->failure();
            if (IsDenied(f.code)) RaiseDenied(path);  // not an input/output failure: the queue logs it
            Debugger::LogError(f.message);
            return;
        }
        if (callback) callback(path, t);
    });
}

void LuaHelper::WriteAllBytesAsyncEx(const std::string& path, std::shared_ptr<engine::WebRequest> request,
                                     DownloadWriteCallback callback, std::shared_ptr<BytesPacker> holder) {
    try {
        CheckPathText(path);
        if (auto e = EnsureFolder(path)) throw engine::IoError(e->message);
        if (!request) throw engine::ArgumentError("no web request to write");
        // A request may be disposed while its chunks are still being written (the id-keyed
        // requests dispose theirs right after their callback), and disposing frees the
        // handler's bytes: the write keeps a copy of its own.
        const auto view = DownloadedBytes(*request);
        auto data = std::make_shared<const Bytes>(view.begin(), view.end());
        if (!holder) {
            holder = std::make_shared<BytesPacker>();
            holder->Init(static_cast<int>(std::min<std::size_t>(data->size(), static_cast<std::size_t>(INT32_MAX))));
        } else if (holder->Length() == 0) {
            // The copy loop could never advance: refused before the file is touched.
            if (callback)
                callback(path, request, holder,
                         FileError{"the holder's array is empty: no bytes can be copied through it", path, 0});
            return;
        }
        auto opened = engine::FileWork::OpenForChunks(path);
        if (opened.failure) {
            if (IsDenied(opened.failure.code)) RaiseDenied(path);
            throw engine::IoError(opened.failure.message);
        }
        auto write = std::make_shared<DownloadWrite>(path, std::move(request), std::move(callback), std::move(holder),
                                                     std::move(data), std::move(opened.stream));
        write->Next();  // an empty download ends here, calling back before the call returns
    } catch (...) {
        ReportUnhandled(std::current_exception());
    }
}

}  // namespace vorne
