// paramtool: reads (-g) or writes (-s) the values of one settings page of one device.
#include <string>
#include <vector>

#include "paramtool_run.h"
#include "platform/folders.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  std::vector<std::string> args(argv + 1, argv + argc);
  return paramtool::RunParamtool(args);
}
