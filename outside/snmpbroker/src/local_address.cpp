/*
 * Walks the interface list that getifaddrs allocates, takes the first IPv4 address outside the
 * loopback network and frees the list before returning.
 */
#include "local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace snmpbroker {

std::string FirstLocalIpv4Address() {
    ifaddrs* list = nullptr;
    std::string found = "127.0.0.1";
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        // An interface may have a null ifa_addr, so that test must come before the family is read.
        if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET) continue;
        const in_addr& address = reinterpret_cast<sockaddr_in*>(item->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof(text));
        found = text;
        break;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace snmpbroker
