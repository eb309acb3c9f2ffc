// Where a report can be written while an earlier copy of it is still shown in a viewer.
//
// A viewer holds the report it shows (platform/viewed_file.h). When the report's own name is
// held, the report goes to a numbered copy "<name>(<n>).csv" in the folder "TempLogFile" of
// the temporary folder. That folder is private to the user (mode 0700, refused when another
// user owns it), and copies are probed without following links and without emptying them, so
// nothing another user planted there can make the probe touch a file of the caller.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "log_device_manager.h"
#include "platform/files.h"
#include "platform/viewed_file.h"
#include "trace.h"

namespace jobledger {

namespace {

constexpr char kTempCopyFolder[] = "TempLogFile";
constexpr size_t kMaxTempFolderPath = 260;

struct TakenCopy {
  std::string path;
  long number = 0;
};

// The folder for numbered copies: created 0700 when missing; an existing one must be a real
// folder of this user, and is narrowed to 0700 when it is wider. Empty when refused.
std::string PrivateTempFolder() {
  const std::string temp = plat::TempFolder();
  if (temp.size() > kMaxTempFolderPath) return std::string();
  const std::string folder = temp + kTempCopyFolder;
  if (!FolderExists(folder) && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return std::string();
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    LEDGER_TRACE_ERROR("GetWritableReportPath() refused the folder [%s].\n", folder.c_str());
    return std::string();
  }
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return std::string();
  return folder;
}

// The number between the last "(" and the last ")" of the path; false when either is missing
// or no number stands between them.
bool CopyNumber(const std::string& path, long* number) {
  const size_t open = path.rfind('(');
  const size_t close = path.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open + 1) return false;
  const std::string digits = path.substr(open + 1, close - open - 1);
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *number = std::stol(digits);
  return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool FolderExists(const std::string& path) { return plat::FolderExists(path); }

// One numbered copy: a copy nobody shows any more is a leftover and is deleted; a copy still
// shown keeps its number. Links and anything but a regular file are left alone.
void ProbeTempCopy(const std::string& path, std::vector<TakenCopy>* taken) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (!plat::IsFileViewed(path)) {
    unlink(path.c_str());
    return;
  }
  TakenCopy copy;
  copy.path = path;
  if (CopyNumber(path, &copy.number)) taken->push_back(copy);
}

int LogDeviceManager::GetWritableReportPath(int kind, std::string* out) const {
  std::string folder, name;
  switch (kind) {
    case kSelectedDevicesLog: folder = paths_.userFolder; name = "deviceslog"; break;
    case kNetworkLog: folder = paths_.devlogFolder + "/"; name = "printlog"; break;
    case kTallyLog: folder = paths_.tallyFolder; name = "tallywaylog"; break;
    default: return -1;
  }
  const std::string candidate = folder + name + ".csv";
  if (!plat::IsFileViewed(candidate)) {
    *out = candidate;
    return 0;
  }
  const std::string temp = PrivateTempFolder();
  if (temp.empty()) return -1;
  std::vector<TakenCopy> taken;
  if (DIR* dir = opendir(temp.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string file = entry->d_name;
      if (EndsWith(file, ".csv") && file.find(name) != std::string::npos)
        ProbeTempCopy(temp + "/" + file, &taken);
    }
    closedir(dir);
  }
  std::set<long> numbers;
  for (const TakenCopy& copy : taken) numbers.insert(copy.number);
  long n = 1;
  while (numbers.count(n) != 0) ++n;
  *out = temp + "/" + name + "(" + std::to_string(n) + ").csv";
  return 0;
}

}  // namespace jobledger
