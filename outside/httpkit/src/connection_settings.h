// Where a request goes through and whom it trusts: the proxy of the settings store
// (prefstore's Get_ProxySettings) and the certificates trusted besides the system's.
#pragma once

#include <cstdint>
#include <string>

namespace httpkit {

struct ProxySettings {
  bool use = false;
  std::string server;
  uint16_t port = 0;
  std::string user;
  std::string password;
};

// The settings store's proxy; not used when the store or its export is missing, the use
// flag is off or no server is set.
ProxySettings ReadSettingsProxy();

}  // namespace httpkit
