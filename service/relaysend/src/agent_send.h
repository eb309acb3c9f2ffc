// relaysend's command line: "-ver", or exactly one argument that names the job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace relaysend {

inline constexpr char kVersionText[] = "1.53";

enum class AgentJob {
  kNone,
  kChangePort,
  kCheckAll,
  kCheckOne,
  kOtherAgent,
  kDiscoverProduct,
  kDiscoverWeb
};

struct JobRequest {
  AgentJob job = AgentJob::kNone;
  uint16_t port = 0;    // kChangePort: where the agents listen now
  std::string address;  // kCheckOne
};

// The job an argument names, tested in this order: "-P" followed by a port, "C", "S" (the
// rest after the first "S" is the address), "R", "dp3", "d".
JobRequest ParseJobArgument(const std::string& argument);

// Runs the command line (without the program name): 0, or -1 for a wrong number of
// arguments, for "-P" without a usable port (and no other job in the argument), and for a
// discovery cancelled in its first phase.
int RunAgentSend(const std::vector<std::string>& args);

}  // namespace relaysend
