// Script surface of the bus, the timers and the text-keyed messenger, all reached by name only
// (no adapter).
#include "core/bus/bindings.h"

#include <optional>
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

// A script function as a bus callback. Its identity is the function's, so registering the same
// function twice is the bus's duplicate and UnRegist finds it; the script receives the argument's
// text form, or nil for a send without one.
EventCallback ScriptCallback(script::Function f) {
    const void* identity = reinterpret_cast<const void*>(f.Hash());
    return EventCallback(identity, 0, [f = std::move(f)](const EventArg& arg) {
        if (arg.HasValue()) {
            f.Call(arg.ToString());
        } else {
            f.Call();
        }
    }, "function");
}

// A send's argument from a script: a text, a number or a boolean (nil: no argument).
struct ScriptEventArg {
    EventArg value;
};

// The table's entries as the scripts see them: message name -> its callbacks in call order.
using EventTable = std::unordered_map<std::string, std::vector<Callback>>;

}  // namespace

}  // namespace vorne

namespace script {

template <>
struct IsValueType<vorne::ScriptEventArg> : std::true_type {};

template <>
struct Traits<vorne::ScriptEventArg> {
    static void Push(lua_State* L, const vorne::ScriptEventArg& a) { Traits<std::string>::Push(L, a.value.ToString()); }
    static vorne::ScriptEventArg Get(lua_State* L, int index) {
        switch (lua_type(L, index)) {
            case LUA_TSTRING: return {vorne::EventArg(Traits<std::string>::Get(L, index))};
            case LUA_TBOOLEAN: return {vorne::EventArg(lua_toboolean(L, index) != 0)};
            case LUA_TNUMBER:
                if (lua_isinteger(L, index)) return {vorne::EventArg(static_cast<long long>(lua_tointeger(L, index)))};
                return {vorne::EventArg(static_cast<double>(lua_tonumber(L, index)))};
            case LUA_TNIL: return {};
            default: detail::ThrowExpected(L, index, "string, number or boolean");
        }
    }
    static bool Is(lua_State* L, int index) {
        const int t = lua_type(L, index);
        return t == LUA_TSTRING || t == LUA_TBOOLEAN || t == LUA_TNUMBER || t == LUA_TNIL;
    }
};

template <>
struct TypeRefOf<vorne::ScriptEventArg> {
    static constexpr TypeRef value = detail::LuaType("value");
};

}  // namespace script

namespace vorne {

void RegisterEventManager(script::Env& env) {
    script::Class<EventManager>(env, "EventManager")
        .ReflectionOnly()
        .StaticMethod("Regist", [](int id, script::Function f) { EventManager::Regist(id, ScriptCallback(std::move(f))); })
        .StaticMethod("UnRegist", [](int id, script::Function f) { EventManager::UnRegist(id, ScriptCallback(std::move(f))); })
        .StaticMethod("Send", [](int id, std::optional<ScriptEventArg> arg) {
            EventManager::Send(id, arg ? std::move(arg->value) : EventArg());
        })
        .StaticMethod("Dispose", &EventManager::Dispose);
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
        .StaticMethod("GetLeftTime", &TimerManager::GetLeftTime)
        // The per-frame step (a step already running, a callback's call, waits for the next frame).
        .StaticMethod("Update", [] { TimerManager::Update(); });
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
