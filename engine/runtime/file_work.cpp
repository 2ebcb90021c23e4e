/*
 * Runs file writes on one background thread and brings their results back to the main thread.
 * WriteFile and WriteChunk pack a write and its FileWriteTask into a job, and Writer runs the jobs
 * in queue order. Each job ends with Finish, which records the result under the task's lock and
 * posts the waiting continuations through MainThread. OpenForChunks does its work on the calling
 * thread, and chunk jobs then share the stream's descriptor under the stream's own lock.
 */
#include "engine/runtime/file_work.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>

#include "engine/base/format.h"
#include "engine/runtime/main_thread.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

std::string ErrnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

FileFailure Failed(int code, std::string_view what, const std::string& path) {
    // A FileFailure with code 0 reads as success, so a missing errno becomes EIO to stay a
    // failure.
    if (code == 0) code = EIO;
    return {code, Format("{0} '{1}': {2}", what, path, ErrnoText(code))};
}

FileFailure WriteFully(int fd, const std::uint8_t* p, std::size_t size, const std::string& path) {
    // write may take fewer bytes than it was given, so the loop goes on from where it stopped: if
    // 4 of 10 bytes are taken, p moves by 4 and 6 remain. A size of 0 succeeds without any write.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            // A signal came before any byte was taken, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return Failed(errno, "could not write to", path);
        }
        // No progress was made and errno says nothing about it; trying again could loop forever.
        if (n == 0) return Failed(EIO, "could not write to", path);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

// "<target>.<pid>-<n>.tmp", the form the shell's own atomic writes use, so a write cut short by
// a crash is swept up by the same clean-up. The counter starts far from theirs; O_EXCL refuses a
// name that is taken anyway.
std::string TempPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{1u << 30};
    return Format("{0}.{1}-{2}.tmp", path, static_cast<long long>(::getpid()),
                  counter.fetch_add(1, std::memory_order_relaxed));
}

// The one writer thread and its queue. Never destroyed: a write still queued at exit is lost,
// and since whole-file writes go through a temporary file the previous content stays whole.
class Writer {
public:
    static Writer& Get() {
        static Writer* w = new Writer();
        return *w;
    }

    void Add(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            // Counted when queued and not when started, so WaitIdle also waits for jobs that Run
            // has yet to pick up.
            ++inFlight_;
            // The thread starts with the first job. The flag is tested under the mutex, so two
            // threads adding at once cannot start two writers.
            if (!started_) {
                started_ = true;
                std::thread([this] { Run(); }).detach();
            }
        }
        wake_.notify_one();
    }

    std::size_t InFlight() {
        std::lock_guard lock(mutex_);
        return inFlight_;
    }

    bool WaitIdle(double maxSeconds) {
        std::unique_lock lock(mutex_);
        // Zero, negative and NaN limits become 0. The condition is still checked once, so the call
        // then just tells whether the writer is idle now.
        const auto limit = std::chrono::duration<double>(maxSeconds > 0 ? maxSeconds : 0);
        return idle_.wait_for(lock, limit, [this] { return inFlight_ == 0; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            // The job runs unlocked, so Add and InFlight do not have to wait for the disk.
            lock.unlock();
            job();
            job = nullptr;  // what the job held goes before the write counts as over
            lock.lock();
            // The job left jobs_ before it ran, so this count and not the queue's size tells when
            // it is over. Its Finish has already posted the continuations by now, so a caller
            // returning from WaitIdle finds them in the main-thread queue.
            if (--inFlight_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::size_t inFlight_ = 0;
    bool started_ = false;
};

// Work for the main thread that waits for a frame after `frame` while a Player runs frames.
void PostForLaterFrame(std::function<void()> work, int frame) {
    MainThread::Post([work = std::move(work), frame]() mutable {
        // Work registered in frame 7 and drained in frame 7 posts itself again, and runs when a
        // drain finds frame 8. This cannot spin within one drain, because Drain takes its batch
        // out of the queue before running it.
        if (Player::current() && Time::frameNumber() == frame) {
            PostForLaterFrame(std::move(work), frame);
            return;
        }
        work();
    });
}

}  // namespace

// ---- task -----------------------------------------------------------------------------------

bool FileWriteTask::isDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

bool FileWriteTask::isFailed() const {
    std::lock_guard lock(mutex_);
    return done_ && failure_.code != 0;
}

FileFailure FileWriteTask::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

std::uint64_t FileWriteTask::bytesWritten() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void FileWriteTask::Then(Continuation next) {
    if (!next) return;
    std::vector<Waiting> ready;
    {
        std::lock_guard lock(mutex_);
        Waiting w{std::move(next), Time::frameNumber()};
        // Testing done_ and storing the continuation happen under one lock. Otherwise Finish could
        // run between the two and the continuation would never be queued.
        if (!done_) {
            waiting_.push_back(std::move(w));
            return;
        }
        ready.push_back(std::move(w));
    }
    Queue(std::move(ready));
}

void FileWriteTask::Finish(FileFailure failure, std::uint64_t written) {
    std::vector<Waiting> ready;
    {
        std::lock_guard lock(mutex_);
        if (done_) return;
        // The flag and the result change under one lock, so a caller that has seen isDone() return
        // true reads the final failure and byte count.
        done_ = true;
        failure_ = std::move(failure);
        written_ = written;
        ready.swap(waiting_);
    }
    // Posted after the lock is released, so the task's mutex is not held while the main-thread
    // queue's mutex is taken.
    Queue(std::move(ready));
}

void FileWriteTask::Queue(std::vector<Waiting> waiting) {
    // The continuations hold the task, so it lives until the last has run.
    if (waiting.empty()) return;
    auto self = shared_from_this();  // tasks are always made shared
    for (auto& w : waiting) {
        PostForLaterFrame([next = std::move(w.next), self] { next(self); }, w.frame);
    }
}

std::shared_ptr<FileWriteTask> FileWriteTask::Finished(std::string path, FileFailure failure) {
    auto task = std::make_shared<FileWriteTask>(std::move(path));
    // Nothing waits on the new task yet, so this only records the result. A later Then finds done_
    // set and posts its continuation straight away.
    task->Finish(std::move(failure), 0);
    return task;
}

// ---- chunk stream -----------------------------------------------------------------------------

FileChunkStream::~FileChunkStream() { (void)Close(); }

// Taking the lock makes this wait for a chunk that is being written. Chunks still queued
// afterwards find fd_ at -1 and fail with EBADF, and a second Close, or the destructor after a
// Close, does nothing.
FileFailure FileChunkStream::Close() {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return {};
    const int fd = fd_;
    fd_ = -1;
    // On Linux the descriptor is released even when close is interrupted, so EINTR is not a
    // failure here. Closing again could hit a descriptor that another thread has just been given.
    if (::close(fd) != 0 && errno != EINTR) return Failed(errno, "could not close", path_);
    return {};
}

// ---- writes -----------------------------------------------------------------------------------

FileFailure FileWork::ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // The name is the target's path with a suffix, which keeps both in one folder: rename cannot
    // move a file across file systems.
    const std::string temp = TempPathFor(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Failed(errno, "could not create", path);
    FileFailure f = WriteFully(fd, bytes.data(), bytes.size(), path);
    // The first error is the one reported: a failed close counts only if the write succeeded, and
    // the rename is tried only if both did.
    if (::close(fd) != 0 && !f && errno != EINTR) f = Failed(errno, "could not write to", path);
    if (!f && ::rename(temp.c_str(), path.c_str()) != 0) f = Failed(errno, "could not replace", path);
    if (f) ::unlink(temp.c_str());
    return f;
}

std::shared_ptr<FileWriteTask> FileWork::WriteFile(std::string path, std::shared_ptr<const Bytes> bytes) {
    // The path is copied here because the lambda below moves it away.
    auto task = std::make_shared<FileWriteTask>(path);
    // A null buffer stands for empty content, as the job dereferences bytes without a check.
    if (!bytes) bytes = std::make_shared<const Bytes>();
    Writer::Get().Add([task, path = std::move(path), bytes = std::move(bytes)] {
        FileFailure f = ReplaceFile(path, *bytes);
        const std::uint64_t written = f ? 0 : bytes->size();
        task->Finish(std::move(f), written);
    });
    return task;
}

FileWork::Opened FileWork::OpenForChunks(const std::string& path) {
    // Chunks follow one another because they share this descriptor's file offset, which each write
    // moves forward.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return {nullptr, Failed(errno, "could not open", path)};
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {nullptr, Failed(EISDIR, "could not open", path)};
    }
    return {std::make_shared<FileChunkStream>(path, fd), {}};
}

std::shared_ptr<FileWriteTask> FileWork::WriteChunk(std::shared_ptr<FileChunkStream> stream,
                                                    std::shared_ptr<const void> owner, const std::uint8_t* data,
                                                    std::size_t size) {
    // The caller still gets a task, already failed, so Then and isFailed work without a null
    // check.
    if (!stream) return FileWriteTask::Finished({}, {EBADF, "no open file to write to"});
    auto task = std::make_shared<FileWriteTask>(stream->path());
    // The job never reads owner; holding it is what keeps data valid, and Run lets it go right
    // after the job returns.
    Writer::Get().Add([task, stream = std::move(stream), owner = std::move(owner), data, size] {
        FileFailure f;
        {
            std::lock_guard lock(stream->mutex_);
            // Close may have run after this chunk was queued.
            if (stream->fd_ < 0) f = Failed(EBADF, "could not write to", stream->path_);
            else f = WriteFully(stream->fd_, data, size, stream->path_);
        }
        const std::uint64_t written = f ? 0 : size;
        task->Finish(std::move(f), written);
    });
    return task;
}

std::size_t FileWork::InFlight() { return Writer::Get().InFlight(); }

bool FileWork::WaitIdle(double maxSeconds) { return Writer::Get().WaitIdle(maxSeconds); }

}  // namespace engine
