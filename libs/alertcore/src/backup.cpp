/*
 * Takes, restores and discards a copy of a folder's notification files. Taking and restoring use
 * the same listing and copying helpers with the folders swapped, and both end the life of an
 * earlier backup: a new one replaces it, a restore uses it up. Paths are joined by plain
 * concatenation, so the folder passed in must end with a slash.
 */
#include "backup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "mail_settings.h"
#include "common/user_folder.h"
#include "platform/files.h"
#include "platform/installation_access.h"

namespace alertcore {
namespace {

constexpr char kBackupFolder[] = "backup";

bool IsNotificationFile(const std::string& name) {
  auto ends = [&](const char* end) {
    const std::string e = end;
    // The name must be longer than the ending: "a.dat" counts, a file named just ".dat" does not.
    return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
  };
  return ends(".dat") || ends(".not");
}

std::vector<std::string> NotificationFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      struct stat st {};
      if (IsNotificationFile(name) && stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

void RemoveFiles(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) std::remove((folder + name).c_str());
}

// Removes every file of the backup folder and the folder.
void RemoveBackup(const std::string& backup) {
  if (DIR* dir = opendir(backup.c_str())) {
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // The names are collected first, so the folder does not change while it is being read.
    RemoveFiles(backup, names);
  }
  rmdir(backup.c_str());
}

// Copies one file; the mail settings keep their protection, every other file is shared by the
// installation's accounts.
void CopyNotificationFile(const std::string& from, const std::string& to, const std::string& name) {
  if (plat::CopyFileTo(from + name, to + name, true) != 0) return;
  // The mail settings stay limited to owner and group.
  if (name == kMailSettingsFile) {
    chmod((to + name).c_str(), 0660);
  } else {
    UserFolder::SetInstallationAccess((to + name).c_str());
  }
}

}  // namespace

int32_t BackupNotificationFiles(int32_t kind, const std::string& folder) {
  const std::string backup = folder + kBackupFolder + "/";
  switch (kind) {
    case kTakeBackup:
      RemoveBackup(backup);
      // mkdir fails when the old folder could not be removed; nothing is copied then, so two
      // backups never mix.
      if (mkdir(backup.c_str(), 0700) != 0 || !plat::EnsureInstallationFolder(backup)) return 0;
      for (const std::string& name : NotificationFiles(folder)) CopyNotificationFile(folder, backup, name);
      return 0;
    case kRestoreBackup:
      if (!plat::FolderExists(backup)) return -1;
      // Files made since the backup must go too, or they would survive the restore.
      RemoveFiles(folder, NotificationFiles(folder));
      for (const std::string& name : NotificationFiles(backup)) CopyNotificationFile(backup, folder, name);
      RemoveBackup(backup);
      return 0;
    case kDiscardBackup:
      RemoveBackup(backup);
      return 0;
    default:
      return 0;
  }
}

}  // namespace alertcore
