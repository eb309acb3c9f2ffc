// Writes lines into an application log, as a check's workers in another process would:
// applog_writer <log path> <count> <tag>.
#include <cstdlib>
#include <string>

#include "app_log.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const alertcore::AppLogWriter log(argv[1]);
  const int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i)
    if (log.Info(std::string(argv[3]) + " " + std::to_string(i) + " " + std::string(100, 'x')) != 0) return 1;
  return 0;
}
