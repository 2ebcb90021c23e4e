#include "content/web/simple_http.h"

#include <exception>
#include <utility>

#include "core/log/logger.h"
#include "engine/base/exception.h"
#include "engine/object/scene.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/time.h"

namespace vorne {

struct SimpleHttpAccess {
    static void Complete(SimpleHttp* self) { self->Complete(); }
};

namespace {

// Message and stack of whatever the callback threw (script errors carry their traceback).
std::string Describe(const char* prefix, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return std::string(prefix) + engine::ExceptionMessage(e) + "\n" + engine::ExceptionStack(e);
    } catch (...) {
        return std::string(prefix) + "unknown exception\n";
    }
}

// Sends the one-shot request and completes once it is done. The body goes only with a POST: a
// GET through this helper sends the headers and no body.
VORNE_ROUTINE_BODY engine::Routine Run(SimpleHttp* self, std::shared_ptr<HttpInfo> info) {
    self->m_info = info;
    const bool post = info->type == HTTP_TYPE::POST;
    auto www = std::make_shared<OneShotRequest>(info->url, post ? &info->byteData : nullptr, info->formData);
    self->m_www = www;
    co_await www->operation();
    // The component is still alive here: a time-out or a destruction of its object stops this
    // routine first.
    SimpleHttpAccess::Complete(self);
}

}  // namespace

SimpleHttp* SimpleHttp::newInstance() {
    engine::SceneObject* go = engine::SceneObject::Create("SimpleHttp");
    engine::KeepAcrossLoads(go);
    return go->AddComponent<SimpleHttp>();
}

void SimpleHttp::Start(HTTP_TYPE type, const std::string& url, const std::map<std::string, std::string>& formData,
                       const std::vector<std::uint8_t>& byteData, HttpInfo::Callback callback, float timeOut) {
    auto info = std::make_shared<HttpInfo>();
    info->url = url;
    info->type = type;
    info->formData = formData;
    info->byteData = byteData;
    info->callbackDel = std::move(callback);
    info->timeOut = timeOut;
    newInstance()->StartHttp(std::move(info));
}

void SimpleHttp::HttpPost(const std::string& url, const std::map<std::string, std::string>& formData,
                          const std::vector<std::uint8_t>& byteData, HttpInfo::Callback callback, float timeOut) {
    Start(HTTP_TYPE::POST, url, formData, byteData, std::move(callback), timeOut);
}

void SimpleHttp::HttpGet(const std::string& url, const std::map<std::string, std::string>& formData,
                         const std::vector<std::uint8_t>& byteData, HttpInfo::Callback callback, float timeOut) {
    Start(HTTP_TYPE::GET, url, formData, byteData, std::move(callback), timeOut);
}

void SimpleHttp::StartHttp(std::shared_ptr<HttpInfo> info) {
    if (!info) return;
    if (info->type != HTTP_TYPE::GET && info->type != HTTP_TYPE::POST) return;
    StartRoutine(Run(this, std::move(info)));
}

void SimpleHttp::Complete() {
    try {
        // Cleared before the call: a callback that fails still leaves nothing to run twice.
        HttpInfo::Callback callback = m_info ? std::move(m_info->callbackDel) : nullptr;
        if (m_info) m_info->callbackDel = nullptr;
        m_info.reset();
        if (callback) callback(m_www);
    } catch (...) {
        const std::string text = Describe("http complete callback got exception ", std::current_exception());
        Logger::LogError(text);
        Logger::Log(text);
    }
    if (m_www) m_www->Dispose();
    m_www.reset();
    engine::Object::DestroyNow(sceneObject());
}

void SimpleHttp::TimedOut() {
    if (m_www) m_www->Dispose();
    try {
        if (m_info && m_info->callbackDel) {
            HttpInfo::Callback callback = std::move(m_info->callbackDel);
            m_info->callbackDel = nullptr;
            m_info.reset();
            callback(nullptr);
        }
    } catch (...) {
        Logger::LogError(Describe("http timeout callback got exception ", std::current_exception()));
    }
    m_info.reset();
    m_www.reset();
    engine::Object::DestroyNow(sceneObject());
}

void SimpleHttp::Update() {
    if (!m_info || !m_www) return;
    m_during += engine::Time::frameTime();
    if (m_during >= m_info->timeOut) TimedOut();
}

}  // namespace vorne
