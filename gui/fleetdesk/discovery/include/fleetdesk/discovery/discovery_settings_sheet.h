// CDiscoverSettingSheet: the console's "Discovery Settings". Loads every discovery setting
// from the settings store, lets the administrator edit them on four pages (methods and
// schedules, IP broadcast, IP unicast, agents) and on OK stores what changed and tells the
// scheduler service that the discovery schedules may have changed. Schedule edits go to the
// store at once; the store's schedule backup, taken before the sheet shows, undoes them on
// Cancel. The device search `discover` and the scheduler read the stored settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/discovery/agent_page.h"
#include "fleetdesk/discovery/broadcast_page.h"
#include "fleetdesk/discovery/methods_page.h"
#include "fleetdesk/discovery/unicast_page.h"
#include "winkit/property_sheet.h"

namespace fleetdesk {

// Discovery method bits of the main settings record.
enum DiscoveryMethodBit : int32_t {
  kMethodBitIpBroadcast = 1,
  kMethodBitIpUnicast = 4,
  kMethodBitAgentBroadcast = 8,
};

// The settings store's exports the sheet needs, all 26 required, in binding order.
enum DiscoveryStoreExport {
  kGetDiscoveryMethod, kSetDiscoveryMethod, kGetIPBroadcastMode, kSetIPBroadcastMode,
  kSetIPListDeviceAddress, kDeleteIPListDeviceAddress, kSetIPListDeviceAddresses,
  kGetIPListNumOfDeviceStringAddress, kGetIPListDeviceStringAddress, kChangeAgentList,
  kGetServerAgentPort, kSetServerAgentPortRed3, kGetNumOfAgentClient, kGetAddressOfAgentClient,
  kGetNumOfAgentAllClient, kGetAddressOfAgentAllClient, kGetInfoOfAgentAllClient, kGetAgentIndex,
  kSetAgentDeviceAddressesEx, kDeleteAgentDeviceAddress, kChangeAgentEnable,
  kSetIPBroadcastDeviceAddresses, kDeleteIPBroadcastDeviceAddress,
  kGetIPBroadcastNumOfDeviceAddress, kGetIPBroadcastDeviceAddress, kBackupSchedule,
  kDiscoveryStoreExportCount
};
extern const char* const kDiscoveryStoreExportNames[kDiscoveryStoreExportCount];

class CDiscoverSettingSheet : public winkit::SheetController {
 public:
  // caption: the console passes the text of MES000000505. snmp_v1v2c: the console's
  // SNMPv1/v2c flag; while it is off the two broadcast searches cannot be chosen.
  CDiscoverSettingSheet(std::u16string caption, bool snmp_v1v2c);
  ~CDiscoverSettingSheet() override;

  // Loads, shows and stores. The sheet's result (1 OK, 2 Cancel), or 2 when it was not shown
  // (the settings store, one of its exports or a setting could not be had).
  int RunSheet();
  // The first half of RunSheet: binds the store and loads the settings, without showing
  // anything; false when the sheet cannot be shown.
  bool Prepare();

  // Stores the changes; a store that fails shows PRO000050110 and keeps the sheet open.
  bool OnOk() override;

  CDiscoverGeneralPage& General() { return *general_; }
  CDiscoverIpPage& Broadcast() { return *broadcast_; }
  CDiscoverUnicastPage& Unicast() { return *unicast_; }
  CDiscoverAgentPage& Agents() { return *agents_; }
  int32_t StoredMethod() const { return stored_method_; }

 private:
  bool Bind();
  void Unbind();
  bool Load();
  bool Save();
  template <class F>
  F Fn(DiscoveryStoreExport e) const { return reinterpret_cast<F>(slots_[e]); }

  bool ReadBroadcastList(std::vector<std::string>* out) const;
  bool ReadUnicastList(std::vector<std::string>* out) const;
  bool ReadAgents(std::vector<AgentEntry>* out) const;
  bool SaveBroadcastList();
  bool SaveUnicastList();
  bool SaveAgents();
  void UndoScheduleEdits();

  bool snmp_v1v2c_;
  void* module_ = nullptr;
  void* slots_[kDiscoveryStoreExportCount] = {};
  int32_t stored_method_ = 0;
  bool schedule_backup_made_ = false;
  bool had_schedules_ = true;
  // The lists as loaded (or as last stored): OK writes the page's differences to these.
  std::vector<std::string> loaded_broadcast_;
  std::vector<std::string> loaded_unicast_;
  std::vector<AgentEntry> loaded_agents_;
  CDiscoverGeneralPage* general_;
  CDiscoverIpPage* broadcast_;
  CDiscoverUnicastPage* unicast_;
  CDiscoverAgentPage* agents_;
};

}  // namespace fleetdesk
