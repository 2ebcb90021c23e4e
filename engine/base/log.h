#pragma once
// The engine log: every log path of the shell ends here. Safe to call from any thread.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Error = 0, Assert = 1, Warning = 2, Info = 3, Exception = 4 };

std::string_view LogLevelName(LogLevel type);

struct LogMessage {
    LogLevel type = LogLevel::Info;
    std::string text;
    std::string stack;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Assert(std::string_view text);
    static void Exception(std::string_view text, std::string_view stack = {});
    static void Write(LogLevel type, std::string_view text, std::string_view stack = {});

    // Message-received hook: called on the logging thread after the message is written.
    // A message logged from inside a hook reaches the sinks but not the hooks again, so a hook
    // that re-logs errors cannot loop.
    using Hook = std::function<void(const std::string& text, const std::string& stack, LogLevel type)>;
    static int AddLogHook(Hook hook);
    static void RemoveLogHook(int token);

    // Where messages go when no capture is active. Default: one line per message on stderr.
    using Sink = std::function<void(const LogMessage&)>;
    static void SetSink(Sink sink);
    static void ResetSink();
};

// Collects every message written while it lives (the newest capture wins). Tests use it;
// with pass_through the messages also reach the regular sink.
class LogCapture {
public:
    explicit LogCapture(bool pass_through = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogMessage> Messages() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel type, std::string_view fragment) const;
    std::size_t Count(LogLevel type) const;
    std::size_t Count() const;
    void Clear();

private:
    friend class Log;
    void Add(const LogMessage& message);
    mutable std::mutex mutex_;
    std::vector<LogMessage> messages_;
    bool pass_through_;
    LogCapture* previous_ = nullptr;
};

}  // namespace engine
