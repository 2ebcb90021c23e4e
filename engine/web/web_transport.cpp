#include "engine/web/web_transport.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <system_error>
#include <thread>

#include "engine/base/format.h"

namespace engine {

// ---- channel ---------------------------------------------------------------------------

void TransferChannel::PushResponse(long code, std::optional<std::uint64_t> length) {
    std::lock_guard lock(mutex_);
    if (responded_ || done_) return;
    responded_ = true;
    if (length && *length > cap_) {
        limit_error_ = Format("announced length {0} exceeds the download limit of {1} bytes", *length, cap_);
        length.reset();
    }
    announced_ = length;
    TransferEvent e;
    e.kind = TransferEvent::Kind::Response;
    e.code = code;
    e.length = length;
    events_.push_back(std::move(e));
}

bool TransferChannel::Admit(std::size_t size) {
    if (done_ || !limit_error_.empty()) return false;
    const std::uint64_t total = received_.load(std::memory_order_relaxed);
    const std::uint64_t limit = announced_ ? *announced_ : cap_;
    if (size > limit - std::min(limit, total)) {
        limit_error_ = announced_ ? Format("received more data than the announced length of {0} bytes", *announced_)
                                  : Format("download exceeds the limit of {0} bytes", cap_);
        return false;
    }
    return true;
}

bool TransferChannel::PushData(const std::uint8_t* data, std::size_t size) {
    if (aborted()) return false;
    std::lock_guard lock(mutex_);
    if (!Admit(size)) return false;
    if (size == 0) return true;
    TransferEvent e;
    e.kind = TransferEvent::Kind::Data;
    e.data.assign(data, data + size);
    events_.push_back(std::move(e));
    received_.store(received_.load(std::memory_order_relaxed) + size, std::memory_order_release);
    return true;
}

bool TransferChannel::PushData(std::vector<std::uint8_t>&& data) {
    if (aborted()) return false;
    std::lock_guard lock(mutex_);
    const std::size_t size = data.size();
    if (!Admit(size)) return false;
    if (size == 0) return true;
    TransferEvent e;
    e.kind = TransferEvent::Kind::Data;
    e.data = std::move(data);
    events_.push_back(std::move(e));
    received_.store(received_.load(std::memory_order_relaxed) + size, std::memory_order_release);
    return true;
}

void TransferChannel::PushDone(TransferOutcome outcome, std::string error) {
    std::lock_guard lock(mutex_);
    if (done_) return;
    done_ = true;
    TransferEvent e;
    e.kind = TransferEvent::Kind::Done;
    if (!limit_error_.empty()) {
        e.outcome = TransferOutcome::DataError;
        e.error = limit_error_;
    } else if (outcome == TransferOutcome::Ok && announced_ && received_.load() != *announced_) {
        e.outcome = TransferOutcome::DataError;
        e.error = Format("the transfer ended after {0} of {1} announced bytes", received_.load(), *announced_);
    } else {
        e.outcome = outcome;
        e.error = std::move(error);
    }
    events_.push_back(std::move(e));
}

bool TransferChannel::finished() const {
    std::lock_guard lock(mutex_);
    return done_;
}

std::vector<TransferEvent> TransferChannel::Take() {
    std::lock_guard lock(mutex_);
    std::vector<TransferEvent> out;
    out.swap(events_);
    return out;
}

// ---- addresses -------------------------------------------------------------------------

bool IsFileAddress(const std::string& url) {
    if (url.rfind("file://", 0) == 0) return true;
    return url.find("://") == std::string::npos;
}

std::string FilePathOfAddress(const std::string& url) {
    // "file://" is followed by the path as it is: the boot builds these addresses by plain
    // concatenation, so nothing is percent-decoded.
    if (url.rfind("file://", 0) == 0) return url.substr(7);
    return url;
}

namespace {

// ---- file reads ------------------------------------------------------------------------
//
// Reads are queued to a few long-lived reader threads: starting a thread for each read cost
// more than reading a small bundle, and the bundle road reads hundreds of them. Only regular
// files reach the queue (checked before queueing, and again on the open, which never waits), so
// no read can park a reader on a pipe or a device; up to kReaders reads run at once, so one
// large read (the driver bundle) never holds up the rest. Nothing joins the readers: quitting
// never waits for a read. A read touches only its channel and the pool, both of which outlive it.

// At most this many readers: one for each of a few large reads at once, so the reads queued
// behind them are not held up.
constexpr std::size_t kReaders = 4;

// Readers kept busy side by side for throughput: one per processor this process may run on
// besides the main thread's, at most kReaders. On a machine with two, a single reader takes
// the reads one after the other, which beats readers taking turns on one processor.
std::size_t ParallelReaders() {
    cpu_set_t set;
    CPU_ZERO(&set);
    long cpus = 0;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
    if (cpus <= 0) cpus = static_cast<long>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp<std::size_t>(static_cast<std::size_t>(cpus) - 1, 1, kReaders);
}

struct FileRead {
    std::string path;
    std::shared_ptr<TransferChannel> channel;
};

struct FileReads {
    std::mutex mutex;
    std::condition_variable idle;  // inFlight came down to zero
    std::condition_variable work;  // a sleeping reader is called
    std::deque<FileRead> queue;
    std::size_t inFlight = 0;      // queued or being read
    std::size_t readers = 0;       // reader threads started
    std::size_t sleeping = 0;      // readers waiting for a call
    std::size_t calls = 0;         // calls not yet answered by a sleeping reader
    std::size_t ready = 0;         // readers called or started that have not taken a read yet
    const std::size_t parallel = ParallelReaders();
};

FileReads& Reads() {
    static auto* reads = new FileReads();  // never destroyed: a reader may run after static teardown
    return *reads;
}

void ReaderLoop(FileReads& r);

// Under the lock: makes sure a reader is on its way to the queued reads. One on its way is
// enough; it calls the next when it takes its read, so the thread that queues a read rarely pays
// for waking one (a wake costs more than reading a small file). Beyond `parallel` busy readers,
// only a long read (relief) calls another, so what is queued behind it is not held up. True when
// the caller must notify `work` once it has let go of the lock.
bool CallReader(FileReads& r, bool relief) {
    if (r.queue.empty() || r.ready > 0) return false;
    const std::size_t asleep = r.sleeping - r.calls;
    const std::size_t busy = r.readers - asleep - r.ready;
    if (!relief && busy >= r.parallel) return false;
    if (asleep > 0) {
        ++r.calls;
        ++r.ready;
        return true;
    }
    if (r.readers < kReaders) {
        try {
            std::thread([&r] { ReaderLoop(r); }).detach();
            ++r.readers;
            ++r.ready;
        } catch (const std::system_error&) {
            // The readers already running take the read; with none the caller fails it.
        }
    }
    return false;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Closes a descriptor on every path.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The error for anything that is not a regular file, or nothing.
std::optional<std::string> NotARegularFile(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return Format("Cannot read file: {0} (it is a folder)", path);
    if (!S_ISREG(st.st_mode)) return Format("Cannot read file: {0} (not a regular file)", path);
    return std::nullopt;
}

// A long read lets the reads queued behind it have a reader of their own.
void MakeWay(FileReads& r) {
    bool call = false;
    {
        std::lock_guard lock(r.mutex);
        call = CallReader(r, true);
    }
    if (call) r.work.notify_one();
}

void ReadFile(const std::string& path, TransferChannel& ch, FileReads& r) {
    if (ch.aborted()) {
        ch.PushDone(TransferOutcome::ConnectionError, "Request aborted");
        return;
    }
    // Opened without waiting, then checked again: the path may have been replaced since it was
    // queued, and a pipe or a device could block the open or never end.
    FileDescriptor f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (f.fd < 0) {
        ch.PushDone(TransferOutcome::ConnectionError, Format("Cannot read file: {0} ({1})", path, ErrnoText(errno)));
        return;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        ch.PushDone(TransferOutcome::ConnectionError, Format("Cannot read file: {0} ({1})", path, ErrnoText(errno)));
        return;
    }
    if (auto why = NotARegularFile(path, st)) {
        ch.PushDone(TransferOutcome::ConnectionError, std::move(*why));
        return;
    }
    const std::uint64_t length = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    ch.PushResponse(0, length);
    // Each piece is read into a buffer of its own that the channel takes over, so the bytes are
    // copied once on their way to the request, not twice.
    constexpr std::uint64_t kPiece = 1024 * 1024;
    std::uint64_t left = length;
    bool atEnd = false;
    while (left > 0 && !atEnd) {
        if (ch.aborted()) break;
        std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(left, kPiece)));
        std::size_t got = 0;
        while (got < piece.size()) {
            const ssize_t n = ::read(f.fd, piece.data() + got, piece.size() - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                ch.PushDone(TransferOutcome::ConnectionError, Format("Cannot read file: {0} ({1})", path, ErrnoText(errno)));
                return;
            }
            if (n == 0) {
                atEnd = true;  // the file shrank: the channel reports the missing bytes
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (got == 0) break;
        piece.resize(got);
        if (!ch.PushData(std::move(piece))) break;
        left -= got;
        if (left > 0) MakeWay(r);
    }
    if (ch.aborted()) ch.PushDone(TransferOutcome::ConnectionError, "Request aborted");
    else ch.PushDone(TransferOutcome::Ok, {});
}

void ReaderLoop(FileReads& r) {
    std::unique_lock lock(r.mutex);
    bool ready = true;  // started as a reader on its way
    for (;;) {
        if (r.queue.empty()) {
            if (ready) --r.ready;
            ++r.sleeping;
            r.work.wait(lock, [&] { return r.calls > 0; });
            --r.calls;
            --r.sleeping;
            ready = true;
            continue;
        }
        FileRead read = std::move(r.queue.front());
        r.queue.pop_front();
        if (ready) --r.ready;
        ready = false;
        const bool call = CallReader(r, false);
        lock.unlock();
        if (call) r.work.notify_one();
        ReadFile(read.path, *read.channel, r);
        read.channel.reset();
        lock.lock();
        if (--r.inFlight == 0) r.idle.notify_all();
    }
}

void StartFileRead(std::string path, std::shared_ptr<TransferChannel> ch) {
    if (ch->aborted()) {
        ch->PushDone(TransferOutcome::ConnectionError, "Request aborted");
        return;
    }
    // Checked before queueing (stat never waits on a pipe), so what cannot be read fails at once
    // and never takes a reader's turn.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        ch->PushDone(TransferOutcome::ConnectionError, Format("Cannot read file: {0} ({1})", path, ErrnoText(errno)));
        return;
    }
    if (auto why = NotARegularFile(path, st)) {
        ch->PushDone(TransferOutcome::ConnectionError, std::move(*why));
        return;
    }
    FileReads& r = Reads();
    bool call = false;
    std::optional<FileRead> unread;
    {
        std::lock_guard lock(r.mutex);
        ++r.inFlight;
        r.queue.push_back(FileRead{std::move(path), std::move(ch)});
        call = CallReader(r, false);
        if (r.readers == 0) {
            // Not even one reader could be started (so nothing else is queued): the read fails
            // rather than waiting forever.
            unread = std::move(r.queue.back());
            r.queue.pop_back();
            if (--r.inFlight == 0) r.idle.notify_all();
        }
    }
    if (unread) {
        unread->channel->PushDone(TransferOutcome::ConnectionError,
                                  Format("Cannot read file: {0} (no reader thread)", unread->path));
        return;
    }
    if (call) r.work.notify_one();
}

// ---- http(s) through one libcurl multi loop ---------------------------------------------

class CurlLoop {
public:
    CurlLoop() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { Loop(); });
    }
    ~CurlLoop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }
    void Add(const TransferOrder& order, std::shared_ptr<TransferChannel> ch) {
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(Pending{order, std::move(ch)});
        }
        curl_multi_wakeup(multi_);
    }

private:
    struct Pending {
        TransferOrder order;
        std::shared_ptr<TransferChannel> channel;
    };
    struct Easy {
        CURL* curl = nullptr;
        TransferOrder order;
        std::shared_ptr<TransferChannel> channel;
        curl_slist* headers = nullptr;
        bool responded = false;
        char error[CURL_ERROR_SIZE] = {};
    };

    static void Respond(Easy& e) {
        if (e.responded) return;
        e.responded = true;
        long code = 0;
        curl_easy_getinfo(e.curl, CURLINFO_RESPONSE_CODE, &code);
        curl_off_t len = -1;
        curl_easy_getinfo(e.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
        std::optional<std::uint64_t> length;
        if (len >= 0) length = static_cast<std::uint64_t>(len);
        e.channel->PushResponse(code, length);
    }
    static size_t OnWrite(char* ptr, size_t size, size_t n, void* user) {
        auto* e = static_cast<Easy*>(user);
        Respond(*e);
        const size_t bytes = size * n;
        if (!e->channel->PushData(reinterpret_cast<const std::uint8_t*>(ptr), bytes)) return CURL_WRITEFUNC_ERROR;
        return bytes;
    }
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Easy*>(user)->channel->aborted() ? 1 : 0;
    }

    void Begin(Pending p) {
        auto e = std::make_unique<Easy>();
        e->order = std::move(p.order);
        e->channel = std::move(p.channel);
        e->curl = curl_easy_init();
        if (!e->curl) {
            e->channel->PushDone(TransferOutcome::ConnectionError, "Unable to start the transfer");
            return;
        }
        CURL* c = e->curl;
        curl_easy_setopt(c, CURLOPT_URL, e->order.url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, e->error);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CurlLoop::OnWrite);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, e.get());
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CurlLoop::OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, e.get());
        if (e->order.method == "POST" || e->order.has_body) {
            if (e->order.method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, e->order.method.c_str());
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(e->order.body.data()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(e->order.body.size()));
        } else if (e->order.method != "GET") {
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, e->order.method.c_str());
        }
        for (const auto& [k, v] : e->order.headers) {
            // Header names and values come from scripts: line breaks would smuggle extra headers.
            if (k.find_first_of("\r\n:") != std::string::npos || v.find_first_of("\r\n") != std::string::npos) continue;
            e->headers = curl_slist_append(e->headers, (k + ": " + v).c_str());
        }
        // No "Expect: 100-continue" round trip for posted bodies.
        e->headers = curl_slist_append(e->headers, "Expect:");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, e->headers);
        curl_easy_setopt(c, CURLOPT_PRIVATE, e.get());
        curl_multi_add_handle(multi_, c);
        active_.push_back(std::move(e));
    }

    void Finish(CURL* c, CURLcode rc) {
        for (auto it = active_.begin(); it != active_.end(); ++it) {
            Easy& e = **it;
            if (e.curl != c) continue;
            if (rc == CURLE_OK) {
                Respond(e);
                e.channel->PushDone(TransferOutcome::Ok, {});
            } else if (e.channel->aborted()) {
                e.channel->PushDone(TransferOutcome::ConnectionError, "Request aborted");
            } else {
                std::string text = e.error[0] ? e.error : curl_easy_strerror(rc);
                // Size-rule violations are reported by the channel itself.
                e.channel->PushDone(rc == CURLE_WRITE_ERROR ? TransferOutcome::DataError : TransferOutcome::ConnectionError,
                                    std::move(text));
            }
            Release(it);
            return;
        }
    }
    void Release(std::list<std::unique_ptr<Easy>>::iterator it) {
        Easy& e = **it;
        curl_multi_remove_handle(multi_, e.curl);
        curl_easy_cleanup(e.curl);
        curl_slist_free_all(e.headers);
        active_.erase(it);
    }

    void Loop() {
        for (;;) {
            std::deque<Pending> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                fresh.swap(pending_);
            }
            for (auto& p : fresh) Begin(std::move(p));
            // Aborted transfers that are waiting on a slow peer end here without waiting for data.
            for (auto it = active_.begin(); it != active_.end();) {
                auto next = std::next(it);
                if ((*it)->channel->aborted()) {
                    (*it)->channel->PushDone(TransferOutcome::ConnectionError, "Request aborted");
                    Release(it);
                }
                it = next;
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
                if (m->msg == CURLMSG_DONE) Finish(m->easy_handle, m->data.result);
            }
            curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
        }
        while (!active_.empty()) {
            active_.front()->channel->PushDone(TransferOutcome::ConnectionError, "Request aborted");
            Release(active_.begin());
        }
    }

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::deque<Pending> pending_;
    std::list<std::unique_ptr<Easy>> active_;
    bool stop_ = false;
    std::thread thread_;
};

class RealTransport : public Transport {
public:
    void Start(const TransferOrder& order, std::shared_ptr<TransferChannel> channel) override {
        if (IsFileAddress(order.url)) {
            StartFileRead(FilePathOfAddress(order.url), std::move(channel));
        } else {
            std::call_once(curl_once_, [this] { curl_ = std::make_unique<CurlLoop>(); });
            curl_->Add(order, std::move(channel));
        }
    }

private:
    std::once_flag curl_once_;
    std::unique_ptr<CurlLoop> curl_;
};

std::mutex g_transport_mutex;
std::shared_ptr<Transport> g_override;

}  // namespace

bool WaitForFileReads(double maxSeconds) {
    FileReads& r = Reads();
    std::unique_lock lock(r.mutex);
    if (!(maxSeconds > 0)) return r.inFlight == 0;
    const double bounded = std::min(maxSeconds, 3600.0);
    return r.idle.wait_for(lock, std::chrono::duration<double>(bounded), [&] { return r.inFlight == 0; });
}

std::size_t FileReadsInFlight() {
    FileReads& r = Reads();
    std::lock_guard lock(r.mutex);
    return r.inFlight;
}

std::shared_ptr<Transport> DefaultTransport() {
    static std::shared_ptr<Transport> real = std::make_shared<RealTransport>();
    return real;
}

std::shared_ptr<Transport> CurrentTransport() {
    {
        std::lock_guard lock(g_transport_mutex);
        if (g_override) return g_override;
    }
    return DefaultTransport();
}

void SetTransport(std::shared_ptr<Transport> transport) {
    std::lock_guard lock(g_transport_mutex);
    g_override = std::move(transport);
}

}  // namespace engine
