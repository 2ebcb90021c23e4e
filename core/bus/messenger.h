#pragma once
// A second, text-keyed bus carrying parameterless script delegates (`Callback`). Nothing in the
// shell uses it; the scripts reach it by reflection. On first use it creates the scene object
// "MessengerHelper", kept across scene loads, which clears the non-permanent entries after every
// level load. Main thread only.
//
// A broadcast runs the callbacks the entry held when it began, as a combined delegate would: a
// listener added or removed by a callback takes effect from the next broadcast. It walks the
// entry's own list (no copy) and calls the scripts under one lock and traceback handler; only a
// change to an entry while it is being broadcast copies that entry's list, for the broadcast.
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/base/exception.h"
#include "engine/object/scene_object.h"
#include "script/state/function.h"

namespace vorne {

using Callback = script::Function;

class ListenerException : public engine::Exception {
public:
    using engine::Exception::Exception;
};
class BroadcastException : public engine::Exception {
public:
    using engine::Exception::Exception;
};

// The delegate types an entry can hold; this build knows only the parameterless `Callback`.
enum class ListenerType { Callback };
// "Callback": the type's name as the messages and PrintEventTable show it.
const char* ListenerTypeName(ListenerType type);

class Messenger {
public:
    // A combined delegate: its type and its callbacks in invocation order.
    struct Entry {
        ListenerType type = ListenerType::Callback;
        std::vector<Callback> callbacks;
    };

    // Hashed: a broadcast's lookup is one hash and one compare, not a walk down a tree.
    static std::unordered_map<std::string, Entry> eventTable;
    static std::vector<std::string> permanentMessages;

    static void AddListener(const std::string& name, const Callback& callback);
    static void RemoveListener(const std::string& name, const Callback& callback);
    static void Broadcast(const std::string& name);
    static void MarkAsPermanent(const std::string& name);
    static void Cleanup();
    static void RemovedUIMgrOnBroad(const std::string& name);
    static void PrintEventTable();

    static engine::Ref<engine::LiveComponent> messengerHelper;
    // Creates the helper object when it is missing (every operation does it first).
    static void EnsureHelper();
};

class MessengerHelper : public engine::LiveComponent {
public:
    void OnCreated() override;
    void OnLevelWasLoaded(int level) override;
};

}  // namespace vorne
