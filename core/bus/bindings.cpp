// Script surface of the bus, the timers and the text-keyed messenger, all reached by name only
// (no adapter).
#include "core/bus/bindings.h"

#include <utility>

#include "core/bus/event_manager.h"
#include "core/bus/messenger.h"
#include "core/bus/timer_manager.h"
#include "script/class/class_builder.h"

namespace vorne {

void RegisterEventManager(script::Env& env) {
    script::Class<EventManager>(env, "EventManager").ReflectionOnly().StaticMethod("Dispose", &EventManager::Dispose);
}

void RegisterTimerManager(script::Env& env) {
    script::Class<TimerManager>(env, "TimerManager")
        .ReflectionOnly()
        .StaticMethod("Regist",
                      [](float seconds, script::Function callback, bool ignoreTimeScale, int times) {
                          TimerManager::Callback cb;
                          if (callback) cb = [callback](int id) { callback.Call(id); };
                          return TimerManager::Regist(seconds, std::move(cb), ignoreTimeScale, times);
                      })
        .StaticMethod("Regist", [](float seconds) { return TimerManager::Regist(seconds); })
        .StaticMethod("UnRegist", &TimerManager::UnRegist)
        .StaticMethod("HasTimer", &TimerManager::HasTimer)
        .StaticMethod("GetLeftTime", &TimerManager::GetLeftTime);
}

void RegisterMessenger(script::Env& env) {
    script::Class<Messenger>(env, "Messenger")
        .ReflectionOnly()
        .StaticField("permanentMessages", &Messenger::permanentMessages)
        .StaticMethod("AddListener", &Messenger::AddListener)
        .StaticMethod("RemoveListener", &Messenger::RemoveListener)
        .StaticMethod("Broadcast", &Messenger::Broadcast)
        .StaticMethod("MarkAsPermanent", &Messenger::MarkAsPermanent)
        .StaticMethod("Cleanup", &Messenger::Cleanup)
        .StaticMethod("RemovedUIMgrOnBroad", &Messenger::RemovedUIMgrOnBroad)
        .StaticMethod("PrintEventTable", &Messenger::PrintEventTable);
}

}  // namespace vorne
