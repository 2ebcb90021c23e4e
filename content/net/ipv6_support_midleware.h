#pragma once
// Which address family a server name resolves to first, for code that must choose between IPv4
// and IPv6 sockets before connecting (networks that offer only IPv6 put those addresses first).
// A static utility beside the connector; nothing calls it and scripts do not see it.
#include <string>

namespace vorne {

// Values as the address-family numbering the system uses for them.
enum class AddressFamily : int { IPv4 = 2, IPv6 = 23 };

class IPv6SupportMidleware {
public:
    // Resolves serverIp (blocking) and reports IPv6 when the first address found is an IPv6
    // address, IPv4 in every other case, a name that does not resolve included. serverPorts is
    // not used.
    static void getIPType(const std::string& serverIp, const std::string& serverPorts, AddressFamily& addressFamily);
};

}  // namespace vorne
