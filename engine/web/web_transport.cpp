#include "engine/web/web_transport.h"

#include <curl/curl.h>
#include <fcntl.h>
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

bool TransferChannel::PushData(const std::uint8_t* data, std::size_t size) {
    if (aborted()) return false;
    std::lock_guard lock(mutex_);
    if (done_ || !limit_error_.empty()) return false;
    if (size == 0) return true;
    const std::uint64_t total = received_.load(std::memory_order_relaxed);
    const std::uint64_t limit = announced_ ? *announced_ : cap_;
    if (size > limit - std::min(limit, total)) {
        limit_error_ = announced_ ? Format("received more data than the announced length of {0} bytes", *announced_)
                                  : Format("download exceeds the limit of {0} bytes", cap_);
        return false;
    }
    TransferEvent e;
    e.kind = TransferEvent::Kind::Data;
    e.data.assign(data, data + size);
    events_.push_back(std::move(e));
    received_.store(total + size, std::memory_order_release);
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
// Each read runs on a thread of its own, so a large or slow read never holds up another (the
// driver bundle included), and nothing joins those threads: quitting never waits for a read.
// A read touches only its channel and the counter below, both of which outlive it.

struct FileReads {
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t inFlight = 0;
};

FileReads& Reads() {
    static auto* reads = new FileReads();  // never destroyed: a read may end after static teardown
    return *reads;
}

void ReadEnded() {
    FileReads& r = Reads();
    std::lock_guard lock(r.mutex);
    if (--r.inFlight == 0) r.idle.notify_all();
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Closes a descriptor on every path.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

void ReadFile(const std::string& path, TransferChannel& ch) {
    if (ch.aborted()) {
        ch.PushDone(TransferOutcome::ConnectionError, "Request aborted");
        return;
    }
    // Opened without waiting, then checked: only regular files are read. A pipe or a device
    // could block the open or never end, so anything else fails at once.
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
    if (S_ISDIR(st.st_mode)) {
        ch.PushDone(TransferOutcome::ConnectionError, Format("Cannot read file: {0} (it is a folder)", path));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        ch.PushDone(TransferOutcome::ConnectionError, Format("Cannot read file: {0} (not a regular file)", path));
        return;
    }
    const std::uint64_t length = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    ch.PushResponse(0, length);
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(length, 1), 64 * 1024)));
    std::uint64_t left = length;
    while (left > 0) {
        if (ch.aborted()) break;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
        const ssize_t n = ::read(f.fd, buf.data(), want);
        if (n < 0) {
            if (errno == EINTR) continue;
            ch.PushDone(TransferOutcome::ConnectionError, Format("Cannot read file: {0} ({1})", path, ErrnoText(errno)));
            return;
        }
        if (n == 0) break;  // the file shrank: the channel reports the missing bytes
        if (!ch.PushData(buf.data(), static_cast<std::size_t>(n))) break;
        left -= static_cast<std::uint64_t>(n);
    }
    if (ch.aborted()) ch.PushDone(TransferOutcome::ConnectionError, "Request aborted");
    else ch.PushDone(TransferOutcome::Ok, {});
}

void StartFileRead(std::string path, std::shared_ptr<TransferChannel> ch) {
    {
        FileReads& r = Reads();
        std::lock_guard lock(r.mutex);
        ++r.inFlight;
    }
    try {
        std::thread([path, ch] {
            ReadFile(path, *ch);
            ReadEnded();
        }).detach();
    } catch (const std::system_error& e) {
        ch->PushDone(TransferOutcome::ConnectionError, Format("Cannot read file: {0} ({1})", path, e.what()));
        ReadEnded();
    }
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
