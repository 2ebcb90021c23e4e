/*
 * Runs a GET as a routine on the task host and reports to a script function. The two entry points
 * only start a routine; the routines differ in what they hand over on success, the text or the
 * live request. Success is judged by an empty error text. The address and function are copied into
 * the routine's frame, so they outlast the caller.
 */
#include "content/web/down_load_util.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "core/routines/task_manager.h"
#include "engine/runtime/routine.h"
#include "engine/web/web_request.h"

namespace vorne {

namespace {

// Disposes the request after the function, also when the function raises or the task host is
// destroyed while the transfer runs.
struct DisposeScope {
    std::shared_ptr<engine::WebRequest> request;
    ~DisposeScope() { request->Dispose(); }
};

VORNE_ROUTINE_BODY engine::Routine RunText(std::string url, script::Function callback) {
    DisposeScope scope{engine::WebRequest::Get(url)};
    const auto& request = scope.request;
    co_await *request->StartTransfer();
    // Without a function the transfer still runs to its end; only the report is skipped, and the
    // scope disposes the request as usual.
    if (!callback) co_return;
    if (request->error().empty()) {
        auto handler = request->handler();
        callback.Call(true, handler ? handler->text() : std::string());
    } else {
        callback.Call(false, static_cast<std::int64_t>(request->responseCode()));
    }
}

VORNE_ROUTINE_BODY engine::Routine RunRequest(std::string url, script::Function callback) {
    DisposeScope scope{engine::WebRequest::Get(url)};
    const auto& request = scope.request;
    co_await *request->StartTransfer();
    if (!callback) co_return;
    if (request->error().empty()) {
        callback.Call(true, request);
    } else {
        callback.Call(false, static_cast<std::int64_t>(request->responseCode()), request->url());
    }
}

}  // namespace

void DownLoadUtil::Download(const std::string& url, script::Function callback) {
    TaskManager::Instance()->StartRoutine(RunText(url, std::move(callback)));
}

void DownLoadUtil::DownloadAssetFileAsync(const std::string& url, script::Function callback) {
    TaskManager::Instance()->StartRoutine(RunRequest(url, std::move(callback)));
}

}  // namespace vorne
