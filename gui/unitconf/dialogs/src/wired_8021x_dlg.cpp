/*
 * Edits the wired authentication settings of one page, held as pending values under key_.
 * OnInitDialog finds the items and fills the lists from those values, Refresh rebuilds the
 * dependent lists from the current selections, and OnOk writes the result back. The authentication
 * value drives the rest: the NIC catalog says which inner methods, certificates and server checks
 * go with it. FillClientCertificates and FillServerVerification are shared with the wireless
 * dialog. OnInitDialog has to run first, because the other steps use the item pointers and gate_
 * that it sets.
 */
#include "unitconf/dialogs/wired_8021x_dlg.h"

#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/wireless_general_dlg.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

// Item ids on the page; kAuth is also the parent id under which the catalog is asked about the
// other items.
constexpr uint32_t kAuth = 1000, kInner = 1001, kClient = 1004, kServer = 1014, kServerId = 1015, kGate = 568;
// With this authentication value OnOk insists on a client certificate.
constexpr int32_t kCertificateAuth = 6;
constexpr int32_t kNoCertificate = -1;
// The server verification value that opens the server ID field for editing.
constexpr int32_t kServerIdCheck = 2;

std::u16string TitleOr(const LeafTreeNode* item, const char* fallback) {
  const std::u16string title = TitleOf(item);
  return title.empty() ? GetCatalogString(fallback) : title;
}

}  // namespace

CSettingDlg_Wired_802_1x_General::CSettingDlg_Wired_802_1x_General(InterTreeNode* page, std::u16string key,
                                                                   const std::vector<DeviceRecord>& records)
    : page_(page), key_(std::move(key)) {
  // With several records the first alone decides the catalog answers; an empty list leaves record_
  // at its default.
  if (!records.empty()) record_ = records.front();
}

// Asks the catalog whether the item applies under authentication value a. An item missing from the
// page counts as not valid, which leaves its control disabled.
bool CSettingDlg_Wired_802_1x_General::Valid(LeafTreeNode* item, int32_t a) {
  if (item == nullptr) return false;
  DependencyCatalog catalog(ProcessCatalogTables::Nic(), record_);
  return catalog.Valid(static_cast<int32_t>(item->ItemId()), static_cast<int32_t>(kAuth), a);
}

// Turns the positions the catalog allows for a into list entries. A failed lookup or an empty
// result leaves the list empty and disabled, and OnOk then stores "0".
void CSettingDlg_Wired_802_1x_General::BuildInner(int32_t a, int32_t previous) {
  DependencyCatalog catalog(ProcessCatalogTables::Nic(), record_);
  std::vector<int32_t> positions;
  const bool ok = catalog.TwoLevel(static_cast<int32_t>(kInner), static_cast<int32_t>(kAuth), a, &positions);
  ChoiceList& list = state.inner;
  list.Clear();
  list.enabled = false;
  if (!ok || positions.empty()) return;
  list.entries = ChoicesAt(ChoicesOf(inner_), positions);
  // A lone entry of value 0 offers no choice, so it is treated like no entry: positions {0}
  // pointing at value 0 gives an empty, disabled list, while two positions give an enabled one.
  if (positions.size() == 1 && !list.entries.empty() && list.entries.front().value == 0) {
    list.Clear();
    return;
  }
  list.enabled = true;
  list.SelectValue(previous);
}

void CSettingDlg_Wired_802_1x_General::OnInitDialog() {
  auth_ = FindItem(page_, kAuth);
  inner_ = FindItem(page_, kInner);
  client_ = FindItem(page_, kClient);
  server_ = FindItem(page_, kServer);
  serverId_ = FindItem(page_, kServerId);
  gate_ = static_cast<int32_t>(LeadingNumber(ReadValueOf(FindItem(page_, kGate), u"0")));
  state.caption = GetCatalogString("NIC005560000");
  state.authLabel = TitleOf(auth_);
  state.innerLabel = TitleOr(inner_, "NIC005580000");
  state.clientLabel = TitleOr(client_, "NIC005590000");
  state.serverLabel = TitleOr(server_, "NIC005600000");
  state.serverIdLabel = TitleOr(serverId_, "NIC005610000");
  state.okText = GetCatalogString("MES000161110");
  state.cancelText = GetCatalogString("MES000161111");

  const int32_t a = static_cast<int32_t>(LeadingNumber(SetValueOf(auth_, key_)));
  state.auth.entries = ChoicesOf(auth_);
  state.auth.SelectValue(a);
  BuildInner(a, static_cast<int32_t>(LeadingNumber(SetValueOf(inner_, key_))));
  FillClientCertificates(&state.client, ChoicesOf(client_), Valid(client_, a),
                         static_cast<int32_t>(LeadingNumber(SetValueOf(client_, key_))));
  // A valid item without choices still leaves the list usable with its first entry.
  if (Valid(client_, a)) state.client.enabled = true;
  FillServerVerification(&state.server, ChoicesOf(server_), Valid(server_, a), gate_,
                         static_cast<int32_t>(LeadingNumber(SetValueOf(server_, key_))));
  const bool server_id_valid = Valid(serverId_, a);
  state.serverId = server_id_valid ? SetValueOf(serverId_, key_) : std::u16string();
  // This reads the selection just made by FillServerVerification, so the server list must be
  // filled first.
  state.serverIdEnabled = server_id_valid && state.server.SelectedValue() == kServerIdCheck;
  StateChanged();
}

// The selections are copied before any list is rebuilt, because rebuilding clears the entries they
// are read from.
void CSettingDlg_Wired_802_1x_General::Refresh() {
  const int32_t a = state.auth.SelectedValue();
  const int32_t inner = state.inner.SelectedValue();
  const int32_t client = state.client.SelectedValue(kNoCertificate);
  const int32_t v = state.server.SelectedValue();
  // Only a new authentication value rebuilds the inner list.
  if (!remembered_ || a != lastAuth_) BuildInner(a, inner);
  FillClientCertificates(&state.client, ChoicesOf(client_), Valid(client_, a), client);
  FillServerVerification(&state.server, ChoicesOf(server_), Valid(server_, a), gate_, v);
  state.serverIdEnabled = Valid(serverId_, a) && v == kServerIdCheck;
  // Until this flag is set lastAuth_ means nothing, so the first call rebuilds the inner list
  // whatever the value. Afterwards 6 followed by 6 keeps the list and 6 followed by 1 rebuilds it.
  remembered_ = true;
  lastAuth_ = a;
  lastInner_ = inner;
  lastClient_ = client;
  StateChanged();
}

void CSettingDlg_Wired_802_1x_General::Write(LeafTreeNode* item, const std::u16string& value) {
  WriteSetValue(item, key_, value, ChangeRule::kMarkUnlessChecked);
}

bool CSettingDlg_Wired_802_1x_General::OnOk() {
  const int32_t a = state.auth.SelectedValue();
  // The refusal comes before any value is written, so that a Cancel after it leaves nothing
  // pending to be sent.
  const bool no_certificate = !state.client.enabled || state.client.selected == 0;
  // Index 0 of the client list is the "-" entry, so a disabled list and an untouched one both
  // count as having no certificate.
  if (a == kCertificateAuth && no_certificate) {
    ShowCatalogMessage("NIC004540002", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  if (state.auth.selected >= 0) Write(auth_, NumberText(a));
  Write(inner_, state.inner.enabled ? NumberText(state.inner.SelectedValue()) : u"0");
  if (state.client.enabled) {
    const int32_t chosen = state.client.SelectedValue(kNoCertificate);
    // The -1 of the "-" entry is a marker for the list and must not be stored as a setting.
    if (chosen != kNoCertificate) Write(client_, NumberText(chosen));
  } else {
    Write(client_, u"0");
  }
  Write(server_, state.server.enabled ? NumberText(state.server.SelectedValue()) : u"0");
  if (state.serverIdEnabled) Write(serverId_, state.serverId);
  return true;
}

}  // namespace unitconf
