/*
 * Resolves a name with getaddrinfo and hands back the first result in host byte order; on failure
 * *address is left untouched.
 */
#include "node_name.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace discover {

bool ResolveNodeName(const std::string& name, uint32_t* address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  // The cast holds because the hints admit AF_INET results only.
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  *address = ntohl(ipv4->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

}  // namespace discover
