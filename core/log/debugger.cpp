/*
 * Puts a time and frame prefix in front of a text and hands the line to the engine log at the
 * wanted level. The header's templates build the text, and they and LogException all end in Write,
 * where useLog decides whether the line goes out. LogException stores the stack before that, so
 * threadStack is updated even while logging is off, and holds the latest exception's stack.
 */
#include "core/log/debugger.h"

#include <malloc.h>

#include <chrono>
#include <ctime>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/runtime/time.h"

namespace vorne {

bool Debugger::useLog = true;
std::string Debugger::threadStack;

namespace {

std::function<Debugger::ClockTime()>& clockSource() {
    static std::function<Debugger::ClockTime()> f;
    return f;
}
std::function<long long()>& frameSource() {
    static std::function<long long()> f;
    return f;
}

// The milliseconds come from the epoch count modulo 1000 and belong to the same instant as the
// seconds, since both derive from one reading of the clock.
Debugger::ClockTime LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    return {tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms.count())};
}

long long EngineFrame() { return engine::Time::frameNumber(); }

void AppendInt(std::string& out, long long v) { out += engine::ToText(v); }

}  // namespace

void Debugger::SetClock(std::function<ClockTime()> clock) { clockSource() = std::move(clock); }
void Debugger::SetFrameCount(std::function<long long()> frameCount) {
    frameSource() = std::move(frameCount);
}

std::string Debugger::Prefix() {
    // An injected source wins over the real clock, and likewise for the frame below.
    const ClockTime now = clockSource() ? clockSource()() : LocalNow();
    const long long frame = frameSource() ? frameSource()() : EngineFrame();
    std::string s;
    s.reserve(24);
    AppendInt(s, now.hour);
    s += ':';
    AppendInt(s, now.minute);
    s += ':';
    AppendInt(s, now.second);
    s += '.';
    AppendInt(s, now.millisecond);
    s += '-';
    // Frame 998 prints 998, frame 999 prints 0 and frame 1000 prints 1. Numbers are not padded, so
    // 9:05:03 and 7 ms at frame 1000 gives "9:5:3.7-1: ".
    AppendInt(s, frame % 999);
    s += ": ";
    return s;
}

void Debugger::Write(Level level, std::string_view text) {
    std::string line = Prefix();
    // The prefix is built before this test, so injected clock and frame sources are called even
    // for a line that is then dropped.
    if (!useLog) return;
    line += text;
    switch (level) {
        case Level::Info: engine::Log::Info(line); break;
        case Level::Warning: engine::Log::Warning(line); break;
        case Level::Error: engine::Log::Error(line); break;
    }
}

void Debugger::LogException(const std::exception& e) {
    threadStack = engine::ExceptionStack(e);
    Write(Level::Error, e.what());
}

void Debugger::LogException(std::string_view text, const std::exception& e) {
    threadStack = engine::ExceptionStack(e);
    Write(Level::Error, std::string(text) + e.what());
}

std::int64_t Debugger::GetMemory() {
    // The heap in use is the closest thing to a managed heap size here; nothing to collect.
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<std::int64_t>(mi.uordblks);
}

void Debugger::LogMemory(std::optional<std::string> flag) {
    const std::int64_t bytes = GetMemory();
    if (flag) {
        Log("menory: {0} flag: {1}", bytes, *flag);
    } else {
        Log("menory: {0}", bytes);
    }
}

}  // namespace vorne
