/*
 * Routes each log message to the newest capture, to the sink or stderr, and then to the hooks. All
 * of them hang off one shared state behind a mutex. Write copies the sink and hooks while holding
 * that mutex and calls them after releasing it, so they may log or change the registrations
 * themselves. Captures form a linked list through previous_, with the newest at its head.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;  // guards everything below
    std::vector<std::pair<int, Log::Hook>> hooks;
    int next_token = 1;
    Log::Sink sink;
    LogCapture* capture = nullptr;
    std::mutex write_mutex;  // keeps lines whole on stderr
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging may happen during exit
    return *state;
}

// One flag per thread: while a hook runs here, messages from other threads still reach the hooks.
thread_local bool t_in_hook = false;

void WriteStderr(const LogMessage& m) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.write_mutex);
    // Text and stack are joined into one buffer and written by a single call, so messages from
    // several threads do not mix.
    std::string line;
    line.reserve(m.text.size() + 16);
    line += '[';
    line += LogLevelName(m.type);
    line += "] ";
    line += m.text;
    if (!m.stack.empty()) {
        line += '\n';
        line += m.stack;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string_view LogLevelName(LogLevel type) {
    switch (type) {
        case LogLevel::Error: return "error";
        case LogLevel::Assert: return "assert";
        case LogLevel::Warning: return "warning";
        case LogLevel::Info: return "info";
        case LogLevel::Exception: return "exception";
    }
    // Reached for a value outside the enum, such as one cast from an integer.
    return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
// Records the message like the other levels; it does not stop the program.
void Log::Assert(std::string_view text) { Write(LogLevel::Assert, text); }
void Log::Exception(std::string_view text, std::string_view stack) { Write(LogLevel::Exception, text, stack); }

void Log::Write(LogLevel type, std::string_view text, std::string_view stack) {
    LogMessage message{type, std::string(text), std::string(stack)};
    auto& s = State();
    Sink sink;
    LogCapture* capture = nullptr;
    std::vector<Hook> hooks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        capture = s.capture;
        // An empty sink in the state stays empty in the copy, and the message then goes to stderr.
        // The copy is called without a lock, so two threads may be inside the sink at once.
        if (!capture || capture->pass_through_) sink = s.sink;
        if (!t_in_hook) {
            hooks.reserve(s.hooks.size());
            // std::mutex is not recursive, so calling hooks under the lock would deadlock as soon
            // as one logged. The price of copying is that a hook may still run once after its
            // removal, for a message already under way.
            for (auto& [token, hook] : s.hooks) hooks.push_back(hook);
        }
        // The capture is added to under the state lock so that a capture ending on another
        // thread cannot be touched after it is gone.
        if (capture) capture->Add(message);
    }
    if (!capture || capture->pass_through_) {
        if (sink) sink(message);
        else WriteStderr(message);
    }
    if (!hooks.empty()) {
        t_in_hook = true;
        for (auto& hook : hooks) {
            try {
                hook(message.text, message.stack, message.type);
            } catch (...) {
                // A failing hook must not take the logging thread down.
            }
        }
        // Reached even after a hook throws, since the catch above swallows it. Left set, the flag
        // would silence hooks on this thread for good.
        t_in_hook = false;
    }
}

int Log::AddLogHook(Hook hook) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    int token = s.next_token++;
    s.hooks.emplace_back(token, std::move(hook));
    return token;
}

// An unknown or already removed token changes nothing.
void Log::RemoveLogHook(int token) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.hooks.begin(); it != s.hooks.end(); ++it) {
        if (it->first == token) {
            s.hooks.erase(it);
            return;
        }
    }
}

void Log::SetSink(Sink sink) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

void Log::ResetSink() { SetSink(nullptr); }

LogCapture::LogCapture(bool pass_through) : pass_through_(pass_through) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Remembers the capture active until now so that the destructor can bring it back. While this
    // one lives, the older one receives nothing.
    previous_ = s.capture;
    s.capture = this;
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.capture == this) {
        s.capture = previous_;
    } else {
        // Captures normally nest; unlink from the middle if one ended out of order.
        for (LogCapture* c = s.capture; c; c = c->previous_) {
            if (c->previous_ == this) {
                c->previous_ = previous_;
                break;
            }
        }
    }
}

// Write calls this with the state lock held, so the order is state lock, then mutex_. Taking them
// the other way round could deadlock.
void LogCapture::Add(const LogMessage& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
}

std::vector<LogMessage> LogCapture::Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

// An empty fragment matches any message, so the result then says whether there is one at all.
bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& m : messages_)
        if (m.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel type, std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& m : messages_)
        if (m.type == type && m.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t LogCapture::Count(LogLevel type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (auto& m : messages_) n += m.type == type;
    return n;
}

std::size_t LogCapture::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.size();
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

}  // namespace engine
