// The proxy server record of the console's downloads and its dialog CProxySetting (dialog
// 232). The check for program updates keeps a ProxyServer and edits it here; the dialog
// itself stores nothing.
//
//   ProxyServer proxy{};
//   CProxySetting dialog;
//   if (dialog.EditProxy(&proxy) == winkit::IDOK) ... proxy.server, proxy.port
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fleetdesk/discovery/control_states.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

#pragma pack(push, 1)
struct ProxyServer {
  char server[256];   // ANSI, zero-terminated, at most 255 characters
  int32_t port;
};
#pragma pack(pop)
static_assert(sizeof(ProxyServer) == 260);
static_assert(offsetof(ProxyServer, port) == 256);

enum ProxyControl {
  kProxyServerLabel = 2201,
  kProxyPortLabel = 2202,
  kProxyServerEdit = 2203,
  kProxyPortEdit = 2204,
};

class CProxySetting : public winkit::DialogController {
 public:
  static constexpr size_t kMaxServerBytes = 255;

  std::string Kind() const override { return "proxy-server"; }
  // Shows the dialog with the record (empty with port 0 without one); on OK the record gets
  // the server name, cut to 255 bytes, and the port. The result (1 OK, 2 Cancel).
  int EditProxy(ProxyServer* record);
  void Prepare(ProxyServer* record);

  void OnInitDialog() override;
  // The port must lie in 0..65535; false keeps the dialog open.
  bool OnOk() override;

  ControlStates controls;
  std::u16string server;
  std::u16string port_text = u"0";

 private:
  ProxyServer* record_ = nullptr;
};

}  // namespace fleetdesk
