/*
 * Publishes the animator, timeline and signal types to a script environment, one class per
 * function. Each function chains the members scripts may use, and the quoted strings are the names
 * scripts see, so changing one breaks the scripts that use it even though the C++ still compiles.
 * The component types also name LiveComponent as their base and are passed to AllowAddComponent.
 */
#include "presentation/animator/bindings.h"

#include <map>
#include <string>

#include "presentation/animator/animation_event_sender.h"
#include "presentation/animator/animation_util.h"
#include "presentation/animator/animator_lua_manager.h"
#include "presentation/animator/animator_opt.h"
#include "presentation/animator/plot_signal.h"
#include "presentation/animator/timeline_bind_controller.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/animation_values.h"
#include "script/engine/bindings.h"

namespace vorne {

namespace {
// The table of Native.PlotSignalTypeDefine: its values only.
struct PlotSignalTypeValues {};
}  // namespace

void RegisterAnimatorOpt(script::Env& env) {
    using O = AnimatorOpt;
    // The three controller and animator properties are given a getter only, so they change through
    // InitAni and SetOverride and not by assignment. The isInit flag is not published.
    script::Class<O>(env, "AnimatorOpt")
        .Base<engine::LiveComponent>()
        .Property("Anim", &O::Anim)
        .Property("InitOverride", &O::InitOverride)
        .Property("Override", &O::Override)
        .Method("InitAni", &O::InitAni)
        .Method("InitClips", &O::InitClips)
        .Method("SetOverride", &O::SetOverride)
        .Method("SetAnimatorClip", &O::SetAnimatorClip)
        .Method("ResetClips", &O::ResetClips)
        .Method("GetNoDynamicClip", &O::GetNoDynamicClip)
        .Method("GetClipIsLoop", &O::GetClipIsLoop)
        .Method("GetName", &O::GetName);
    // A separate step from describing the class; the same call is made for the other two component
    // types registered below.
    script::AllowAddComponent<O>();
}

void RegisterAnimationUtil(script::Env& env) {
    using U = AnimationUtil;
    // Static methods only, with no base and no constructor listed, so scripts use the class as a
    // set of functions and not as an object.
    script::Class<U>(env, "AnimationUtil")
        .StaticMethod("AddAnimatorOpt", &U::AddAnimatorOpt)
        .StaticMethod("OptInitClips", &U::OptInitClips)
        .StaticMethod("OptSetOverride", &U::OptSetOverride)
        .StaticMethod("OptResetClips", &U::OptResetClips)
        .StaticMethod("OptGetName", &U::OptGetName)
        .StaticMethod("OptSetAnimatorClip", &U::OptSetAnimatorClip)
        .StaticMethod("GetNoDynamicClip", &U::GetNoDynamicClip)
        .StaticMethod("GetClipIsLoop", &U::GetClipIsLoop)
        .StaticMethod("SetAnimatorClip", &U::SetAnimatorClip)
        .StaticMethod("SetAnimatorClips", &U::SetAnimatorClips)
        .StaticMethod("ResetSetAnimatorClips", &U::ResetSetAnimatorClips);
}

void RegisterAnimationEventSender(script::Env& env) {
    using S = AnimationEventSender;
    // The action is published both as a field and through SetAction, so a script can reach it
    // either way.
    script::Class<S>(env, "AnimationEventSender")
        .Base<engine::LiveComponent>()
        .Field("m_Action", &S::m_Action)
        .Method("SetAction", &S::SetAction)
        .Method("NotifyAnimationEvent", &S::NotifyAnimationEvent);
    script::AllowAddComponent<S>();
}

void RegisterAnimationEventSenderEventData(script::Env& env) {
    using D = AnimationEventSender::EventData;
    // The dotted name places the type under its outer class. This is the one registration here
    // that lists a constructor, which lets a script make an empty event and then fill in the three
    // values.
    script::Class<D>(env, "AnimationEventSender.EventData")
        .Constructor<>()
        .Field("intData", &D::intData)
        .Field("floatData", &D::floatData)
        .Field("stringData", &D::stringData);
}

void RegisterAnimatorLuaManager(script::Env& env) {
    using M = AnimatorLuaManager;
    // Instance is a property backed by a lambda, so the singleton is looked up on each read
    // instead of being fixed at registration. The callback fields are bound directly because
    // scripts assign them. Patches connects the static slot table that the native methods test; a
    // method missing from that table could not be replaced from script.
    script::Class<M>(env, "AnimatorLuaManager")
        .ReflectionOnly()
        .StaticProperty("Instance", [] { return M::Instance(); })
        .StaticMethod("Release", [] { M::Release(); })
        .Field("UpdateFightState", &M::UpdateFightState)
        .Field("StateEnter", &M::StateEnter)
        .Field("StateExist", &M::StateExist)
        .Field("stateEnterObj", &M::stateEnterObj)
        .Field("stateExistFunction", &M::stateExistFunction)
        .Method("RegisterEnter", &M::RegisterEnter)
        .Method("EnterState", &M::EnterState)
        .Method("ExistState", &M::ExistState)
        .Method("UpdateState", &M::UpdateState)
        .Method("Dispose", &M::Dispose)
        .Method("Init", &M::Init)
        .Patches(M::patches);
}

void RegisterPlotSignalTypeDefine(script::Env& env) {
    using T = PlotSignalTypeDefine;
    // The enum is scoped and does not convert to a number by itself, hence the casts. Talk reads
    // as 0 and Customize as 6, the same integers PlotSignalEvent::Raise passes to subscribers, so
    // a callback can compare its first argument with these properties. A new enum value needs its
    // own line here to be visible to scripts.
    script::Class<PlotSignalTypeValues>(env, "PlotSignalTypeDefine")
        .StaticProperty("Talk", [] { return static_cast<int>(T::Talk); })
        .StaticProperty("Speech", [] { return static_cast<int>(T::Speech); })
        .StaticProperty("OpenView", [] { return static_cast<int>(T::OpenView); })
        .StaticProperty("Qte", [] { return static_cast<int>(T::Qte); })
        .StaticProperty("TimeScale", [] { return static_cast<int>(T::TimeScale); })
        .StaticProperty("PlaySound", [] { return static_cast<int>(T::PlaySound); })
        .StaticProperty("Customize", [] { return static_cast<int>(T::Customize); });
}

// Raise is not published here. A script that wants to send a signal calls OnSignalTrigger or
// OnSignalFinish on the controller, which lead to it.
void RegisterPlotSignalEvent(script::Env& env) {
    using E = PlotSignalEvent;
    // tbc.SignalTriggerCB:Add(function(signalType, param) ... end), and :Remove(the same function).
    script::Class<E>(env, "TimelineBindController.PlotSignalEvent")
        .ReflectionOnly()
        .Method("Add", &E::Add)
        .Method("Remove", &E::Remove)
        .Property("Count", &E::Count);
}

void RegisterTimelineBindController(script::Env& env) {
    using C = TimelineBindController;
    // The two events have getters without setters, so scripts can subscribe to them but not swap
    // them for others. The player and the timeline are plain fields, which scripts may assign as
    // well as have OnInit fill in.
    script::Class<C>(env, "TimelineBindController")
        .ReflectionOnly()
        .Base<engine::LiveComponent>()
        .Field("playableDirector", &C::playableDirector)
        .Field("timelineAsset", &C::timelineAsset)
        .Property("SignalTriggerCB", [](const C& c) { return c.SignalTriggerCB; })
        .Property("SignalFinishCB", [](const C& c) { return c.SignalFinishCB; })
        .Method("OnInit", &C::OnInit)
        .Method("SetTimelineBinding", &C::SetTimelineBinding)
        .Method("SetTimelineAnimatorBinding", &C::SetTimelineAnimatorBinding)
        .Method("SetTimelineBindingAnimatorClip", &C::SetTimelineBindingAnimatorClip)
        .Method("SetSpeed", &C::SetSpeed)
        .Method("OnSignalTrigger", &C::OnSignalTrigger)
        .Method("OnSignalFinish", &C::OnSignalFinish);
    script::AllowAddComponent<C>();
}

}  // namespace vorne
