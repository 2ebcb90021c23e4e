/*
 * Holds the process-wide settings and derives the folder paths and the language suffix.
 * EnsureInitialized fills the paths once, lan() loads its code on first use, and a flag for each
 * records that this was done. Reset clears both flags.
 */
#include "core/settings/define.h"

#include "core/store/user_data.h"
#include "engine/device/application.h"

namespace vorne {

std::string Define::platformName = "android";
bool Define::isEditor = false;
std::string Define::dataPath;
std::string Define::streamingAssetsPath;
std::string Define::persistentAssetsPath;
std::optional<std::string> Define::strVersionInfoJson;
bool Define::isDevelopMode = false;
bool Define::useLuaAB = true;
bool Define::enableSafeArea = false;
int Define::packageType = 0;
std::string Define::installVersion;
std::string Define::_lan;
bool Define::lanRead_ = false;
bool Define::initialized_ = false;

void Define::EnsureInitialized() {
    if (initialized_) return;
    // platformName is read here, so a change made after this call doesn't reach the two paths
    // built from it. With "android" and a writable folder "/data", persistentAssetsPath becomes
    // "/data/android/".
    initialized_ = true;
    isEditor = engine::Application::isEditor();
    dataPath = engine::Application::dataFolder() + "/";
    streamingAssetsPath = engine::Application::readOnlyFolder() + "/" + platformName + "/";
    persistentAssetsPath = engine::Application::writableFolder() + "/" + platformName + "/";
}

void Define::Reset() {
    initialized_ = false;
    platformName = "android";
    isEditor = false;
    dataPath.clear();
    streamingAssetsPath.clear();
    persistentAssetsPath.clear();
    strVersionInfoJson.reset();
    isDevelopMode = false;
    useLuaAB = true;
    enableSafeArea = false;
    packageType = 0;
    installVersion.clear();
    _lan.clear();
    lanRead_ = false;
}

std::string Define::lan() {
    // Read once: an empty stored code is a code too, not a reason to ask the store again.
    if (!lanRead_) {
        _lan = UserData::GetString("LanStr", "zh");
        lanRead_ = true;
    }
    // "cn" gives an empty suffix, "zh" gives "_zh", and an empty stored code gives just "_".
    if (_lan == "cn") return {};
    return "_" + _lan;
}

}  // namespace vorne
