// discover: finds the devices of the network and writes them into the device list
// (see README.md).
#include <string>
#include <vector>

#include "discover_run.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  std::vector<std::string> args(argv + 1, argv + argc);
  return discover::RunDiscover(args);
}
