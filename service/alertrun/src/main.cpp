// alertrun: runs one job of the notification manager (see README.md).
#include <string>
#include <vector>

#include "notification_runner.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  return alertrun::RunNotificationRunner(std::vector<std::string>(argv + 1, argv + argc));
}
