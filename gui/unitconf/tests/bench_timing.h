// What the configurator's fleet benchmarks share: wall-clock times, the median of the runs,
// the number of runs (PELORIN_BENCH_RUNS) and a program run to its end.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process.h"

namespace unitconf::testing_fleet {

using BenchClock = std::chrono::steady_clock;

inline double Milliseconds(BenchClock::time_point since) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - since).count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline int Runs(int fallback) {
  const char* runs = std::getenv("PELORIN_BENCH_RUNS");
  return runs != nullptr ? std::max(1, std::atoi(runs)) : fallback;
}

// The program's exit code; -1000 when it cannot be started.
inline int RunToEnd(const std::vector<std::string>& command) {
  plat::ProcessHandle process;
  if (plat::StartProcess(command, &process, true) != 0) return -1000;
  int code = -1000;
  plat::WaitProcess(&process, -1, &code);
  return code;
}

}  // namespace unitconf::testing_fleet
