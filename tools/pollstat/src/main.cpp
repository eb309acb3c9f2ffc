// pollstat: refreshes the status of listed devices over SNMP (see README.md).
#include <string>
#include <vector>

#include "platform/folders.h"
#include "status_check_run.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  std::vector<std::string> args(argv + 1, argv + argc);
  return pollstat::RunStatusCheck(args);
}
