// The machine's own network addresses, read from its interfaces (no name lookup, so nothing waits on a
// network).
//
//   NetworkInterfaces::LocalIPv4Addresses()   the IPv4 address of every interface that is up and not a
//                                             loopback, as dotted texts ("192.168.1.20"), in the order the
//                                             system lists them; none when the list cannot be read (logged)
#pragma once

#include <string>
#include <vector>

struct ifaddrs;

namespace qb {

class NetworkInterfaces {
public:
    static std::vector<std::string> LocalIPv4Addresses();
};

namespace network_detail {
// The addresses LocalIPv4Addresses gives for an interface list as getifaddrs returns it (null: none).
std::vector<std::string> IPv4AddressesOf(const ifaddrs* interfaces);
}  // namespace network_detail

}  // namespace qb
