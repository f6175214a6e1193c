// The IPv4 addresses of the machine's interfaces.
#include "platform/device/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

namespace qb {

std::vector<std::string> NetworkInterfaces::LocalIPv4Addresses() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        Log::Warning("NetworkInterfaces: the interface list cannot be read: {0}", std::strerror(errno));
        return {};
    }
    std::vector<std::string> addresses = network_detail::IPv4AddressesOf(interfaces);
    freeifaddrs(interfaces);
    return addresses;
}

namespace network_detail {

std::vector<std::string> IPv4AddressesOf(const ifaddrs* interfaces) {
    std::vector<std::string> addresses;
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
        sockaddr_in address{};
        std::memcpy(&address, i->ifa_addr, sizeof address);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) addresses.emplace_back(text);
    }
    return addresses;
}

}  // namespace network_detail

}  // namespace qb
