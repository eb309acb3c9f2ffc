// Name lookup of a host's IPv4 addresses, as the platform's resolver gives them for a
// service and datagram sockets.
//
// Test hook: when $PELORIN_NAMES_FILE names a file, that file is the whole name service: each
// line "<name> <dotted IPv4 address>" (blank-separated; '#' starts a comment line) gives the
// name one more address, names compared without regard to case; a name it does not list
// cannot be resolved. Tests use it to move a device to another loopback address.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The IPv4 addresses of the name, dotted, in the resolver's order. 0, or -1 when the name
// cannot be resolved.
int ResolveIPv4Addresses(const std::string& name, const std::string& service, std::vector<std::string>* addresses);

}  // namespace plat
