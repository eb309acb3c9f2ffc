/*
 * Maps a task kind to a fixed command and runs that command as a separate process. Launch first
 * drops ended processes from running_, prints the command's line and then starts the program with
 * its split options. A started process stays in running_ until a later sweep finds it ended.
 */
#include "job_launcher.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace taskclock {
namespace {

constexpr JobCommand kCommands[] = {
    {0, "discover.exe", "-C -pro -map", "Exec : CALL_DISCOVERY_FUNCTION \n"},
    {1, "pollstat.exe", "-pro -map -service -light", "Exec : CALL_REFRESH_STATUS_FUNCTION \n"},
    {2, "logrunner.exe", "-pro", "Exec : CALL_READ_LOG_FUNCTION \n"},
    {3, "relaysend.exe", "-C", "Exec : CALL_AGENT_STATUS_CHECK_FUNCTION \n"},
    {5, "logrunner.exe", "-pro -local", "Exec : CALL_TALLY_LOG_COLLECT_ONETIME \n"},
};

}  // namespace

const JobCommand* CommandForTask(int task_kind) {
  for (const JobCommand& c : kCommands) {
    if (c.task_kind == task_kind) return &c;
  }
  return nullptr;
}

std::string ProcessLauncher::CommandLine(const JobCommand& command) const {
  return "\"" + folder_ + command.program + "\" " + command.options;
}

bool ProcessLauncher::Launch(const JobCommand& command) {
  CollectEnded();
  std::fputs(command.exec_text, stdout);
  // Stdout is fully buffered when it is a pipe, so without the flush the line could appear long
  // after the job started.
  std::fflush(stdout);
  // The program path goes as one argument whatever it holds; the options are split.
  std::vector<std::string> args = {folder_ + command.program};
  // Words are split at whitespace and quotes mean nothing here, so no single option in kCommands
  // may contain a blank.
  std::istringstream options(command.options);
  for (std::string word; options >> word;) args.push_back(word);
  plat::ProcessHandle process;
  if (plat::StartProcess(args, &process) != 0) return false;
  running_.push_back(process);
  return true;
}

void ProcessLauncher::CollectEnded() {
  running_.erase(std::remove_if(running_.begin(), running_.end(),
                                [](plat::ProcessHandle& p) { return !plat::ProcessRunning(&p); }),
                 running_.end());
}

}  // namespace taskclock
