/*
 * Shows the unconfigured devices by MAC address and lets the operator give one of them an address.
 * ReadEntries copies the records out of rosterlib.dll, and the list dialog hands a chosen record
 * to the setup dialog, which sends the settings through prefstore.dll. A static address is then
 * searched for and checked with pollstat.exe before the device counts as configured; the other
 * methods count as soon as the send succeeds. A configured device leaves the list and sets a
 * changed flag, from which the main frame learns that its device list must be refreshed.
 */
#include "fleetdesk/discovery/unconfig.h"

#include <cstdio>
#include <new>

#include "common/shared_names.h"
#include "devicelist/device_list_binding.h"
#include "fleetdesk/main_frame.h"
#include "platform/process.h"
#include "platform/shared_block.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

// Unconfigured devices of one list read at most (the device list holds fewer).
constexpr int32_t kMaxUnconfiguredEntries = 65536;
constexpr int kStatusCheckPollMs = 100;
constexpr int kFrameFollowTimer = 102;
constexpr int kListColumnWidth = 300;

// Indexed by the dialog's method index, so the order must match those constants and the table must
// reach kMethodBootp. Index 2, for example, is sent as 3.
const int kMethodCodes[] = {0, 7, 3, 6, 5};

const winkit::DialogText kListTexts[] = {
    {0, "PRO000020403"}, {2107, "MES000010011"}, {1, "MES000010012"}, {2106, "MES000010013"},
};

const winkit::DialogText kSetupTexts[] = {
    {0, "MES000010002"},    {2099, "MES000010004"}, {2100, "MES000010005"}, {2101, "MES000010006"},
    {2104, "NIC000150000"}, {2093, "NIC000150001"}, {2094, "NIC000150005"}, {2095, "NIC000150003"},
    {2096, "NIC000150004"}, {2097, "NIC000150002"}, {2098, "MES000006001"}, {1, "MES000010011"},
    {2, "MES000161111"},    {57670, "MES000130000"},
};

std::string DottedFromValue(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", value >> 24, (value >> 16) & 0xFF, (value >> 8) & 0xFF,
                value & 0xFF);
  return text;
}

}  // namespace

// An index outside the table yields -1 instead of reading past it.
int UnconfiguredMethodCode(int method_index) {
  return method_index >= 0 && method_index <= kMethodBootp ? kMethodCodes[method_index] : -1;
}

std::u16string MacDisplayText(const uint8_t mac[6]) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                mac[5]);
  return winkit::Widen(text);
}

// The twelve digits go without separators because Confirm joins address and MAC with a colon;
// thirteen bytes leave room for the terminator.
std::string MacSendText(const uint8_t mac[6]) {
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

// ---- CSettingUnconfigureDevice ----

CSettingUnconfigureDevice::CSettingUnconfigureDevice(int snmp_v1v2c, CMainFrame* frame)
    : snmp_v1v2c_(snmp_v1v2c),
      frame_(frame),
      store_(std::make_unique<ScopedLibrary>("prefstore.dll")),
      list_store_(std::make_unique<ScopedLibrary>("rosterlib.dll")) {}

// OnConfigure asks this before opening the dialog. The address lookup that Confirm needs is not
// among the functions tested here, so Confirm tests for it itself and reports -1.
bool CSettingUnconfigureDevice::Bound() const {
  return store_->Get<PFN_Set_UnconfiguredDeviceEx>("Set_UnconfiguredDeviceEx") != nullptr &&
         list_store_->Get<Open_ListFile_fn>("Open_ListFile") != nullptr &&
         list_store_->Get<Close_ListFile_fn>("Close_ListFile") != nullptr;
}

// The caller must have filled entry before the dialog runs, since the caption text is built from
// its MAC address.
void CSettingUnconfigureDevice::OnInitDialog() {
  state.address = {};
  state.mask = {};
  state.gateway = {};
  state.apipa = true;
  state.method = kMethodAuto;
  winkit::SetDialogTexts(state.texts, kSetupTexts);
  // Must follow SetDialogTexts: the table also has a text for id 0, which would otherwise replace
  // the one carrying the MAC address.
  state.texts.Set(0, winkit::GetCatalogString("MES000010002") + u" " + MacDisplayText(entry.macAddress));
  state.input_enabled = snmp_v1v2c_ != 0;
  StateChanged();
}

// Editing an address field implies a fixed address, whatever method was chosen before.
void CSettingUnconfigureDevice::OnAddressEdited() {
  state.method = kMethodStatic;
  StateChanged();
}

// Returns false on every path because the dialog is closed by EndDialog instead: 1 with configured
// set on success, 2 after a failure has been shown.
bool CSettingUnconfigureDevice::OnOk() {
  winkit::BusyCursor busy;
  const std::string address = winkit::Narrow(state.address.Text());
  const std::string mask = winkit::Narrow(state.mask.Text());
  const std::string gateway = winkit::Narrow(state.gateway.Text());
  const std::string current = DottedFromValue(entry.referenceAddress);
  const std::string mac = MacSendText(entry.macAddress);
  const int broadcast = entry.useLocalAddress != 0 ? 1 : 0;
  auto send = store_->Get<PFN_Set_UnconfiguredDeviceEx>("Set_UnconfiguredDeviceEx");
  // A missing function and a negative result are handled alike. The MAC address names the target
  // device, while the dotted reference address and the 0 or 1 flag come from its list record.
  if (send == nullptr || send(address.c_str(), mask.c_str(), gateway.c_str(), mac.c_str(), current.c_str(),
                              broadcast, UnconfiguredMethodCode(state.method)) < 0) {
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK);
    EndDialog(2);
    return false;
  }
  // With the other methods the final address is not known here, so there is nothing to search for
  // or confirm.
  if (state.method != kMethodStatic) {
    configured = 1;
    EndDialog(1);
    return false;
  }
  CAddDevice adder;
  // The device has to be found at its new address first, because Confirm looks it up in the device
  // list by that address.
  if (!adder.RunDiscover(state.address.HostOrder(), kDiscoverByAddress, "", "")) {
    winkit::ShowCatalogMessage("MES000002004", winkit::MB_OK);
    EndDialog(2);
    return false;
  }
  int confirmed = Confirm(address, mac);
  // A result of 1 means the device is listed but its record is still incomplete, so one more poll
  // is tried. A second 1 is reported like -2.
  if (confirmed == 1) confirmed = Confirm(address, mac);
  if (confirmed == 0) {
    configured = 1;
    EndDialog(1);
    return false;
  }
  winkit::ShowCatalogMessage(confirmed == -1 ? "PRO000000101" : "MES000002004", winkit::MB_OK);
  EndDialog(2);
  return false;
}

// A check may belong to this console or to another process. The second case shows in the shared
// progress block, whose mere existence counts as running; it is opened and closed under the
// frame's lock.
bool CSettingUnconfigureDevice::StatusCheckRunning() {
  if (frame_ != nullptr && frame_->OwnRunActive()) return true;
  std::lock_guard<std::recursive_mutex> hold(CMainFrame::LockObject());
  plat::SharedBlock* block = plat::OpenSharedBlock(names::kStatusCheckProgressBlock);
  if (block == nullptr) return false;
  plat::CloseSharedBlock(block);
  return true;
}

// Has no time limit: it returns once neither the frame nor the shared block reports a check.
void CSettingUnconfigureDevice::WaitForStatusCheck() {
  while (StatusCheckRunning()) {
    winkit::CurrentInteraction().PumpWithoutInput(kStatusCheckPollMs);
    // The frame notices the end of its own check on its follow timer.
    if (frame_ != nullptr) frame_->OnTimer(kFrameFollowTimer);
  }
}

// Returns 0 for a complete record, 1 for an incomplete one, -1 when a library or function is
// missing, and -2 when pollstat does not start or the device cannot be looked up. OnOk picks its
// retry and its message from these values.
int CSettingUnconfigureDevice::Confirm(const std::string& address, const std::string& mac) {
  WaitForStatusCheck();
  plat::ProcessHandle pollstat;
  if (plat::StartCommandLine("pollstat.exe -pro -i " + address + ":" + mac, &pollstat, true) != 0) return -2;
  winkit::WaitForProcessModal(&pollstat);
  auto find = list_store_->Get<decltype(&Get_DeviceAddressFromIpAddress)>("Get_DeviceAddressFromIpAddress");
  if (find == nullptr) return -1;
  uint8_t found = 0;
  // The lookup fills this key, which then selects the record to read; the extra byte is for the
  // terminator.
  char key[kDeviceIdLength + 1] = {};
  // A successful call is not enough, as the found flag must be set too.
  if (find(address.c_str(), nullptr, nullptr, nullptr, nullptr, &found, nullptr, nullptr, key) < 0 || found == 0) {
    return -2;
  }
  DeviceListBinding list;
  if (list.GetLibraryHandle() == nullptr) return -1;
  DeviceRecord record{};
  if (list.GetDeviceStatus2(key, &record, nullptr) < 0) return -2;
  // An answer without both a node name and a model name counts as incomplete and leads to the
  // second attempt.
  const bool complete = record.answered != 0 && record.nodeName[0] != '\0' && record.modelName[0] != '\0';
  return complete ? 0 : 1;
}

// ---- CUnconfigList ----

CUnconfigList::CUnconfigList(int snmp_v1v2c, CMainFrame* frame)
    : snmp_v1v2c_(snmp_v1v2c), frame_(frame), list_store_(std::make_unique<ScopedLibrary>("rosterlib.dll")) {}

// Returns 0 on success, 2 when a function is missing or a list call fails, and 3 when there are
// too many entries or too little memory. The functions are looked up before the list is opened, so
// a missing one cannot leave it open.
int CUnconfigList::ReadEntries() {
  auto count = list_store_->Get<Get_NumOfUncofigredDevices_fn>("Get_NumOfUncofigredDevices");
  auto read = list_store_->Get<Get_UncofigredDevices_fn>("Get_UncofigredDevices");
  auto open = list_store_->Get<Open_ListFile_fn>("Open_ListFile");
  auto close = list_store_->Get<Close_ListFile_fn>("Close_ListFile");
  if (count == nullptr || read == nullptr || open == nullptr || close == nullptr) return 2;
  entries_.clear();
  const int32_t owner = plat::CurrentProcessId();
  uint8_t opened = 0;
  // A failed open returns directly; from here on every path must reach the close below.
  if (open(owner, &opened) != 0) return 2;
  int result = 0;
  int32_t n = 0;
  // A count of zero or less falls through all branches and gives success with no entries.
  if (count(&n) != 0) {
    result = 2;
  } else if (n > kMaxUnconfiguredEntries) {
    result = 3;
  } else if (n > 0) {
    std::vector<UnconfiguredDevice> array;
    // Catching the failed allocation here keeps it from skipping the close.
    try {
      array.assign(static_cast<size_t>(n), UnconfiguredDevice{});
    } catch (const std::bad_alloc&) {
      result = 3;
    }
    if (result == 0 && read(array.data()) != 0) result = 2;
    // Entries are taken over only after a good read, so a failure leaves the member empty rather
    // than half filled.
    if (result == 0) entries_ = std::move(array);
  }
  close(0, owner);  // read only: nothing to commit
  return result;
}

// The return value is the code from ReadEntries; the dialog's outcome travels in the pair as
// dialog result and changed flag. The pair starts as {1, 0}, which is also what a quiet call
// reports when there is nothing to list and no dialog opens.
int CUnconfigList::Run(bool quiet, std::pair<int, int>* result) {
  if (result != nullptr) *result = {1, 0};
  const int read = ReadEntries();
  if (read != 0) return read;
  if (quiet && result != nullptr && entries_.empty()) return 0;
  const int dialog_result = winkit::RunModal(*this);
  if (result != nullptr) *result = {dialog_result, changed};
  return 0;
}

void CUnconfigList::OnInitDialog() {
  state.list = {};
  state.list.selection = winkit::SelectionMode::kSingle;
  state.list.columns = {{winkit::GetCatalogString("NIC000040000"), kListColumnWidth, false}};
  for (size_t i = 0; i < entries_.size(); ++i) {
    state.list.AddItem({MacDisplayText(entries_[i].macAddress)}, static_cast<intptr_t>(i));
  }
  // Decided from entries_ and not from the list items, because the placeholder row added next
  // would make an empty list look filled.
  state.list_enabled = !entries_.empty() && snmp_v1v2c_ != 0;
  if (entries_.empty()) state.list.AddItem({u"NO UNCONFIGURED DEVICE"}, -1);
  winkit::SetDialogTexts(state.texts, kListTexts);
  state.configure_enabled = false;
  StateChanged();
}

void CUnconfigList::OnListChanged() {
  if (!state.list_enabled) return;
  state.configure_enabled = true;
  StateChanged();
}

void CUnconfigList::OnConfigure() {
  if (!state.list_enabled) return;
  const std::vector<int> selected = state.list.Selected();
  if (selected.empty()) return;
  // The row doubles as the index into entries_. This holds because OnInitDialog adds the items in
  // that order and both containers are erased together below.
  const size_t row = static_cast<size_t>(selected.front());
  if (row >= entries_.size()) return;
  CSettingUnconfigureDevice setup(snmp_v1v2c_, frame_);
  if (!setup.Bound()) return;
  setup.entry = entries_[row];
  const int result = winkit::RunModal(setup);
  // The button stays off until another list change switches it on again.
  state.configure_enabled = false;
  if (result == 1 && setup.configured != 0) {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(row));
    state.list.items.erase(state.list.items.begin() + static_cast<std::ptrdiff_t>(row));
    // The stored indexes must follow the erase: removing row 1 of 0, 1, 2 leaves 0, 2, which
    // becomes 0, 1.
    for (size_t i = 0; i < state.list.items.size(); ++i) state.list.items[i].data = static_cast<intptr_t>(i);
    changed = 1;
  }
  StateChanged();
}

void RunSetupUnconfiguredDevices(int snmp_v1v2c, CMainFrame& frame) {
  CUnconfigList list(snmp_v1v2c, &frame);
  std::pair<int, int> result;
  // The quiet call opens no dialog when no device is waiting. The frame is told only if the dialog
  // ended with 1 and at least one device was configured.
  if (list.Run(true, &result) == 0 && result.first == 1 && result.second != 0) frame.OnDeviceListChanged();
}

}  // namespace fleetdesk
