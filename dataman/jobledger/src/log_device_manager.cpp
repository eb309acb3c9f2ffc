// Construction, opening, loading and saving of the manager.
#include "log_device_manager.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "common/locks.h"
#include "common/shared_names.h"
#include "common/user_folder.h"
#include "library_bindings.h"
#include "line_reader.h"
#include "mail_credentials.h"
#include "old_list_layout.h"
#include "platform/files.h"
#include "platform/profile_ini.h"
#include "platform/replace_file.h"
#include "safe_names.h"
#include "trace.h"

namespace jobledger {

namespace {

// The user folder as an absolute path: without "Install Dir" it is "./user/" of the current
// folder (the program folder), and the paths the library hands out must name the same files
// for every program that receives them.
std::string AbsoluteUserFolder(const std::string& folder) {
  if (!folder.empty() && folder[0] == '/') return folder;
  char current[4096];
  if (getcwd(current, sizeof current) == nullptr) return folder;
  const std::string rest = folder.compare(0, 2, "./") == 0 ? folder.substr(2) : folder;
  return std::string(current) + "/" + rest;
}

std::string InstallationFile(const char* name) {
  char path[kInstallPathSize];
  Get_InstallPath(name, path);
  return path;
}

// A reader's hold: waits for a writing owner, keeps its handle while reading.
class ReaderLock {
 public:
  explicit ReaderLock(const char* name) : handle_(Wait_GlobalMutex(name)) {}
  ~ReaderLock() { Close(); }
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;
  bool held() const { return handle_ != nullptr; }
  void Close() {
    if (handle_ != nullptr) Close_MutexHandle(&handle_);
  }

 private:
  LockHandle handle_;
};

// A writer's hold: made once no other handle is open, owned while writing.
class WriterLock {
 public:
  explicit WriterLock(const char* name) : handle_(Lock_GlobalMutex(name)) {}
  ~WriterLock() {
    if (handle_ != nullptr) Release_GlobalMutex(&handle_);
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  bool held() const { return handle_ != nullptr; }

 private:
  LockHandle handle_;
};

enum class ListFileState { kMissingOrEmpty, kCurrentLayout, kOldLayout };

ListFileState ReadListLines(const std::string& path, std::vector<std::string>* lines) {
  lines->clear();
  const ReadResult read = ForEachLine(path, [&](const std::string& line) {
    lines->push_back(line);
    return true;
  });
  if (read != ReadResult::kRead || lines->empty()) return ListFileState::kMissingOrEmpty;
  return lines->front().find(kOldLayoutMark) != std::string::npos ? ListFileState::kOldLayout
                                                                    : ListFileState::kCurrentLayout;
}

// The names in the folder ending in ".sal", in the order the file system lists them.
std::vector<std::string> StatusLogNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sal") == 0) names.push_back(name);
  }
  closedir(dir);
  return names;
}

bool ReadableFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rbe");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

LogDeviceManager::LogDeviceManager() {
  ClearDeviceList();
  UserFolder& user = Get_UserFolder();
  paths_.userFolder = AbsoluteUserFolder(user.GetPath());
  paths_.deviceListReport = paths_.userFolder + "list.csv";
  paths_.selectedDevicesLog = paths_.userFolder + "deviceslog.csv";
  paths_.tallyFolder = paths_.userFolder + names::kTallyFolder + "/";
  paths_.tallyLog = paths_.tallyFolder + "tallywaylog.csv";
  paths_.tallyData = paths_.tallyFolder + names::kTallyLogFile;
  paths_.devlogFolder = paths_.userFolder + "devlog";
  paths_.settingsFile = paths_.devlogFolder + "/" + kSettingsFileName;
  paths_.listFile = paths_.devlogFolder + "/" + kListFileName;
  paths_.networkLog = paths_.devlogFolder + "/printlog.csv";
  paths_.logItems = InstallationFile(kLogItemFile);
  paths_.userLogItems = InstallationFile(kUserLogItemFile);
  paths_.xmlTemplate = InstallationFile("xmltemp.dat");
  // An existing folder is no error; a folder that cannot be made makes later file steps fail.
  user.MakeFolder(paths_.tallyFolder.c_str());
  user.MakeFolder(paths_.devlogFolder.c_str());
}

bool LogDeviceManager::usesUserLogItems() const {
  if (uses_user_items_ < 0) uses_user_items_ = UsesUserLogItems(paths_.userLogItems) ? 1 : 0;
  return uses_user_items_ == 1;
}

LogDeviceManager::~LogDeviceManager() {
  DropDevicesListedNoMore();
  DestroyLogDevices();
}

void LogDeviceManager::DropDevicesListedNoMore() {
  if (devices_.empty()) return;
  ReaderLock reader(kListLock);
  if (!reader.held()) return;
  std::vector<std::string> lines;
  if (ReadListLines(paths_.listFile, &lines) != ListFileState::kCurrentLayout) return;
  const LogDeviceList listed = ParseDeviceList(lines);
  std::unordered_set<std::string> ids;
  for (const LogDeviceGroup& group : listed.groups)
    for (const LogDeviceGroupEntry& entry : group.entries) ids.insert(entry.deviceId);
  for (const auto& device : devices_) {
    if (ids.count(device->deviceId()) != 0) continue;
    LEDGER_TRACE_ERROR("DropDevicesListedNoMore() removed meanwhile. deviceid[%s]\n",
                       device->deviceId().c_str());
    device->SetSaved();
    RemoveDeviceFiles(device->folder(), device->deviceId());
  }
}

int LogDeviceManager::Open() { return BindOpenLibraries(); }

std::string LogDeviceManager::GroupFolder(int group) const {
  return paths_.devlogFolder + "/" + list_.groups[group].folderName;
}

void LogDeviceManager::DestroyLogDevices() { devices_.clear(); }

void LogDeviceManager::ClearDeviceList() {
  index_valid_ = false;
  list_.Reset();
  DestroyLogDevices();
}

// ---- Loading ----

int LogDeviceManager::LoadFor(LoadSteps steps) {
  switch (steps) {
    case LoadSteps::kNone: return 0;
    case LoadSteps::kList: return LoadDeviceList();
    case LoadSteps::kListSettings: return LoadListAndSettings();
    case LoadSteps::kListSettingsDevices: return Load(0);
    case LoadSteps::kListSettingsDevicesItems: return Load(1);
    case LoadSteps::kListSettingsItems: return LoadListSettingsAndItems();
  }
  return -1;
}

int LogDeviceManager::LoadDeviceList() {
  ReaderLock reader(kListLock);
  if (!reader.held()) return -1;
  ClearDeviceList();
  list_changes_.clear();
  rewrite_whole_list_ = false;
  std::vector<std::string> lines;
  const ListFileState state = ReadListLines(paths_.listFile, &lines);
  reader.Close();
  switch (state) {
    case ListFileState::kMissingOrEmpty: RebuildLogDeviceList(); break;
    case ListFileState::kOldLayout: MigrateOldLogDeviceList(lines); break;
    case ListFileState::kCurrentLayout: list_ = ParseDeviceList(lines); break;
  }
  return 0;
}

int LogDeviceManager::LoadLogSettings() {
  ReaderLock reader(kSettingsLock);
  if (!reader.held()) return -1;
  changed_keys_.reset();
  // A file an older version kept owner-only is given back to the installation's group by
  // its owner (or root), so every account of the group reads what another one wrote.
  UserFolder::SetInstallationAccess(paths_.settingsFile.c_str());
  const bool present = ReadableFile(paths_.settingsFile);
  LogSettings read;
  if (present) read = ReadSettingsFile(paths_.settingsFile);
  reader.Close();
  if (!present) {
    CreateDefaultSettingsFile();  // the defaults count for this call whether written or not
    return 0;
  }
  CheckSettingRanges(&read);
  settings_ = read;
  DecryptMailCredentials();
  // Credentials still in the older form are stored again at once.
  if (changed_keys_.any()) SaveLogSettings();
  return 0;
}

int LogDeviceManager::LoadLogItems() {
  ReaderLock reader(kItemLock);
  if (!reader.held()) return -1;
  LogItemLists fresh;
  const bool user_table = usesUserLogItems();
  const int result =
      LGM_LogItem(user_table).Load(user_table ? paths_.userLogItems : paths_.logItems, &fresh);
  if (result != 0) return -1;
  items_ = std::move(fresh);
  return 0;
}

int LogDeviceManager::Load(int with_items) {
  if (LoadListAndSettings() != 0) return -1;
  BuildLogDevices();
  if (with_items == 1 && LoadLogItems() != 0) return -1;
  return 0;
}

int LogDeviceManager::LoadListAndSettings() {
  if (LoadDeviceList() != 0) return -1;
  return LoadLogSettings();
}

int LogDeviceManager::LoadListSettingsAndItems() {
  if (LoadListAndSettings() != 0) return -1;
  return LoadLogItems();
}

void LogDeviceManager::BuildLogDevices() {
  DestroyLogDevices();
  for (int g = 0; g < kGroupCount; ++g) {
    const LogDeviceGroup& group = list_.groups[g];
    // A folder name that could point outside the devlog folder gets no devices and no folder.
    if (!IsSafeFileName(group.folderName)) continue;
    const std::string folder = GroupFolder(g);
    Get_UserFolder().MakeFolder(folder.c_str());
    for (const LogDeviceGroupEntry& entry : group.entries) {
      auto device = std::make_unique<LogDevice>();
      if (LogDevice::BindLibraries() != 0) continue;
      device->SetFolder(folder);
      device->SetHistoryLimit(settings_.logHistoryMax);
      device->SetExtendedItems(usesUserLogItems());
      if (device->Init(entry.deviceId, 0) == 0) devices_.push_back(std::move(device));
    }
  }
}

LogDeviceList LogDeviceManager::ListFromGroupFolders(bool make_missing_folders) const {
  LogDeviceList list;
  list.Reset();
  for (int g = 0; g < kGroupCount; ++g) {
    const std::string folder = paths_.devlogFolder + "/" + list.groups[g].folderName;
    if (!IsRealFolder(folder)) {
      if (make_missing_folders) Get_UserFolder().MakeFolder(folder.c_str());
      continue;
    }
    for (const std::string& name : StatusLogNames(folder)) {
      const std::string id = name.substr(0, name.find('.'));
      if (IsSafeFileName(id) && list.GroupOf(id) < 0) list.groups[g].entries.push_back({id, 1});
    }
  }
  return list;
}

int LogDeviceManager::RebuildLogDeviceList() {
  WriterLock writer(kListLock);
  if (!writer.held()) return -1;
  // Another call may have written the list since this one found it missing.
  std::vector<std::string> lines;
  switch (ReadListLines(paths_.listFile, &lines)) {
    case ListFileState::kCurrentLayout:
      list_ = ParseDeviceList(lines);
      return 0;
    case ListFileState::kOldLayout:
      list_ = ReadOldLayout(lines).list;
      break;
    case ListFileState::kMissingOrEmpty:
      list_ = ListFromGroupFolders(true);
      break;
  }
  return WriteListFile(list_);
}

void LogDeviceManager::MigrateOldLogDeviceList(const std::vector<std::string>& lines) {
  {
    WriterLock writer(kListLock);
    if (!writer.held()) return;
    std::vector<std::string> current;
    if (ReadListLines(paths_.listFile, &current) == ListFileState::kCurrentLayout) {
      // Another call converted it already; its settings are in "LogSetting.ini".
      list_ = ParseDeviceList(current);
      return;
    }
    const OldLayoutContent content = ReadOldLayout(lines);
    list_ = content.list;
    settings_ = content.settings;
    DecryptMailCredentials();
    // The settings first: the older file is the only place that holds them until they are
    // stored (a save that fails, for want of the installation key, leaves it to the next load).
    changed_keys_.set();
    if (SaveLogSettings() != 0) return;
    WriteListFile(list_);
  }
}

void LogDeviceManager::DecryptMailCredentials() {
  struct Credential {
    SettingKey key;
    std::string LogSettings::*field;
    const CredentialKeySetting* setting;
    const char* label;
  };
  static const Credential kCredentials[] = {
      {SettingKey::kSmtpUserName, &LogSettings::smtpUserName, &credential_keys::kLogSmtpUserName,
       "SMTPUserName"},
      {SettingKey::kSmtpPassword, &LogSettings::smtpPassword, &credential_keys::kLogSmtpPassword,
       "SMTPPassWord"},
      {SettingKey::kSmtpDomainName, &LogSettings::smtpDomainName,
       &credential_keys::kLogSmtpDomainName, "NTLMDomainName"},
  };
  undeciphered_keys_.reset();
  for (const Credential& c : kCredentials) {
    std::string plain;
    bool older_form = false;
    const int result = DecipherStoredCredential(*c.setting, settings_.*c.field, &plain, &older_form);
    settings_.*c.field = plain;
    if (result != 0 && result != kCredentialEmpty) undeciphered_keys_.set(static_cast<size_t>(c.key));
    // Read under the key text alone: the next save keeps it under the installation's key.
    if (older_form) changed_keys_.set(static_cast<size_t>(c.key));
    // The stored digits are as good as the credential under a known key: never traced.
    if (result != 0 && result != kCredentialEmpty)
      LEDGER_TRACE_ERROR("%s Decrypt Error! nRet[%d]\n", c.label, result);
  }
}

// ---- Saving ----

void LogDeviceManager::RecordListChange(const ListChange& change) {
  index_valid_ = false;
  ApplyChange(change, &list_);
  list_changes_.push_back(change);
}

void LogDeviceManager::SetLastRefreshTime(int64_t seconds_since_1970) {
  ListChange change;
  change.kind = ListChange::Kind::kRefreshTime;
  change.time = seconds_since_1970;
  RecordListChange(change);
}

LogDeviceList LogDeviceManager::ReadListForSave() {
  std::vector<std::string> lines;
  switch (ReadListLines(paths_.listFile, &lines)) {
    case ListFileState::kCurrentLayout: return ParseDeviceList(lines);
    case ListFileState::kOldLayout: return ReadOldLayout(lines).list;
    case ListFileState::kMissingOrEmpty: break;
  }
  return ListFromGroupFolders(false);
}

int LogDeviceManager::WriteListFile(const LogDeviceList& list) const {
  return plat::ReplaceFileContents(paths_.listFile, FormatDeviceList(list));
}

int LogDeviceManager::SaveDeviceList() {
  if (list_changes_.empty() && !rewrite_whole_list_) return 0;
  WriterLock writer(kListLock);
  if (!writer.held()) return -1;
  LogDeviceList content = list_;
  if (!rewrite_whole_list_) {
    content = ReadListForSave();
    for (const ListChange& change : list_changes_) ApplyChange(change, &content);
  }
  if (WriteListFile(content) != 0) return -1;
  for (const RemovedDevice& removed : removed_devices_)
    if (content.GroupOf(removed.deviceId) < 0) RemoveDeviceFiles(removed.folder, removed.deviceId);
  removed_devices_.clear();
  index_valid_ = false;
  list_ = content;
  list_changes_.clear();
  rewrite_whole_list_ = false;
  return 0;
}

int LogDeviceManager::ResetAndSaveDeviceList() {
  for (auto& device : devices_) device->SetSaved();
  ClearDeviceList();
  list_changes_.clear();
  rewrite_whole_list_ = true;
  return SaveDeviceList();
}

int LogDeviceManager::SaveListAndSettings() {
  const int list = SaveDeviceList();
  const int settings = SaveLogSettings();
  return list == 0 && settings == 0 ? 0 : -1;
}

int LogDeviceManager::WriteSettingsKeys(SettingKeySet keys) const {
  const std::string& path = paths_.settingsFile;
  const bool fresh = !plat::FileExists(path);
  if (fresh) keys.set();  // a file written anew gets every key
  // Every credential is enciphered before anything is written: one that cannot be (no
  // installation key), or one that could not be deciphered and was given no new value, fails
  // the save and leaves every stored value as it was.
  std::string stored_credentials[kSettingKeyCount];
  for (int k = 0; k < kSettingKeyCount; ++k) {
    const SettingKey key = static_cast<SettingKey>(k);
    if (!keys.test(k) || !IsCredentialKey(key)) continue;
    const std::string value = SettingText(settings_, key);
    if (value.empty() && undeciphered_keys_.test(k)) return -1;
    const CredentialKeySetting& setting =
        key == SettingKey::kSmtpUserName   ? credential_keys::kLogSmtpUserName
        : key == SettingKey::kSmtpPassword ? credential_keys::kLogSmtpPassword
                                           : credential_keys::kLogSmtpDomainName;
    if (EncipherStoredCredential(setting, value, &stored_credentials[k]) != 0) return -1;
  }
  // The file holds enciphered credentials: it is the installation's (0660 with its group,
  // whichever account writes it first), and an older file open to everyone, or kept
  // owner-only, is given that access before any key is written.
  if (fresh) {
    if (plat::ReplaceFileContents(path, std::string(), plat::FileAccess::kShared) != 0)
      return -1;
  } else {
    UserFolder::SetInstallationAccess(path.c_str());
  }
  for (int k = 0; k < kSettingKeyCount; ++k) {
    if (!keys.test(k)) continue;
    const SettingKey key = static_cast<SettingKey>(k);
    const std::string value = IsCredentialKey(key) ? stored_credentials[k] : SettingText(settings_, key);
    if (!plat::WriteProfileString(SettingSection(key), SettingName(key), value.c_str(), path))
      return -1;
  }
  return 0;
}

int LogDeviceManager::SaveLogSettings() {
  if (changed_keys_.none()) return 0;
  WriterLock writer(kSettingsLock);
  if (!writer.held()) return -1;
  if (WriteSettingsKeys(changed_keys_) != 0) return -1;
  undeciphered_keys_ &= ~changed_keys_;
  changed_keys_.reset();
  return 0;
}

int LogDeviceManager::CreateDefaultSettingsFile() {
  settings_ = LogSettings();
  WriterLock writer(kSettingsLock);
  if (!writer.held()) return -1;
  if (ReadableFile(paths_.settingsFile)) {
    // Another call made it since this one found it missing: its values count.
    LogSettings read = ReadSettingsFile(paths_.settingsFile);
    CheckSettingRanges(&read);
    settings_ = read;
    DecryptMailCredentials();
    return 0;
  }
  SettingKeySet all;
  all.set();
  return WriteSettingsKeys(all);
}

}  // namespace jobledger
