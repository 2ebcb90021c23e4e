// Script surface of the mini-game platform: the agent, the subscribe-message button, the input
// module and the script utilities (all inert in this build).
#include "platform/agent/bindings.h"

#include <string>
#include <utility>

#include "platform/agent/webgl_wx_sdk_agent.h"
#include "platform/agent/wx_api_button.h"
#include "platform/agent/wx_input_module.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"

namespace vorne {

void RegisterWxApiButton(script::Env& env) {
    using W = WxApiButton;
    using Ids = script::List<std::string>;
    // Scripts obtain this type by adding it to an object, which is why no constructor is
    // registered below.
    script::AllowAddComponent<W>();
    // The ids pass through a script list type, not the raw vector. Reading _tmplIds builds a new
    // list from the component's ids, so a script that edits what it read must assign the list back
    // for the change to count.
    script::Class<W>(env, "WxApiButton")
        .Base<engine::LiveComponent>()
        .Property("_tmplIds", [](const W& w) { return Ids{w._tmplIds}; },
                  [](W& w, Ids ids) { w._tmplIds = std::move(ids.items); })
        .Field("_success", &W::_success)
        .Field("_fail", &W::_fail)
        .Field("_touchState", &W::_touchState)
        .Method("SetTouchState", &W::SetTouchState)
        .Method("SetInfo", [](W& w, Ids ids, script::Function success, script::Function fail) {
            // The arguments arrive by value, so the list's items and both callbacks can be moved
            // on into the component without another copy.
            w.SetInfo(std::move(ids.items), std::move(success), std::move(fail));
        });
}

void RegisterWebGLWXSDKAgent(script::Env& env) {
    using A = WebGLWXSDKAgent;
    // Scripts construct their own agents, and each one holds its own configuration and callback.
    // The login data has no field here and is read through GetLoginData. The bound operations have
    // empty bodies, so calls from scripts still resolve, but a function passed to Init or Logout
    // is never called and no script step may wait for it.
    script::Class<A>(env, "WebGLWXSDKAgent")
        .Constructor<>()
        .Field("appid", &A::appid)
        .Field("app_version", &A::app_version)
        .Field("wx_appid", &A::wx_appid)
        .Field("env", &A::env)
        .Field("m_callback", &A::m_callback)
        .Method("SetCallback", &A::SetCallback)
        .Method("GetLoginData", &A::GetLoginData)
        .Method("Init", &A::Init)
        .Method("GetLoginInfo", &A::GetLoginInfo)
        .Method("Login", &A::Login)
        .Method("GetPayConfig", &A::GetPayConfig)
        .Method("ServiceMessage", &A::ServiceMessage)
        .Method("GetCommonConfig", &A::GetCommonConfig)
        .Method("StartRecord", &A::StartRecord)
        .Method("StopRecord", &A::StopRecord)
        .Method("ShowInputPhone", &A::ShowInputPhone)
        .Method("GetTransferInfo", &A::GetTransferInfo)
        .Method("Logout", &A::Logout)
        .Method("Pay", &A::Pay)
        .Method("SubmitExtraData", &A::SubmitExtraData)
        .Method("ShareAppMessage", &A::ShareAppMessage)
        .Method("OnShareAppMessage", &A::OnShareAppMessage)
        .Method("SendSms", &A::SendSms)
        .Method("BindPhone", &A::BindPhone)
        .Method("JumpToMiniProgram", &A::JumpToMiniProgram)
        .Method("Ad", &A::Ad)
        .Method("ShareVideoRecord", &A::ShareVideoRecord)
        .Method("GetGameClubData", &A::GetGameClubData)
        .Method("RavoreJumpToMiniProgram", &A::RavoreJumpToMiniProgram);
}

void RegisterWXInputModule(script::Env& env) {
    script::AllowAddComponent<WXInputModule>();
    // Only the base class is exposed: wxInput has no binding, so scripts cannot replace the feed
    // through this class.
    script::Class<WXInputModule>(env, "WXInputModule").Base<engine::ui::PointerInput>();
}

// Scripts can create an instance, but there is nothing on it to call.
void RegisterWXJSUtils(script::Env& env) { script::Class<WXJSUtils>(env, "WXJSUtils").Constructor<>(); }

}  // namespace vorne
