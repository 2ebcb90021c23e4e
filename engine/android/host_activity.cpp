/*
 * Builds full names of host package classes and fetches the current activity through the bridge.
 */
#include "engine/android/host_activity.h"

namespace engine {

std::string HostJavaClassName(std::string_view simpleName) {
    std::string name(kHostPackage);
    name += '.';
    name += simpleName;
    return name;
}

JavaObjectPtr HostActivity() {
    JavaClass player(kAndroidPlayerClass);
    auto activity = player.GetStatic<JavaObjectPtr>(kHostActivityField);
    // Java null reaches this point as a null pointer, not as a cast error.
    if (!activity) throw JavaException("null object: the player class holds no activity");
    return activity;
}

}  // namespace engine
