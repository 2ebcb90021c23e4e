/*
 * Answers the scripts' device queries. Model, kind and identifier come straight from
 * engine::DeviceInfo, while the IP address is found by resolving the device's own host name, with
 * failures of either system call logged and returned as an empty string.
 */
#include "core/util/device_utils.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "engine/device/device_info.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

std::string DeviceUtils::GetIPAddress() {
    char host[256] = {};
    // One byte is held back from the zero-filled buffer, so a name cut to fit still ends in a
    // null.
    if (::gethostname(host, sizeof host - 1) != 0) {
        engine::Log::Error("GetIPAddress: the device has no host name");
        return {};
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Fixing the socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host, nullptr, &hints, &found);
    if (rc != 0) {
        engine::Log::Error(engine::Format("GetIPAddress: {0} does not resolve: {1}", host, ::gai_strerror(rc)));
        return {};
    }
    // The list is freed on every way out, including the return from inside the loop.
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> list(found, &::freeaddrinfo);
    for (const addrinfo* a = list.get(); a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) return text;
    }
    return {};
}

std::string DeviceUtils::DeviceModel() { return engine::DeviceInfo::model(); }

int DeviceUtils::DeviceType() { return static_cast<int>(engine::DeviceInfo::deviceKind()); }

std::string DeviceUtils::DeviceUniqueIdentifier() { return engine::DeviceInfo::installId(); }

}  // namespace vorne
