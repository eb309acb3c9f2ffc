// taskclock: the scheduler service (see README.md).
#include <csignal>

#include "command_line.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  // Output goes to a console, a pipe or the journal; a reader that went away ends nothing.
  std::signal(SIGPIPE, SIG_IGN);
  return taskclock::RunScheduler(argc, argv);
}
