// Script surface of the launcher screen, the notice box and the start-view switch.
#include "ui/launcher/bindings.h"

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"
#include "ui/launcher/start_view_ctr.h"
#include "ui/launcher/ui_launcher.h"
#include "ui/launcher/ui_notice_tip.h"

namespace vorne {

// The two parts have getters only, so a script can use the status text and the bar but not swap
// them. They are filled in when the script assigns UIGameObject, which runs the C++ setter and its
// search for the parts.
void RegisterUILauncher(script::Env& env) {
    using L = UILauncher;
    script::Class<L>(env, "UILauncher")
        .StaticProperty("Instance", [] { return L::Instance(); })
        .StaticMethod("Release", [] { L::Release(); })
        .Property("UIGameObject", &L::UIGameObject, &L::set_UIGameObject)
        .Property("statusText", [](const L& l) { return l.statusText.get(); })
        .Property("slider", [](const L& l) { return l.slider.get(); })
        .Method("SetSatus", &L::SetSatus)
        .Method("SetValue", &L::SetValue)
        .Method("HidLauncher", &L::HidLauncher)
        .Method("Dispose", &L::Dispose);
}

// LastClickIndex is registered as a static field because it belongs to the class, not to an
// instance. The patches table is the one that the notice's methods consult before their own code,
// so an entry set there takes the place of the C++ body; the constructor's entry is simply called.
void RegisterUINoticeTip(script::Env& env) {
    using N = UINoticeTip;
    script::Class<N>(env, "UINoticeTip")
        .StaticProperty("Instance", [] { return N::Instance(); })
        .StaticMethod("Release", [] { N::Release(); })
        .StaticField("LastClickIndex", &N::LastClickIndex)
        .Field("IsShowing", &N::IsShowing)
        .Property("UIGameObject", &N::UIGameObject, &N::set_UIGameObject)
        .Field("buttonOne", &N::buttonOne)
        .Field("buttonTwo", &N::buttonTwo)
        .Field("buttonThree", &N::buttonThree)
        .Method("InitGo", &N::InitGo)
        .Method("ResetView", &N::ResetView)
        .Method("ShowOneButtonTip", &N::ShowOneButtonTip)
        .Method("ShowTwoButtonTip", &N::ShowTwoButtonTip)
        .Method("ShowThreeButtonTip", &N::ShowThreeButtonTip)
        .Method("HideTip", &N::HideTip)
        .Method("BindCallback", &N::BindCallback)
        .Property("progress", &N::progress)
        .Property("isDone", &N::isDone)
        .Method("Dispose", &N::Dispose)
        .Patches(N::patches);
}

// A script has to assign layoutGo before the component starts, since Start reads it once and does
// nothing when it is empty.
void RegisterStartViewCtr(script::Env& env) {
    script::AllowAddComponent<StartViewCtr>();
    script::Class<StartViewCtr>(env, "StartViewCtr")
        .Base<engine::LiveComponent>()
        .Field("layoutGo", &StartViewCtr::layoutGo);
}

}  // namespace vorne
