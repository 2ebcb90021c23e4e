// The address family a server name resolves to first.
#include "content/net/ipv6_support_midleware.h"

#include <gtest/gtest.h>

#include <string>

namespace vorne_test {
namespace {

using vorne::AddressFamily;
using vorne::IPv6SupportMidleware;

TEST(IPv6SupportMidleware, ReportsTheFamilyOfTheFirstAddress) {
    EXPECT_EQ(static_cast<int>(AddressFamily::IPv4), 2);
    EXPECT_EQ(static_cast<int>(AddressFamily::IPv6), 23);
    struct Case {
        const char* serverIp;
        AddressFamily family;
    };
    for (const Case& c : {Case{"127.0.0.1", AddressFamily::IPv4}, Case{"::1", AddressFamily::IPv6},
                          Case{"fe80::1%1", AddressFamily::IPv6}, Case{"2001:db8::7", AddressFamily::IPv6},
                          Case{"10.1.2.3", AddressFamily::IPv4}, Case{"", AddressFamily::IPv4}}) {
        // The out value is set in every case, whatever it held before; the ports are not used.
        AddressFamily family = c.family == AddressFamily::IPv4 ? AddressFamily::IPv6 : AddressFamily::IPv4;
        IPv6SupportMidleware::getIPType(c.serverIp, "not a port", family);
        EXPECT_EQ(family, c.family) << c.serverIp;
    }
}

}  // namespace
}  // namespace vorne_test
