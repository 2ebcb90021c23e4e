#pragma once
// The log facade of content, platform and UI code. Info lines carry the local date and time and
// " -- "; error lines are written as they are. Main thread only (shared scratch, no lock), except
// the *ToMainThread forms, which queue on LoggerHelper from any thread.
//   Logger::Log("{0} loaded", name)   formatted; a format alone is written unformatted
//   Logger::Log(42)                   a non-text value alone: written as is, no prefix
//   Logger::Assert(ok, "{0}", x)      "Assert failed! Message:\n" + message when ok is false
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/format.h"

namespace vorne {

class Logger {
public:
    // Context texts, settable by anyone.
    static std::string appVersion;
    static std::string resVersion;
    static std::string loginUid;
    static std::string localIP;
    static std::string platName;
    static std::string sceneName;
    static std::string DEBUG_BUILD_VER;
    static std::string platChannel;

    template <class F, class... A>
    static void Log(const F& first, const A&... args) {
        if constexpr (sizeof...(A) == 0 && !std::is_convertible_v<F, std::string_view>) {
            WriteInfoRaw(engine::ToText(first));
        } else {
            WriteInfo(Message(first, args...));
        }
    }
    // A value already turned into its text form (a script value), written as Log(value) writes
    // a value that is not a text: as is, without prefix.
    static void LogValueText(std::string_view text) { WriteInfoRaw(text); }
    template <class F, class... A>
    static void LogError(const F& format, const A&... args) {
        WriteError(Message(format, args...));
    }
    template <class F, class... A>
    static void Assert(bool condition, const F& format, const A&... args) {
        if (!condition) {
            LogError(std::string("Assert failed! Message:\n") + engine::ToText(format), args...);
        }
    }
    template <class F, class... A>
    static void LogToMainThread(const F& format, const A&... args) {
        QueueToMainThread(false, Message(format, args...));
    }
    template <class F, class... A>
    static void LogErrorToMainThread(const F& format, const A&... args) {
        QueueToMainThread(true, Message(format, args...));
    }

    // The text, a line end, then "{0} {1}\n" (file, function) per frame of the current stack.
    static void LogStackTrace(std::string_view text);
    // One tick of the batched error-report upload.
    static void CheckReportError();
    // The heap in use, whole mebibytes, then " mb".
    static std::string useMemory();
    static long long useTime() { return 0; }
    static void Watch() {}

    // The local date-time text of the info lines (injectable for tests; empty restores it).
    static std::string DateTimeText();
    static void SetDateTimeSource(std::function<std::string()> source);

    // Upload state (tests): the queued error texts and whether a batch may be taken.
    static std::vector<std::string>& m_errorList();
    static std::atomic<bool>& m_canTakeError();
    static int& counter();

private:
    template <class F, class... A>
    static std::string Message(const F& format, const A&... args) {
        // The format is used as is when there are no arguments, so braces survive.
        if constexpr (sizeof...(A) == 0) {
            return engine::ToText(format);
        } else {
            return engine::Format(engine::ToText(format), args...);
        }
    }
    static void WriteInfo(std::string_view message);
    static void WriteInfoRaw(std::string_view text);
    static void WriteError(std::string_view message);
    static void QueueToMainThread(bool error, std::string message);
    // Sends one batch to URLSetting::REPORT_ERROR_URL as a POST body.
    static void PostErrorReport(const std::string& text);
};

}  // namespace vorne
