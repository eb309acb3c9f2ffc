/*
 * Runs the four-page log settings sheet: collection schedules, mail delivery, log format and local
 * devices. The schedule and local-device pages write to the schedule store or the agent list while
 * the user works, whereas the mail and format pages keep their edits in memory. PreparePages binds
 * the libraries, runs the sheet modally, then drops or restores the schedule backup that two of
 * the pages request when they open. ApplyLogParams joins the mail and format values into one
 * ledger call, for OK as well as for collecting or viewing logs. Pages reach the store through the
 * sheet and have to cope with a null one.
 */
#include "fleetdesk/logsettings/log_settings_sheet.h"

#include <cstdlib>
#include <ctime>
#include <cstring>
#include <functional>
#include <utility>

#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/filters/log_columns.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/logsettings/agent_list.h"
#include "fleetdesk/logsettings/local_log_settings_dialog.h"
#include "fleetdesk/logsettings/local_progress_dialog.h"
#include "fleetdesk/logsettings/log_progress_dialog.h"
#include "fleetdesk/logsettings/schedule_texts.h"
#include "fleetdesk/logsettings/smtp_auth_dialog.h"
#include "jobledger/jobledger_api.h"
#include "platform/process.h"
#include "prefstore/prefstore_api.h"
#include "settings_binding/timer_manager_binding.h"
#include "winkit/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

constexpr char kLedgerFile[] = "./jobledger.dll";
constexpr char kStoreFile[] = "./prefstore.dll";
constexpr int kDateSize = 64;
constexpr int kTallyScheduleSize = 4096;
// Size of each text buffer given to Get_LogParams_SendTab: 255 bytes of text, the ending zero and
// one byte to spare.
constexpr int kSendTabText = 257;

// Backup_Schedule modes.
constexpr int32_t kBackupDrop = 0;
constexpr int32_t kBackupMake = 1;
// PreparePages asks for this when the sheet ends with anything but IDOK, because schedule edits
// are already in the store by then.
constexpr int32_t kBackupRestore = 2;

// The values must follow the order of the AddPage calls in the CLogSettingsDlg constructor:
// ApplyLogParams jumps to the mail page by its index.
enum LogSettingsPageIndex { kSchedulePageIndex = 0, kMailPageIndex = 1, kFormatPageIndex = 2, kLocalPageIndex = 3 };

std::u16string T(const char* id) { return winkit::GetCatalogString(id); }

constexpr winkit::DialogText kScheduleTexts[] = {
    {kIdcLastCollectionLabel, "MES000070021"}, {kIdcCollectNow, "MES000070022"},
    {kIdcScheduleRecovery, "MES000070065"},    {kIdcLogScheduleAdd, "MES000000105"},
    {kIdcLogScheduleEdit, "MES000000107"},     {kIdcLogScheduleDelete, "MES000000106"},
    {kIdcLocalSchedulesText, "MES000070066"},  {kIdcSendLocalSchedules, "MES000070040"},
};

constexpr winkit::DialogText kMailTexts[] = {
    {kIdcMailExplanation, "MES000070068"}, {kIdcMailServerLabel, "NIC002150000"},
    {kIdcMailPortLabel, "NIC003930000"},   {kIdcMailServerSettings, "MES000220000"},
    {kIdcMailFromLabel, "MES000070046"},   {kIdcCsvGroup, "MES000070015"},
    {kIdcNetworkLogCsv, "MES000070069"},   {kIdcLocalLogCsv, "MES000070070"},
    {kIdcNetworkListCsv, "MES000070071"},  {kIdcCsvToLabel, "MES000070044"},
    {kIdcXmlGroup, "MES000070074"},        {kIdcNetworkLogXml, "MES000070069"},
    {kIdcLocalLogXml, "MES000070070"},     {kIdcXmlToLabel, "MES000070044"},
};

constexpr winkit::DialogText kFormatTexts[] = {
    {kIdcStyleGroup, "MES000070017"},     {kIdcStyleFirst, "MES000070018"},     {kIdcStyleSecond, "MES000070019"},
    {kIdcReflectStyle, "MES000070082"},   {kIdcColumnsGroup, "MES000070078"},   {kIdcColumnsFirst, "MES000070079"},
    {kIdcColumnsSecond, "MES000070080"},  {kIdcColumnGroups, "MES000070081"},   {kIdcReflectColumns, "MES000070082"},
    {kIdcViewNetworkLog, "MES000070006"}, {kIdcViewLocalLog, "MES000070024"},
};

// The title: "MES000000507 : MES000070020" and the number of log devices.
std::u16string SheetTitle() {
  // Opens the ledger for this call alone, because the title is built for the base class before
  // Bind has filled ledger_. A missing export or a negative count gives 0.
  ScopedLibrary ledger(kLedgerFile);
  auto count = ledger.Get<Get_PrintLogNumber_fn>("Get_PrintLogNumber");
  const int32_t devices = count != nullptr ? std::max<int32_t>(count(), 0) : 0;
  return T("MES000000507") + u" : " + T("MES000070020") + winkit::Widen(std::to_string(devices));
}

}  // namespace

// Maps a stored format to a radio choice: 2 becomes choice 1, and every other value, an unset 0
// included, becomes choice 0.
int FormatChoiceOf(int32_t stored) { return stored == 2 ? 1 : 0; }
// Inverse of FormatChoiceOf for the values 1 and 2. A stored 0 does not survive the round trip: it
// is shown as choice 0 and comes back as 1.
int32_t StoredFormatOf(int choice) { return choice == 1 ? 2 : 1; }

// ---- schedule page ----

CLogSettingsSchedule::CLogSettingsSchedule(CLogSettingsDlg& sheet, std::u16string title)
    : SettingsPage(std::move(title), false), sheet_(sheet) {
  schedules.selection = winkit::SelectionMode::kMultiple;
  LoadSchedules();
}

// Replaces records_ as a whole. The list rows hold positions in records_, so FillList has to
// follow before a row is used again.
void CLogSettingsSchedule::LoadSchedules() { records_ = ReadSchedules(prefstore::kTaskLogCollection); }

// Rebuilds the rows in text order while each row's data keeps the position of its record. Texts B,
// A, C at positions 0, 1, 2 become the rows A, B, C with the data 1, 0, 2. Equal texts stay in
// record order, because the search steps past them.
void CLogSettingsSchedule::FillList() {
  schedules.items.clear();
  for (size_t position = 0; position < records_.size(); ++position) {
    winkit::ListItem item;
    item.texts = {FormatScheduleText(records_[position])};
    item.data = static_cast<intptr_t>(position);
    // A sorted list box: the item goes before the first item with a greater text.
    auto at = schedules.items.begin();
    while (at != schedules.items.end() && !(item.texts[0] < at->texts[0])) ++at;
    schedules.items.insert(at, std::move(item));
  }
  controls.Enable(kIdcScheduleRecovery, !records_.empty());
}

void CLogSettingsSchedule::ShowLastCollection() {
  ScopedLibrary ledger(kLedgerFile);
  char date[kDateSize] = {};
  if (auto last = ledger.Get<Get_PrintLogDate_fn>("Get_PrintLogDate")) last(date, kDateSize);
  // The buffer was filled by a library, so the last byte is forced to zero before the text is read
  // as a string. Without the export the date is simply empty.
  date[kDateSize - 1] = '\0';
  controls[kIdcLastCollection].text = winkit::Widen(date);
}

void CLogSettingsSchedule::Open() {
  winkit::SetDialogTexts(controls, kScheduleTexts);
  ShowLastCollection();
  FillList();
  if (const ScopedLibrary* store = sheet_.Store()) {
    // The backup has to be taken before the first edit: adding, deleting and the recovery switch
    // change the store at once, and PreparePages can only undo them from this copy.
    if (auto backup = store->Get<PFN_Backup_Schedule>("Backup_Schedule")) backup(kBackupMake);
    char recovery = 0;
    if (auto get = store->Get<PFN_Get_ScheduleRecovery>("Get_ScheduleRecovery")) get(&recovery);
    controls.Check(kIdcScheduleRecovery, recovery != 0);
  }
  controls.Enable(kIdcLogScheduleEdit, false);
  controls.Enable(kIdcLogScheduleDelete, false);
  UpdateLocalButton();
  Changed();
}

void CLogSettingsSchedule::OnSetActive() {
  SettingsPage::OnSetActive();
  UpdateLocalButton();
  Changed();
}

void CLogSettingsSchedule::UpdateButtons(size_t selected) {
  controls.Enable(kIdcLogScheduleEdit, selected == 1);
  controls.Enable(kIdcLogScheduleDelete, selected >= 1);
}

// Sending schedules to local devices needs two things: at least one clock schedule, and at least
// one agent that is switched on and has status 1. An interval schedule alone leaves the button
// disabled, since OnSendLocalSchedules skips those.
void CLogSettingsSchedule::UpdateLocalButton() {
  bool clock = false;
  for (const prefstore::ScheduleRecord& r : records_) clock |= r.timingType == prefstore::kTimingClock;
  bool agent = false;
  // The agent list file is read only when a clock schedule exists; without one the answer is
  // already no.
  if (clock) {
    for (const ClientEntry& client : LoadClients(AgentListPath())) agent |= client.enabled == 1 && client.status == 1;
  }
  controls.Enable(kIdcSendLocalSchedules, clock && agent);
}

void CLogSettingsSchedule::OnSelectionChanged() {
  UpdateButtons(schedules.Selected().size());
  Changed();
}

void CLogSettingsSchedule::OnSelectAll() {
  schedules.SelectAll();
  // Every row is selected now, so the item count serves as the selection count: one row still
  // allows Edit, two or more allow only Delete.
  UpdateButtons(schedules.items.size());
  Changed();
}

// Runs the schedule editor for a new record or for the one at the given position in records_. The
// records are read again only if the editor really ran and ended with OK; result starts at -1 so
// that an editor that never set it does not count as OK.
void CLogSettingsSchedule::RunEditor(bool is_new, int32_t position) {
  CSCheduleUI editor;
  ScheduleEditRequest request{prefstore::kTaskLogCollection, is_new, position};
  int32_t result = -1;
  if (editor.EditSchedule(&request, &result) == kScheduleEditorRan && result == winkit::IDOK) {
    LoadSchedules();
    FillList();
  }
  // New records take the page's recovery switch.
  OnRecovery(controls.Checked(kIdcScheduleRecovery));
  UpdateButtons(schedules.Selected().size());
  UpdateLocalButton();
  Changed();
}

void CLogSettingsSchedule::OnAdd() { RunEditor(true, 0); }

void CLogSettingsSchedule::OnEdit() {
  const std::vector<int> selected = schedules.Selected();
  if (selected.size() != 1) return;
  // The editor wants the record's position, which the sorted list keeps in the row's data. The row
  // number itself would open another record whenever the text order differs from the record order.
  RunEditor(false, static_cast<int32_t>(schedules.items[selected.front()].data));
}

void CLogSettingsSchedule::OnDelete() {
  // False means that there is nothing to refresh, so the rows and their selection stay as they
  // are.
  if (!DeletePickedSchedules(sheet_.Store(), schedules, prefstore::kTaskLogCollection)) return;
  LoadSchedules();
  FillList();
  // The rows were just rebuilt, so the buttons are set for an empty selection instead of the one
  // that was deleted.
  UpdateButtons(0);
  UpdateLocalButton();
  Changed();
}

// Writes the switch to the store at once, not on OK. RunEditor also calls it with the box's
// present state, so the box and the store agree after each edit. With no store only the box
// changes.
void CLogSettingsSchedule::OnRecovery(bool on) {
  controls.Check(kIdcScheduleRecovery, on);
  const ScopedLibrary* store = sheet_.Store();
  if (auto set = store != nullptr ? store->Get<PFN_Set_ScheduleRecovery>("Set_ScheduleRecovery") : nullptr) {
    set(on ? 1 : 0);
  }
  Changed();
}

void CLogSettingsSchedule::OnCollectNow() {
  // The collection works with the stored parameters, so the values on the pages are stored first.
  // If a mail field is wrong or storing fails, no collection starts.
  if (!sheet_.ApplyLogParams(false)) return;
  LogOperationRequest request;
  request.type = kLogRefreshAll;
  CLogProgressDlg::RunOperation(request, nullptr);
  // Read again here, since the collection may have changed the date shown on the page.
  ShowLastCollection();
  // The settings as they were when the sheet opened: the collection used the page's ones.
  sheet_.ApplyLogParams(true);
  Changed();
}

// Derives a tally schedule from each clock schedule of the log collection, stores them, then
// passes the resulting schedule text to the tally server. The order matters: the text is fetched
// from the ledger only after the loop has stored the new schedules.
void CLogSettingsSchedule::OnSendLocalSchedules() {
  const ScopedLibrary* store = sheet_.Store();
  auto set = store != nullptr ? store->Get<PFN_Set_Schedule>("Set_Schedule") : nullptr;
  for (const prefstore::ScheduleRecord& r : records_) {
    // Interval schedules have no fixed time of day from which an earlier one could be derived.
    if (r.taskKind != prefstore::kTaskLogCollection || r.timingType == prefstore::kTimingInterval) continue;
    // Day and time are shifted together, since moving a time back past midnight changes the day as
    // well. The flag tells the helper whether the record is a monthly one.
    const ScheduleTime local = QuarterHourBefore({r.dayOfMonth, r.dayOfWeek, r.hour, r.minute},
                                                 r.clockKind == prefstore::kClockMonthly);
    prefstore::ScheduleRequest request{};
    request.taskKind = prefstore::kTaskTallyCollection;
    request.timingType = prefstore::kTimingClock;
    request.clockKind = r.clockKind;
    request.dayOfMonth = local.day_of_month;
    request.dayOfWeek = local.day_of_week;
    request.hour = local.hour;
    request.minute = local.minute;
    if (set != nullptr) set(&request);   // an identical schedule is refused by the store
  }
  char text[kTallyScheduleSize] = {};
  ScopedLibrary ledger(kLedgerFile);
  if (auto schedule = ledger.Get<Get_QMTallywaySchedule_fn>("Get_QMTallywaySchedule")) schedule(text, kTallyScheduleSize);
  text[kTallyScheduleSize - 1] = '\0';
  plat::ProcessHandle server;
  // The schedule text is joined directly to the -s switch. The buffer was zeroed, so if the export
  // is missing the switch goes out with nothing after it.
  const bool started = plat::StartCommandLine(std::string("tallyserver.exe -cm -s") + text, &server, true) == 0;
  LocalProgressParams params;
  params.status_id = "MES000070040";
  CLocalProgressDlg progress(&params);
  winkit::RunModal(progress);
  // The progress dialog can end before the server process does, so the process is waited for
  // before the schedules are read again. If the start failed there is no process to wait for.
  if (started) winkit::WaitForProcessModal(&server);
  LoadSchedules();
  FillList();
  Changed();
}

// ---- mail page ----

CLogSettingsSend::CLogSettingsSend(CLogSettingsDlg& sheet, std::u16string title)
    : SettingsPage(std::move(title), false), sheet_(sheet) {
  // The sheet creates its pages before Bind runs, so this page opens the ledger itself. The values
  // read are kept in stored_, apart from the edited fields, so that ApplyLogParams(true) can later
  // write them back.
  ScopedLibrary ledger(kLedgerFile);
  if (auto read = ledger.Get<Get_LogParams_SendTab_fn>("Get_LogParams_SendTab")) {
    char csv_to[kSendTabText] = {}, server_text[kSendTabText] = {}, from_text[kSendTabText] = {},
         xml_to[kSendTabText] = {};
    LogSendValues& s = stored_;
    // Numbers are read straight into stored_, texts go through local buffers and are copied only
    // when the call returns 0. After a failure the texts keep their defaults.
    if (read(&s.port, csv_to, server_text, from_text, &s.network_log_csv, &s.local_log_csv, &s.network_list_csv,
             &s.network_log_xml, &s.local_log_xml, xml_to) == 0) {
      s.csv_to = csv_to;
      s.server = server_text;
      s.from = from_text;
      s.xml_to = xml_to;
    }
  }
  server = winkit::Widen(stored_.server);
  port = winkit::Widen(std::to_string(stored_.port));
  from = winkit::Widen(stored_.from);
  csv_to = winkit::Widen(stored_.csv_to);
  xml_to = winkit::Widen(stored_.xml_to);
  network_log_csv = stored_.network_log_csv != 0;
  local_log_csv = stored_.local_log_csv != 0;
  network_list_csv = stored_.network_list_csv != 0;
  network_log_xml = stored_.network_log_xml != 0;
  local_log_xml = stored_.local_log_xml != 0;
}

void CLogSettingsSend::Open() {
  winkit::SetDialogTexts(controls, kMailTexts);
  Changed();
}

// Checks the mail fields and copies them to out. Before each check wrong_control is set to the
// field about to be checked, so on a false return it names the field that needs the focus; on
// success it is 0. A failure leaves out partly filled, and the caller must then discard it.
bool CLogSettingsSend::Collect(LogSendValues* out, int* wrong_control) {
  struct Text {
    int control;
    const std::u16string* value;
    size_t max_chars;
    std::string* into;
  };
  const Text texts[] = {{kIdcMailServer, &server, kLogMailServerMaxChars, &out->server},
                        {kIdcMailFrom, &from, kLogMailAddressMaxChars, &out->from},
                        {kIdcCsvTo, &csv_to, kLogMailAddressMaxChars, &out->csv_to},
                        {kIdcXmlTo, &xml_to, kLogMailAddressMaxChars, &out->xml_to}};
  for (const Text& t : texts) {
    *wrong_control = t.control;
    // The limit in characters comes first and the limit in bytes after the conversion, because one
    // character can take several bytes: 128 characters of two bytes each make 256 bytes, one more
    // than a stored text may have.
    if (!winkit::CheckTextLength(*t.value, t.max_chars)) return false;
    *t.into = winkit::Narrow(*t.value);
    // "LogSetting.ini" holds 255 bytes of a text: more would be cut or refused.
    if (t.into->size() > kLogParamMaxBytes) {
      winkit::MessageBox(winkit::TextLengthMessage(kLogParamMaxBytes), winkit::MB_OK | winkit::MB_ICONWARNING);
      return false;
    }
  }
  *wrong_control = kIdcMailPort;
  long long port_value = 0;
  // Port 0 is refused here, although the page can show it when nothing was stored yet.
  if (!winkit::CheckIntField(port, 1, 65535, &port_value)) return false;
  out->port = static_cast<int32_t>(port_value);
  out->network_log_csv = network_log_csv;
  out->local_log_csv = local_log_csv;
  out->network_list_csv = network_list_csv;
  out->network_log_xml = network_log_xml;
  out->local_log_xml = local_log_xml;
  *wrong_control = 0;
  return true;
}

void CLogSettingsSend::OnMailServerSettings() {
  CSmtpAuthSettingDlg dialog;
  dialog.server_name = winkit::Narrow(server);
  // The port field is not checked at this point, so the text is cut to five characters before the
  // conversion: the number can be 99999 at most and fits the type. A text without leading digits
  // gives 0.
  dialog.port = static_cast<int32_t>(std::strtol(winkit::Narrow(port).substr(0, 5).c_str(), nullptr, 10));
  dialog.target = kLogMail;
  // The dialog may change server and port, and only its OK brings them back. They land in the
  // page's fields and reach the ledger with the next ApplyLogParams.
  if (winkit::RunModal(dialog) == winkit::IDOK) {
    server = winkit::Widen(dialog.server_name);
    port = winkit::Widen(std::to_string(dialog.port));
  }
  Changed();
}

// ---- format page ----

CLogSettingsFormat::CLogSettingsFormat(CLogSettingsDlg& sheet, std::u16string title)
    : SettingsPage(std::move(title), false), sheet_(sheet) {
  // Reads the stored format into stored_, which stays unchanged while the user edits. Without the
  // export the defaults of stored_ decide the first choices.
  ScopedLibrary ledger(kLedgerFile);
  if (auto read = ledger.Get<Get_LogParams_FormatTab_fn>("Get_LogParams_FormatTab")) {
    read(&stored_.reflect_style, &stored_.reflect_columns, &stored_.style, &stored_.columns, &stored_.user_items);
  }
  style_choice = FormatChoiceOf(stored_.style);
  column_choice = FormatChoiceOf(stored_.columns);
  // The user's own log items: the first column choice is the only one.
  if (stored_.user_items != 0) column_choice = 0;
  reflect_style = stored_.reflect_style != 0;
  reflect_columns = stored_.reflect_columns != 0;
}

void CLogSettingsFormat::Open() {
  winkit::SetDialogTexts(controls, kFormatTexts);
  OnStyle(style_choice);
  OnColumns(column_choice);
  // This has to come after OnStyle and OnColumns, because OnColumns sets the state of two of these
  // controls itself. With user-defined items the second column choice must not be reachable.
  if (stored_.user_items != 0) {
    controls.Enable(kIdcColumnsSecond, false);
    controls.Enable(kIdcColumnGroups, false);
    controls.Enable(kIdcReflectColumns, false);
  }
  Changed();
}

// Starts from a copy of stored_, so that user_items, which the page cannot change, is carried
// along, and replaces the four editable values. stored_ itself stays as it was read.
LogFormatValues CLogSettingsFormat::Current() const {
  LogFormatValues v = stored_;
  v.style = StoredFormatOf(style_choice);
  v.columns = StoredFormatOf(column_choice);
  v.reflect_style = reflect_style ? 1 : 0;
  v.reflect_columns = reflect_columns ? 1 : 0;
  return v;
}

// Forces the choice to 0 or 1 and keeps the two radio buttons exclusive. The reflect switch is
// enabled only with the first style; its value is kept while it is disabled.
void CLogSettingsFormat::OnStyle(int choice) {
  style_choice = choice == 1 ? 1 : 0;
  controls.Check(kIdcStyleFirst, style_choice == 0);
  controls.Check(kIdcStyleSecond, style_choice == 1);
  controls.Enable(kIdcReflectStyle, style_choice == 0);
  Changed();
}

void CLogSettingsFormat::OnColumns(int choice) {
  // User-defined log items override the request: with user_items set, a choice of 1 still ends as
  // 0, whoever calls.
  column_choice = choice == 1 && stored_.user_items == 0 ? 1 : 0;
  controls.Check(kIdcColumnsFirst, column_choice == 0);
  controls.Check(kIdcColumnsSecond, column_choice == 1);
  controls.Enable(kIdcColumnGroups, column_choice == 1);
  controls.Enable(kIdcReflectColumns, column_choice == 1);
  Changed();
}

void CLogSettingsFormat::OnColumnGroups() {
  ScopedLibrary ledger(kLedgerFile);
  // The column editor is not opened without the ledger library. The local object keeps its hold on
  // the library until the modal editor has returned.
  if (!ledger.Loaded()) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return;
  }
  CColumnEditUI columns;
  winkit::RunModal(columns);
}

void CLogSettingsFormat::View(int32_t kind) {
  // The view operation runs after the page's values have been stored, so it can use the formats
  // chosen here even before OK. A refused mail field stops it too, because all parameters are
  // stored together.
  if (!sheet_.ApplyLogParams(false)) return;
  LogOperationRequest request;
  request.type = kind;
  CLogProgressDlg::RunOperation(request, nullptr);
}

void CLogSettingsFormat::OnViewNetworkLog() { View(kLogViewNetwork); }
void CLogSettingsFormat::OnViewLocalLog() { View(kLogViewLocal); }

// ---- local devices page ----

namespace {

constexpr winkit::DialogText kLocalTexts[] = {
    {kIdcAgentDiscover, "MES010010102"}, {kIdcAgentAddFromFile, "MES000070051"}, {kIdcAgentNameLabel, "MES000070026"},
    {kIdcAgentAdd, "MES000070035"},      {kIdcAgentDelete, "MES010010104"},      {kIdcLocalLogSettings, "MES000070073"},
    {kIdcClientRefresh, "MES010010106"}, {kIdcClientRefreshText, "MES010010107"},
};

constexpr int kRefreshLeadMinutes = 10;

const char* StatusTextId(uint8_t status) {
  return status == 1 ? "MES000070041" : status == 2 ? "MES000070050" : "MES000070042";
}

}  // namespace

// Tells the class from the displayed text instead of the status number: the text of status 1 gives
// 2, any other text gives 4. It therefore depends on both sides using the same catalog string.
int ClientStatusClass(const std::u16string& status_text) { return status_text == T("MES000070041") ? 2 : 4; }

CLogSettingsLocalDevice::CLogSettingsLocalDevice(CLogSettingsDlg& sheet, std::u16string title)
    : SettingsPage(std::move(title), false), sheet_(sheet) {
  clients.selection = winkit::SelectionMode::kMultiple;
  clients.check_boxes = true;
}

void CLogSettingsLocalDevice::Open() {
  winkit::SetDialogTexts(controls, kLocalTexts);
  controls[0].text = T("PRO000100047");
  // No column is sorted yet and each one starts ascending, so the first Reload shows the agents in
  // the order of the file.
  sorted_column_ = -1;
  for (bool& up : ascending_) up = true;
  clients.columns = {{T("MES000070030"), 110}, {T("MES000070031"), 100}, {T("MES000070032"), 60},
                     {T("MES000070033"), 60},  {T("MES000070034"), 150}, {T("MES000070064"), 150}};
  Reload();
  if (const ScopedLibrary* store = sheet_.Store()) {
    if (auto backup = store->Get<PFN_Backup_Schedule>("Backup_Schedule")) backup(kBackupMake);
  }
  Changed();
}

// Reads the agent list file again and rebuilds the rows. Ticks not yet saved are lost by this,
// which is why the page's actions call SaveClientChecks first.
void CLogSettingsLocalDevice::Reload() {
  entries_ = LoadClients(AgentListPath());
  Fill();
}

void CLogSettingsLocalDevice::Fill() {
  clients.items.clear();
  clients.items.reserve(entries_.size());
  // The three status texts once, not once per agent.
  const std::u16string status_texts[3] = {T(StatusTextId(0)), T(StatusTextId(1)), T(StatusTextId(2))};
  for (size_t i = 0; i < entries_.size(); ++i) {
    const ClientEntry& e = entries_[i];
    const int row = clients.AddItem({winkit::Widen(e.pc_name), winkit::Widen(e.address), winkit::Widen(e.location),
                                     winkit::Widen(e.contact), status_texts[std::min<uint8_t>(e.status, 2)],
                                     winkit::Widen(e.mac)},
                                    static_cast<intptr_t>(i));
    clients.items[row].checked = e.enabled != 0;
  }
  if (sorted_column_ >= 0) {
    // The same order again: the direction of the last sort, then flipped back.
    ascending_[sorted_column_] = !ascending_[sorted_column_];
    OnSort(sorted_column_);
  }
  Changed();
}

// Sorts by one of the six columns and flips that column's direction for the next call. Row data
// move with the items, so each row still knows its entry after sorting. Other columns keep their
// own direction.
void CLogSettingsLocalDevice::OnSort(int column) {
  if (column < 0 || column > 5) return;
  sorted_column_ = column;
  const bool up = ascending_[column];
  // Addresses are compared by a numeric key, because as text "10" would come before "9".
  if (column == 1) {
    // One key per row, computed once.
    std::vector<std::pair<uint32_t, winkit::ListItem>> keyed;
    keyed.reserve(clients.items.size());
    // The key is computed before the item is moved: std::move is only a cast, and the move itself
    // happens when the pair is built, after the arguments have been evaluated.
    for (winkit::ListItem& item : clients.items) keyed.emplace_back(AddressSortKey(item.texts[1]), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [up](const auto& a, const auto& b) { return up ? a.first < b.first : b.first < a.first; });
    clients.items.clear();
    for (auto& [key, item] : keyed) clients.items.push_back(std::move(item));
  } else {
    clients.SortItems([column, up](const winkit::ListItem& a, const winkit::ListItem& b) {
      // The descending order swaps the operands rather than negating the result. A negated
      // comparison would call equal texts less than each other, which sorting does not allow.
      return up ? a.texts[column] < b.texts[column] : b.texts[column] < a.texts[column];
    });
  }
  ascending_[column] = !up;
  Changed();
}

// Writes the ticks to the agent list file. Rows may be sorted in another order than the file, so
// each tick is placed by the row's data, not by its row number: row 0 with data 3 sets checked[3].
void CLogSettingsLocalDevice::SaveClientChecks() {
  // Before Open no entries have been loaded, and saving would work from an empty list.
  if (!Opened()) return;
  // The n-th record line of the file belongs to the entry at position n.
  std::vector<bool> checked(entries_.size(), false);
  for (const winkit::ListItem& item : clients.items) {
    if (item.data >= 0 && static_cast<size_t>(item.data) < checked.size()) checked[item.data] = item.checked;
  }
  // entries_ follows only after the file was written, so after a failed save it still matches what
  // was read.
  if (!SaveClientSwitches(AgentListPath(), checked)) return;
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].enabled = checked[i] ? 1 : 0;
}

bool CLogSettingsLocalDevice::OnKillActive() {
  SaveClientChecks();
  return true;
}

void CLogSettingsLocalDevice::OnApply() { SaveClientChecks(); }

// Runs the server and blocks until it has ended, so that a following Reload sees its result. A
// failed start is passed over in silence.
void CLogSettingsLocalDevice::RunTallyCommand(const std::string& command) {
  plat::ProcessHandle server;
  if (plat::StartCommandLine(command, &server, true) == 0) winkit::WaitForProcessModal(&server);
}

// Like RunTallyCommand, but shows a progress dialog with the given status text while the server
// works, then still waits for the process, as the dialog may close earlier.
void CLogSettingsLocalDevice::RunWithProgress(const std::string& command, const char* status_id) {
  plat::ProcessHandle server;
  const bool started = plat::StartCommandLine(command, &server, true) == 0;
  LocalProgressParams params;
  params.status_id = status_id;
  CLocalProgressDlg progress(&params);
  winkit::RunModal(progress);
  if (started) winkit::WaitForProcessModal(&server);
}

void CLogSettingsLocalDevice::OnDiscover() {
  SaveClientChecks();
  RunWithProgress("tallyserver.exe -cm -d", "MES010010102");
  Reload();
}

void CLogSettingsLocalDevice::OnAdd() {
  SaveClientChecks();
  {
    winkit::BusyCursor busy;
    // The whole text is one argument: the server takes a name, an address or a range.
    RunTallyCommand(plat::JoinCommandLine({"tallyserver.exe", "-c", "-a" + winkit::Narrow(agent_name)}));
  }
  agent_name.clear();
  Reload();
}

void CLogSettingsLocalDevice::OnAddFromFile() {
  SaveClientChecks();
  winkit::FileDialogRequest request;
  request.default_extension = "txt";
  request.file_name = "*.txt";
  // The filter alternates labels and patterns, separated by bars, and ends with two of them.
  request.filter = T("PRO000100040") + u"|*.txt|" + T("PRO000100018") + u"|*.*||";
  std::string path;
  // A cancelled file dialog leaves the list as it is; the ticks have been saved by then.
  if (!winkit::ChooseFile(request, &path)) return;
  {
    winkit::BusyCursor busy;
    RunTallyCommand(plat::JoinCommandLine({"tallyserver.exe", "-c", "-al" + path}));
  }
  Reload();
}

// Matches the selected rows to entries by name or address and has the server delete them by
// position. An empty name or address never matches, otherwise agents lacking one would be taken
// for each other.
void CLogSettingsLocalDevice::OnDelete() {
  SaveClientChecks();
  const std::vector<int> selected = clients.Selected();
  if (selected.empty()) return;
  if (winkit::ShowCatalogMessage("MES010030007", winkit::MB_OKCANCEL) != winkit::IDOK) return;
  winkit::BusyCursor busy;
  std::vector<int> positions;
  for (int row : selected) {
    const std::string name = winkit::Narrow(clients.items[row].texts[0]);
    const std::string address = winkit::Narrow(clients.items[row].texts[1]);
    for (size_t i = 0; i < entries_.size(); ++i) {
      const ClientEntry& e = entries_[i];
      if ((!e.pc_name.empty() && e.pc_name == name) || (!e.address.empty() && e.address == address)) {
        positions.push_back(static_cast<int>(i));
        break;
      }
    }
  }
  // When every row is selected the commands are built for the whole list, even if no row could be
  // matched to an entry.
  const bool all = selected.size() == clients.items.size();
  if (all || !positions.empty()) {
    for (const std::string& command : DeleteAgentCommands(positions, all)) RunTallyCommand(command);
  }
  Reload();
}

void CLogSettingsLocalDevice::OnLocalLogSettings() {
  SaveClientChecks();
  CLogSettingsLocalDeviceDlg dialog;
  dialog.Run();
}

void CLogSettingsLocalDevice::OnClientRefresh() {
  SaveClientChecks();
  RunTallyCommand("tallyserver.exe -c -lg -b3");
  // The ten minutes are added before the conversion to local time, so the clock carries into hour
  // and date: 23:55 becomes 00:05, with the month day and weekday of the next day.
  const std::time_t later = std::time(nullptr) + kRefreshLeadMinutes * 60;
  std::tm local{};
  localtime_r(&later, &local);
  prefstore::ScheduleRequest request{};
  request.taskKind = prefstore::kTaskLocalLogCollection;
  request.timingType = prefstore::kTimingClock;
  // The schedule is meant to run a single time.
  request.clockKind = prefstore::kClockOnce;
  request.dayOfMonth = local.tm_mday;
  request.dayOfWeek = local.tm_wday;
  request.hour = local.tm_hour;
  request.minute = local.tm_min;
  const ScopedLibrary* store = sheet_.Store();
  if (auto set = store != nullptr ? store->Get<PFN_Set_Schedule>("Set_Schedule") : nullptr) set(&request);
  // Comes after the store call, so that whoever is notified finds the new schedule.
  NotifyScheduleChanged(kLocalLogScheduleByte);
  Reload();
}

void CLogSettingsLocalDevice::OnCollectNow() {
  SaveClientChecks();
  RunWithProgress("tallyserver.exe -cm -g -b3", "MES010010103");
  Reload();
}

// ---- the sheet ----

CLogSettingsDlg::CLogSettingsDlg() : SheetController("log-settings", SheetTitle()) {
  auto schedule = std::make_unique<CLogSettingsSchedule>(*this, T("MES000070004"));
  auto mail = std::make_unique<CLogSettingsSend>(*this, T("MES000070040"));
  auto format = std::make_unique<CLogSettingsFormat>(*this, T("MES000070067"));
  auto local = std::make_unique<CLogSettingsLocalDevice>(*this, T("MES000070058"));
  // The plain pointers are taken before AddPage receives ownership; afterwards the unique_ptr
  // variables are empty. They are valid as long as the sheet keeps its pages.
  schedule_ = schedule.get();
  mail_ = mail.get();
  format_ = format.get();
  local_ = local.get();
  AddPage(std::move(schedule));
  AddPage(std::move(mail));
  AddPage(std::move(format));
  AddPage(std::move(local));
}

CLogSettingsDlg::~CLogSettingsDlg() = default;

// The store is bound only if the ledger was loaded, so without the ledger the pages also get no
// store.
void CLogSettingsDlg::Bind() {
  ledger_ = std::make_unique<ScopedLibrary>(kLedgerFile);
  if (ledger_->Loaded()) store_ = std::make_unique<ScopedLibrary>(kStoreFile);
}

// Entry point of the sheet. Bind must run before the modal loop, because the pages' Open methods
// already use the store. The final backup call settles all schedule edits: OK drops the copy, any
// other result restores it.
int CLogSettingsDlg::PreparePages() {
  Bind();
  const int result = winkit::RunModal(*this);
  auto backup = store_ != nullptr ? store_->Get<PFN_Backup_Schedule>("Backup_Schedule") : nullptr;
  if (backup != nullptr) backup(result == winkit::IDOK ? kBackupDrop : kBackupRestore);
  return result;
}

void CLogSettingsDlg::OnInitDialog() { SheetController::OnInitDialog(); }

bool CLogSettingsDlg::OnOk() {
  // The base class goes first and can refuse the OK; the parameters are stored only after it has
  // agreed.
  if (!SheetController::OnOk()) return false;
  return ApplyLogParams(false);
}

// Stores the mail and format values in a single ledger call. With from_stored the values read at
// the start are written back without checks; otherwise the current ones are used after Collect has
// accepted them. False means that the sheet should stay open or the action should stop.
bool CLogSettingsDlg::ApplyLogParams(bool from_stored) {
  LogSendValues send = mail_->Stored();
  if (!from_stored) {
    int wrong = 0;
    if (!mail_->Collect(&send, &wrong)) {
      // Brings the user to the wrong field, which may be on a page that is not showing, since
      // other pages also trigger this check.
      SetActivePage(kMailPageIndex);
      mail_->focus = wrong;
      StateChanged();
      return false;
    }
  }
  const LogFormatValues format = from_stored ? format_->Stored() : format_->Current();
  auto set = ledger_ != nullptr ? ledger_->Get<Set_LogParams_Port_fn>("Set_LogParams_Port") : nullptr;
  if (set == nullptr) return true;   // nothing can be stored: the sheet still closes
  int32_t max_records = 0;
  // The page has no field for the record limit, but the setter expects it. The present value is
  // read and passed back so that it is not overwritten; without the getter it is 0.
  if (auto get_max = ledger_->Get<Get_LogSendMaxRecord_fn>("Get_LogSendMaxRecord")) get_max(&max_records);
  if (set(format.style, send.csv_to.c_str(), send.server.c_str(), send.port, send.from.c_str(), max_records,
          send.network_log_csv, send.local_log_csv, send.network_list_csv, format.reflect_style,
          format.reflect_columns, format.columns, send.network_log_xml, send.local_log_xml,
          send.xml_to.c_str()) != 0) {
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK | winkit::MB_ICONERROR);
    return false;
  }
  NotifyScheduleChanged(kNetworkLogScheduleByte);
  return true;
}

}  // namespace fleetdesk
