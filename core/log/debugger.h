#pragma once
// The core's log facade. Every line carries "H:M:S.ms-frame: " (local time, engine frame count
// modulo 999, plain decimal) and goes to the engine log; `useLog` false silences all of it.
// Main thread only: the prefix scratch is shared without a lock.
//   Debugger::Log(value)                 the value's text form
//   Debugger::Log("{0} of {1}", a, b)    formatted through engine::Format
//   Debugger::Log(format, vectorOfTexts) the array form
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/format.h"

namespace vorne {

class Debugger {
public:
    static bool useLog;
    static std::string threadStack;

    template <class F, class... A>
    static void Log(const F& first, const A&... args) {
        Write(Level::Info, Text(first, args...));
    }
    template <class F>
    static void Log(const F& format, const std::vector<std::string>& args) {
        Write(Level::Info, engine::FormatArgs(engine::ToText(format), args));
    }
    template <class F, class... A>
    static void LogWarning(const F& first, const A&... args) {
        Write(Level::Warning, Text(first, args...));
    }
    template <class F>
    static void LogWarning(const F& format, const std::vector<std::string>& args) {
        Write(Level::Warning, engine::FormatArgs(engine::ToText(format), args));
    }
    template <class F, class... A>
    static void LogError(const F& first, const A&... args) {
        Write(Level::Error, Text(first, args...));
    }
    template <class F>
    static void LogError(const F& format, const std::vector<std::string>& args) {
        Write(Level::Error, engine::FormatArgs(engine::ToText(format), args));
    }

    // The message at error level; the stack trace (engine::Exception's) goes to threadStack.
    static void LogException(const std::exception& e);
    static void LogException(std::string_view text, const std::exception& e);

    // "menory: {0}" (or "menory: {0} flag: {1}") with the heap in use, in bytes.
    static void LogMemory(std::optional<std::string> flag = std::nullopt);
    static std::int64_t GetMemory();

    // The prefix for the current moment (tests compare against it).
    static std::string Prefix();

    // Injectable sources for the prefix; empty restores the local clock / engine frame count.
    struct ClockTime {
        int hour = 0, minute = 0, second = 0, millisecond = 0;
    };
    static void SetClock(std::function<ClockTime()> clock);
    static void SetFrameCount(std::function<long long()> frameCount);

private:
    enum class Level { Info, Warning, Error };
    template <class F, class... A>
    static std::string Text(const F& first, const A&... args) {
        if constexpr (sizeof...(A) == 0) {
            return engine::ToText(first);
        } else {
            return engine::Format(engine::ToText(first), args...);
        }
    }
    static void Write(Level level, std::string_view text);
};

}  // namespace vorne
