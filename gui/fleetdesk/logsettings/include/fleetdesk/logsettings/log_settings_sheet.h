// CLogSettingsDlg: the console's "Network Devices Log Settings". A sheet of the log
// schedules (CLogSettingsSchedule), the report mails (CLogSettingsSend) and the report format
// (CLogSettingsFormat). The sheet stores the log parameters of the mail and format pages on
// OK, keeps a backup of the schedule file while it is open (restored on Cancel, dropped on
// OK) and tells the scheduler that the network log schedules changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/scoped_library.h"
#include "fleetdesk/discovery/settings_page.h"
#include "fleetdesk/logsettings/agent_list.h"
#include "prefstore/schedule_record.h"
#include "winkit/list_state.h"
#include "winkit/property_sheet.h"

namespace fleetdesk {

class CLogSettingsDlg;

enum LogSchedulePageControl : int {
  kIdcLastCollectionLabel = 1081,
  kIdcLastCollection = 1082,
  kIdcCollectNow = 1060,
  kIdcScheduleRecovery = 2242,
  kIdcLogSchedules = 1061,
  kIdcLogScheduleAdd = 1062,
  kIdcLogScheduleEdit = 1063,
  kIdcLogScheduleDelete = 1064,
  kIdcLocalSchedulesText = 2366,
  kIdcSendLocalSchedules = 2365,
};

enum LogMailPageControl : int {
  kIdcMailExplanation = 1000,
  kIdcMailServerLabel = 1092,
  kIdcMailServer = 1077,
  kIdcMailPortLabel = 2179,
  kIdcMailPort = 2177,
  kIdcMailServerSettings = 2271,
  kIdcMailFromLabel = 1093,
  kIdcMailFrom = 1078,
  kIdcCsvGroup = 1066,
  kIdcNetworkLogCsv = 2243,
  kIdcLocalLogCsv = 2198,
  kIdcNetworkListCsv = 2199,
  kIdcCsvToLabel = 1090,
  kIdcCsvTo = 1074,
  kIdcXmlGroup = 2367,
  kIdcNetworkLogXml = 2368,
  kIdcLocalLogXml = 2369,
  kIdcXmlToLabel = 2370,
  kIdcXmlTo = 2371,
};

enum LogFormatPageControl : int {
  kIdcStyleGroup = 1085,
  kIdcStyleFirst = 1068,
  kIdcStyleSecond = 1069,
  kIdcReflectStyle = 2312,
  kIdcColumnsGroup = 2305,
  kIdcColumnsFirst = 2306,
  kIdcColumnsSecond = 2307,
  kIdcColumnGroups = 2309,
  kIdcReflectColumns = 2310,
  kIdcViewNetworkLog = 2246,
  kIdcViewLocalLog = 1058,
};

inline constexpr int kLogMailServerMaxChars = 64;
inline constexpr int kLogMailAddressMaxChars = 255;
inline constexpr size_t kLogParamMaxBytes = 255;

// The mail settings of the log reports as "LogSetting.ini" holds them.
struct LogSendValues {
  int32_t port = 25;
  std::string csv_to, server, from, xml_to;
  uint8_t network_log_csv = 0, local_log_csv = 0, network_list_csv = 0;
  uint8_t network_log_xml = 0, local_log_xml = 0;
};

// The format settings as stored (style and columns 1 or 2).
struct LogFormatValues {
  int32_t style = 1, columns = 1;
  uint8_t reflect_style = 0, reflect_columns = 0, user_items = 0;
};

// Radio index of a stored style or columns value: 1 gives 0, 2 gives 1, anything else 0.
int FormatChoiceOf(int32_t stored);
int32_t StoredFormatOf(int choice);

class CLogSettingsSchedule : public SettingsPage {
 public:
  CLogSettingsSchedule(CLogSettingsDlg& sheet, std::u16string title);
  std::string Kind() const override { return "log-schedule-page"; }
  void OnSetActive() override;

  // The task-kind-2 schedules; a row's data is the record's position among them.
  winkit::ListState schedules;
  const std::vector<prefstore::ScheduleRecord>& Records() const { return records_; }

  void OnSelectionChanged();
  void OnSelectAll();            // Ctrl+A
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnRecovery(bool on);
  void OnCollectNow();
  void OnSendLocalSchedules();

 protected:
  void Open() override;

 private:
  void LoadSchedules();
  void FillList();
  void UpdateButtons(size_t selected);
  void UpdateLocalButton();
  void RunEditor(bool is_new, int32_t position);
  void ShowLastCollection();

  CLogSettingsDlg& sheet_;
  std::vector<prefstore::ScheduleRecord> records_;
};

class CLogSettingsSend : public SettingsPage {
 public:
  CLogSettingsSend(CLogSettingsDlg& sheet, std::u16string title);
  std::string Kind() const override { return "log-mail-page"; }

  // Read when the page is built: the stored values the sheet can apply again.
  const LogSendValues& Stored() const { return stored_; }
  // The edits and check boxes.
  std::u16string server, port, from, csv_to, xml_to;
  bool network_log_csv = false, local_log_csv = false, network_list_csv = false;
  bool network_log_xml = false, local_log_xml = false;
  // The field a refused OK or apply named (the view puts the caret there); 0: none.
  int focus = 0;

  // What the page holds now; false (after naming the field) when a value cannot be stored.
  bool Collect(LogSendValues* out, int* wrong_control);
  void OnMailServerSettings();

 protected:
  void Open() override;

 private:
  CLogSettingsDlg& sheet_;
  LogSendValues stored_;
};

class CLogSettingsFormat : public SettingsPage {
 public:
  CLogSettingsFormat(CLogSettingsDlg& sheet, std::u16string title);
  std::string Kind() const override { return "log-format-page"; }

  const LogFormatValues& Stored() const { return stored_; }
  int style_choice = 0;          // 1068 / 1069
  int column_choice = 0;         // 2306 / 2307
  bool reflect_style = false;    // 2312
  bool reflect_columns = false;  // 2310

  LogFormatValues Current() const;
  void OnStyle(int choice);
  void OnColumns(int choice);
  void OnColumnGroups();
  void OnViewNetworkLog();
  void OnViewLocalLog();

 protected:
  void Open() override;

 private:
  void View(int32_t kind);

  CLogSettingsDlg& sheet_;
  LogFormatValues stored_;
};

enum LocalDevicePageControl : int {
  kIdcAgentDiscover = 2163, kIdcAgentAddFromFile = 2145, kIdcAgents = 2141, kIdcLocalCollectNow = 2356,
  kIdcAgentNameLabel = 2162, kIdcAgentName = 2142, kIdcAgentAdd = 2143, kIdcAgentDelete = 2150,
  kIdcLocalLogSettings = 2247, kIdcClientRefresh = 2153, kIdcClientRefreshText = 2374,
};

// The status class whose colours a client's status cell takes: 2 for an agent that
// answered, 4 otherwise.
int ClientStatusClass(const std::u16string& status_text);

class CLogSettingsLocalDevice : public SettingsPage {
 public:
  CLogSettingsLocalDevice(CLogSettingsDlg& sheet, std::u16string title);
  std::string Kind() const override { return "log-local-page"; }
  bool OnKillActive() override;
  void OnApply() override;

  winkit::ListState clients;     // six columns; checked: the agent's switch; data: its position
  std::u16string agent_name;     // 2142
  const std::vector<ClientEntry>& Entries() const { return entries_; }

  // Writes the rows' check marks into the agent list; every command does it first.
  void SaveClientChecks();
  void OnSort(int column);
  void OnDiscover();            // 2163
  void OnAdd();                 // 2143
  void OnAddFromFile();         // 2145
  void OnDelete();              // 2150
  void OnLocalLogSettings();    // 2247
  void OnClientRefresh();       // 2153
  void OnCollectNow();          // 2356

 protected:
  void Open() override;

 private:
  void Reload();
  void Fill();
  void RunWithProgress(const std::string& command, const char* status_id);
  void RunTallyCommand(const std::string& command);

  CLogSettingsDlg& sheet_;
  std::vector<ClientEntry> entries_;
  int sorted_column_ = -1;
  bool ascending_[6] = {true, true, true, true, true, true};
};

class CLogSettingsDlg : public winkit::SheetController {
 public:
  CLogSettingsDlg();
  ~CLogSettingsDlg() override;

  // Runs the sheet; IDOK or IDCANCEL.
  int PreparePages();
  // What PreparePages does before the sheet shows (the screens driver draws it so).
  void Bind();

  void OnInitDialog() override;
  bool OnOk() override;
  void OnCancel() override {}

  // Stores the log parameters: from the pages (false) or as they were when the sheet was
  // built (true). A value that cannot be stored is named and its page shown; false then, and
  // nothing is stored. The scheduler hears of it only after something was stored.
  bool ApplyLogParams(bool from_stored);

  CLogSettingsSchedule& SchedulePage() { return *schedule_; }
  CLogSettingsSend& MailPage() { return *mail_; }
  CLogSettingsFormat& FormatPage() { return *format_; }
  CLogSettingsLocalDevice& LocalPage() { return *local_; }
  const std::u16string& Title() const { return title_; }
  const ScopedLibrary* Store() const { return store_.get(); }

 private:
  CLogSettingsSchedule* schedule_;
  CLogSettingsSend* mail_;
  CLogSettingsFormat* format_;
  CLogSettingsLocalDevice* local_;
  std::unique_ptr<ScopedLibrary> ledger_;
  std::unique_ptr<ScopedLibrary> store_;
  std::u16string title_;
};

}  // namespace fleetdesk
