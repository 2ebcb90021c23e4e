#pragma once
// Device description: recorded values the program or tests may set.
#include <string>

namespace engine {

// What kind of device runs the program (the codes are the scripts').
enum class DeviceKind { Unclassified = 0, Vibrator = 1, Console = 2, Desktop = 3 };

class DeviceInfo {
public:
    // A handheld until a test or the program says otherwise: the stand-in plays a phone.
    static DeviceKind deviceKind();
    static void SetDeviceKind(DeviceKind kind);
    static std::string model();
    static std::string name();
    // Stable for the install: made once and kept in the writable folder when one is set.
    static std::string installId();
    static std::string osName();
    static int memoryMb();
    static int cpuCount();
    static std::string gpuName();
    static void SetModel(std::string model);
    static void SetName(std::string name);
    static void SetInstallId(std::string id);
    static void Reset();
};

}  // namespace engine
