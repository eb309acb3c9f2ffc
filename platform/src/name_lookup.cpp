/*
 * Turns a host name into IPv4 address texts, either from a names file set in the environment or
 * from the system resolver. A set names file replaces the resolver entirely, so a name missing
 * there fails without a fallback.
 */
#include "platform/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace plat {

namespace {

// Needs the list emptied by the caller, since success is judged by the whole list; a file that
// cannot be opened yields no lines and so -1.
int FromNamesFile(const std::string& file, const std::string& name, std::vector<std::string>* addresses) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string listed, address;
    if (fields >> listed >> address && strcasecmp(listed.c_str(), name.c_str()) == 0) {
      in_addr parsed{};
      if (inet_pton(AF_INET, address.c_str(), &parsed) == 1) addresses->push_back(address);
    }
  }
  return addresses->empty() ? -1 : 0;
}

}  // namespace

int ResolveIPv4Addresses(const std::string& name, const std::string& service, std::vector<std::string>* addresses) {
  addresses->clear();
  if (name.empty()) return -1;
  if (const char* file = std::getenv("PELORIN_NAMES_FILE"); file != nullptr && *file != '\0') {
    return FromNamesFile(file, name, addresses);
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from repeating each address for every type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), service.empty() ? nullptr : service.c_str(), &hints, &found) != 0) return -1;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr) addresses->push_back(text);
  }
  freeaddrinfo(found);
  return addresses->empty() ? -1 : 0;
}

}  // namespace plat
