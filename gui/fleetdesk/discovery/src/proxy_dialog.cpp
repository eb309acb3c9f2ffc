/*
 * Edits a proxy server's name and port in a modal dialog. Prepare turns the record into field
 * texts, and OnOk checks the port and writes both values back into the caller's record, which must
 * outlive the dialog.
 */
#include "fleetdesk/discovery/proxy_dialog.h"

#include <cstring>

#include "fleetdesk/discovery/ansi_text.h"
#include "platform/text.h"
#include "winkit/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/message_box.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000210002"},
    {winkit::IDOK, "MES000161110"},
    {winkit::IDCANCEL, "MES000161111"},
    {kProxyServerLabel, "MES000210101"},
    {kProxyPortLabel, "MES000210102"},
};

constexpr int kMaxPort = 65535;

}  // namespace

void CProxySetting::Prepare(ProxyServer* record) {
  record_ = record;
  if (record == nullptr) {
    server.clear();
    // A whole string moved in: GCC 12 takes the copy of a literal for an overlapping one.
    port_text = std::u16string(u"0");
    return;
  }
  // strnlen stops at the field's end, so a name that fills it without a terminator is still read
  // correctly.
  server = plat::ToUtf16(std::string(record->server, strnlen(record->server, sizeof record->server)));
  port_text = winkit::Widen(std::to_string(record->port));
}

int CProxySetting::EditProxy(ProxyServer* record) {
  Prepare(record);
  return winkit::RunModal(*this);
}

void CProxySetting::OnInitDialog() {
  winkit::SetDialogTexts(controls, kTexts);
  StateChanged();
}

bool CProxySetting::OnOk() {
  long long port = 0;
  // A port outside 0 to 65535 keeps the dialog open and the record unchanged.
  if (!winkit::CheckIntField(port_text, 0, kMaxPort, &port)) return false;
  if (record_ != nullptr) {
    const std::string name = AnsiUpTo(server, kMaxServerBytes);
    // Clearing the whole field first leaves no rest of a longer old name behind.
    std::memset(record_->server, 0, sizeof record_->server);
    std::memcpy(record_->server, name.data(), name.size());
    record_->port = static_cast<int32_t>(port);
  }
  return true;
}

}  // namespace fleetdesk
