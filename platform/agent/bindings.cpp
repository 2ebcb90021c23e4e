// Script surface of the mini-game platform's subscribe-message button (inert in this build).
#include "platform/agent/bindings.h"

#include <string>
#include <utility>

#include "platform/agent/wx_api_button.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"

namespace vorne {

void RegisterWxApiButton(script::Env& env) {
    using W = WxApiButton;
    using Ids = script::List<std::string>;
    script::AllowAddComponent<W>();
    script::Class<W>(env, "WxApiButton")
        .Base<engine::LiveComponent>()
        .Property("_tmplIds", [](const W& w) { return Ids{w._tmplIds}; },
                  [](W& w, Ids ids) { w._tmplIds = std::move(ids.items); })
        .Field("_success", &W::_success)
        .Field("_fail", &W::_fail)
        .Field("_touchState", &W::_touchState)
        .Method("SetTouchState", &W::SetTouchState)
        .Method("SetInfo", [](W& w, Ids ids, script::Function success, script::Function fail) {
            w.SetInfo(std::move(ids.items), std::move(success), std::move(fail));
        });
}

}  // namespace vorne
