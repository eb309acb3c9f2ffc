// alertrun: runs one job of the notification manager (see README.md).
#include <string>
#include <vector>

#include "notification_runner.h"
#include "platform/folders.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  return alertrun::RunNotificationRunner(std::vector<std::string>(argv + 1, argv + argc));
}
