#pragma once
// Component singleton that re-logs the engine's errors, assertions and exceptions through
// Logger::LogError, and lets any thread queue log lines that it writes out on the main thread
// each frame (producers append to the back list under one lock; the frame step swaps the lists
// under that lock and writes the front list without it).
//
// The queue is static, so a worker thread can queue a line without touching the scene: only the
// main thread creates the component (a line queued off the main thread before the component
// exists asks the main thread to create it).
#include <mutex>
#include <string>
#include <vector>

#include "core/routines/mono_singleton.h"
#include "script/class/hotpatch.h"

namespace vorne {

class LoggerHelper : public MonoSingleton<LoggerHelper> {
public:
    enum class LOG_TYPE : int { LOG = 0, LOG_ERR = 1 };
    struct log_info {
        LOG_TYPE type = LOG_TYPE::LOG;
        std::string msg;
    };

    LoggerHelper();
    ~LoggerHelper() override;

    // Any thread. Script-facing.
    void LogToMainThread(LOG_TYPE type, const std::string& message);
    // The same without a component at hand (Logger's *ToMainThread forms, worker threads).
    static void Enqueue(LOG_TYPE type, std::string message);

    // Script-facing: empties both lists, then the base Dispose.
    void Dispose() override;
    void Init() override;
    void CheckReport();
    void Update() override;
    void OnDestroy() override;

    // Lines queued and not yet written (tests).
    static std::size_t Pending();

private:
    void Unhook();

    static std::mutex lock_;                 // the component's one lock object
    static std::vector<log_info> backList;   // guarded by lock_
    std::vector<log_info> frontList;         // main thread only
    int hookToken_ = 0;

public:
    // Every operation, the constructor included.
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(LoggerHelper);
        VORNE_PATCHABLE(LoggerHelper, LogToMainThread);
        VORNE_PATCHABLE(LoggerHelper, Dispose);
        VORNE_PATCHABLE(LoggerHelper, Init);
        VORNE_PATCHABLE(LoggerHelper, CheckReport);
        VORNE_PATCHABLE(LoggerHelper, Update);
    };
    static Patches patches;
};

inline LoggerHelper::Patches LoggerHelper::patches;

}  // namespace vorne
