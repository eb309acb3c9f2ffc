/*
 * Runs a command line to its end, looks for running tool processes by name, and gives the current
 * process id.
 */
#include "common/process_utils.h"

#include "platform/process.h"

int Run_CommandLine(const char* command_line) {
  if (command_line == nullptr || *command_line == '\0') return -1;
  plat::ProcessHandle process;
  if (plat::StartCommandLine(command_line, &process, true) != 0) return -1;
  int exit_code = 0;
  // The command's exit code is not passed on: 0 means it was started and waited for, even if it
  // reported an error.
  return plat::WaitProcess(&process, -1, &exit_code) == 0 ? 0 : -1;
}

int Check_ToolProcess(int skip_pid, bool* found) {
  if (found == nullptr) return -1;
  *found = false;
  static const char* const kTools[] = {"paramtool.exe", "pollstat.exe", "discover.exe"};
  for (const char* tool : kTools) {
    for (int pid : plat::FindProcessesByName(tool)) {
      if (pid != skip_pid) *found = true;
    }
  }
  return 0;
}

int Get_ProcessId(int* pid) {
  if (pid) *pid = plat::CurrentProcessId();
  return 0;
}
