// pollstat: refreshes the status of listed devices over SNMP (see README.md).
#include <string>
#include <vector>

#include "status_check_run.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  std::vector<std::string> args(argv + 1, argv + argc);
  return pollstat::RunStatusCheck(args);
}
