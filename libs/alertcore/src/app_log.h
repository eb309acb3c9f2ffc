// AppLogWriter: the notification manager's application log "applog\applog.log" in the user
// folder. Every process that loads the library writes to the same file; the named lock
// "AppLogFile_Mutex_Object" keeps lines whole, and a file that would grow past 30 MiB moves
// to "applog.log.bak" and starts anew.
#pragma once

#include <cstdint>
#include <string>

namespace alertcore {

enum AppLogLevel : int { kLogDebug = 0, kLogInfo = 1, kLogWarn = 2, kLogError = 3, kLogFatal = 4 };

inline constexpr uint64_t kAppLogRolloverBytes = 31457280;
inline constexpr char kAppLogName[] = "applog/applog.log";
inline constexpr char kAppLogLock[] = "AppLogFile_Mutex_Object";

class AppLogWriter {
 public:
  // Makes the folders of the path; when that fails the log is "./applog.log".
  explicit AppLogWriter(const std::string& path);

  // One line "YYYY/MM/DD hh:mm:ss [Level] text". 0, or -1 when the lock cannot be taken or
  // the file not written.
  int Write(int level, const std::string& text) const;
  int Info(const std::string& text) const { return Write(kLogInfo, text); }
  int Warn(const std::string& text) const { return Write(kLogWarn, text); }
  int Error(const std::string& text) const { return Write(kLogError, text); }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The log of the installation: the user folder + "applog/applog.log".
AppLogWriter InstallationLog();

// The line as written (without the time): "[" + level name + "] " + text; no name for an
// unknown level.
std::string LevelPrefix(int level);

}  // namespace alertcore
