/*
 * Picks one action from the first argument and returns that action's result as the exit code.
 * Later arguments are not looked at here. An unknown option is reported but does not end the
 * program: control falls through to the service start, just as with no argument.
 */
#include "command_line.h"

#include <strings.h>

#include <cstdio>

#include "common/program_start.h"
#include "platform/service_manager.h"
#include "service_host.h"
#include "service_identity.h"
#include "service_install.h"

namespace taskclock {
namespace {

// Only one leading character is dropped, so "/Install" matches "install" but "--install" does not.
// An empty argument fails the first test, so nothing past its end is read.
bool IsOption(const char* argument, const char* name) {
  return (argument[0] == '-' || argument[0] == '/') && ::strcasecmp(argument + 1, name) == 0;
}

void PrintUsage() {
  std::printf("%s -install          to install the service\n", kProgramTitle);
  std::printf("%s -remove           to remove the service\n", kProgramTitle);
  std::printf("%s -debug <params>   to run as a console app for debugging\n", kProgramTitle);
  std::printf("\nStartServiceCtrlDispatcher being called.\n");
  std::printf("This may take several seconds.  Please wait.\n");
  std::fflush(stdout);
}

}  // namespace

int RunScheduler(int argc, char** argv) {
  if (argc > 1) {
    const char* option = argv[1];
    if (IsOption(option, "install")) return InstallService();
    if (IsOption(option, "remove")) return RemoveService();
    if (IsOption(option, "debug")) return RunDebugMode();
    if (IsOption(option, "ver")) {
      std::printf("%s", kVersionText);
      return 0;
    }
    common::TellUnknownOption(kProgramName, option);
  }
  // Started by the service manager the text would only fill the journal at every boot.
  if (!plat::StartedByServiceManager()) PrintUsage();
  return RunAsService();
}

}  // namespace taskclock
