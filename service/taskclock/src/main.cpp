// taskclock: the scheduler service (see README.md).
#include <csignal>

#include "command_line.h"
#include "platform/folders.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  // Output goes to a console, a pipe or the journal; a reader that went away ends nothing.
  std::signal(SIGPIPE, SIG_IGN);
  return taskclock::RunScheduler(argc, argv);
}
