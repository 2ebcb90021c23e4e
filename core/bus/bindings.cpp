// Script surface of the bus, the timers and the text-keyed messenger, all reached by name only
// (no adapter).
#include "core/bus/bindings.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/bus/event_manager.h"
#include "core/bus/messenger.h"
#include "core/bus/timer_manager.h"
#include "script/class/class_builder.h"

namespace vorne {

namespace {

// A script function as a timer callback; nil is no callback.
TimerManager::Callback CallbackOf(script::Function f) {
    if (!f) return nullptr;
    return [f = std::move(f)](int id) { f.Call(id); };
}

// The table's entries as the scripts see them: message name -> its callbacks in call order.
using EventTable = std::unordered_map<std::string, std::vector<Callback>>;

}  // namespace

void RegisterEventManager(script::Env& env) {
    script::Class<EventManager>(env, "EventManager").ReflectionOnly().StaticMethod("Dispose", &EventManager::Dispose);
}

void RegisterTimerManager(script::Env& env) {
    script::Class<TimerManager>(env, "TimerManager")
        .ReflectionOnly()
        .StaticMethod("Regist",
                      [](float seconds, script::Function callback, bool ignoreTimeScale, int times) {
                          return TimerManager::Regist(seconds, CallbackOf(std::move(callback)), ignoreTimeScale, times);
                      })
        .StaticMethod("Regist",
                      [](float seconds, script::Function callback, int times) {
                          return TimerManager::Regist(seconds, CallbackOf(std::move(callback)), times);
                      })
        .StaticMethod("Regist", [](float seconds) { return TimerManager::Regist(seconds); })
        .StaticMethod("UnRegist", &TimerManager::UnRegist)
        .StaticMethod("HasTimer", &TimerManager::HasTimer)
        .StaticMethod("GetLeftTime", &TimerManager::GetLeftTime);
}

void RegisterMessenger(script::Env& env) {
    script::Class<Messenger>(env, "Messenger")
        .ReflectionOnly()
        .StaticProperty(
            "eventTable",
            [] {
                EventTable out;
                for (const auto& [name, entry] : Messenger::eventTable) out.emplace(name, entry.callbacks);
                return out;
            },
            // Through the messenger's own operations, which keep a broadcast under way intact.
            [](const EventTable& table) {
                std::vector<std::string> names;
                for (const auto& entry : Messenger::eventTable) names.push_back(entry.first);
                for (const std::string& name : names) Messenger::RemovedUIMgrOnBroad(name);
                for (const auto& [name, callbacks] : table)
                    for (const Callback& c : callbacks)
                        if (c) Messenger::AddListener(name, c);
            })
        .StaticField("permanentMessages", &Messenger::permanentMessages)
        .StaticField("messengerHelper", &Messenger::messengerHelper)
        .StaticMethod("AddListener", &Messenger::AddListener)
        .StaticMethod("RemoveListener", &Messenger::RemoveListener)
        .StaticMethod("Broadcast", &Messenger::Broadcast)
        .StaticMethod("MarkAsPermanent", &Messenger::MarkAsPermanent)
        .StaticMethod("Cleanup", &Messenger::Cleanup)
        .StaticMethod("RemovedUIMgrOnBroad", &Messenger::RemovedUIMgrOnBroad)
        .StaticMethod("PrintEventTable", &Messenger::PrintEventTable);
}

}  // namespace vorne
