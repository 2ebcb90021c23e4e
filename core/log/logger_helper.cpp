/*
 * Collects log lines from any thread and writes them out on the main thread. Producers append to
 * backList under the lock; Update swaps it with frontList and logs the lines in the order they
 * were queued. Init adds a second path that passes errors from the engine log to Logger. Where a
 * patch is set, it replaces the built-in body of its method, except in the constructor.
 */
#include "core/log/logger_helper.h"

#include <utility>

#include "core/settings/define.h"
#include "core/log/logger.h"
#include "engine/base/log.h"
#include "engine/runtime/main_thread.h"

namespace vorne {

// Guards backList only; frontList is touched without it, so it must stay with the main thread.
std::mutex LoggerHelper::lock_;
std::vector<LoggerHelper::log_info> LoggerHelper::backList = [] {
    std::vector<log_info> v;
    v.reserve(100);
    return v;
}();

LoggerHelper::LoggerHelper() {
    frontList.reserve(100);
    // The constructor's replacement runs after the built-in body. Construction happens on the
    // main thread only.
    if (patches.ctor) patches.ctor(this);
}

LoggerHelper::~LoggerHelper() { Unhook(); }

// The line is stored before an instance is ensured, so messages logged before the component exists
// wait in the static list for its first Update.
void LoggerHelper::Enqueue(LOG_TYPE type, std::string message) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        backList.push_back(log_info{type, std::move(message)});
    }
    if (engine::MainThread::IsMainThread()) {
        Instance();
    } else if (!mInstance) {
        // Reading the slot here is only a hint; the main thread decides again.
        engine::MainThread::Post([] { Instance(); });
    }
}

void LoggerHelper::LogToMainThread(LOG_TYPE type, const std::string& message) {
    if (patches.LogToMainThread) return patches.LogToMainThread(this, type, message);
    std::lock_guard<std::mutex> guard(lock_);
    backList.push_back(log_info{type, message});
}

std::size_t LoggerHelper::Pending() {
    std::lock_guard<std::mutex> guard(lock_);
    return backList.size();
}

// Lines still waiting in either list are discarded, not written.
void LoggerHelper::Dispose() {
    if (patches.Dispose) return patches.Dispose(this);
    {
        std::lock_guard<std::mutex> guard(lock_);
        backList.clear();
    }
    frontList.clear();
    MonoSingleton<LoggerHelper>::Dispose();
}

void LoggerHelper::Init() {
    if (patches.Init) return patches.Init(this);
    // A nonzero token means the hook is installed, so a repeated Init does not add a second one.
    if (Define::isEditor || hookToken_ != 0) return;
    // Called on whatever thread logged. Lines this handler writes are not fed back to it.
    hookToken_ = engine::Log::AddLogHook(
        [](const std::string& text, const std::string& stack, engine::LogLevel type) {
            if (type == engine::LogLevel::Error || type == engine::LogLevel::Assert ||
                type == engine::LogLevel::Exception) {
                Logger::LogError(text + " \n" + stack);
            }
        });
}

void LoggerHelper::CheckReport() {
    if (patches.CheckReport) return patches.CheckReport(this);
    Logger::CheckReportError();
}

void LoggerHelper::Update() {
    if (patches.Update) return patches.Update(this);
    {
        std::lock_guard<std::mutex> guard(lock_);
        // frontList is empty here, so the swap leaves backList empty and both buffers keep their
        // capacity. Writing happens after the lock is released, so a line queued meanwhile does
        // not deadlock and comes out in the next Update.
        if (!backList.empty()) std::swap(backList, frontList);
    }
    for (const log_info& info : frontList) {
        switch (info.type) {
            case LOG_TYPE::LOG_ERR: Logger::LogError(info.msg); break;
            case LOG_TYPE::LOG: Logger::Log(info.msg); break;
            default: break;
        }
    }
    frontList.clear();
}

void LoggerHelper::OnDestroy() {
    Unhook();
    // The slot is cleared only if it still holds this object, so destroying another instance
    // leaves the current one in place.
    if (mInstance.get() == this) mInstance.reset();
}

void LoggerHelper::Unhook() {
    if (hookToken_ != 0) engine::Log::RemoveLogHook(hookToken_);
    // Zeroing the token makes a second call harmless, as when the destructor follows OnDestroy.
    hookToken_ = 0;
}

}  // namespace vorne
