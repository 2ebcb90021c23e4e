#pragma once
// Device description: recorded values the program or tests may set.
#include <string>

namespace engine {

// What kind of device runs the program (the codes are the scripts').
enum class DeviceKind { Unclassified = 0, Handheld = 1, Console = 2, Desktop = 3 };

class SystemInfo {
public:
    // A handheld until a test or the program says otherwise: the stand-in plays a phone.
    static DeviceKind deviceKind();
    static void SetDeviceKind(DeviceKind kind);
    static std::string deviceModel();
    static std::string deviceName();
    // Stable for the install: made once and kept in the writable folder when one is set.
    static std::string deviceUniqueIdentifier();
    static std::string operatingSystem();
    static int systemMemorySize();
    static int processorCount();
    static std::string graphicsDeviceName();
    static void SetDeviceModel(std::string model);
    static void SetDeviceName(std::string name);
    static void SetDeviceUniqueIdentifier(std::string id);
    static void Reset();
};

}  // namespace engine
