#pragma once
// A second, text-keyed bus carrying parameterless script delegates (`Callback`). Nothing in the
// shell uses it; the scripts reach it by reflection. On first use it creates the scene object
// "MessengerHelper", kept across scene loads, which clears the non-permanent entries after every
// level load. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/base/exception.h"
#include "engine/object/game_object.h"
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

class Messenger {
public:
    // A combined delegate: its type's name and its callbacks in invocation order.
    struct Entry {
        std::string type = "Callback";
        std::vector<Callback> callbacks;
    };

    static std::map<std::string, Entry> eventTable;
    static std::vector<std::string> permanentMessages;

    static void AddListener(const std::string& name, const Callback& callback);
    static void RemoveListener(const std::string& name, const Callback& callback);
    static void Broadcast(const std::string& name);
    static void MarkAsPermanent(const std::string& name);
    static void Cleanup();
    static void RemovedUIMgrOnBroad(const std::string& name);
    static void PrintEventTable();

    static engine::Ref<engine::Behaviour> messengerHelper;
    // Creates the helper object when it is missing (every operation does it first).
    static void EnsureHelper();
};

class MessengerHelper : public engine::Behaviour {
public:
    void Awake() override;
    void OnLevelWasLoaded(int level) override;
};

}  // namespace vorne
