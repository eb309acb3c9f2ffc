// The port of the devices' web interface, for every program that talks to it (the console's
// settings transfer, the address-book add-on): 443, or PELORIN_WEB_PORT (1..65535) for tests
// and demos that do not run as root.
#pragma once

#include <cstdlib>

namespace common {

inline int WebInterfacePort() {
  const char* text = std::getenv("PELORIN_WEB_PORT");
  if (text == nullptr) return 443;
  char* end = nullptr;
  const long port = std::strtol(text, &end, 10);
  return (end != text && *end == '\0' && port >= 1 && port <= 65535) ? static_cast<int>(port) : 443;
}

}  // namespace common
