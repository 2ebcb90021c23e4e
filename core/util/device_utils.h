#pragma once
// DeviceUtils: device facts for the scripts.
#include <string>

namespace vorne {

class DeviceUtils {
public:
    // The first IPv4 address the device's own host name resolves to; "" when there is none.
    static std::string GetIPAddress();
    static std::string DeviceModel();
    // 0 unclassified, 1 handheld, 2 console, 3 desktop.
    static int DeviceType();
    static std::string DeviceUniqueIdentifier();
};

}  // namespace vorne
