/*
 * Shows the discovery settings as a sheet of four pages and carries their values between the pages
 * and the settings store. Prepare binds the store's exports and loads the settings, the pages edit
 * their own copies, and Save writes the differences back when OK is pressed. The loaded_ lists
 * hold what the store is known to contain and are the base for those differences. Schedule edits
 * reach the store at once, so a backup copy made while loading lets Cancel undo them. Store calls
 * go through slots_, so they are possible only between Bind and Unbind.
 */
#include "fleetdesk/discovery/discovery_settings_sheet.h"

#include <algorithm>
#include <cstring>

#include "common/scoped_library.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "prefstore/backup_mode.h"
#include "settings_binding/timer_manager_binding.h"
#include "prefstore/prefstore_api.h"
#include "settings_binding/store_library.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

// The names and slots_ are handed to LoadAndBindAll side by side, so their order has to agree with
// the index constants given to Fn: Backup_Schedule, for one, must stand at kBackupSchedule. A name
// added in the middle shifts those after it.
const char* const kDiscoveryStoreExportNames[kDiscoveryStoreExportCount] = {
    "Get_DiscoveryMethod", "Set_DiscoveryMethod", "Get_IPBroadcastMode", "Set_IPBroadcastMode",
    "Set_IPListDeviceAddress", "Delete_IPListDeviceAddress", "Set_IPListDeviceAddresses",
    "Get_IPListNumOfDeviceStringAddress", "Get_IPListDeviceStringAddress", "Change_AgentList",
    "Get_ServerAgentPort", "Set_ServerAgentPortRed3", "Get_NumOfAgentClient",
    "Get_AddressOfAgentClient", "Get_NumOfAgentAllClient", "Get_AddressOfAgentAllClient",
    "Get_InfoOfAgentAllClient", "Get_AgentIndex", "Set_AgentDeviceAddressesEx",
    "Delete_AgentDeviceAddress", "Change_AgentEnable", "Set_IPBroadcastDeviceAddresses",
    "Delete_IPBroadcastDeviceAddress", "Get_IPBroadcastNumOfDeviceAddress",
    "Get_IPBroadcastDeviceAddress", "Backup_Schedule",
};

namespace {

constexpr int32_t kBroadcastSize = 16;
constexpr int32_t kUnicastSize = 32;
constexpr size_t kRangeEndSize = 16;
// Lists are read count first; a count beyond this is no list the store keeps.
constexpr int32_t kLongestList = 1 << 20;

using enum prefstore::BackupMode;

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// The flag is compared as on or off, whatever its number. status_text is left out because it is
// only the wording of status and depends on the catalog.
bool SameAgent(const AgentEntry& a, const AgentEntry& b) {
  return a.address == b.address && (a.enabled != 0) == (b.enabled != 0) && a.status == b.status;
}

bool ContainsAgent(const std::vector<AgentEntry>& list, const AgentEntry& agent) {
  return std::any_of(list.begin(), list.end(), [&](const AgentEntry& e) { return SameAgent(e, agent); });
}

// Compares the address alone, for the question whether an agent is listed at all, whatever its
// flag and status.
bool ListsAddress(const std::vector<AgentEntry>& list, const std::string& address) {
  return std::any_of(list.begin(), list.end(), [&](const AgentEntry& e) { return e.address == address; });
}

}  // namespace

CDiscoverSettingSheet::CDiscoverSettingSheet(std::u16string caption, bool snmp_v1v2c)
    : SheetController("discovery-settings", std::move(caption)), snmp_v1v2c_(snmp_v1v2c) {
  auto general = std::make_unique<CDiscoverGeneralPage>(winkit::GetCatalogString("PRO000050000"), snmp_v1v2c);
  auto broadcast = std::make_unique<CDiscoverIpPage>(winkit::GetCatalogString("MES000050002"), snmp_v1v2c);
  auto unicast = std::make_unique<CDiscoverUnicastPage>(winkit::GetCatalogString("PRO000050001"), snmp_v1v2c);
  auto agents = std::make_unique<CDiscoverAgentPage>(winkit::GetCatalogString("PRO000050002"), snmp_v1v2c);
  // The plain pointers are taken before AddPage receives the ownership below. They are for access
  // only and must not be deleted here.
  general_ = general.get();
  broadcast_ = broadcast.get();
  unicast_ = unicast.get();
  agents_ = agents.get();
  for (SettingsPage* page : {static_cast<SettingsPage*>(general_), static_cast<SettingsPage*>(broadcast_),
                             static_cast<SettingsPage*>(unicast_), static_cast<SettingsPage*>(agents_)})
    page->SetChangeNotifier([this] { StateChanged(); });
  AddPage(std::move(general));
  AddPage(std::move(broadcast));
  AddPage(std::move(unicast));
  AddPage(std::move(agents));
}

CDiscoverSettingSheet::~CDiscoverSettingSheet() { Unbind(); }

bool CDiscoverSettingSheet::Bind() {
  // A null module means that binding failed, and the sheet must not go on to Load.
  module_ = settings_binding::LoadAndBindAll(settings_binding::kSettingsStoreLibrary,
                                             kDiscoveryStoreExportNames, slots_,
                                             kDiscoveryStoreExportCount);
  return module_ != nullptr;
}

// May run more than once, as RunSheet and the destructor both call it. The slots are cleared so
// that no pointer into the freed library remains.
void CDiscoverSettingSheet::Unbind() {
  if (module_ != nullptr) settings_binding::FreeStoreLibrary(module_);
  module_ = nullptr;
  std::fill(std::begin(slots_), std::end(slots_), nullptr);
}

bool CDiscoverSettingSheet::Prepare() {
  if (!Bind()) return false;
  if (!Load()) {
    Unbind();
    return false;
  }
  return true;
}

int CDiscoverSettingSheet::RunSheet() {
  // A sheet that cannot be prepared is not shown and looks like Cancel to the caller.
  if (!Prepare()) return winkit::IDCANCEL;
  const int result = winkit::RunModal(*this);
  // The undo has to come before Unbind, because restoring the backup calls the store through
  // slots_.
  if (result != winkit::IDOK) UndoScheduleEdits();
  Unbind();
  return result;
}

// Cancel: the schedule file as it was before the sheet opened. Without a schedule file there
// is no copy to restore; then there was no schedule at all, and the discovery schedules the
// page added are deleted again.
void CDiscoverSettingSheet::UndoScheduleEdits() {
  if (schedule_backup_made_) {
    Fn<PFN_Backup_Schedule>(kBackupSchedule)(kRestoreBackup);
    return;
  }
  // Schedules that existed before the sheet opened must not be lost, so without a backup nothing
  // is deleted here.
  if (had_schedules_) return;
  ScopedLibrary store(settings_binding::kSettingsStoreLibrary);
  // Delete_Schedule is not among the names Bind loads, so it is fetched here through a separate
  // library handle.
  auto remove = store.Get<PFN_Delete_Schedule>("Delete_Schedule");
  TimerManagerBinding timers;
  uint32_t count = 0;
  if (remove == nullptr || timers.GetLibraryHandle() == nullptr || timers.GetNumOfSchedule(0, &count) < 0)
    return;
  // Deletes from the highest index down, so that a removal does not shift the entries still to
  // come: a count of 3 gives 2, 1, 0.
  for (uint32_t i = count; i > 0; --i) remove(prefstore::kTaskDiscovery, static_cast<int32_t>(i - 1));
}

// Reads the count and then each entry by index. A negative count or one above kLongestList is
// refused before the loop. On false, out may hold a part of the list and must not be used.
bool CDiscoverSettingSheet::ReadBroadcastList(std::vector<std::string>* out) const {
  out->clear();
  int32_t count = 0;
  if (Fn<PFN_Get_IPBroadcastNumOfDeviceAddress>(kGetIPBroadcastNumOfDeviceAddress)(&count) < 0 ||
      count < 0 || count > kLongestList)
    return false;
  for (int32_t i = 0; i < count; ++i) {
    char text[kBroadcastSize] = {};
    if (Fn<PFN_Get_IPBroadcastDeviceAddress>(kGetIPBroadcastDeviceAddress)(i, text, kBroadcastSize) < 0)
      return false;
    out->push_back(text);
  }
  return true;
}

bool CDiscoverSettingSheet::ReadUnicastList(std::vector<std::string>* out) const {
  out->clear();
  int32_t count = 0;
  if (Fn<PFN_Get_IPListNumOfDeviceStringAddress>(kGetIPListNumOfDeviceStringAddress)(&count) < 0 ||
      count < 0 || count > kLongestList)
    return false;
  for (int32_t i = 0; i < count; ++i) {
    char text[kUnicastSize] = {};
    if (Fn<PFN_Get_IPListDeviceStringAddress>(kGetIPListDeviceStringAddress)(i, text, kUnicastSize) < 0)
      return false;
    out->push_back(text);
  }
  return true;
}

bool CDiscoverSettingSheet::ReadAgents(std::vector<AgentEntry>* out) const {
  out->clear();
  int32_t count = 0;
  if (Fn<PFN_Get_NumOfAgentAllClient>(kGetNumOfAgentAllClient)(&count) < 0 || count < 0 ||
      count > kLongestList)
    return false;
  for (int32_t i = 0; i < count; ++i) {
    char address[kBroadcastSize] = {};
    unsigned char enabled = 0;
    int32_t status = 0;
    if (Fn<PFN_Get_InfoOfAgentAllClient>(kGetInfoOfAgentAllClient)(i, address, &enabled, &status) < 0)
      return false;
    AgentEntry entry;
    // The address may fill its 16 bytes without a terminator; strnlen stops at the end of the
    // buffer in that case.
    entry.address = std::string(address, strnlen(address, sizeof address));
    entry.enabled = enabled != 0 ? 1 : 0;
    entry.status = status;
    entry.status_text = AgentStatusText(status);
    out->push_back(entry);
  }
  return true;
}

// Fills the four pages and keeps a second copy of each list in loaded_ for Save to compare with.
// The first failing read ends it with false, and Prepare then unbinds the store, so no sheet
// appears with half its settings.
bool CDiscoverSettingSheet::Load() {
  if (Fn<PFN_Get_DiscoveryMethod>(kGetDiscoveryMethod)(0, &stored_method_) < 0) return false;
  general_->ip_broadcast = (stored_method_ & kMethodBitIpBroadcast) != 0;
  general_->ip_unicast = (stored_method_ & kMethodBitIpUnicast) != 0;
  general_->agent_broadcast = (stored_method_ & kMethodBitAgentBroadcast) != 0;
  // Schedule edits of the first page go to the store at once; Cancel restores this copy.
  schedule_backup_made_ = Fn<PFN_Backup_Schedule>(kBackupSchedule)(kMakeBackup) == 0;
  if (!schedule_backup_made_) {
    TimerManagerBinding timers;
    uint32_t count = 1;
    // When the schedules cannot be counted they are taken to exist, so that Cancel deletes nothing
    // in doubt. Only a count read as 0 permits the deletion in UndoScheduleEdits.
    had_schedules_ = timers.GetLibraryHandle() == nullptr || timers.GetNumOfSchedule(0, &count) < 0 || count > 0;
  }

  unsigned char all_ones = 0;
  if (Fn<PFN_Get_IPBroadcastMode>(kGetIPBroadcastMode)(&all_ones) < 0) return false;
  broadcast_->all_ones = all_ones != 0;
  if (!ReadBroadcastList(&loaded_broadcast_)) return false;
  broadcast_->addresses = loaded_broadcast_;

  if (!ReadUnicastList(&loaded_unicast_)) return false;
  unicast_->entries = loaded_unicast_;

  if (!ReadAgents(&loaded_agents_)) return false;
  agents_->entries = loaded_agents_;
  uint16_t port = 0;
  if (Fn<PFN_Get_ServerAgentPort>(kGetServerAgentPort)(&port) < 0) return false;
  agents_->port = port;
  // Remembered so that Save sends the port only after a change.
  agents_->loaded_port = port;
  return true;
}

bool CDiscoverSettingSheet::OnOk() {
  // If the base class refuses OK, nothing is stored.
  if (!SheetController::OnOk()) return false;
  if (!Save()) {
    // Whatever was stored stays; what failed can be stored by OK again, or dropped by Cancel.
    winkit::ShowCatalogMessage("PRO000050110", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  return true;
}

// Each list is stored as the differences between what the sheet loaded and what the page
// holds, so that entries nobody changed are never taken out of the store (a search that
// runs meanwhile, or another writer, sees them all the time). Every call is checked, and the
// list is read back: the store answers 0 also for entries it refuses to keep.
bool CDiscoverSettingSheet::SaveBroadcastList() {
  const std::vector<std::string>& wanted = broadcast_->addresses;
  // Removals come first, then additions. With A and B loaded and B and C wanted, A is deleted, C
  // is added and B is not touched.
  for (auto it = loaded_broadcast_.rbegin(); it != loaded_broadcast_.rend(); ++it) {
    if (Contains(wanted, *it)) continue;
    if (Fn<PFN_Delete_IPBroadcastDeviceAddress>(kDeleteIPBroadcastDeviceAddress)(it->c_str()) < 0)
      return false;
  }
  for (const std::string& address : wanted) {
    if (Contains(loaded_broadcast_, address)) continue;
    if (Fn<PFN_Set_IPBroadcastDeviceAddresses>(kSetIPBroadcastDeviceAddresses)(address.c_str()) < 0)
      return false;
  }
  std::vector<std::string> stored;
  if (!ReadBroadcastList(&stored)) return false;
  // Only the changes made here are checked: what was added must be in the store and what was
  // removed must be gone. Other differences, such as an entry added by another writer, are no
  // failure.
  for (const std::string& address : wanted)
    if (!Contains(loaded_broadcast_, address) && !Contains(stored, address)) return false;
  for (const std::string& address : loaded_broadcast_)
    if (!Contains(wanted, address) && Contains(stored, address)) return false;
  // The base moves on only after the check. After a failure it keeps the old list, so the next OK
  // works out the same differences again.
  loaded_broadcast_ = wanted;
  return true;
}

bool CDiscoverSettingSheet::SaveUnicastList() {
  const std::vector<std::string>& wanted = unicast_->entries;
  for (auto it = loaded_unicast_.rbegin(); it != loaded_unicast_.rend(); ++it) {
    if (Contains(wanted, *it)) continue;
    if (Fn<PFN_Delete_IPListDeviceAddress>(kDeleteIPListDeviceAddress)(it->c_str()) < 0) return false;
  }
  for (const std::string& entry : wanted) {
    if (Contains(loaded_unicast_, entry)) continue;
    const size_t dash = entry.find('-');
    int answer;
    if (dash != std::string::npos) {
      const std::string first = entry.substr(0, std::min(dash, kRangeEndSize - 1));
      const std::string last = entry.substr(dash + 1, kRangeEndSize - 1);
      answer = Fn<PFN_Set_IPListDeviceAddresses>(kSetIPListDeviceAddresses)(first.c_str(), last.c_str());
    } else {
      answer = Fn<PFN_Set_IPListDeviceAddress>(kSetIPListDeviceAddress)(entry.c_str());
    }
    if (answer < 0) return false;
  }
  std::vector<std::string> stored;
  if (!ReadUnicastList(&stored)) return false;
  // Entries are compared as text, so a range passes only if the store gives it back in the same
  // spelling as on the page.
  for (const std::string& entry : wanted)
    if (!Contains(loaded_unicast_, entry) && !Contains(stored, entry)) return false;
  for (const std::string& entry : loaded_unicast_)
    if (!Contains(wanted, entry) && Contains(stored, entry)) return false;
  loaded_unicast_ = wanted;
  return true;
}

bool CDiscoverSettingSheet::SaveAgents() {
  const std::vector<AgentEntry>& wanted = agents_->entries;
  // An agent whose flag or status changed is taken out and added again with the new ones.
  for (auto it = loaded_agents_.rbegin(); it != loaded_agents_.rend(); ++it) {
    // The whole record is compared, so a status that merely changed in the page's last check also
    // leads to a delete and a new entry.
    if (ContainsAgent(wanted, *it)) continue;
    if (Fn<PFN_Delete_AgentDeviceAddress>(kDeleteAgentDeviceAddress)(it->address.c_str()) < 0)
      return false;
  }
  for (const AgentEntry& agent : wanted) {
    if (ContainsAgent(loaded_agents_, agent)) continue;
    if (Fn<PFN_Set_AgentDeviceAddressesEx>(kSetAgentDeviceAddressesEx)(agent.address.c_str(), agent.enabled,
                                                                       agent.status) < 0)
      return false;
  }
  std::vector<AgentEntry> stored;
  if (!ReadAgents(&stored)) return false;
  for (const AgentEntry& agent : wanted)
    if (!ContainsAgent(loaded_agents_, agent) && !ContainsAgent(stored, agent)) return false;
  // Removal is judged by address alone. An agent switched from on to off is still wanted, and its
  // address is rightly found in the store; comparing whole records would take the old one for a
  // removed agent.
  for (const AgentEntry& agent : loaded_agents_)
    if (!ListsAddress(wanted, agent.address) && ListsAddress(stored, agent.address)) return false;
  loaded_agents_ = wanted;
  return true;
}

// Stores the method bits, the broadcast mode, the three lists and then the port, and stops at the
// first failure. Steps already done are not taken back, and the schedule backup is still there for
// Cancel.
bool CDiscoverSettingSheet::Save() {
  int32_t method = (general_->ip_unicast ? kMethodBitIpUnicast : 0);
  if (snmp_v1v2c_) {
    method |= (general_->ip_broadcast ? kMethodBitIpBroadcast : 0) |
              (general_->agent_broadcast ? kMethodBitAgentBroadcast : 0);
  } else {
    // The two broadcast boxes are disabled: their stored bits stay.
    method |= stored_method_ & (kMethodBitIpBroadcast | kMethodBitAgentBroadcast);
  }
  if (Fn<PFN_Set_DiscoveryMethod>(kSetDiscoveryMethod)(0, method) < 0) return false;
  if (Fn<PFN_Set_IPBroadcastMode>(kSetIPBroadcastMode)(broadcast_->all_ones ? 1 : 0) < 0) return false;
  if (!SaveBroadcastList() || !SaveUnicastList() || !SaveAgents()) return false;
  // An unchanged port is not sent. Once stored it becomes the loaded port, so a further OK does
  // not send it again.
  if (agents_->port != agents_->loaded_port && agents_->port <= kPortMax) {
    winkit::CurrentInteraction().SetBusyCursor(true);
    const int answer = Fn<PFN_Set_ServerAgentPortRed3>(kSetServerAgentPortRed3)(agents_->port);
    winkit::CurrentInteraction().SetBusyCursor(false);
    if (answer < 0) return false;
    agents_->loaded_port = agents_->port;
  }
  // The schedule changes stay: the backup goes only once everything else is stored, so
  // that Cancel after a failed OK still undoes them.
  Fn<PFN_Backup_Schedule>(kBackupSchedule)(kDropBackup);
  // Sent last, after the settings are stored, so that whoever reacts by reading the store finds
  // the new values.
  NotifyScheduleChanged(kDiscoveryScheduleByte);
  return true;
}

}  // namespace fleetdesk
