#pragma once
// Static folders and flags that every subsystem reads. Filled from the engine's data folders the
// first time the boot (or a test) asks for it; scripts read and write the fields directly.
#include <optional>
#include <string>

namespace vorne {

class Define {
public:
    static std::string platformName;
    static bool isEditor;
    static std::string dataPath;
    static std::string streamingAssetsPath;
    static std::string persistentAssetsPath;
    static std::optional<std::string> strVersionInfoJson;
    static bool isDevelopMode;
    static bool useLuaAB;
    static bool enableSafeArea;
    static int packageType;
    static std::string installVersion;

    // The language suffix of content names: "" for the stored code "cn", else "_" + code.
    // The code is read once from the key/value store ("LanStr", default "zh").
    static std::string lan();

    // Fills the folder fields from the engine's data folders once; later calls do nothing.
    static void EnsureInitialized();
    // Back to the initial values, re-read from the engine on the next EnsureInitialized (tests).
    static void Reset();

private:
    static std::string _lan;
    static bool lanRead_;
    static bool initialized_;
};

}  // namespace vorne
