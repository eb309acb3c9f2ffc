// CDiscoverGeneralPage: the first page of the discovery settings sheet. The three discovery
// methods as check boxes (handed to the sheet, which stores them on OK) and the discovery
// schedules, which are added, edited and deleted in the settings store at once; the sheet's
// schedule backup makes Cancel undo them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/discovery/settings_page.h"
#include "prefstore/schedule_record.h"
#include "winkit/list_state.h"

namespace fleetdesk {

enum MethodsPageControl {
  kMethodCheckIpBroadcast = 1200,
  kMethodCheckIpUnicast = 1202,
  kMethodCheckAgentBroadcast = 1203,
  kMethodsScheduleGroup = 1213,
  kMethodsMethodGroup = 1214,
  kMethodsScheduleList = 1215,
};

// The text of a schedule in the schedule lists of the console (empty for a kind it does not
// describe).
std::u16string ScheduleText(const prefstore::ScheduleRecord& record);

class CDiscoverGeneralPage : public SettingsPage {
 public:
  CDiscoverGeneralPage(std::u16string title, bool snmp_v1v2c)
      : SettingsPage(std::move(title), snmp_v1v2c) {}
  std::string Kind() const override { return "discovery-methods-page"; }

  // The method flags the sheet sets before and reads after.
  bool ip_broadcast = false;
  bool ip_unicast = false;
  bool agent_broadcast = false;

  // The listed schedules; each item's data is its position among the discovery schedules.
  winkit::ListState schedules;
  const std::vector<prefstore::ScheduleRecord>& Records() const { return records_; }

  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnSelectAll();          // Ctrl+A
  void OnSelectionChanged();

  void LoadSchedules();
  void FillList();

 protected:
  void Open() override;

 private:
  void UpdateButtons();
  void RunEditor(bool is_new, int32_t position);

  std::vector<prefstore::ScheduleRecord> records_;
};

}  // namespace fleetdesk
