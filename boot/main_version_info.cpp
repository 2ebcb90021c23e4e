// The boot's web-build path: the script bundle's name comes from a version-info document fetched
// at start, and a failed fetch is asked again shortly after. This build ships its bundle and
// never takes this path; it is kept whole and tested on its own.
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "boot/main.h"
#include "content/web/resource_manager.h"
#include "core/bus/timer_manager.h"
#include "core/log/debugger.h"
#include "core/settings/define.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/web/download_handler.h"
#include "engine/web/web_request.h"

namespace vorne {

namespace {

constexpr float kRetrySeconds = 0.1f;

}  // namespace

void Main::OnVersionInfoLoaded(int, const std::shared_ptr<engine::WebRequest>& request) {
    if (!request) return;
    if (request->result() == engine::WebRequestOutcome::Ok) {
        const auto handler = request->handler();
        const std::string text = handler ? handler->text() : std::string();
        Define::strVersionInfoJson = text;
        const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
        const auto member = json.is_object() ? json.find("driverCrc") : json.end();
        if (!json.is_object() || member == json.end()) {
            engine::Log::Error("the version info has no \"driverCrc\" member");
            return;
        }
        const std::string crc = member->is_string() ? member->get<std::string>() : member->dump();
        FetchDriver(engine::Format("{0}driver_{1}.ab", Define::streamingAssetsPath, crc));
        return;
    }
    Debugger::LogError(request->error());
    // The address is kept as text: the failed request is disposed once this returns.
    const std::string address = request->url();
    engine::Ref<Main> self(this);
    TimerManager::Regist(
        kRetrySeconds,
        [self, address](int) {
            if (!self.get()) return;
            ResourceManager::VorneWebRequestGet(
                address,
                [self](int id, const std::shared_ptr<engine::WebRequest>& again) {
                    if (Main* main = self.get()) main->OnVersionInfoLoaded(id, again);
                },
                true);
        },
        1);
}

}  // namespace vorne
