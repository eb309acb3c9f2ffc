// probewait: runs the mail test or the wireless network search of one device.
#include <string>
#include <vector>

#include "platform/folders.h"
#include "probewait_run.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  std::vector<std::string> args(argv + 1, argv + argc);
  return probewait::RunProbewait(args);
}
