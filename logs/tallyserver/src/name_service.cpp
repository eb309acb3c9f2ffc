/*
 * Looks up IPv4 addresses and host names through the system's resolver, behind the NameService
 * interface, and reads this machine's own name; failures come back as false or an empty text, with
 * the output left untouched.
 */
#include "name_service.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tally {

namespace {

constexpr size_t kMaxHostName = 255;

class SystemResolver : public NameService {
 public:
  bool Resolve(const std::string& name, std::string* address) override {
    addrinfo hints {};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    char text[INET_ADDRSTRLEN] = {};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr;
    // The address is already in the local text, so the list can be freed before the result is
    // checked and is released either way.
    freeaddrinfo(found);
    if (ok) *address = text;
    return ok;
  }
  bool Reverse(const std::string& address, std::string* host) override {
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) return false;
    char name[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail instead of returning its digits as the
    // host.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, name, sizeof name,
                    nullptr, 0, NI_NAMEREQD) != 0)
      return false;
    *host = name;
    return true;
  }
};

}  // namespace

NameService& SystemNameService() {
  static SystemResolver resolver;
  return resolver;
}

std::string LocalHostName() {
  char name[kMaxHostName + 2] = {};
  // The last byte of the zeroed buffer is held back, so the name is terminated even when cut. A
  // name of 256 characters still fits and is then refused below.
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  std::string text(name);
  return text.size() > kMaxHostName ? std::string() : text;
}

}  // namespace tally
