/*
 * Keeps crash-capture settings and logged exception texts in one mutex-guarded state. Turning
 * capture on installs a log callback, which stores a text only while capture is on and Init has
 * run. Snapshot hands out a copy of the state.
 */
#include "engine/crash/crash_report.h"

#include "engine/base/log.h"

namespace engine {

namespace {
std::mutex g_mutex;
CrashReport::State g_state;
}  // namespace

int CrashReport::hook_ = 0;

void CrashReport::SetDebugMode(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.debugMode = on;
}

void CrashReport::Init(const std::string& appId) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.appId = appId;
    g_state.initialised = true;
}

void CrashReport::EnableExceptionCapture(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.capture = on;
    if (on && hook_ == 0) {
        hook_ = Log::AddMessageReceived([](const std::string& text, const std::string&, LogType type) {
            if (type != LogType::Exception) return;
            std::lock_guard<std::mutex> inner(g_mutex);
            if (g_state.capture && g_state.initialised) g_state.captured.push_back(text);
        });
    }
}

CrashReport::State CrashReport::Snapshot() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state;
}

void CrashReport::Reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The callback stays installed and hook_ keeps its value, so capture can be enabled again
    // without registering a second one.
    g_state = State{};
}

}  // namespace engine
