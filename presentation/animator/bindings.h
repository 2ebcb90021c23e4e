#pragma once
// Script surface of the animator and timeline relays: one registrar per type.
namespace script {
class Env;
}

namespace vorne {

void RegisterAnimatorOpt(script::Env& env);
void RegisterAnimationUtil(script::Env& env);
void RegisterAnimationEventSender(script::Env& env);
void RegisterAnimationEventSenderEventData(script::Env& env);
void RegisterAnimatorLuaManager(script::Env& env);
void RegisterPlotSignalTypeDefine(script::Env& env);
void RegisterPlotSignalEvent(script::Env& env);
void RegisterTimelineBindController(script::Env& env);

}  // namespace vorne
