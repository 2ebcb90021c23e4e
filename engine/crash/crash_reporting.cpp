/*
 * Records reporting settings and collects the texts of logged exceptions, all under one mutex. The
 * log hook checks both flags at each exception, so Start and CaptureExceptions may come in either
 * order, but exceptions logged before both are set are not kept.
 */
#include "engine/crash/crash_reporting.h"

#include "engine/base/log.h"

namespace engine {

namespace {
std::mutex g_mutex;
CrashReporting::State g_state;
}  // namespace

int CrashReporting::hook_ = 0;

void CrashReporting::SetDebugMode(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.debugMode = on;
}

void CrashReporting::Start(const std::string& appId) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.appId = appId;
    g_state.initialised = true;
}

void CrashReporting::CaptureExceptions(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.capture = on;
    // Turning capture off leaves the hook in place and just clears the flag it tests.
    if (on && hook_ == 0) {
        hook_ = Log::AddLogHook([](const std::string& text, const std::string&, LogLevel type) {
            if (type != LogLevel::Exception) return;
            std::lock_guard<std::mutex> inner(g_mutex);
            if (g_state.capture && g_state.initialised) g_state.captured.push_back(text);
        });
    }
}

CrashReporting::State CrashReporting::Snapshot() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state;
}

void CrashReporting::Reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state = State{};
}

}  // namespace engine
