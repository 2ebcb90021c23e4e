/*
 * Keeps, per event id, an ordered list of callbacks and calls them synchronously on each send. A
 * send first copies the callables' addresses into a scratch list for that id and walks only this
 * copy, so callbacks may register, unregister, dispose or send again meanwhile. A callback added
 * during a send waits for the next one, while a removed one is still called if its turn was yet to
 * come. The dispatch depth, shared by the sends of all ids, decides when removed callbacks may be
 * destroyed.
 */
#include "core/bus/event_manager.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "core/log/debugger.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

std::unordered_map<int, std::vector<EventCallback>> EventManager::_map;
std::unordered_map<int, std::vector<const void*>> EventManager::_tmpCallbackMap;

namespace {
// Dispatches in progress, and the callbacks removed meanwhile, kept alive until the outermost
// dispatch ends.
int g_dispatchDepth = 0;
std::vector<EventCallback> g_parked;
}  // namespace

// The pointer form of any_cast matches the exact stored type without converting, so a short is not
// found by the int test and each type needs its own branch.
std::string EventArg::ToString() const {
    if (!value_.has_value()) return {};
    if (auto* s = std::any_cast<std::string>(&value_)) return *s;
    if (auto* s = std::any_cast<std::string_view>(&value_)) return std::string(*s);
    if (auto* v = std::any_cast<bool>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<char>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<int>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<unsigned>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<long>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<unsigned long>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<long long>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<unsigned long long>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<short>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<float>(&value_)) return engine::ToText(*v);
    if (auto* v = std::any_cast<double>(&value_)) return engine::ToText(*v);
    return value_.type().name();
}

std::string EventCallback::ToString() const {
    if (body_ && !body_->text.empty()) return body_->text;
    return "EventCallback";
}

void EventManager::Regist(EventEnum id, const EventCallback& callback) {
    Regist(static_cast<int>(id), callback);
}

// A duplicate is logged and dropped, so the first registration keeps its place in the call order.
void EventManager::Regist(int id, const EventCallback& callback) {
    auto& set = _map[id];
    for (const auto& c : set) {
        if (c == callback) {
            Debugger::LogError(std::string("存在该事件回调: ") + callback.ToString());
            return;
        }
    }
    set.push_back(callback);
}

void EventManager::UnRegist(EventEnum id, const EventCallback& callback) {
    UnRegist(static_cast<int>(id), callback);
}

void EventManager::UnRegist(int id, const EventCallback& callback) {
    auto it = _map.find(id);
    if (it == _map.end()) return;
    auto& set = it->second;
    for (auto c = set.begin(); c != set.end(); ++c) {
        if (*c == callback) {
            // Moving the callback keeps its body at the same address, which a running snapshot may
            // still hold; erasing alone could free it.
            if (g_dispatchDepth > 0) g_parked.push_back(std::move(*c));
            set.erase(c);
            return;
        }
    }
}

void EventManager::Send(EventEnum id, const EventArg& argument) {
    Send(static_cast<int>(id), argument);
}

void EventManager::Send(int id, const EventArg& argument) {
    auto it = _map.find(id);
    if (it == _map.end()) return;
    // Nodes of an unordered_map never move, so this reference survives registrations of new ids
    // made by the callbacks; the vector itself may grow, so it is only ever indexed.
    auto& scratch = _tmpCallbackMap[id];
    // A nested send of the same id appends its own slice: with three callbacks the outer send
    // walks 0 to 2 and the inner one 3 to 5, then cuts the list back to 3.
    const std::size_t begin = scratch.size();
    for (const EventCallback& c : it->second) scratch.push_back(c.body_.get());
    const std::size_t end = scratch.size();
    ++g_dispatchDepth;
    for (std::size_t i = begin; i < end; ++i) {
        const auto* body = static_cast<const EventCallback::Body*>(scratch[i]);
        if (!body || !body->fn) continue;
        // Caught per callback, so one failure neither stops the later ones nor skips the depth
        // decrement below.
        try {
            body->fn(argument);
        } catch (const std::exception& e) {
            engine::Log::Error(engine::Format("{0}\n{1}", engine::ExceptionMessage(e),
                                              engine::ExceptionStack(e)));
        } catch (...) {
            engine::Log::Error(engine::Format("{0}\n{1}", "unknown exception", ""));
        }
    }
    --g_dispatchDepth;
    scratch.resize(begin);
    if (g_dispatchDepth == 0 && !g_parked.empty()) {
        // Released outside the list: a destructor may itself use the bus.
        std::vector<EventCallback> released;
        released.swap(g_parked);
    }
}

// During a dispatch the callbacks are parked, and the scratch lists stay because running sends
// hold references to them.
void EventManager::Dispose() {
    if (g_dispatchDepth > 0) {
        for (auto& [id, set] : _map) {
            for (auto& c : set) g_parked.push_back(std::move(c));
        }
    }
    _map.clear();
}

std::size_t EventManager::CallbackCount(int id) {
    auto it = _map.find(id);
    return it == _map.end() ? 0 : it->second.size();
}

// True once a send has found an entry for the id, since the emptied list is kept for reuse.
bool EventManager::HasScratchList(int id) { return _tmpCallbackMap.count(id) != 0; }

}  // namespace vorne
