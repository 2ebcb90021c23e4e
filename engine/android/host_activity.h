#pragma once
// The host app's Java side as the shell reaches it: the engine's Android player class keeps the
// current activity in a static field, and the plug-ins are classes of the activity's package.
#include <string>
#include <string_view>

#include "engine/android/java_bridge.h"

namespace engine {

inline constexpr std::string_view kAndroidPlayerClass = "com.vorne.host.AppHost";
inline constexpr std::string_view kHostActivityField = "hostActivity";
inline constexpr std::string_view kHostActivityClass = "com.vorne.host.HostActivity";
inline constexpr std::string_view kHostPackage = "com.vorne.host";

// "com.vorne.host." + simpleName: a plug-in class of the activity's package.
std::string HostJavaClassName(std::string_view simpleName);

// The activity read from the player class. Throws JavaException when the class is missing or
// holds no activity.
JavaObjectPtr HostActivity();

}  // namespace engine
