// tallyserver: collects the print logs of PC-connected printers from their agents (see
// README.md).
#include <string>

#include "common/export_guard.h"
#include "tally_server.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  // A failure nobody expected (memory) ends the run as every other failure does: with 0.
  return common::GuardExport(0, [&] { return tally::RunTallyServer(command_line); });
}
