/*
 * Resolves a name and looks at the first address alone, so the answer follows the resolver's
 * ordering; the IPv4 default is set before the lookup and so covers a failed one.
 */
#include "content/net/ipv6_support_midleware.h"

#include <netdb.h>
#include <sys/socket.h>

namespace vorne {

void IPv6SupportMidleware::getIPType(const std::string& serverIp, const std::string&, AddressFamily& addressFamily) {
    addressFamily = AddressFamily::IPv4;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(serverIp.c_str(), nullptr, &hints, &list) != 0 || !list) {
        if (list) ::freeaddrinfo(list);
        return;
    }
    if (list->ai_family == AF_INET6) addressFamily = AddressFamily::IPv6;
    ::freeaddrinfo(list);
}

}  // namespace vorne
