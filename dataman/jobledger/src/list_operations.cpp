// The manager's operations on the list of log devices and their files.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/damaged_file.h"
#include "log_device_manager.h"
#include "safe_names.h"

namespace jobledger {

namespace {

// Characters 16 to 27 of a DeviceId are the MAC address as 12 hexadecimal digits.
constexpr size_t kMacOffset = 15;
// With the offset of 15, a DeviceId needs at least 27 characters to hold a complete address.
constexpr size_t kMacDigits = 12;
constexpr const char* kDeviceFileExtensions[] = {".sal", ".mbl", ".jpl", ".erl", ".tpl"};
constexpr char kGroupFolderPrefix[] = "lgmfold";

// lstat looks at the entry itself, so a link whose target is gone still counts as present. Errors
// other than ENOENT also count as present, which makes DeleteAllLogDevice try the removal and
// report its failure.
bool IsEntryMissing(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Deletes every entry of the folder that is not itself a folder (links are removed, never
// followed). Entries that cannot be deleted stay.
void EmptyFolder(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string path = folder + "/" + entry->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

}  // namespace

// Returns 0 for found and -1 for not found or null, so the result must not be used as a truth
// value.
int LogDeviceManager::IsInLogDeviceGroups(const char* device_id) const {
  if (device_id == nullptr) return -1;
  if (index_valid_) return id_index_.count(device_id) != 0 ? 0 : -1;
  return list_.GroupOf(device_id) >= 0 ? 0 : -1;
}

// The index is a snapshot of the list. While index_valid_ is true, IsInLogDeviceGroups answers
// from it alone, so a later change of the list needs it rebuilt or marked invalid.
void LogDeviceManager::IndexListForLookups() {
  id_index_.clear();
  for (const LogDeviceGroup& group : list_.groups)
    for (const LogDeviceGroupEntry& entry : group.entries) id_index_.insert(entry.deviceId);
  index_valid_ = true;
}

int LogDeviceManager::ChangeLogDevice(const char* mac, const char* new_id, const char* name,
                                      const char* model, const char* location,
                                      const char* contact, const char* serial, const char* ip) {
  // Needs loaded devices; an entry that is just in the list is not found here. A longer mac is
  // accepted, but its first 12 characters alone are compared, and case matters.
  if (devices_.empty() || mac == nullptr || strnlen(mac, kMacDigits) < kMacDigits) return -1;
  auto found = std::find_if(devices_.begin(), devices_.end(), [&](const auto& device) {
    const std::string& id = device->deviceId();
    return id.size() >= kMacOffset + kMacDigits &&
           id.compare(kMacOffset, kMacDigits, mac, kMacDigits) == 0;
  });
  if (found == devices_.end()) return -1;
  // The new id becomes part of file names, so it is checked before the list or any file is
  // touched.
  if (new_id == nullptr || !IsSafeFileName(new_id)) return -1;
  LogDevice& device = **found;
  // The entry is renamed in whichever group holds the device, and at once, so that the list
  // and the renamed files agree even when the call ends early.
  if (list_.GroupOf(device.deviceId()) >= 0) {
    ListChange change;
    change.kind = ListChange::Kind::kRename;
    // The old id has to be taken before ChangeDeviceID below gives the device its new one.
    change.deviceId = device.deviceId();
    change.newId = new_id;
    RecordListChange(change);
    SaveDeviceList();
  }
  device.ChangeDeviceID(new_id, name, model, location, contact, serial, ip, mac);
  return 0;
}

// Fails only when the device is neither loaded nor in the list; being known in one of the two
// places is enough.
int LogDeviceManager::DeleteLogDevice(const std::string& device_id) {
  auto found = std::find_if(devices_.begin(), devices_.end(),
                            [&](const auto& device) { return device->deviceId() == device_id; });
  const int group = list_.GroupOf(device_id);
  if (found == devices_.end() && group < 0) return -1;
  // The files lie in the folder of the group that holds the device; they go when the list
  // without the device is saved.
  const std::string folder = found != devices_.end() ? (*found)->folder() : GroupFolder(group);
  // The folder was copied into a string of its own, so it stays usable after the device is erased
  // below.
  removed_devices_.push_back({folder, device_id});
  if (found != devices_.end()) {
    (*found)->SetSaved();
    devices_.erase(found);
  }
  ListChange change;
  change.kind = ListChange::Kind::kRemove;
  change.deviceId = device_id;
  RecordListChange(change);
  return 0;
}

// The id is joined into a path, so it must be a plain file name and the folder a real one. Results
// of unlink are ignored because a device need not have all five files.
void LogDeviceManager::RemoveDeviceFiles(const std::string& folder, const std::string& device_id) {
  if (!IsSafeFileName(device_id) || !IsRealFolder(folder)) return;
  for (const char* extension : kDeviceFileExtensions)
    unlink((folder + "/" + device_id + extension).c_str());
}

// Clears the logs but keeps the devices and the list. A tally file that does not exist is no
// error.
int LogDeviceManager::ClearAllLogDevice() {
  for (auto& device : devices_) device->ClearMibLog();
  unlink(paths_.tallyLog.c_str());
  unlink(paths_.tallyData.c_str());
  return 0;
}

// Works in two passes: first every real folder with the group prefix is emptied, then the default
// group folders are removed. The list is reset last, so a failed removal returns -1 with the list
// unchanged, though files and earlier folders are already gone.
int LogDeviceManager::DeleteAllLogDevice() {
  DIR* dir = opendir(paths_.devlogFolder.c_str());
  if (dir != nullptr) {
    while (const dirent* entry = readdir(dir)) {
      if (std::strncmp(entry->d_name, kGroupFolderPrefix, std::strlen(kGroupFolderPrefix)) != 0)
        continue;
      const std::string folder = paths_.devlogFolder + "/" + entry->d_name;
      if (IsRealFolder(folder)) EmptyFolder(folder);
    }
    closedir(dir);
  }
  for (int g = 0; g < kGroupCount; ++g) {
    const std::string folder = paths_.devlogFolder + "/" + DefaultGroupFolder(g);
    if (IsEntryMissing(folder)) continue;  // already gone counts as removed
    // rmdir takes empty folders only, so a subfolder or a file that EmptyFolder had to leave ends
    // the call here.
    if (rmdir(folder.c_str()) != 0) return -1;
  }
  return ResetAndSaveDeviceList();
}

// Returns 1 at the first non-empty regular .mbl file in a default group folder. With no devices
// known it returns 0 without looking at the disk.
int LogDeviceManager::HasOldLogData() const {
  if (GetLogDeviceCount() == 0) return 0;
  for (int g = 0; g < kGroupCount; ++g) {
    const std::string folder = paths_.devlogFolder + "/" + DefaultGroupFolder(g);
    DIR* dir = IsRealFolder(folder) ? opendir(folder.c_str()) : nullptr;
    if (dir == nullptr) continue;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // The size test also passes over a file named just ".mbl", which has no device id in front.
      if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".mbl") != 0) continue;
      // A damaged log kept aside is no device's log (log_history_file.h).
      if (name.find(kDamagedCopyMark) != std::string::npos) continue;
      struct stat st;
      if (lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size != 0) {
        found = true;
        break;
      }
    }
    closedir(dir);
    if (found) return 1;
  }
  return 0;
}

void LogDeviceManager::DeleteOldTallyFiles() const {
  // The names are appended without a separator, so tallyFolder has to end with one, unlike
  // devlogFolder.
  for (const char* name :
       {"printer.log", "tallywaylog.html", "tallywaylog.csv", "tallywaylog.txt"})
    unlink((paths_.tallyFolder + name).c_str());
}

int LogDeviceManager::GetLogDeviceCount() const {
  // Loaded devices take precedence; the list is counted only while none are loaded.
  return devices_.empty() ? list_.EntryCount() : static_cast<int>(devices_.size());
}

void LogDeviceManager::ClearTakenMarks() {
  for (auto& device : devices_) device->SetTaken(false);
}

// A null path or an unknown kind changes nothing. Setting kTallyLog also changes which file
// ClearAllLogDevice deletes.
void LogDeviceManager::SetReportPath(const char* path, int kind) {
  if (path == nullptr) return;
  switch (kind) {
    case kSelectedDevicesLog: paths_.selectedDevicesLog = path; break;
    case kNetworkLog: paths_.networkLog = path; break;
    case kTallyLog: paths_.tallyLog = path; break;
    default: break;
  }
}

}  // namespace jobledger
