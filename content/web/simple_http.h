#pragma once
// One throw-away component per request over the one-shot request object: the routine waits for
// the answer, the per-frame watch counts scaled frame time against the record's time-out, and
// whichever comes first calls the callback (the request, or null on time-out) and destroys the
// component's scene object at once. Main thread.
//
//   SimpleHttp::HttpPost(url, {{"token", t}}, body, [](auto& www) { if (www) use(www->text()); }, 10);
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/web/http_info.h"
#include "engine/object/scene_object.h"

namespace vorne {

class SimpleHttp : public engine::LiveComponent {
public:
    std::shared_ptr<HttpInfo> m_info;
    std::shared_ptr<OneShotRequest> m_www;
    float m_during = 0.0f;

    // A new scene object with the component, kept across scene loads.
    static SimpleHttp* newInstance();

    static void HttpPost(const std::string& url, const std::map<std::string, std::string>& formData,
                         const std::vector<std::uint8_t>& byteData, HttpInfo::Callback callback, float timeOut);
    static void HttpGet(const std::string& url, const std::map<std::string, std::string>& formData,
                        const std::vector<std::uint8_t>& byteData, HttpInfo::Callback callback, float timeOut);

    // Nothing for a null record.
    void StartHttp(std::shared_ptr<HttpInfo> info);

    void Update() override;

private:
    friend struct SimpleHttpAccess;
    static void Start(HTTP_TYPE type, const std::string& url, const std::map<std::string, std::string>& formData,
                      const std::vector<std::uint8_t>& byteData, HttpInfo::Callback callback, float timeOut);
    void Complete();
    void TimedOut();
};

}  // namespace vorne
