#include "notification_run.h"

#include <string>

#include "common/user_folder.h"
#include "platform/process.h"

namespace pollstat {

bool StartNotificationRun() {
  // The installation folder may hold blanks, so the program path is quoted: an unquoted
  // path would make the command line name a different program.
  Read_InstallDirCached();
  char path[kInstallPathSize] = {};
  Get_InstallPath("alertrun.exe", path);
  std::string command = "\"" + std::string(path) + "\" -pro";
  plat::ProcessHandle process;
  return plat::StartCommandLine(command, &process, true) == 0;
}

}  // namespace pollstat
