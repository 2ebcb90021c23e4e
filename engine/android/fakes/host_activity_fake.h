#pragma once
// The host activity of a desktop run: the player class with its activity, answering the
// activity's own calls with handlers that the plug-in fakes add.
//
// Every fake that answers an activity method adds it with SetHostActivityMethod before the
// services read the activity (a service keeps the activity handle it read).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/java_bridge.h"

namespace engine::fakes {

using JavaMethodHandler = std::function<JavaValue(JavaObject& self, JavaArgs args)>;

// Registers the player class (kAndroidPlayerClass) whose static field holds a new activity
// answering every method added so far. Registering again makes a new activity.
void RegisterHostActivityFake();
// Adds or replaces one of the activity's own methods; a registered activity is made anew.
void SetHostActivityMethod(std::string name, JavaMethodHandler handler);
// Removes both classes and forgets the methods (tests).
void UnregisterHostActivityFake();

// A record of every call the activity answered: method name and arguments.
struct HostActivityCall {
    std::string method;
    std::vector<JavaValue> args;
};
std::vector<HostActivityCall> HostActivityCalls();
void ClearHostActivityCalls();

}  // namespace engine::fakes
