/*
 * Loads prefstore.dll by name on each call, asks its export for the proxy and copies the answer
 * into a ProxySettings; a missing library or export and a negative result return the default,
 * whose use flag is off.
 */
#include "connection_settings.h"

#include <cstdlib>

#include "common/scoped_library.h"
#include "prefstore/prefstore_api.h"

namespace httpkit {

namespace {
constexpr size_t kSettingsTextSize = 256;
}

ProxySettings ReadSettingsProxy() {
  ProxySettings proxy;
  ScopedLibrary store("prefstore.dll");
  const auto get = store.Get<PFN_Get_ProxySettings>("Get_ProxySettings");
  if (get == nullptr) return proxy;
  unsigned char use = 0;
  char server[kSettingsTextSize] = {}, user[kSettingsTextSize] = {}, password[kSettingsTextSize] = {};
  uint16_t port = 0;
  if (get(&use, server, &port, user, password) < 0) return proxy;
  // Ends the texts at their last byte, so that the string copies below stay inside the arrays even
  // if the store filled all 256.
  server[kSettingsTextSize - 1] = user[kSettingsTextSize - 1] = password[kSettingsTextSize - 1] = '\0';
  proxy.use = use != 0 && server[0] != '\0';
  proxy.server = server;
  proxy.port = port;
  proxy.user = user;
  proxy.password = password;
  return proxy;
}

}  // namespace httpkit
