// What the check for program updates hands the console's command when an update is to be
// installed: the update file's address, the download's credentials and the proxy. The
// command starts the update program with it ("/URL:%s /NEW" after a silent check, else
// "/UN:%s /PW: /URL:%s /PXS:%s /PXP:%d" with the password on its standard input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fleetdesk {

class CfleetdeskApp;

struct WebUpdateLaunchInfo {
  static constexpr size_t kMaxUrlBytes = 1500;
  static constexpr size_t kMaxCredentialBytes = 63;
  static constexpr size_t kMaxProxyServerBytes = 255;

  std::string url;
  std::string user_name;   // ANSI, at most 63 bytes
  std::string password;    // ANSI, at most 63 bytes; wiped when the record goes
  uint8_t use_proxy = 0;
  std::string proxy_server;
  int32_t proxy_port = 0;

  WebUpdateLaunchInfo() = default;
  ~WebUpdateLaunchInfo();
  WebUpdateLaunchInfo(const WebUpdateLaunchInfo&) = delete;
  WebUpdateLaunchInfo& operator=(const WebUpdateLaunchInfo&) = delete;
};

// The check itself, installed by the area that builds it: 1 when an update is to be started
// (record filled; *silent set when the silent check found it, so that no credentials or
// proxy are needed), anything else when there is nothing to do.
using UpdateCheck = std::function<int(CfleetdeskApp&, WebUpdateLaunchInfo*, bool* silent)>;

}  // namespace fleetdesk
