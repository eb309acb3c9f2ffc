// CLogSettingsLocalDeviceDlg (dialog 2198): the settings of the tally server for the local
// devices log: the clients' collection schedules (task kind 4), the server's agent port,
// its notification mails for 15 groups of device states, and the mailed report. They live
// in "tally/server.ini", written on OK only when every value passes; button 2155 hands the
// notification settings and the schedules to the server with its " -no" command instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/discovery/control_states.h"
#include "prefstore/schedule_record.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

enum LocalLogControl : int {
  kIdcLocalSchedules = 2154, kIdcLocalAdd = 2157, kIdcLocalEdit = 1032, kIdcLocalDelete = 2158,
  kIdcTallyPort = 2159, kIdcLocalSmtpServer = 2167, kIdcLocalSmtpPort = 2174, kIdcLocalMailServer = 2359,
  kIdcLocalFrom = 2362, kIdcLocalReport = 2360, kIdcLocalReportTo = 2361, kIdcLocalCsv = 2356,
  kIdcLocalXml = 2357, kIdcLocalNotify = 2160, kIdcLocalNotifyTo = 2161, kIdcLocalResolved = 1116,
  kIdcLocalIgnoreSleep = 1118, kIdcLocalGroups = 1123, kIdcLocalGroupSettings = 2183, kIdcLocalGroupReset = 1124,
  kIdcLocalSend = 2155,
};

inline constexpr int kTallyGroups = 15;
inline constexpr size_t kMaxLocalSchedules = 32;

struct TallyNotificationGroup {
  int32_t enabled = 1;
  int32_t delay = 0;        // 0 to 99999
  int32_t send_once = 1;
};

// What the " -non" / " -nof" command carries.
struct TallyNotificationCommand {
  bool notify = false;
  std::string address, smtp_server, schedule;
  int32_t smtp_port = 25, tally_port = 11562;
  bool resolved = false, ignore_sleep = false;
  TallyNotificationGroup groups[kTallyGroups];
};
// "tallyserver.exe -cm -non..." (or "-nof...") with its length fields and the 111-character
// notification block; empty when it would pass 4096 bytes.
std::string BuildTallyNotificationCommand(const TallyNotificationCommand& command);

class CLogSettingsLocalDeviceDlg : public winkit::DialogController {
 public:
  std::string Kind() const override { return "local-log-settings"; }
  std::string HelpTopic() const override { return "fleetdesk.chm::html\\LocalLogSettings.htm"; }
  // Binds the stores, runs the dialog and frees them; the modal result.
  int Run();

  void OnInitDialog() override;
  bool OnOk() override;
  void OnSelectionChanged();
  void OnSelectAll();
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnFormat(bool csv);
  void OnMailServerSettings();
  void OnGroupSelection();
  void OnGroupSettings();
  void OnGroupReset();
  void OnSendToServer();

  ControlStates controls;
  std::u16string tally_port, smtp_server, smtp_port, from, report_to, notify_to;
  std::string format = "CSV";
  TallyNotificationGroup groups[kTallyGroups];
  winkit::ListState schedules;
  winkit::ListState group_rows;

 private:
  void LoadSchedules();
  void FillSchedules();
  void UpdateScheduleButtons(size_t selected);
  void ShowGroup(int row);
  // The framework's checks of the fields; false (after its message) keeps the dialog open.
  bool Validate(int32_t* tally, int32_t* smtp);
  void SaveReportSettings();
  void SaveServerSettings(int32_t tally, int32_t smtp);

  std::vector<prefstore::ScheduleRecord> records_;
};

}  // namespace fleetdesk
