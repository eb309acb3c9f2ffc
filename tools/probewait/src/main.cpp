// probewait: runs the mail test or the wireless network search of one device.
#include <string>
#include <vector>

#include "probewait_run.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  std::vector<std::string> args(argv + 1, argv + argc);
  return probewait::RunProbewait(args);
}
