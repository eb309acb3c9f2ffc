// discover: finds the devices of the network and writes them into the device list
// (see README.md).
#include <string>
#include <vector>

#include "discover_run.h"
#include "platform/folders.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  std::vector<std::string> args(argv + 1, argv + argc);
  return discover::RunDiscover(args);
}
