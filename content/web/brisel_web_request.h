#pragma once
// One component singleton for the scripts' plain GET and form POST: the transfer runs as a
// routine on it, with the request's own whole-second time-out, and the answer text goes to the
// callback (null when the request failed). Main thread.
//
//   BriselWebRequest::SendRequest(url, [](const std::optional<std::string>& text) { ... }, 5);
#include <functional>
#include <optional>
#include <string>

#include "engine/object/scene_object.h"
#include "engine/web/post_form.h"

namespace vorne {

class BriselWebRequest : public engine::LiveComponent {
public:
    using Callback = std::function<void(const std::optional<std::string>& text)>;

    static engine::Ref<BriselWebRequest> instance;

    // Creates the scene object "BriselWebRequest" (kept across scene loads) on first use.
    static BriselWebRequest* Instance();

    static void SendRequest(const std::optional<std::string>& url, Callback callBack, int timeOut);
    static void SendPostRequest(const std::optional<std::string>& url, Callback callBack, const engine::PostForm& form,
                                int timeout);

    // A null address does nothing.
    void StartHttp(const std::optional<std::string>& url, Callback callBack, int timeOut);
    void StartPostHttp(const std::optional<std::string>& url, Callback callBack, const engine::PostForm& form,
                       int timeout);

    void OnDestroy() override;
};

}  // namespace vorne
