#include "core/bus/messenger.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"

namespace vorne {

std::map<std::string, Messenger::Entry> Messenger::eventTable;
std::vector<std::string> Messenger::permanentMessages;
engine::Ref<engine::Behaviour> Messenger::messengerHelper;

void Messenger::EnsureHelper() {
    if (messengerHelper) return;
    engine::GameObject* go = engine::GameObject::Create("MessengerHelper");
    messengerHelper = go->AddComponent<MessengerHelper>();
}

void MessengerHelper::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void MessengerHelper::OnLevelWasLoaded(int) { Messenger::Cleanup(); }

void Messenger::AddListener(const std::string& name, const Callback& callback) {
    EnsureHelper();
    Entry& e = eventTable[name];
    if (e.type != "Callback") {
        throw ListenerException(engine::Format(
            "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have type {1} and listener being added has type {2}",
            name, e.type, "Callback"));
    }
    e.callbacks.push_back(callback);
}

void Messenger::RemoveListener(const std::string& name, const Callback& callback) {
    EnsureHelper();
    auto it = eventTable.find(name);
    if (it == eventTable.end()) return;
    auto& cbs = it->second.callbacks;
    // A combined delegate drops the last occurrence of the removed one.
    auto r = std::find(cbs.rbegin(), cbs.rend(), callback);
    if (r != cbs.rend()) cbs.erase(std::next(r).base());
    if (cbs.empty()) eventTable.erase(it);
}

void Messenger::Broadcast(const std::string& name) {
    EnsureHelper();
    auto it = eventTable.find(name);
    if (it == eventTable.end()) return;
    if (it->second.type != "Callback" || it->second.callbacks.empty()) {
        throw BroadcastException(engine::Format(
            "Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.", name));
    }
    // A copy: a callback may add or remove listeners while the others run.
    const std::vector<Callback> callbacks = it->second.callbacks;
    for (const Callback& c : callbacks) {
        if (c) c.Call();
    }
}

void Messenger::MarkAsPermanent(const std::string& name) {
    EnsureHelper();
    permanentMessages.push_back(name);
}

void Messenger::Cleanup() {
    EnsureHelper();
    for (auto it = eventTable.begin(); it != eventTable.end();) {
        if (std::find(permanentMessages.begin(), permanentMessages.end(), it->first) == permanentMessages.end()) {
            it = eventTable.erase(it);
        } else {
            ++it;
        }
    }
}

void Messenger::RemovedUIMgrOnBroad(const std::string& name) {
    EnsureHelper();
    eventTable.erase(name);
}

void Messenger::PrintEventTable() {
    EnsureHelper();
    engine::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
    for (const auto& [name, entry] : eventTable) engine::Log::Info("\t\t\t" + name + "\t\t" + entry.type);
    engine::Log::Info("\n");
}

}  // namespace vorne
