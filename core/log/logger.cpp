/*
 * Writes formatted messages to the engine log, hands those from other threads to LoggerHelper, and
 * uploads collected error texts in batches. A queued message returns through Log or LogError when
 * LoggerHelper drains its list. The upload is separate: CheckReportError counts ticks, takes the
 * whole error list as one batch and passes it to PostErrorReport. The flag canTakeError links the
 * two, staying false from the moment a batch is taken until its request completes or is dropped.
 */
#include "core/log/logger.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <atomic>
#include <memory>

#include "core/log/logger_helper.h"
#include "core/settings/url_setting.h"
#include "engine/base/log.h"
#include "engine/web/web_request.h"

namespace vorne {

std::string Logger::appVersion;
std::string Logger::resVersion;
std::string Logger::loginUid;
std::string Logger::localIP;
std::string Logger::platName;
std::string Logger::sceneName = "Launch";
std::string Logger::DEBUG_BUILD_VER = "QEN_ALPHA_1";
std::string Logger::platChannel = "outnet";

namespace {

std::function<std::string()>& dateTimeSource() {
    static std::function<std::string()> f;
    return f;
}

struct UploadState {
    std::vector<std::string> errorList;   // m_errorList
    // Read by the tick and set again from the request's completion callback.
    std::atomic<bool> canTakeError{true};  // m_canTakeError
    bool isInit = false;                   // m_isInit
    int counter = 0;
    std::shared_ptr<engine::WebRequest> inFlight;
};
UploadState& upload() {
    static UploadState s;
    return s;
}

std::string Demangle(const char* name) {
    if (!name) return "?";
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. Names that are
    // not mangled C++ symbols, such as those of C functions, give a nonzero status and are
    // returned unchanged.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                             std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(name);
}

}  // namespace

std::string Logger::DateTimeText() {
    if (dateTimeSource()) return dateTimeSource()();
    // The invariant date-time form, so log lines read the same on every device.
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    // tm_mon counts from 0 and tm_year from 1900, so both are shifted. The result looks like
    // "03/07/2024 09:05:01", month first.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

void Logger::SetDateTimeSource(std::function<std::string()> source) {
    dateTimeSource() = std::move(source);
}

void Logger::WriteInfo(std::string_view message) {
    std::string line = DateTimeText();
    line += " -- ";
    line += message;
    engine::Log::Info(line);
}

void Logger::WriteInfoRaw(std::string_view text) { engine::Log::Info(text); }

void Logger::WriteError(std::string_view message) { engine::Log::Error(message); }

void Logger::QueueToMainThread(bool error, std::string message) {
    LoggerHelper::Enqueue(error ? LoggerHelper::LOG_TYPE::LOG_ERR : LoggerHelper::LOG_TYPE::LOG,
                          std::move(message));
}

void Logger::LogStackTrace(std::string_view text) {
    std::string s(text);
    s += "\n";
    void* frames[64];
    // At most 64 frames are captured, so the outer callers of a deeper stack are left out.
    const int n = backtrace(frames, 64);
    for (int i = 1; i < n; ++i) {  // frame 0 is this function's own call of backtrace
        Dl_info info{};
        const char* file = "?";
        std::string method = "?";
        // A frame outside the loaded objects keeps both question marks. An address inside one may
        // still have no symbol name, in which case Demangle turns the null into "?" while the file
        // is known.
        if (dladdr(frames[i], &info)) {
            if (info.dli_fname) file = info.dli_fname;
            method = Demangle(info.dli_sname);
        }
        s += engine::Format("{0} {1}\n", file, method);
    }
    LogError(s);
}

std::vector<std::string>& Logger::m_errorList() { return upload().errorList; }
std::atomic<bool>& Logger::m_canTakeError() { return upload().canTakeError; }
int& Logger::counter() { return upload().counter; }

void Logger::CheckReportError() {
    auto& u = upload();
    u.counter += 1;
    // A batch can go on ticks that are multiples of 5. While a request is running the counter
    // keeps rising, so after completion the next batch waits for the next multiple.
    if (u.counter % 5 == 0 && u.canTakeError) {
        if (!u.errorList.empty()) {
            // Cleared before the post, because PostErrorReport sets it back to true when it gives
            // up early. In the opposite order such a case would block further batches.
            u.canTakeError = false;
            u.counter = 0;
            std::string text;
            // The entries "a" and "b" become "a | \nb | \n", so the text is not empty even if the
            // entries are.
            for (const auto& e : u.errorList) {
                text += e;
                text += " | \n";
            }
            // Emptied before the transfer starts, so errors added while it runs belong to the next
            // batch.
            u.errorList.clear();
            PostErrorReport(text);
        }
        // Reached on multiples of 5 with the flag set, so an idle counter goes back to 0 at 1005,
        // not at 1001.
        if (u.counter > 1000) u.counter = 0;
    }
}

void Logger::PostErrorReport(const std::string& text) {
    auto& u = upload();
    if (text.empty()) {
        u.canTakeError = true;
        return;
    }
    if (!URLSetting::REPORT_ERROR_URL || URLSetting::REPORT_ERROR_URL->empty()) {
        // Nowhere to send it: the batch is lost, as a failed upload's would be, and the next
        // batch may go once an address is set.
        engine::Log::Warning("error report dropped: REPORT_ERROR_URL is not set");
        u.canTakeError = true;
        return;
    }
    u.isInit = true;
    auto body = std::make_shared<engine::RequestBody>();
    body->data.assign(text.begin(), text.end());
    body->contentType = "text/plain; charset=utf-8";
    auto request = std::make_shared<engine::WebRequest>(*URLSetting::REPORT_ERROR_URL, engine::WebRequest::kPost,
                                                        std::make_shared<engine::MemoryDownloadHandler>(), body);
    u.inFlight = request;
    // Whatever the outcome, the next batch may go. The request is kept until the next batch
    // replaces it: it must not be released from inside its own completion.
    request->StartTransfer()->AddCompleted([](engine::PendingOperation&) { upload().canTakeError = true; });
}

std::string Logger::useMemory() {
    // Integer division drops the remainder: 3500000 bytes in use give "3 mb".
    const struct mallinfo2 mi = mallinfo2();
    return engine::ToText(static_cast<long long>(mi.uordblks / 1048576)) + " mb";
}

}  // namespace vorne
