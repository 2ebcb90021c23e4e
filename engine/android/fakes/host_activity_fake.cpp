/*
 * Keeps a table of method handlers and builds from it the Java activity class and the player class
 * whose static field holds the activity. RegisterLocked does the building, both on registration
 * and whenever a method is added to a registered activity. Each answered call is logged before its
 * handler runs, and all access to the shared state goes through one mutex.
 */
#include "engine/android/fakes/host_activity_fake.h"

#include <map>
#include <mutex>

#include "engine/android/host_activity.h"

namespace engine::fakes {

namespace {

struct ActivityState {
    std::mutex mutex;
    std::map<std::string, JavaMethodHandler, std::less<>> methods;
    std::vector<HostActivityCall> calls;
    bool registered = false;
};

ActivityState& State() {
    static auto* state = new ActivityState();  // plug-ins may answer during exit
    return *state;
}

// The caller must hold the mutex. Everything is rebuilt from the method table, since the activity
// object in the static field is made here anew.
void RegisterLocked(ActivityState& s) {
    JavaClassHandlers activity;
    for (const auto& [name, handler] : s.methods) {
        // Name and handler are copied into the closure, so it stays valid when the table entry is
        // later replaced or cleared.
        activity.methods[name] = [name = name, handler = handler](JavaObject& self, JavaArgs args) {
            {
                auto& st = State();
                // The lock covers only the logging. The handler runs after its release and may
                // therefore call functions here that take the same mutex, such as
                // SetHostActivityMethod.
                std::lock_guard<std::mutex> lock(st.mutex);
                st.calls.push_back({name, std::vector<JavaValue>(args.begin(), args.end())});
            }
            // An empty handler still gives a method that can be called and is logged; it answers a
            // default JavaValue.
            return handler ? handler(self, args) : JavaValue{};
        };
    }
    JavaBridge::RegisterClass(std::string(kHostActivityClass), std::move(activity));
    JavaClassHandlers player;
    player.staticFields[std::string(kHostActivityField)] = JavaObject::Wrap(kHostActivityClass);
    JavaBridge::RegisterClass(std::string(kAndroidPlayerClass), std::move(player));
    s.registered = true;
}

}  // namespace

void RegisterHostActivityFake() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    RegisterLocked(s);
}

void SetHostActivityMethod(std::string name, JavaMethodHandler handler) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.methods.insert_or_assign(std::move(name), std::move(handler));
    // Before registration the method is just stored, and RegisterHostActivityFake picks it up.
    if (s.registered) RegisterLocked(s);
}

void UnregisterHostActivityFake() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    JavaBridge::UnregisterClass(kAndroidPlayerClass);
    JavaBridge::UnregisterClass(kHostActivityClass);
    s.methods.clear();
    s.calls.clear();
    s.registered = false;
}

std::vector<HostActivityCall> HostActivityCalls() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

void ClearHostActivityCalls() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

}  // namespace engine::fakes
