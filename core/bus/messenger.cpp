#include "core/bus/messenger.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "script/state/call_batch.h"

namespace vorne {

namespace {

// The broadcasts in progress, innermost first (callbacks may broadcast). Each walks `list`: its
// entry's own list, or `kept`, the list as the broadcast found it, once the entry changed.
struct Broadcasting {
    const std::vector<Callback>* list;
    Broadcasting* outer;
    std::vector<Callback> kept;
};
Broadcasting* innermost = nullptr;

// Called before `list` (an entry's) changes or goes: the broadcasts walking it go on with the
// list as it is now. The outermost of them keeps it and the others walk that one, which outlives
// them (they end first).
void Detach(std::vector<Callback>& list, bool going) {
    Broadcasting* keeper = nullptr;
    for (Broadcasting* b = innermost; b; b = b->outer)
        if (b->list == &list) keeper = b;
    if (!keeper) return;
    if (going)
        keeper->kept = std::move(list);
    else
        keeper->kept = list;
    for (Broadcasting* b = innermost; b; b = b->outer)
        if (b->list == &list) b->list = &keeper->kept;
}

}  // namespace

const char* ListenerTypeName(ListenerType type) {
    switch (type) {
        case ListenerType::Callback: return "Callback";
    }
    return "Callback";
}

std::unordered_map<std::string, Messenger::Entry> Messenger::eventTable;
std::vector<std::string> Messenger::permanentMessages;
engine::Ref<engine::LiveComponent> Messenger::messengerHelper;

void Messenger::EnsureHelper() {
    if (messengerHelper) return;
    engine::SceneObject* go = engine::SceneObject::Create("MessengerHelper");
    messengerHelper = go->AddComponent<MessengerHelper>();
}

void MessengerHelper::OnCreated() { engine::KeepAcrossLoads(sceneObject()); }

void MessengerHelper::OnLevelWasLoaded(int) { Messenger::Cleanup(); }

void Messenger::AddListener(const std::string& name, const Callback& callback) {
    EnsureHelper();
    Entry& e = eventTable[name];
    if (e.type != ListenerType::Callback) {
        throw ListenerException(engine::Format(
            "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have type {1} and listener being added has type {2}",
            name, ListenerTypeName(e.type), ListenerTypeName(ListenerType::Callback)));
    }
    Detach(e.callbacks, false);
    e.callbacks.push_back(callback);
}

void Messenger::RemoveListener(const std::string& name, const Callback& callback) {
    EnsureHelper();
    auto it = eventTable.find(name);
    if (it == eventTable.end()) return;
    auto& cbs = it->second.callbacks;
    // A combined delegate drops the last occurrence of the removed one.
    auto r = std::find(cbs.rbegin(), cbs.rend(), callback);
    if (r != cbs.rend()) {
        const auto at = std::next(r).base() - cbs.begin();
        Detach(cbs, false);
        cbs.erase(cbs.begin() + at);
    }
    if (cbs.empty()) {
        Detach(cbs, true);
        eventTable.erase(it);
    }
}

void Messenger::Broadcast(const std::string& name) {
    EnsureHelper();
    auto it = eventTable.find(name);
    if (it == eventTable.end()) return;
    if (it->second.type != ListenerType::Callback || it->second.callbacks.empty()) {
        throw BroadcastException(engine::Format(
            "Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.", name));
    }
    // No copy: a callback that changes this entry makes Detach keep the list as it is here.
    struct Scope {
        Broadcasting self;
        explicit Scope(const std::vector<Callback>& list) : self{&list, innermost, {}} { innermost = &self; }
        ~Scope() { innermost = self.outer; }
    } scope(it->second.callbacks);
    const std::size_t count = scope.self.list->size();
    std::size_t i = 0;
    while (i < count && !(*scope.self.list)[i]) ++i;
    if (i == count) return;
    script::CallBatch batch((*scope.self.list)[i]);
    for (; i < count; ++i) {
        const Callback& c = (*scope.self.list)[i];
        if (c) batch.Call(c);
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
            Detach(it->second.callbacks, true);
            it = eventTable.erase(it);
        } else {
            ++it;
        }
    }
}

void Messenger::RemovedUIMgrOnBroad(const std::string& name) {
    EnsureHelper();
    auto it = eventTable.find(name);
    if (it == eventTable.end()) return;
    Detach(it->second.callbacks, true);
    eventTable.erase(it);
}

void Messenger::PrintEventTable() {
    EnsureHelper();
    engine::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
    // By name, so the listing does not depend on the table's hashing.
    std::vector<const std::pair<const std::string, Entry>*> rows;
    rows.reserve(eventTable.size());
    for (const auto& row : eventTable) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* row : rows) engine::Log::Info("\t\t\t" + row->first + "\t\t" + ListenerTypeName(row->second.type));
    engine::Log::Info("\n");
}

}  // namespace vorne
