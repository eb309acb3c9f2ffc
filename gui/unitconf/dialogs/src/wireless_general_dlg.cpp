/*
 * Edits the wireless settings of one page and can fill in the network from a search run by a
 * separate program. The lists depend on each other in order: mode restricts authentication, and
 * both restrict encryption and the inner method, while authentication decides the certificate and
 * server parts, which are built for dialog version 2 only. OnInitDialog fills the state from
 * pending values, Refresh repeats the chain after a change, and OnOk writes the values back. A
 * search goes from OnBrowse through OnTimer to EndSearch and TakeNetwork, sharing process_,
 * resultFile_ and ticks_.
 */
#include "unitconf/dialogs/wireless_general_dlg.h"

#include "platform/text.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/wireless_search_dlg.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/unitconf_app.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace unitconf {

namespace {

// Item ids looked up on the page; kMode is also the first-level parent in the catalog lookups.
constexpr uint32_t kSsid = 423, kMode = 424, kChannel = 426, kBrowse = 462, kBrowseInstead = 2010;
constexpr uint32_t kInner = 2002, kClient = 2004, kServer = 2005, kServerId = 2006, kGate = 568, kAdHoc = 611;
constexpr int32_t kInfrastructure = 1;
// In infrastructure mode this authentication value makes OnOk insist on a client certificate.
constexpr int32_t kEnterpriseAuth = 17;
// Used by OnOk when no authentication entry is selected; as it differs from 17, an empty list does
// not trigger the certificate refusal.
constexpr int32_t kDefaultAuth = 7;
// Value of the placeholder entry, chosen to stand apart from a real certificate number; OnOk never
// writes it.
constexpr int32_t kNoCertificate = -1;
constexpr int32_t kTkipAesValue = 3;
constexpr int32_t kServerIdCheck = 2;

// Three ids can fill the authentication role, so catalog lookups take the id from the item found
// on the page and not from a constant.
bool IsAuthItem(uint32_t id) { return id == 428 || id == 509 || id == 2001; }
bool IsEncryptionItem(uint32_t id) { return id == 430 || id == 510; }

std::u16string TitleOr(const LeafTreeNode* item, const char* fallback) {
  const std::u16string title = TitleOf(item);
  return title.empty() ? GetCatalogString(fallback) : title;
}

// The no-selection entry of the client-certificate list.
const char16_t kNoCertificateText[] = u"-";

}  // namespace

// Puts the placeholder at index 0 whether or not the item is valid, and both dialogs rely on this
// when they read selected == 0 as no certificate. Choices 3 and 5 give the entries -1, 3, 5; an
// invalid item gives -1 alone in a disabled list.
void FillClientCertificates(ChoiceList* list, const std::vector<Choice>& choices, bool valid, int32_t previous) {
  list->entries = {{kNoCertificate, kNoCertificateText}};
  list->selected = 0;
  list->enabled = valid;
  if (!valid) return;
  list->entries.insert(list->entries.end(), choices.begin(), choices.end());
  list->SelectValue(previous);
}

// The gate value decides whether the user may choose. With choices 0, 1, 2 a gate of 0 shows just
// the entry of value 0 in a disabled list, and another gate shows the three of them enabled. An
// invalid item leaves the list empty.
void FillServerVerification(ChoiceList* list, const std::vector<Choice>& choices, bool valid, int32_t gate,
                            int32_t previous) {
  list->Clear();
  list->enabled = false;
  if (!valid) return;
  if (gate == 0) {
    for (const Choice& c : choices) {
      if (c.value == 0) list->entries.push_back(c);
    }
    // The choices may hold no entry of value 0; -1 then marks that nothing is selected.
    list->selected = list->entries.empty() ? -1 : 0;
    return;
  }
  list->entries = choices;
  list->enabled = true;
  list->SelectValue(previous);
}

CSettingDlg_WirelessGeneral::CSettingDlg_WirelessGeneral(InterTreeNode* page, std::u16string key,
                                                         const std::vector<DeviceRecord>& records,
                                                         std::u16string device_id)
    : page_(page), key_(std::move(key)), deviceId_(std::move(device_id)) {
  if (!records.empty()) record_ = records.front();
  // The lookup reports success with 0. On failure version_ keeps its default, and the enterprise
  // parts are used only when it equals 2.
  int32_t version = 0;
  if (ProcessCatalogTables::Wnc().GetDialogVersion(record_.descriptionText, record_.nicText, record_.itemText82,
                                                   record_.deviceKind, &version) == 0) {
    version_ = version;
  }
}

int32_t CSettingDlg_WirelessGeneral::Pending(LeafTreeNode* item) const {
  return static_cast<int32_t>(LeadingNumber(SetValueOf(item, key_)));
}

// Depends on adHocAllowed_, so OnInitDialog has to work that flag out before it calls this.
std::vector<Choice> CSettingDlg_WirelessGeneral::ModeChoices() const {
  std::vector<Choice> choices = ChoicesOf(items_.mode);
  if (!adHocAllowed_) std::erase_if(choices, [](const Choice& c) { return c.value == kAdHocMode; });
  return choices;
}

// Looks up which authentication entries go with mode c and tries to keep a selected. Without an
// authentication item the lookup is skipped, as its id would be read through a null pointer, and
// ok stays false.
void CSettingDlg_WirelessGeneral::BuildAuth(int32_t c, int32_t a) {
  DependencyCatalog catalog(ProcessCatalogTables::Wnc(), record_);
  std::vector<int32_t> positions;
  const bool ok = items_.auth != nullptr &&
                  catalog.TwoLevel(static_cast<int32_t>(items_.auth->ItemId()), kMode, c, &positions);
  state.auth.entries = RestrictedChoices(ChoicesOf(items_.auth), ok, positions);
  state.auth.SelectValue(a);
}

// Encryption depends on two parents, mode c and authentication a, so it must be rebuilt after the
// authentication list has settled on its value.
void CSettingDlg_WirelessGeneral::BuildEncryption(int32_t c, int32_t a, int32_t previous) {
  DependencyCatalog catalog(ProcessCatalogTables::Wnc(), record_);
  std::vector<int32_t> positions;
  const bool ok = items_.encryption != nullptr && items_.auth != nullptr &&
                  catalog.ThreeLevel(static_cast<int32_t>(items_.encryption->ItemId()), kMode, c,
                                     static_cast<int32_t>(items_.auth->ItemId()), a, &positions);
  state.encryption.entries = RestrictedChoices(ChoicesOf(items_.encryption), ok, positions);
  state.encryption.SelectValue(previous);
}

// Works like the wired version but with mode as a further parent. The list stays empty and
// disabled when the lookup fails or allows nothing.
void CSettingDlg_WirelessGeneral::BuildInner(int32_t c, int32_t a, int32_t previous) {
  DependencyCatalog catalog(ProcessCatalogTables::Wnc(), record_);
  std::vector<int32_t> positions;
  const bool ok = items_.auth != nullptr &&
                  catalog.ThreeLevel(static_cast<int32_t>(kInner), kMode, c,
                                     static_cast<int32_t>(items_.auth->ItemId()), a, &positions);
  ChoiceList& list = state.inner;
  list.Clear();
  list.enabled = false;
  if (!ok || positions.empty()) return;
  list.entries = ChoicesAt(ChoicesOf(items_.inner), positions);
  // A single allowed entry of value 0 means there is nothing to pick, so the list is emptied
  // again; OnOk then writes "0" if the page has the item.
  if (positions.size() == 1 && !list.entries.empty() && list.entries.front().value == 0) {
    list.Clear();
    return;
  }
  list.enabled = true;
  list.SelectValue(previous);
}

// Validity hangs on authentication alone, so the mode is not passed. A page without an
// authentication item gives a disabled list holding the placeholder.
void CSettingDlg_WirelessGeneral::BuildClient(int32_t a, int32_t previous) {
  DependencyCatalog catalog(ProcessCatalogTables::Wnc(), record_);
  const bool valid = items_.auth != nullptr &&
                     catalog.Valid(static_cast<int32_t>(kClient), static_cast<int32_t>(items_.auth->ItemId()), a);
  FillClientCertificates(&state.client, ChoicesOf(items_.client), valid, previous);
}

// Combines the catalog's answer for a with gate_, which OnInitDialog must have read before the
// first call.
void CSettingDlg_WirelessGeneral::BuildServer(int32_t a, int32_t previous) {
  DependencyCatalog catalog(ProcessCatalogTables::Wnc(), record_);
  const bool valid = items_.auth != nullptr &&
                     catalog.Valid(static_cast<int32_t>(kServer), static_cast<int32_t>(items_.auth->ItemId()), a);
  FillServerVerification(&state.server, ChoicesOf(items_.server), valid, gate_, previous);
}

void CSettingDlg_WirelessGeneral::OnInitDialog() {
  // Where several ids share a role, the last of them on the page counts.
  if (page_ != nullptr) {
    for (auto& child : page_->children) {
      LeafTreeNode* leaf = child->AsLeaf();
      if (leaf == nullptr) continue;
      const uint32_t id = leaf->ItemId();
      if (id == kSsid) items_.ssid = leaf;
      if (id == kMode) items_.mode = leaf;
      if (id == kChannel) items_.channel = leaf;
      if (IsAuthItem(id)) items_.auth = leaf;
      if (IsEncryptionItem(id)) items_.encryption = leaf;
      // Here the first match is kept, unlike the ids around it, where a later leaf replaces an
      // earlier one.
      if (id == kBrowse && items_.browse == nullptr) items_.browse = leaf;
      if (id == kInner) items_.inner = leaf;
      if (id == kClient) items_.client = leaf;
      if (id == kServer) items_.server = leaf;
      if (id == kServerId) items_.serverId = leaf;
      if (id == kGate) items_.gate = leaf;
      if (id == kAdHoc) items_.adHoc = leaf;
    }
    LeafTreeNode* instead = FindItem(page_, kBrowseInstead);
    // The substitute button takes over, and the channel is hidden, only if its value is not empty;
    // its mere presence on the page is not enough.
    if (instead != nullptr && !ReadValueOf(instead, u"1").empty()) {
      items_.browse = instead;
      state.channelHidden = true;
    }
  }
  gate_ = static_cast<int32_t>(LeadingNumber(ReadValueOf(items_.gate, u"0")));
  state.caption = GetCatalogString("MES000170100");
  state.ssidLabel = TitleOf(items_.ssid);
  state.modeLabel = TitleOf(items_.mode);
  state.channelLabel = TitleOf(items_.channel);
  state.browseText = TitleOf(items_.browse);
  state.authLabel = TitleOf(items_.auth);
  state.encryptionLabel = TitleOf(items_.encryption);
  state.okText = GetCatalogString("MES000161110");
  state.cancelText = GetCatalogString("MES000161111");
  const bool v2 = version_ == 2;
  state.innerLabel = v2 ? TitleOr(items_.inner, "NIC005580000") : GetCatalogString("NIC005580000");
  state.clientLabel = v2 ? TitleOr(items_.client, "NIC005590000") : GetCatalogString("NIC005590000");
  state.serverLabel = v2 ? TitleOr(items_.server, "NIC005600000") : GetCatalogString("NIC005600000");
  state.serverIdLabel = v2 ? TitleOr(items_.serverId, "NIC005610000") : GetCatalogString("NIC005610000");
  state.enterpriseLabelsEnabled = v2;
  // Outside version 2 the builders for these parts are not run, so this is the state that OnOk
  // later sees.
  state.inner.enabled = state.client.enabled = state.server.enabled = state.serverIdEnabled = false;

  const std::u16string ad_hoc = ReadValueOf(items_.adHoc, u"0");
  // Ad hoc mode is ruled out only by an item whose text is present and reads as 0. A missing item
  // or an empty text allows it: "0" gives false, "1" and "" give true.
  adHocAllowed_ = !(items_.adHoc != nullptr && !ad_hoc.empty() && LeadingNumber(ad_hoc) == 0);

  state.ssid = SetValueOf(items_.ssid, key_);
  const int32_t c = Pending(items_.mode);
  const int32_t a = Pending(items_.auth);
  state.mode.entries = ModeChoices();
  state.mode.SelectValue(c);
  state.channel.entries = ChoicesOf(items_.channel);
  state.channel.SelectValue(Pending(items_.channel));
  // From here the order follows the dependencies: authentication is built for the mode, then
  // encryption for both.
  BuildAuth(c, a);
  const int32_t encryption = Pending(items_.encryption);
  BuildEncryption(c, a, encryption);
  // At opening only, value 3 stands for the entry named "TKIP+AES".
  if (encryption == kTkipAesValue && !state.encryption.entries.empty()) {
    // The first entry is the fallback in case no text matches below.
    state.encryption.selected = 0;
    for (size_t i = 0; i < state.encryption.entries.size(); ++i) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // a text that merely contains the name further on is passed over.
      if (state.encryption.entries[i].text.rfind(u"TKIP+AES", 0) == 0) {
        state.encryption.selected = static_cast<int32_t>(i);
        break;
      }
    }
  }
  if (v2) {
    BuildInner(c, a, Pending(items_.inner));
    BuildClient(a, Pending(items_.client));
    BuildServer(a, Pending(items_.server));
    state.serverId = SetValueOf(items_.serverId, key_);
    // Needs the server list built just above, since its selection decides whether the ID can be
    // edited.
    state.serverIdEnabled = state.server.SelectedValue() == kServerIdCheck;
  }
  StateChanged();
}

// Reads the selections first, as the builders below replace the lists they come from, and passes
// the old values back in so that a choice still on offer can be kept.
void CSettingDlg_WirelessGeneral::Refresh() {
  const int32_t c = state.mode.SelectedValue();
  int32_t a = state.auth.SelectedValue();
  const int32_t encryption = state.encryption.SelectedValue();
  const int32_t inner = state.inner.SelectedValue();
  const int32_t client = state.client.SelectedValue();
  const int32_t v = state.server.SelectedValue();
  const bool auth_changed = a != lastAuth_;
  if (c != lastMode_ || auth_changed) {
    BuildAuth(c, a);
    // The rebuilt list may no longer hold the old value. If a mode change removes 17, for example,
    // a takes whatever is selected now, and the steps below must work with that value.
    a = state.auth.SelectedValue();
  }
  BuildEncryption(c, a, encryption);
  if (version_ == 2) {
    // Compared afresh because a may have changed since auth_changed was computed. With an
    // unchanged value the inner list and its selection are left alone.
    if (a != lastAuth_) BuildInner(c, a, inner);
    BuildClient(a, client);
    BuildServer(a, v);
    DependencyCatalog catalog(ProcessCatalogTables::Wnc(), record_);
    state.serverIdEnabled = items_.auth != nullptr && v == kServerIdCheck &&
                            catalog.Valid(static_cast<int32_t>(kServerId),
                                          static_cast<int32_t>(items_.auth->ItemId()), a);
    lastInner_ = inner;
    lastClient_ = client;
  }
  // The values stored are the ones the lists were built for, so the next call compares against the
  // settled authentication and not the one first read.
  lastMode_ = c;
  lastAuth_ = a;
  StateChanged();
}

void CSettingDlg_WirelessGeneral::Write(LeafTreeNode* item, const std::u16string& value) {
  WriteSetValue(item, key_, value, ChangeRule::kMarkUnlessChecked);
}

// A list with nothing selected writes nothing, which leaves the pending value of the item as it
// was.
void CSettingDlg_WirelessGeneral::WriteChoice(LeafTreeNode* item, const ChoiceList& list) {
  if (list.selected >= 0) Write(item, NumberText(list.SelectedValue()));
}

bool CSettingDlg_WirelessGeneral::OnOk() {
  // With no selection, mode counts as infrastructure and authentication as 7. These defaults serve
  // the check below; WriteChoice still skips a list without a selection.
  const int32_t c = state.mode.SelectedValue(kInfrastructure);
  const int32_t a = state.auth.SelectedValue(kDefaultAuth);
  // The refusal comes before any value is written, so that a Cancel after it leaves nothing
  // pending to be sent.
  const bool no_certificate = (state.client.enabled && state.client.selected == 0) ||
                              (!state.client.enabled && items_.client != nullptr);
  // A disabled client list counts as a missing certificate only if the page has a client item.
  // Mode 1 with authentication 17 is therefore refused with "-" selected, but accepted on a page
  // that has no such item.
  if (c == kInfrastructure && a == kEnterpriseAuth && no_certificate) {
    ShowCatalogMessage("NIC004540002", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  Write(items_.ssid, state.ssid);
  WriteChoice(items_.mode, state.mode);
  WriteChoice(items_.channel, state.channel);
  WriteChoice(items_.auth, state.auth);
  WriteChoice(items_.encryption, state.encryption);
  // A disabled part is stored as "0" and not skipped, so that a value from an earlier
  // authentication choice does not stay behind. The client and server parts below follow the same
  // rule.
  if (state.inner.enabled) {
    WriteChoice(items_.inner, state.inner);
  } else if (items_.inner != nullptr) {
    Write(items_.inner, u"0");
  }
  if (state.client.enabled) {
    const int32_t chosen = state.client.SelectedValue(kNoCertificate);
    // With "-" selected nothing is written, which keeps the marker -1 out of the settings.
    if (chosen != kNoCertificate) Write(items_.client, NumberText(chosen));
  } else if (items_.client != nullptr) {
    Write(items_.client, u"0");
  }
  if (state.server.enabled) {
    WriteChoice(items_.server, state.server);
  } else if (items_.server != nullptr) {
    Write(items_.server, u"0");
  }
  // While the field is disabled its text is not written, so the stored ID remains.
  if (state.serverIdEnabled) Write(items_.serverId, state.serverId);
  return true;
}

// Starts the external search with arguments taken from the browse item's target text, then returns
// at once; the outcome is picked up by OnTimer.
void CSettingDlg_WirelessGeneral::OnBrowse() {
  const auto* data =
      items_.browse != nullptr ? DescriptorAs<JudgeButtonOpenPage_ItemGUIData>(items_.browse->guiData.get()) : nullptr;
  const std::u16string text = data != nullptr ? data->targetText : std::u16string();
  // The text is cut at its first two commas: "12,34,x,y" gives tid "12", rid "34" and rest "x,y",
  // so further commas stay in the rest. With no comma the whole text becomes tid and the others
  // are empty.
  const size_t first = text.find(u',');
  const size_t second = first == std::u16string::npos ? std::u16string::npos : text.find(u',', first + 1);
  const std::u16string tid = text.substr(0, first);
  const std::u16string rid =
      first == std::u16string::npos ? std::u16string() : text.substr(first + 1, second - first - 1);
  const std::u16string rest = second == std::u16string::npos ? std::u16string() : text.substr(second + 1);
  // The name is kept in a member because TakeNetwork reads the file and EndSearch removes it long
  // after this call has returned.
  resultFile_ = NextResultFileName();
  commandLine_ = ProbewaitCommandLine(NarrowDeviceId(deviceId_), plat::FromUtf16(tid), plat::FromUtf16(rid),
                                      "-wireless_search", plat::FromUtf16(rest), resultFile_);
  process_ = MakeDeviceTestProcess();
  if (!process_->Start(commandLine_)) {
    // Dropping the process restores the idle state, which OnTimer recognises by the null pointer.
    // No timer has been set yet, so there is none to stop.
    process_.reset();
    ShowDeviceTestNotStarted();
    return;
  }
  state.searching = true;
  state.searchText = GetCatalogString("MES000170112") + u"\n" + GetCatalogString("PRO000100020");
  Timers().SetTimer(kWirelessSearchTimer, 1000);
  ticks_ = 0;
  StateChanged();
}

// Polls the search process. Each tick either waits on, gives up after too many ticks, or hands the
// exit code to EndSearch.
void CSettingDlg_WirelessGeneral::OnTimer(int id) {
  if (id != kWirelessSearchTimer || process_ == nullptr) return;
  ++ticks_;
  if (process_->Running()) {
    // The tick count equal to the limit still waits; the next one, limit plus one, gives up.
    if (ticks_ <= kWirelessSearchTicks) return;
    // Stopping the timer here means that EndSearch does not run for this process, even if it
    // finishes later.
    Timers().KillTimer(kWirelessSearchTimer);
    ShowCatalogMessage("MES000010102", winkit::MB_OK | winkit::MB_ICONWARNING);
    state.searching = false;  // the program goes on; its result file stays
    StateChanged();
    return;
  }
  // Stopped before EndSearch so that no later tick can enter it a second time for the same
  // process.
  Timers().KillTimer(kWirelessSearchTimer);
  EndSearch(process_->ExitCode());
}

// Lets the user pick a network from the result file and copies it into the dialog state. Leaving
// the list by anything but OK keeps the current settings.
void CSettingDlg_WirelessGeneral::TakeNetwork() {
  CSettingDlg_WirelessSearch list(page_, resultFile_, adHocAllowed_);
  if (winkit::RunModal(list) != winkit::IDOK) return;
  state.ssid = list.chosenSsid;
  // The list hands back mode and channel as text, while the choice lists select by number.
  state.mode.SelectValue(static_cast<int32_t>(LeadingNumber(list.chosenMode)));
  state.channel.SelectValue(static_cast<int32_t>(LeadingNumber(list.chosenChannel)));
  // The mode may have changed, so the lists that depend on it must be rebuilt before they are
  // shown.
  Refresh();
}

// Ends a search whose process has exited: 0 leads to the network list, three codes have their own
// message, and other codes go to the general failure report. Code -7 shows the same message as the
// timeout in OnTimer.
void CSettingDlg_WirelessGeneral::EndSearch(int exit_code) {
  state.searching = false;
  if (exit_code == -1) {
    ShowCatalogMessage("MES000010101", winkit::MB_OK | winkit::MB_ICONWARNING);
  } else if (exit_code == -7) {
    ShowCatalogMessage("MES000010102", winkit::MB_OK | winkit::MB_ICONWARNING);
  } else if (exit_code == -9) {
    ShowCatalogMessage("PRO000100051", winkit::MB_OK | winkit::MB_ICONWARNING);
  } else if (exit_code != 0) {
    ShowDeviceTestFailure(exit_code);
  } else {
    TakeNetwork();
  }
  // Removal has to wait until the network list has closed, because that dialog is given this file
  // name. Failed searches pass here too, so their file is removed as well.
  RemovePrivateFile(resultFile_);
  process_.reset();
  StateChanged();
}

// The timer marks a search that is still being watched; without it there is nothing to wait for,
// which includes a search already given up on. Otherwise this waits, testing at intervals of 100,
// until the process has ended.
void CSettingDlg_WirelessGeneral::OnCancel() {
  if (!Timers().IsTimerRunning(kWirelessSearchTimer)) return;
  // The null test comes first because EndSearch resets process_, and Running could not be called
  // after that.
  winkit::WaitModal([this] { return process_ == nullptr || !process_->Running(); }, 100);
  Timers().KillTimer(kWirelessSearchTimer);
}

}  // namespace unitconf
