#pragma once
// Asynchronous file writes. One background writer thread runs the writes in the order they were
// queued; each returns a FileWriteTask that says when it is done, whether it failed (and why) and
// how many bytes reached the file. The continuation of a task runs on the main thread through
// the MainThread queue (which the Player drains each frame), so no host component is needed.
//
//   auto task = engine::FileWork::WriteFile(path, bytes);     // replaces the file whole
//   task->Then([](const std::shared_ptr<engine::FileWriteTask>& t) { if (t->isFailed()) ... });
//
//   auto open = engine::FileWork::OpenForChunks(path);       // created, or emptied
//   auto t = engine::FileWork::WriteChunk(open.stream, owner, data, size);
//
// While a Player runs frames a continuation never runs in the frame it was registered in: it
// resumes in a later frame even when the write was already over. Without a Player it runs in
// the next drain.
//
// Tests drive the writer without sleeping: WaitIdle() blocks until every queued write is over
// (their continuations are then queued on the main thread), and the next frame runs them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Why a file operation failed: the system error number and a message naming the path.
struct FileFailure {
    int code = 0;  // errno; 0 means no failure
    std::string message;
    explicit operator bool() const noexcept { return code != 0; }
};

class FileWriteTask : public std::enable_shared_from_this<FileWriteTask> {
public:
    using Continuation = std::function<void(const std::shared_ptr<FileWriteTask>&)>;

    explicit FileWriteTask(std::string path) : path_(std::move(path)) {}
    FileWriteTask(const FileWriteTask&) = delete;
    FileWriteTask& operator=(const FileWriteTask&) = delete;

    const std::string& path() const noexcept { return path_; }
    // A failed task is done as well: a failure never looks like a write still running.
    bool isDone() const;
    bool isFailed() const;
    // The failure (code 0 and no message unless failed).
    FileFailure failure() const;
    std::string error() const { return failure().message; }
    std::uint64_t bytesWritten() const;

    // Runs `next` on the main thread once the task is done (see the header comment for when).
    // Several continuations run in registration order. Any thread may register.
    void Then(Continuation next);

    // Ends the task (the writer thread, or the caller for a task that failed before queueing)
    // and queues its continuations. Only the first call counts.
    void Finish(FileFailure failure, std::uint64_t written);

    // A task that is already over: failed with `failure`, or (code 0) done with nothing written.
    static std::shared_ptr<FileWriteTask> Finished(std::string path, FileFailure failure);

private:
    struct Waiting {
        Continuation next;
        int frame;  // the frame it was registered in
    };
    void Queue(std::vector<Waiting> waiting);

    const std::string path_;
    mutable std::mutex mutex_;
    bool done_ = false;
    FileFailure failure_;
    std::uint64_t written_ = 0;
    std::vector<Waiting> waiting_;
};

// A file open for chunk writes: each chunk goes after the previous one. Closed by Close() or
// when the last holder lets go (a queued chunk holds the stream until it is written).
class FileChunkStream {
public:
    FileChunkStream(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~FileChunkStream();
    FileChunkStream(const FileChunkStream&) = delete;
    FileChunkStream& operator=(const FileChunkStream&) = delete;

    const std::string& path() const noexcept { return path_; }
    // Closes the file; a failure to close (the last bytes did not reach the disk) is returned.
    FileFailure Close();

private:
    friend class FileWork;
    std::string path_;
    std::mutex mutex_;
    int fd_;
};

class FileWork {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Replaces the file's content with `bytes`: they go to a temporary file beside it, which is
    // then renamed into place, so a failed write leaves the previous content whole and no
    // partial file behind. The folder must exist.
    static std::shared_ptr<FileWriteTask> WriteFile(std::string path, std::shared_ptr<const Bytes> bytes);

    struct Opened {
        std::shared_ptr<FileChunkStream> stream;  // null on failure
        FileFailure failure;
    };
    // Opens the file for chunk writes now, on the calling thread: created when missing, emptied
    // when present.
    static Opened OpenForChunks(const std::string& path);
    // Appends `size` bytes at `data` to the stream. `owner` keeps the bytes alive (and
    // unchanged) until the chunk is written.
    static std::shared_ptr<FileWriteTask> WriteChunk(std::shared_ptr<FileChunkStream> stream,
                                                     std::shared_ptr<const void> owner,
                                                     const std::uint8_t* data, std::size_t size);

    // Writes queued or being written.
    static std::size_t InFlight();
    // Blocks until no write is queued or running, or maxSeconds have passed; tells whether the
    // writer is idle.
    static bool WaitIdle(double maxSeconds = 30.0);

    // The synchronous whole-file replacement behind WriteFile (temporary file and rename), for
    // callers that write on their own thread.
    static FileFailure ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes);
};

}  // namespace engine
