// Tests for the machine's own IPv4 addresses: which interfaces count, and in which order.
#include "platform/device/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string>
#include <vector>

namespace qb {
namespace {

// One entry of an interface list as getifaddrs makes it.
struct FakeInterface {
    // Points ifa_addr at this object's own v4 or v6 member, so a copied or moved object would
    // still refer to the old one. Any other family leaves ifa_addr null, as for an interface
    // without an address.
    FakeInterface(const char* name, unsigned flags, int family, const char* address) {
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_flags = flags;
        if (family == AF_INET) {
            v4.sin_family = AF_INET;
            inet_pton(AF_INET, address, &v4.sin_addr);
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&v4);
        } else if (family == AF_INET6) {
            v6.sin6_family = AF_INET6;
            inet_pton(AF_INET6, address, &v6.sin6_addr);
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&v6);
        }
    }
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    ifaddrs entry{};
};

TEST(NetworkInterfacesTest, UpNonLoopbackIPv4AddressesInListOrder) {
    std::vector<FakeInterface> list;
    // Room for all seven entries up front: a reallocation would move them and leave their ifa_addr
    // pointers dangling.
    list.reserve(7);
    list.emplace_back("lo", IFF_UP | IFF_LOOPBACK, AF_INET, "127.0.0.1");
    list.emplace_back("eth0", IFF_UP, AF_INET, "192.168.1.20");
    list.emplace_back("eth0", IFF_UP, AF_INET6, "fe80::1");
    list.emplace_back("eth1", 0, AF_INET, "10.0.0.5");      // down
    list.emplace_back("tun0", IFF_UP, AF_UNSPEC, nullptr);  // no address
    list.emplace_back("wlan0", IFF_UP, AF_INET, "10.1.2.3");
    list.emplace_back("docker0", IFF_UP, AF_INET, "172.17.0.1");
    // Linked once the vector is complete, so the addresses are final. The last entry keeps its
    // null ifa_next, which ends the list.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) list[i].entry.ifa_next = &list[i + 1].entry;

    EXPECT_EQ(network_detail::IPv4AddressesOf(&list.front().entry),
              (std::vector<std::string>{"192.168.1.20", "10.1.2.3", "172.17.0.1"}));
    // A null head is an empty list, not an error.
    EXPECT_TRUE(network_detail::IPv4AddressesOf(nullptr).empty());
}

TEST(NetworkInterfacesTest, ThisMachinesAddressesAreDottedAndNotLoopback) {
    // On a machine with no such address the loop body doesn't run and the test passes.
    for (const std::string& address : NetworkInterfaces::LocalIPv4Addresses()) {
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
        EXPECT_NE(address.rfind("127.", 0), 0u) << address;
    }
}

}  // namespace
}  // namespace qb
