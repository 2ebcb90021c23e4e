/*
 * Runs GETs and form POSTs as routines on a single component and passes the answer text to a
 * callback. The static calls find or create that component, then its start functions build the
 * request and hand it to Run, which both kinds share; only the log texts differ. Run waits for the
 * transfer and reports the outcome, and a scope object disposes the request when the routine's
 * frame goes. The component reference is cleared on destruction, so the next static call creates a
 * new one.
 */
#include "content/web/brisel_web_request.h"

#include <memory>
#include <utility>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/runtime/routine.h"
#include "engine/web/web_request.h"

namespace vorne {

engine::Ref<BriselWebRequest> BriselWebRequest::instance;

namespace {

// Disposes the request however the routine ends (a stopped routine destroys its frame).
struct DisposeScope {
    std::shared_ptr<engine::WebRequest> request;
    ~DisposeScope() { request->Dispose(); }
};

struct Texts {
    const char* failed;     // {0} address, {1} result code, {2} error
    const char* succeeded;  // {0} address, {1} error
};
constexpr Texts kGetTexts{"HttpGetRequest Error: {0}  Result: {1} Error: {2}", "HttpGetRequest Error: {0}  Result: {1}"};
constexpr Texts kPostTexts{"HttpPostRequest Error: {0}  Result: {1}, Error: {2}", "HttpPostRequest Error: {0}  Result: {1}"};

// Parameters are taken by value because the routine outlives the call that starts it: they live in
// its frame, where a reference to the caller's data could dangle after the first wait.
VORNE_ROUTINE_BODY engine::Routine Run(std::shared_ptr<engine::WebRequest> request, int timeOut,
                                       BriselWebRequest::Callback callBack, Texts texts) {
    DisposeScope scope{request};
    // Set before StartTransfer so that the limit is in place when the transfer begins.
    request->set_timeout(timeOut);
    co_await *request->StartTransfer();
    if (request->result() != engine::WebRequestOutcome::Ok) {
        engine::Log::Error(engine::Format(texts.failed, request->url(), static_cast<int>(request->result()), request->error()));
        if (callBack) callBack(std::nullopt);
    } else if (request->error().empty()) {
        // A missing handler gives an empty string, not nullopt, since nullopt tells the callback
        // that the request failed.
        auto handler = request->handler();
        if (callBack) callBack(handler ? handler->text() : std::string());
    } else {
        engine::Log::Error(engine::Format(texts.succeeded, request->url(), request->error()));
    }
}

}  // namespace

BriselWebRequest* BriselWebRequest::Instance() {
    if (BriselWebRequest* b = instance.get()) return b;
    engine::SceneObject* go = engine::SceneObject::Create("BriselWebRequest");
    BriselWebRequest* b = go->AddComponent<BriselWebRequest>();
    instance = b;
    engine::KeepAcrossLoads(go);
    return b;
}

void BriselWebRequest::OnDestroy() {
    // The comparison keeps the reference intact when a component other than the current singleton
    // is destroyed.
    if (instance.get() == this) instance.reset();
}

void BriselWebRequest::SendRequest(const std::optional<std::string>& url, Callback callBack, int timeOut) {
    Instance()->StartHttp(url, std::move(callBack), timeOut);
}

void BriselWebRequest::SendPostRequest(const std::optional<std::string>& url, Callback callBack,
                                       const engine::PostForm& form, int timeout) {
    Instance()->StartPostHttp(url, std::move(callBack), form, timeout);
}

void BriselWebRequest::StartHttp(const std::optional<std::string>& url, Callback callBack, int timeOut) {
    if (!url) return;
    StartRoutine(Run(engine::WebRequest::Get(*url), timeOut, std::move(callBack), kGetTexts));
}

void BriselWebRequest::StartPostHttp(const std::optional<std::string>& url, Callback callBack,
                                     const engine::PostForm& form, int timeout) {
    if (!url) return;
    StartRoutine(Run(engine::WebRequest::Post(*url, form), timeout, std::move(callBack), kPostTexts));
}

}  // namespace vorne
