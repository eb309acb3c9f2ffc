/*
 * Edits who receives status mails and through which mail server they are sent. LoadNotifyLibrary
 * brackets the settings dialog with a backup of the notification files, and the dialog opens a
 * second one for a single recipient, which in turn opens a third for the details of a status kind.
 * A recipient is not written directly: Apply puts a binary record in a temporary file and starts
 * alertrun.exe to apply it. That process runs on after the dialog closes, so each later step that
 * reads or changes recipients first calls WaitForSettingsRunner.
 */
#include "fleetdesk/logsettings/notification_dialogs.h"

#include <chrono>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "alertcore/alertcore_api.h"
#include "common/shared_names.h"
#include "common/user_folder.h"
#include "fleetdesk/filters/filter_model.h"
#include "fleetdesk/logsettings/smtp_auth_dialog.h"
#include "platform/files.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "prefstore/prefstore_api.h"
#include "winkit/catalog_text.h"
#include "winkit/field_checks.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

constexpr char kAlertFile[] = "alertcore.dll";
constexpr char kStoreFile[] = "prefstore.dll";
constexpr int kTextBuffer = 1024;
constexpr size_t kNameMaxBytes = 128;
constexpr size_t kAddressMaxBytes = 255;
constexpr int kRunnerPollMs = 100;

// Indexed by kind minus 1. The text numbers do not rise steadily, so the order of this table alone
// ties a kind to its name.
constexpr const char* kKindNames[kStatusKinds] = {
    "MES000090204", "MES000090205", "MES000090206", "MES000090207", "MES000090212",
    "MES000090208", "MES000090209", "MES000090210", "MES000090211", "MES000090213",
    "MES000090214", "MES000090215", "MES000090216", "MES000090217", "MES000090218"};

constexpr winkit::DialogText kSettingsTexts[] = {
    {0, "MES000000509"},    {1106, "NIC002150000"}, {1107, "MES000090002"}, {1108, "MES000090003"},
    {1112, "NIC003930000"}, {kIdcNtfAdd, "MES010010031"}, {kIdcNtfEdit, "MES010010032"},
    {kIdcNtfDelete, "MES010010033"}, {kIdcNtfAccount, "MES000220000"},
    {2, "MES000000101"},    {9, "MES000130000"},
};

constexpr winkit::DialogText kAdminTexts[] = {
    {0, "MES000000509"},          {1126, "MES000090201"},        {1127, "MES000090263"},
    {1128, "MES000090251"},       {kIdcAdminUrl, "MES000090250"}, {kIdcAdminRestoration, "MES000090255"},
    {kIdcAdminNoSleep, "MES000090259"}, {kIdcAdminDeleteDevice, "MES000090260"},
    {kIdcAdminIgnoreErrors, "MES000090261"}, {1130, "MES000090256"}, {1129, "MES000090257"},
    {kIdcAdminReset, "NIC001900000"}, {kIdcAdminKindSettings, "MES000000104"}, {2, "MES000000101"},
    {9, "MES000130000"},
};

constexpr winkit::DialogText kSubTexts[] = {
    {1, "MES000161110"}, {2, "MES000161111"}, {0, "MES000000509"}, {1134, "MES000090252"}, {kIdcSubOnce, "MES000090254"},
};

std::u16string T(const char* id) { return winkit::GetCatalogString(id); }
std::u16string Number(long long n) { return winkit::Widen(std::to_string(n)); }

// Fills a fixed field with zeros, then copies at most size - 1 bytes, so the text always ends with
// a zero: ten bytes into a field of eight leave seven bytes and the zero. The size must not be 0,
// or size - 1 would wrap round.
void CopyField(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The wait text of a kind's row: "%d " and the unit.
std::u16string WaitText(int32_t wait) { return Number(wait) + u" " + T("MES000090253"); }

// Whether a recipient other than the one at own_index has the name, compared as the
// notification manager compares names (byte for byte): a record of that name would replace
// that recipient.
bool OtherRecipientNamed(const std::string& name, int32_t own_index) {
  ScopedLibrary alert(kAlertFile);
  auto open = alert.Get<PFN_New_AdminList_Object>("New_AdminList_Object");
  auto close = alert.Get<PFN_Free_AdminList_Object>("Free_AdminList_Object");
  auto admin_at = alert.Get<PFN_Get_AdminObject>("Get_AdminObject");
  auto info = alert.Get<PFN_Get_Admin_WholeInfo>("Get_Admin_WholeInfo");
  // If one of the functions is missing, the name counts as free and the check has no effect.
  if (open == nullptr || close == nullptr || admin_at == nullptr || info == nullptr) return false;
  AlertSettingsHandle settings = nullptr;
  int32_t count = 0;
  bool named = false;
  if (open(&settings, &count) == 0) {
    for (int32_t index = 0; index < count && !named; ++index) {
      AlertAdminHandle admin = nullptr;
      const char* other = nullptr;
      // An own_index of -1, used for a new recipient, equals no index, so all recipients are
      // compared. Entries that cannot be opened are passed over.
      if (index == own_index || admin_at(settings, index, &admin) != 0 || admin == nullptr) continue;
      // The name is compared while the settings object is still open, as the pointer comes from
      // the library.
      named = info(admin, &other, nullptr, nullptr) == 0 && other != nullptr && name == other;
    }
  }
  close(settings);
  return named;
}

}  // namespace

// Kinds count from 1 and the table from 0, so kind 1 gives the first name. Kind 0 and numbers
// beyond the last kind give null, which callers must handle.
const char* StatusKindNameId(int kind) { return kind >= 1 && kind <= kStatusKinds ? kKindNames[kind - 1] : nullptr; }

// Decides whether a typed character may enter the address; true accepts it. Only the first scan
// characters of the text are searched for an @, and the rules differ on its two sides. Control
// characters such as backspace are neither printable nor in the refused set, so editing still
// works when a length limit is reached.
bool NotificationAddressKeyFilter(char16_t typed, const std::u16string& text, size_t scan) {
  const bool printable = typed >= 0x20 && typed <= 0x7E;
  const bool at_sign = text.substr(0, scan).find(u'@') != std::u16string::npos;
  // Behind the @ only a second @ is refused, and printable characters once the text has 255.
  if (at_sign) return typed != u'@' && !(printable && text.size() >= kAddressMaxBytes);
  if ((typed == u'.' || typed == u'@') && text.empty()) return false;
  // The part before the @ holds at most 64 characters. With 64 typed, a letter is refused but the
  // @ is still accepted, or the address could not be continued.
  if (printable && typed != u'@' && text.size() >= 64) return false;
  static constexpr std::u16string_view kRefused = u" ()<>[];:\\,";
  return kRefused.find(typed) == std::u16string_view::npos;
}

// Sets every kind to its defaults: notified, no wait, sent once. The arrays are indexed by kind,
// so entry 0 is left alone.
void AdminSettings::ResetKinds() {
  for (int k = 1; k <= kStatusKinds; ++k) {
    notify[k] = 1;
    wait[k] = 0;
    send_once[k] = 1;
  }
}

// Converts the dialog's values to the fixed record that Apply writes to a file byte for byte.
// Kinds start at 1 here and rows at 0 in the record, so kind 3 goes to row 2.
NotificationParamsRecord MakeNotificationRecord(const AdminSettings& admin) {
  NotificationParamsRecord record;
  // Clears padding and unused bytes too, because the whole record is written out.
  std::memset(&record, 0, sizeof record);
  record.adminIndex = admin.index;
  CopyField(record.name, sizeof record.name, admin.name);
  CopyField(record.mailAddress, sizeof record.mailAddress, admin.address);
  for (int row = 0; row < kStatusKinds; ++row) {
    record.notify[row] = admin.notify[row + 1];
    const int32_t wait = admin.wait[row + 1];
    // The wait is copied as bytes to its computed place, so the record's field needs no particular
    // alignment. Kind 3 lands 8 bytes after the start of waitMinutes.
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + offsetof(NotificationParamsRecord, waitMinutes) + row * 4, &wait, 4);
    record.sendOnce[row] = admin.send_once[row + 1];
  }
  record.notificationUrl = admin.url;
  record.restorationMail = admin.restoration;
  record.noSleepRestoration = admin.no_sleep;
  record.filterNumber = static_cast<uint16_t>(admin.filter_index);
  record.deleteDeviceNotification = admin.delete_device;
  record.ignoreErrorsFlag = admin.ignore_errors;
  CopyField(record.ignoredErrors, sizeof record.ignoredErrors, admin.ignored_errors);
  return record;
}

// The settings runner this console started last and has not yet seen end. The runner takes
// its lock only after it has read its file, so a wait for the lock alone can come too early.
std::optional<plat::ProcessHandle>& PendingSettingsRunner() {
  // A single runner is remembered for the whole process, shared by the recipient dialog that
  // starts it and the settings dialog that waits for it.
  static std::optional<plat::ProcessHandle> runner;
  return runner;
}

// Returns once no settings runner is at work, at once if there is none. It waits first for the
// process this console started, then for the named lock, which a runner of another console can
// hold as well.
void WaitForSettingsRunner() {
  std::optional<plat::ProcessHandle>& pending = PendingSettingsRunner();
  const bool held = plat::NamedMutexExists(names::kAlertrunSetLock);
  if (!pending && !held) return;
  winkit::BusyCursor busy;
  if (pending) {
    winkit::WaitForProcessModal(&*pending);
    // Forgotten after its end, so that the next call does not wait for a finished process.
    pending.reset();
  }
  // A runner of another console may still apply its record.
  winkit::WaitModal([] { return !plat::NamedMutexExists(names::kAlertrunSetLock); }, kRunnerPollMs);
}

// ---- the kind's wait and send-once flag ----

CNtfAdminSubDlg::CNtfAdminSubDlg(StatusKindSetting* setting, int unit) : setting_(setting), unit_(unit) {}

void CNtfAdminSubDlg::OnInitDialog() {
  winkit::SetDialogTexts(controls, kSubTexts);
  controls[kIdcSubUnit].text = T(unit_ == 1 ? "MES000060006" : "MES000090253");
  const char* kind = StatusKindNameId(setting_->kind);
  controls[kIdcSubKind].text = kind != nullptr ? T(kind) : u" ";
  wait = Number(setting_->wait);
  send_once = setting_->send_once != 0;
  StateChanged();
}

// Writes back to the caller's setting only after the wait has passed the check, so a refused or
// cancelled dialog leaves it unchanged.
bool CNtfAdminSubDlg::OnOk() {
  long long value = 0;
  if (!winkit::CheckIntField(wait, 0, kWaitMax, &value)) return false;
  setting_->send_once = send_once ? 1 : 0;
  setting_->wait = static_cast<int32_t>(value);
  return true;
}

// ---- one administrator ----

int CNtfAdminSettingsDlg::RunForAdmin(const int32_t* index) {
  CNtfAdminSettingsDlg dialog;
  // A null index stands for a new recipient and becomes -1. This has to happen before the dialog
  // runs, since OnInitDialog decides by the index whether to load a recipient or take the
  // defaults.
  dialog.Prepare(index != nullptr ? *index : -1);
  return winkit::RunModal(dialog);
}

void CNtfAdminSettingsDlg::Prepare(int32_t index) { admin.index = index; }

// Fills the dialog in dependent steps: the filter list, the recipient's values, the filter choice
// that needs both, then the controls and the kind rows.
void CNtfAdminSettingsDlg::OnInitDialog() {
  winkit::SetDialogTexts(controls, kAdminTexts);
  controls.Enable(kIdcAdminKindSettings, false);
  // The filters: the whole device list first (index 0), then each filter's stored index.
  filters.clear();
  filter_indexes.clear();
  CFilter filter_list;
  filter_list.LoadFilterList(&filters);
  ScopedLibrary store(kStoreFile);
  auto index_of = store.Get<PFN_Get_FilterIndex>("Get_FilterIndex");
  for (size_t i = 0; i < filters.size(); ++i) {
    int16_t number = 0;
    char found = 0;
    if (i > 0 && index_of != nullptr) index_of(winkit::Narrow(filters[i]).c_str(), &found, &number);
    // An entry is added for each filter even when its lookup gives nothing, so that filter_indexes
    // and filters stay in step and a choice is valid in both.
    filter_indexes.push_back(number);
  }
  if (admin.index < 0) {
    admin.ResetKinds();
  } else {
    ScopedLibrary alert(kAlertFile);
    if (auto get = alert.Get<PFN_Get_NotificationParams>("Get_NotificationParams")) {
      char name_text[kTextBuffer] = {}, address_text[kTextBuffer] = {}, filter_text[kTextBuffer] = {},
           ignored_text[kTextBuffer] = {};
      char url = 0, restoration = 0, no_sleep = 0, delete_device = 0, ignore = 0;
      get(admin.index, name_text, address_text, reinterpret_cast<char*>(admin.notify), admin.wait,
          reinterpret_cast<char*>(admin.send_once), &url, &restoration, &no_sleep, &admin.filter_index, filter_text,
          &delete_device, &ignore, ignored_text);
      // Ends each text inside its buffer before it is copied to a string.
      name_text[kTextBuffer - 1] = address_text[kTextBuffer - 1] = filter_text[kTextBuffer - 1] =
          ignored_text[kTextBuffer - 1] = '\0';
      admin.name = name_text;
      admin.address = address_text;
      admin.filter_name = filter_text;
      admin.ignored_errors = ignored_text;
      admin.url = url;
      admin.restoration = restoration;
      admin.no_sleep = no_sleep;
      admin.delete_device = delete_device;
      admin.ignore_errors = ignore;
    }
  }
  // Choice 0, the whole device list, stays for a new recipient and whenever the stored filter
  // number is no longer in the list.
  filter_choice = 0;
  for (size_t i = 0; i < filter_indexes.size(); ++i) {
    if (admin.index >= 0 && filter_indexes[i] == admin.filter_index) {
      filter_choice = static_cast<int>(i);
      break;
    }
  }
  name = winkit::Widen(admin.name);
  address = winkit::Widen(admin.address);
  // Its own title, not its parent's: the recipient's name, or "Add" for a new one.
  std::u16string add = T("MES010010031");
  while (!add.empty() && add.back() == u'.') add.pop_back();
  controls[0].text = T("MES000000509") + u" - " + (name.empty() ? add : name);
  ignored_errors = winkit::Widen(admin.ignored_errors);
  controls.Check(kIdcAdminUrl, admin.url != 0);
  controls.Check(kIdcAdminRestoration, admin.restoration != 0);
  controls.Check(kIdcAdminNoSleep, admin.no_sleep != 0);
  controls.Check(kIdcAdminDeleteDevice, admin.delete_device != 0);
  controls.Check(kIdcAdminIgnoreErrors, admin.ignore_errors != 0);
  kinds.selection = winkit::SelectionMode::kSingle;
  kinds.check_boxes = true;
  kinds.columns = {{T("MES000090256"), 300}, {T("MES000090252"), 120}, {u"", 100}};
  kinds.items.clear();
  for (int row = 0; row < kStatusKinds; ++row) {
    kinds.AddItem({T(kKindNames[row]), u"", u""}, row);
    ShowKindRow(row);
  }
  // Called once at the end so that the OK button starts disabled while the name is empty.
  OnNameChanged();
}

// Rewrites a row from the recipient's values, the tick included. A tick that the user has changed
// must be copied to admin.notify first, or it is set back.
void CNtfAdminSettingsDlg::ShowKindRow(int row) {
  winkit::ListItem& item = kinds.items[row];
  item.texts.resize(3);
  item.texts[1] = WaitText(admin.wait[row + 1]);
  item.texts[2] = admin.send_once[row + 1] != 0 ? T("MES000090254") : u" ";
  item.checked = admin.notify[row + 1] != 0;
}

void CNtfAdminSettingsDlg::OnNameChanged() {
  controls.Enable(1, !name.empty());
  StateChanged();
}

void CNtfAdminSettingsDlg::OnKindSelection() {
  controls.Enable(kIdcAdminKindSettings, !kinds.Selected().empty());
  StateChanged();
}

void CNtfAdminSettingsDlg::OnKindSettings() {
  const std::vector<int> selected = kinds.Selected();
  if (selected.empty()) return;
  const int row = selected.front();
  // The sub-dialog works on a copy, and its values are taken over only after OK.
  StatusKindSetting setting{row + 1, admin.wait[row + 1], admin.send_once[row + 1]};
  CNtfAdminSubDlg sub(&setting, 0);
  if (winkit::RunModal(sub) == winkit::IDOK) {
    admin.wait[row + 1] = setting.wait;
    admin.send_once[row + 1] = setting.send_once;
    // Saves the tick as it is on screen, because ShowKindRow is about to set it from admin.notify.
    admin.notify[row + 1] = kinds.items[row].checked ? 1 : 0;
    ShowKindRow(row);
  }
  StateChanged();
}

void CNtfAdminSettingsDlg::OnReset() {
  if (winkit::ShowCatalogMessage("MES010030004", winkit::MB_OKCANCEL) != winkit::IDOK) return;
  admin.ResetKinds();
  // Every row is drawn from the defaults, so the ticks return as well. Name, address and the other
  // switches are not affected.
  for (int row = 0; row < kStatusKinds; ++row) ShowKindRow(row);
  StateChanged();
}

// Collects the controls into admin, checks them and starts the runner. The checks come before
// Apply, so a refused value leaves the stored recipient as it was and the dialog open.
bool CNtfAdminSettingsDlg::OnOk() {
  admin.name = winkit::Narrow(name);
  admin.address = winkit::Narrow(address);
  admin.ignored_errors = winkit::Narrow(ignored_errors);
  // A text the record cannot hold is named and the dialog stays open (nothing is applied).
  struct Limit {
    const std::string* text;
    size_t max_bytes;
    int label;
  };
  // The sizes are those of the converted texts in bytes, which can exceed the number of characters
  // typed. The third number is the label whose text names the field in the message.
  for (const Limit& limit : {Limit{&admin.name, kNameMaxBytes, 1126}, Limit{&admin.address, kAddressMaxBytes, 1127},
                             Limit{&admin.ignored_errors, kAddressMaxBytes, 1129}}) {
    if (limit.text->size() > limit.max_bytes) {
      winkit::MessageBox(controls.Text(limit.label) + u"\n" + winkit::TextLengthMessage(limit.max_bytes),
                         winkit::MB_OK | winkit::MB_ICONWARNING);
      return false;
    }
  }
  // Another recipient's name would replace that recipient (its address and settings gone).
  if (OtherRecipientNamed(admin.name, admin.index)) {
    winkit::ShowCatalogMessage("MES000090264", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  // The choice is a position in the list, while the record needs the filter's own number. A choice
  // outside the list falls back to 0, the whole device list.
  admin.filter_index = filter_choice >= 0 && static_cast<size_t>(filter_choice) < filter_indexes.size()
                           ? filter_indexes[filter_choice]
                           : 0;
  admin.url = controls.Checked(kIdcAdminUrl);
  admin.restoration = controls.Checked(kIdcAdminRestoration);
  admin.no_sleep = controls.Checked(kIdcAdminNoSleep);
  admin.delete_device = controls.Checked(kIdcAdminDeleteDevice);
  admin.ignore_errors = controls.Checked(kIdcAdminIgnoreErrors);
  // Ticks are kept only in the list while the dialog is open, so they are collected here for all
  // kinds.
  for (int row = 0; row < kStatusKinds; ++row) admin.notify[row + 1] = kinds.items[row].checked ? 1 : 0;
  if (Apply()) return true;
  winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK | winkit::MB_ICONERROR);
  // After a failed Apply the dialog closes as cancelled, so OnAdd and OnEdit do not fill their
  // list again. The false return keeps the normal OK ending from following.
  EndDialog(winkit::IDCANCEL);
  return false;
}

// Writes the record to a temporary file and starts the runner on it. True means that the runner
// was started, not that the record has been applied; WaitForSettingsRunner covers the rest.
bool CNtfAdminSettingsDlg::Apply() {
  const NotificationParamsRecord record = MakeNotificationRecord(admin);
  const std::string path = plat::CreateTempFile(Get_UserFolder().GetPath(), "NTF");
  if (path.empty()) return false;
  bool written = false;
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    written = std::fwrite(&record, sizeof record, 1, file) == 1;
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too, since buffered bytes may reach the disk only now.
    written = std::fclose(file) == 0 && written;
  }
  plat::ProcessHandle runner;
  if (!written || plat::StartCommandLine("alertrun.exe -pro -set \"" + path + "\"", &runner, true) != 0) {
    // No runner will read the file in this case, so it is removed here.
    std::remove(path.c_str());
    return false;
  }
  // The runner deletes the file once it has read it. The next Add, Edit or Delete, and the
  // end of the settings (OK keeps, Cancel restores the files), wait until it has ended.
  PendingSettingsRunner() = runner;
  return true;
}

// ---- the settings ----

CNtfSettingsDlg::CNtfSettingsDlg() : alert_(kAlertFile) {}

// Entry point of the settings. Without the backup function the dialog is not opened at all,
// because its changes could not be undone. Otherwise 1 is passed before any edit, and at the end 3
// after OK or 2 after any other result.
int CNtfSettingsDlg::LoadNotifyLibrary() {
  auto backup = alert_.Get<PFN_Backup_NotificationStatus>("Backup_NotificationStatus");
  if (backup == nullptr) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK | winkit::MB_ICONERROR);
    return winkit::IDCANCEL;
  }
  backup(1);
  const int result = winkit::RunModal(*this);
  // The last administrator's record must be applied before its files are kept or restored.
  WaitForSettingsRunner();
  backup(result == winkit::IDOK ? 3 : 2);
  return result;
}

void CNtfSettingsDlg::OnInitDialog() {
  winkit::SetDialogTexts(controls, kSettingsTexts);
  char text[kTextBuffer] = {};
  if (auto get = alert_.Get<PFN_Get_ServerAddress>("Get_ServerAddress")) get(text);
  text[kTextBuffer - 1] = '\0';
  server = winkit::Widen(text);
  // Cleared between the two reads, or a missing sender function would leave the server's address
  // standing in the sender field.
  std::memset(text, 0, sizeof text);
  if (auto get = alert_.Get<PFN_Get_FromAddress>("Get_FromAddress")) get(text);
  text[kTextBuffer - 1] = '\0';
  from = winkit::Widen(text);
  int32_t port_value = 0;
  if (auto get = alert_.Get<PFN_Get_SMTPServerPort>("Get_SMTPServerPort")) get(&port_value);
  port = Number(port_value);
  admins.selection = winkit::SelectionMode::kSingle;
  admins.check_boxes = true;
  admins.columns = {{T("MES000120115"), 100}, {T("MES000090263"), 180}};
  FillAdmins();
}

// Asks for recipients from index 0 upwards until the library reports an error, which marks the end
// of the list. Rows are added in the same order, so row number and recipient index are equal;
// StoreSendSwitches and OnDelete rely on that.
void CNtfSettingsDlg::FillAdmins() {
  admins.items.clear();
  auto get = alert_.Get<PFN_Get_NotificationParams>("Get_NotificationParams");
  auto mode = alert_.Get<PFN_Get_SendMailMode>("Get_SendMailMode");
  for (int32_t index = 0; get != nullptr; ++index) {
    char name_text[kTextBuffer] = {}, address_text[kTextBuffer] = {}, filter_text[kTextBuffer] = {},
         ignored_text[kTextBuffer] = {};
    // The library fills all of these, but the list shows only name, address and the send switch.
    char notify[kKindEntries] = {}, once[kKindEntries] = {}, options[5] = {};
    int32_t wait[kKindEntries] = {};
    int16_t filter = 0;
    if (get(index, name_text, address_text, notify, wait, once, &options[0], &options[1], &options[2], &filter,
            filter_text, &options[3], &options[4], ignored_text) != 0) {
      break;
    }
    name_text[kTextBuffer - 1] = address_text[kTextBuffer - 1] = '\0';
    const int row = admins.AddItem({winkit::Widen(name_text), winkit::Widen(address_text)}, index);
    char on = 0;
    if (mode != nullptr) mode(index, &on);
    admins.items[row].checked = on != 0;
  }
  StateChanged();
}

// Saves the ticks of the list. OnAdd and OnEdit call it before they open the recipient dialog, as
// FillAdmins afterwards reads the switches back from the library and would lose unsaved ticks.
void CNtfSettingsDlg::StoreSendSwitches() {
  auto set = alert_.Get<PFN_Set_SendMailMode>("Set_SendMailMode");
  if (set == nullptr) return;
  for (size_t row = 0; row < admins.items.size(); ++row) set(static_cast<int32_t>(row), admins.items[row].checked ? 1 : 0);
}

// The list is filled again once the runner that the recipient dialog started has applied its
// record: filled at once it would still show the recipients as they were.
void CNtfSettingsDlg::OnAdd() {
  // A runner started earlier may still be applying its record, and switches stored meanwhile could
  // collide with it.
  WaitForSettingsRunner();
  StoreSendSwitches();
  if (CNtfAdminSettingsDlg::RunForAdmin(nullptr) != winkit::IDOK) return;
  // The dialog's OK only started the runner, so a second wait is needed before the list is read.
  WaitForSettingsRunner();
  FillAdmins();
}

void CNtfSettingsDlg::OnEdit() {
  WaitForSettingsRunner();
  StoreSendSwitches();
  const std::vector<int> selected = admins.Selected();
  if (selected.empty()) return;
  const int32_t index = static_cast<int32_t>(admins.items[selected.front()].data);
  if (CNtfAdminSettingsDlg::RunForAdmin(&index) != winkit::IDOK) return;
  WaitForSettingsRunner();
  FillAdmins();
}

void CNtfSettingsDlg::OnDelete() {
  // Recipients are addressed by index, so a pending record must be applied before one of them is
  // removed.
  WaitForSettingsRunner();
  if (winkit::ShowCatalogMessage("MES010030006", winkit::MB_OKCANCEL) != winkit::IDOK) return;
  const std::vector<int> selected = admins.Selected();
  if (selected.empty()) return;
  if (auto remove = alert_.Get<PFN_Delete_Admin>("Delete_Admin")) remove(selected.front());
  FillAdmins();
}

void CNtfSettingsDlg::OnAccountSettings() {
  CSmtpAuthSettingDlg dialog;
  dialog.server_name = winkit::Narrow(server);
  // As the field is still unchecked, only five characters are converted: "123456" gives 12345, and
  // a text that is no number gives 0.
  dialog.port = static_cast<int32_t>(std::strtol(winkit::Narrow(port).substr(0, 5).c_str(), nullptr, 10));
  dialog.target = kNotificationMail;
  if (winkit::RunModal(dialog) == winkit::IDOK) {
    server = winkit::Widen(dialog.server_name);
    port = Number(dialog.port);
  }
  StateChanged();
}

bool CNtfSettingsDlg::OnOk() {
  long long port_value = 0;
  // The checks run in order and stop at the first failure, so the user sees one message at a time.
  // Nothing is stored until all three have passed.
  if (!winkit::CheckTextLength(server, 64) || !winkit::CheckTextLength(from, 255) ||
      !winkit::CheckIntField(port, 1, 65535, &port_value)) {
    return false;
  }
  StoreSendSwitches();
  const std::string server_text = winkit::Narrow(server), from_text = winkit::Narrow(from);
  if (auto set = alert_.Get<PFN_Set_ServerAddress>("Set_ServerAddress"); set && server_text.size() <= kAddressMaxBytes) {
    set(server_text.c_str());
  }
  if (auto set = alert_.Get<PFN_Set_FromAddress>("Set_FromAddress"); set && from_text.size() <= kAddressMaxBytes) {
    set(from_text.c_str());
  }
  // The value has passed the range check from 1 to 65535, so the conversion cannot lose digits.
  if (auto set = alert_.Get<PFN_Set_SMTPServerPort>("Set_SMTPServerPort")) set(static_cast<int32_t>(port_value));
  return true;
}

}  // namespace fleetdesk
