/*
 * Edits the settings of the local tally server: port, mail notification, reports, collection
 * schedules and one notification rule per status group. OnInitDialog loads them from server.ini
 * and the schedule store into fields, controls, records_ and groups; the handlers change these and
 * refresh the rows through FillSchedules and ShowGroup. Validate runs first on both ways of
 * applying them: OnOk writes the ini file, while OnSendToServer saves the report part and passes
 * the notification settings to tallyserver.exe as one command line. Schedule edits reach the store
 * at once, so Backup_Schedule is called with 1 on opening and with 0 after an accepted OK.
 */
#include "fleetdesk/logsettings/local_log_settings_dialog.h"

#include <cstdio>
#include <functional>

#include "common/scoped_library.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/logsettings/local_progress_dialog.h"
#include "fleetdesk/logsettings/notification_dialogs.h"
#include "fleetdesk/logsettings/schedule_texts.h"
#include "fleetdesk/logsettings/smtp_auth_dialog.h"
#include "jobledger/jobledger_api.h"
#include "platform/process.h"
#include "prefstore/prefstore_api.h"
#include "serverini/server_ini.h"
#include "settings_binding/timer_manager_binding.h"
#include "winkit/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

constexpr size_t kCommandMax = 4096;
constexpr int kTallyScheduleSize = 4096;
constexpr size_t kIniTextMax = 255;

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000070075"},      {2164, "MES000070027"},   {kIdcLocalAdd, "MES000000105"},  {kIdcLocalEdit, "MES000000107"},
    {kIdcLocalDelete, "MES000000106"}, {2165, "MES000070039"}, {1092, "NIC002150000"}, {1112, "NIC003930000"},
    {kIdcLocalMailServer, "MES000220000"}, {2363, "MES000090002"}, {kIdcLocalReport, "MES000070112"},
    {2364, "MES000090263"},   {2358, "MES000070113"},   {kIdcLocalCsv, "MES000070015"}, {kIdcLocalXml, "MES000070074"},
    {kIdcLocalNotify, "MES000070111"}, {1127, "MES000090263"}, {kIdcLocalResolved, "MES000090255"},
    {kIdcLocalIgnoreSleep, "MES000090259"}, {1130, "MES000090256"}, {kIdcLocalGroupSettings, "MES000000104"},
    {kIdcLocalGroupReset, "NIC001900000"}, {2248, "MES000070315"}, {kIdcLocalSend, "MES000070040"},
    {2, "MES000161111"},      {9, "MES000130000"},
};

std::u16string T(const char* id) { return winkit::GetCatalogString(id); }

// The width in the format is a minimum, not a limit: "%03lld" turns 7 into 007 but leaves 1000 at
// four digits, so callers must keep values within the width if the field is to keep its size.
std::string Digits(const char* format, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A text of "server.ini" (the table default when it cannot be read).
std::u16string ReadText(int key) {
  CServerIni ini(TallyServerIniPath());
  std::string value;
  ini.ReadString(key, &value);
  return winkit::Widen(value);
}

bool ReadFlag(int key, int entry = 0) {
  CServerIni ini(TallyServerIniPath());
  bool on = false;
  ini.ReadBool(key, &on, entry);
  return on;
}

int32_t ReadNumber(int key, int32_t fallback, int entry = 0) {
  CServerIni ini(TallyServerIniPath());
  int32_t value = fallback;
  return ini.ReadInt(key, &value, entry) ? value : fallback;
}

// The limit applies to the bytes after narrowing. A longer text is skipped without a message, and
// the key keeps its earlier value.
void WriteText(int key, const std::u16string& text) {
  const std::string value = winkit::Narrow(text);
  if (value.size() <= kIniTextMax) CServerIni(TallyServerIniPath()).WriteString(key, value);
}

}  // namespace

std::string BuildTallyNotificationCommand(const TallyNotificationCommand& c) {
  std::string line = c.notify ? "tallyserver.exe -cm -non" : "tallyserver.exe -cm -nof";
  line += Digits("%03lld", static_cast<long long>(c.address.size())) + c.address;
  line += Digits("%03lld", static_cast<long long>(c.smtp_server.size())) + c.smtp_server;
  line += Digits("%05lld", c.smtp_port) + Digits("%05lld", c.tally_port);
  // The count covers the leading 0 as well as the schedule: AB gives 00030AB, and an empty
  // schedule gives 00010.
  line += Digits("%04lld", static_cast<long long>(c.schedule.size() + 1)) + "0" + c.schedule;
  // The block starts with six characters, and each group adds seven as long as its delay fits five
  // digits. An enabled group with delay 10 that does not send once adds 1000100; two groups would
  // make a block of 20, written with the count 020.
  std::string block = std::string(c.resolved ? "1" : "0") + (c.ignore_sleep ? "1" : "0") + "0" + "000";
  for (const TallyNotificationGroup& g : c.groups) {
    block += std::string(g.enabled != 0 ? "1" : "0") + Digits("%05lld", g.delay) + (g.send_once != 0 ? "1" : "0");
  }
  line += Digits("%03lld", static_cast<long long>(block.size())) + block;
  // A line over the limit becomes an empty string, which OnSendToServer takes as nothing to start.
  return line.size() <= kCommandMax ? line : std::string();
}

int CLogSettingsLocalDeviceDlg::Run() { return winkit::RunModal(*this); }

void CLogSettingsLocalDeviceDlg::LoadSchedules() { records_ = ReadSchedules(prefstore::kTaskTallyCollection); }

// Rebuilds the rows from records_, taking at most kMaxLocalSchedules of them in store order and
// showing them sorted by text. item.data keeps the index in records_, because after sorting the
// row number no longer tells which record a row stands for.
void CLogSettingsLocalDeviceDlg::FillSchedules() {
  schedules.items.clear();
  for (size_t position = 0; position < records_.size() && position < kMaxLocalSchedules; ++position) {
    winkit::ListItem item;
    item.texts = {FormatScheduleText(records_[position], true)};
    item.data = static_cast<intptr_t>(position);
    auto at = schedules.items.begin();
    while (at != schedules.items.end() && !(item.texts[0] < at->texts[0])) ++at;
    schedules.items.insert(at, std::move(item));
  }
  controls.Enable(kIdcLocalAdd, schedules.items.size() < kMaxLocalSchedules);
}

void CLogSettingsLocalDeviceDlg::OnInitDialog() {
  winkit::SetDialogTexts(controls, kTexts);
  tally_port = winkit::Widen(std::to_string(ReadNumber(kIniPortNumber, 11562)));
  controls.Check(kIdcLocalNotify, ReadFlag(kIniNotification));
  notify_to = ReadText(kIniNotificationAddress);
  smtp_server = ReadText(kIniSmtpServer);
  smtp_port = winkit::Widen(std::to_string(ReadNumber(kIniSmtpPort, 25)));
  from = ReadText(kIniFromAddress);
  controls.Check(kIdcLocalReport, ReadFlag(kIniReport));
  report_to = ReadText(kIniReportAddress);
  // Anything but an exact CSV, an empty text included, selects XML.
  OnFormat(winkit::Narrow(ReadText(kIniReportFormat)) == "CSV");
  schedules.selection = winkit::SelectionMode::kMultiple;
  LoadSchedules();
  FillSchedules();
  ScopedLibrary store("./prefstore.dll");
  if (auto backup = store.Get<PFN_Backup_Schedule>("Backup_Schedule")) backup(1);
  controls.Check(kIdcLocalResolved, ReadFlag(kIniSendResolved));
  controls.Check(kIdcLocalIgnoreSleep, ReadFlag(kIniIgnoreSleep));
  group_rows.selection = winkit::SelectionMode::kSingle;
  group_rows.check_boxes = true;
  group_rows.columns = {{T("MES000090256"), 350}, {T("MES000090252"), 120}, {u" ", 100}};
  group_rows.items.clear();
  // Groups are numbered from 1 in the ini file but from 0 in groups and in the rows, so group 1
  // fills groups[0] and row 0.
  for (int k = 1; k <= kTallyGroups; ++k) {
    TallyNotificationGroup& g = groups[k - 1];
    g.enabled = ReadFlag(kIniEnable, k) ? 1 : 0;
    g.delay = ReadNumber(kIniDelayInterval, 0, k);
    g.send_once = ReadFlag(kIniSendOnce, k) ? 1 : 0;
    group_rows.AddItem({T(StatusKindNameId(k))}, k - 1);
    ShowGroup(k - 1);
  }
  controls.Enable(kIdcLocalEdit, false);
  controls.Enable(kIdcLocalDelete, false);
  controls.Enable(kIdcLocalGroupSettings, false);
  StateChanged();
}

// Copies groups[row] into its row, which must exist already, including the check mark. A mark the
// user has toggled is lost unless it is first stored in groups[row].enabled, as OnGroupSettings
// does.
void CLogSettingsLocalDeviceDlg::ShowGroup(int row) {
  winkit::ListItem& item = group_rows.items[row];
  item.texts.resize(3);
  item.texts[1] = winkit::Widen(std::to_string(groups[row].delay)) + u" " + T("MES000060006");
  item.texts[2] = groups[row].send_once != 0 ? T("MES000090254") : u" ";
  item.checked = groups[row].enabled != 0;
}

// Editing needs exactly one row, deleting at least one. The count comes from the caller because
// OnDelete passes 0 after it has rebuilt the list.
void CLogSettingsLocalDeviceDlg::UpdateScheduleButtons(size_t selected) {
  controls.Enable(kIdcLocalEdit, selected == 1);
  controls.Enable(kIdcLocalDelete, selected >= 1);
  StateChanged();
}

void CLogSettingsLocalDeviceDlg::OnSelectionChanged() { UpdateScheduleButtons(schedules.Selected().size()); }

void CLogSettingsLocalDeviceDlg::OnSelectAll() {
  schedules.SelectAll();
  UpdateScheduleButtons(schedules.items.size());
}

// The list is reread only if the editor ran and ended with OK; otherwise records_ and the rows
// stay as they are.
void CLogSettingsLocalDeviceDlg::OnAdd() {
  CSCheduleUI editor;
  ScheduleEditRequest request{prefstore::kTaskTallyCollection, true, 0};
  int32_t result = -1;
  if (editor.EditSchedule(&request, &result) == kScheduleEditorRan && result == winkit::IDOK) {
    LoadSchedules();
    FillSchedules();
  }
  UpdateScheduleButtons(schedules.Selected().size());
}

void CLogSettingsLocalDeviceDlg::OnEdit() {
  const std::vector<int> selected = schedules.Selected();
  if (selected.size() != 1) return;
  CSCheduleUI editor;
  // The editor gets the index in records_, not the row number. If the store holds c and then a,
  // row 0 shows a but carries 1.
  ScheduleEditRequest request{prefstore::kTaskTallyCollection, false,
                              static_cast<int32_t>(schedules.items[selected.front()].data)};
  int32_t result = -1;
  if (editor.EditSchedule(&request, &result) == kScheduleEditorRan && result == winkit::IDOK) {
    LoadSchedules();
    FillSchedules();
  }
  UpdateScheduleButtons(schedules.Selected().size());
}

void CLogSettingsLocalDeviceDlg::OnDelete() {
  if (schedules.Selected().empty()) return;  // the store is not loaded for nothing
  ScopedLibrary store("./prefstore.dll");
  if (!DeletePickedSchedules(&store, schedules, prefstore::kTaskTallyCollection)) return;
  LoadSchedules();
  FillSchedules();
  UpdateScheduleButtons(0);
}

void CLogSettingsLocalDeviceDlg::OnFormat(bool csv) {
  format = csv ? "CSV" : "XML";
  controls.Check(kIdcLocalCsv, csv);
  controls.Check(kIdcLocalXml, !csv);
  StateChanged();
}

void CLogSettingsLocalDeviceDlg::OnMailServerSettings() {
  CSmtpAuthSettingDlg dialog;
  dialog.server_name = winkit::Narrow(smtp_server);
  // At most five characters are converted, so 123456 is passed as 12345, and a text such as abc is
  // passed as 0. The range is not checked here; Validate does that for the field later.
  dialog.port = static_cast<int32_t>(std::strtol(winkit::Narrow(smtp_port).substr(0, 5).c_str(), nullptr, 10));
  dialog.target = kTallyServerMail;
  if (winkit::RunModal(dialog) == winkit::IDOK) {
    smtp_server = winkit::Widen(dialog.server_name);
    smtp_port = winkit::Widen(std::to_string(dialog.port));
  }
  StateChanged();
}

void CLogSettingsLocalDeviceDlg::OnGroupSelection() {
  const std::vector<int> selected = group_rows.Selected();
  controls.Enable(kIdcLocalGroupSettings, !selected.empty() && selected.front() < kTallyGroups);
  StateChanged();
}

void CLogSettingsLocalDeviceDlg::OnGroupSettings() {
  const std::vector<int> selected = group_rows.Selected();
  if (selected.empty() || selected.front() >= kTallyGroups) return;
  const int row = selected.front();
  StatusKindSetting setting{row + 1, groups[row].delay, static_cast<uint8_t>(groups[row].send_once)};
  CNtfAdminSubDlg sub(&setting, 1);
  if (winkit::RunModal(sub) == winkit::IDOK) {
    groups[row].delay = setting.wait;
    groups[row].send_once = setting.send_once;
    // The user may have toggled the check mark since groups was last set, and ShowGroup would
    // overwrite it, so the mark is stored first.
    groups[row].enabled = group_rows.items[row].checked ? 1 : 0;
    ShowGroup(row);
  }
  StateChanged();
}

void CLogSettingsLocalDeviceDlg::OnGroupReset() {
  if (winkit::ShowCatalogMessage("MES010030004", winkit::MB_OKCANCEL) != winkit::IDOK) return;
  for (int row = 0; row < kTallyGroups; ++row) {
    groups[row] = TallyNotificationGroup{};
    ShowGroup(row);
  }
  StateChanged();
}

// Stops at the first refused field. The two ports are stored in the caller's variables only after
// all the checks have passed, so they must not be used when the result is false.
bool CLogSettingsLocalDeviceDlg::Validate(int32_t* tally, int32_t* smtp) {
  long long tally_value = 0, smtp_value = 0;
  if (!winkit::CheckIntField(tally_port, 1, 65535, &tally_value)) return false;
  for (const std::u16string* text : {&smtp_server, &from, &report_to, &notify_to}) {
    if (!winkit::CheckTextLength(*text, kIniTextMax)) return false;
  }
  if (!winkit::CheckIntField(smtp_port, 1, 65535, &smtp_value)) return false;
  *tally = static_cast<int32_t>(tally_value);
  *smtp = static_cast<int32_t>(smtp_value);
  return true;
}

// Shared by SaveServerSettings and OnSendToServer, so sending writes these four values to
// server.ini without waiting for OK.
void CLogSettingsLocalDeviceDlg::SaveReportSettings() {
  WriteText(kIniFromAddress, from);
  CServerIni(TallyServerIniPath()).WriteBool(kIniReport, controls.Checked(kIdcLocalReport));
  WriteText(kIniReportAddress, report_to);
  CServerIni(TallyServerIniPath()).WriteString(kIniReportFormat, format);
}

void CLogSettingsLocalDeviceDlg::SaveServerSettings(int32_t tally, int32_t smtp) {
  CServerIni(TallyServerIniPath()).WriteInt(kIniPortNumber, tally);
  CServerIni(TallyServerIniPath()).WriteBool(kIniNotification, controls.Checked(kIdcLocalNotify));
  WriteText(kIniNotificationAddress, notify_to);
  WriteText(kIniSmtpServer, smtp_server);
  CServerIni(TallyServerIniPath()).WriteInt(kIniSmtpPort, smtp);
  CServerIni(TallyServerIniPath()).WriteBool(kIniSendResolved, controls.Checked(kIdcLocalResolved));
  CServerIni(TallyServerIniPath()).WriteBool(kIniIgnoreSleep, controls.Checked(kIdcLocalIgnoreSleep));
  CServerIni(TallyServerIniPath()).WriteBool(kIniFlashAnimation, false);
  for (int k = 1; k <= kTallyGroups; ++k) {
    CServerIni ini(TallyServerIniPath());
    // The enabled state is taken from the row's mark rather than from groups, which
    // OnGroupSettings brings up to date only for the row it edits.
    ini.WriteBool(kIniEnable, group_rows.items[k - 1].checked, k);
    ini.WriteInt(kIniDelayInterval, groups[k - 1].delay, k);
    ini.WriteBool(kIniSendOnce, groups[k - 1].send_once != 0, k);
  }
  SaveReportSettings();
}

bool CLogSettingsLocalDeviceDlg::OnOk() {
  // Every value is checked before anything is written: a refused OK leaves the file and the
  // schedule backup as they were, so Cancel still undoes the schedule edits.
  int32_t tally = 0, smtp = 0;
  if (!Validate(&tally, &smtp)) return false;
  plat::ProcessHandle server;
  // The server command runs to its end before the ini file is written. If it cannot be started,
  // the settings are saved all the same.
  if (plat::StartCommandLine("tallyserver.exe -c", &server, true) == 0) winkit::WaitForProcessModal(&server);
  SaveServerSettings(tally, smtp);
  ScopedLibrary store("./prefstore.dll");
  if (auto backup = store.Get<PFN_Backup_Schedule>("Backup_Schedule")) backup(0);
  return true;
}

void CLogSettingsLocalDeviceDlg::OnSendToServer() {
  int32_t tally = 0, smtp = 0;
  if (!Validate(&tally, &smtp)) return;
  SaveReportSettings();
  // Starts out zeroed, so a missing entry point leaves an empty schedule; the last byte is set to
  // zero again below in case the text fills the buffer.
  char schedule[kTallyScheduleSize] = {};
  ScopedLibrary ledger("./jobledger.dll");
  if (auto get = ledger.Get<Get_QMTallywaySchedule_fn>("Get_QMTallywaySchedule")) get(schedule, kTallyScheduleSize);
  schedule[kTallyScheduleSize - 1] = '\0';
  TallyNotificationCommand command;
  command.notify = controls.Checked(kIdcLocalNotify);
  // Cut at 511 bytes, both texts keep their length within the three digits the command reserves
  // for it.
  command.address = winkit::Narrow(notify_to).substr(0, 511);
  command.smtp_server = winkit::Narrow(smtp_server).substr(0, 511);
  command.smtp_port = smtp;
  command.tally_port = tally;
  command.schedule = schedule;
  command.resolved = controls.Checked(kIdcLocalResolved);
  command.ignore_sleep = controls.Checked(kIdcLocalIgnoreSleep);
  for (int row = 0; row < kTallyGroups; ++row) {
    command.groups[row] = groups[row];
    command.groups[row].enabled = group_rows.items[row].checked ? 1 : 0;
  }
  const std::string line = BuildTallyNotificationCommand(command);
  plat::ProcessHandle server;
  // An empty line means the command was too long: nothing is started, but the progress window is
  // still shown.
  const bool started = !line.empty() && plat::StartCommandLine(line, &server, true) == 0;
  LocalProgressParams params;
  params.status_id = "MES000070040";
  CLocalProgressDlg progress(&params);
  winkit::RunModal(progress);
  if (started) winkit::WaitForProcessModal(&server);
}

}  // namespace fleetdesk
