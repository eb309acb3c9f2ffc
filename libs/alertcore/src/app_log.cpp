/*
 * Appends time-stamped lines to a log shared between processes and rolls the file over before it
 * passes its size limit. The constructor settles the path once; each Write then opens, appends to
 * and closes the file, so no handle stays open between lines. The size check, the rename and the
 * append run under one lock, since another process could otherwise roll the file over in between.
 */
#include "app_log.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "common/locks.h"
#include "common/user_folder.h"
#include "user_folder_paths.h"
#include "platform/files.h"
#include "platform/installation_access.h"

namespace alertcore {
namespace {

constexpr char kFallbackLog[] = "./applog.log";

// Makes every missing folder of the file's path, each for the installation's accounts.
bool MakeFolders(const std::string& file_path) {
  // The search starts at 1 so that the leading slash of an absolute path gives no empty folder
  // name: "/a/b/x.log" yields "/a", then "/a/b".
  for (size_t slash = file_path.find('/', 1); slash != std::string::npos;
       slash = file_path.find('/', slash + 1)) {
    const std::string folder = file_path.substr(0, slash);
    if (plat::FolderExists(folder)) continue;
    if (!plat::EnsureInstallationFolder(folder)) return false;
  }
  return true;
}

// A file that cannot be examined counts as empty, so the first line of a new log is appended.
uint64_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

bool AppendTo(const std::string& path, const char* mode, const std::string& line) {
  FILE* file = UserFolder::OpenShared(path.c_str(), mode);
  if (file == nullptr) return false;
  UserFolder::SetInstallationAccess(path.c_str());
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  // Buffered data may reach the disk only at the close, so a failed close counts as a failed
  // write.
  return std::fclose(file) == 0 && written;
}

}  // namespace

std::string LevelPrefix(int level) {
  static const char* const kNames[] = {"Debug", "Info", "Warn", "Error", "Fatal"};
  const char* name = (level >= kLogDebug && level <= kLogFatal) ? kNames[level] : "";
  return std::string("[") + name + "] ";
}

AppLogWriter::AppLogWriter(const std::string& path) : path_(path) {
  if (!MakeFolders(path_)) path_ = kFallbackLog;
}

int AppLogWriter::Write(int level, const std::string& text) const {
  LockHandle lock = Lock_GlobalMutex(kAppLogLock);
  if (lock == nullptr) return -1;
  const std::string line = LocalTime() + " " + LevelPrefix(level) + text + "\n";
  bool written;
  // With 31457200 bytes in the file, a line of 80 bytes still fits; one of 81 rolls it over.
  if (FileSize(path_) + line.size() > kAppLogRolloverBytes) {
    // The older backup is lost; the line starts the new file alone.
    const std::string backup = path_ + ".bak";
    std::remove(backup.c_str());
    std::rename(path_.c_str(), backup.c_str());
    written = AppendTo(path_, "wb", line);
  } else {
    written = AppendTo(path_, "ab", line);
  }
  Release_GlobalMutex(&lock);
  return written ? 0 : -1;
}

AppLogWriter InstallationLog() {
  return AppLogWriter(UserFolderPath() + kAppLogName);
}

}  // namespace alertcore
