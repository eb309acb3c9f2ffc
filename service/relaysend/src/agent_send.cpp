/*
 * Turns the command line into one job and runs it. RunAgentSend handles the version request and
 * wrong arguments, ParseJobArgument picks the job, and RunJob opens the settings store and calls
 * the function for it. The trace is open only around RunJob, so argument errors are told to the
 * user directly.
 */
#include "agent_send.h"

#include <cstdio>
#include <cstdlib>

#include "agent_discovery.h"
#include "agent_settings.h"
#include "common/program_start.h"
#include "agent_status.h"
#include "trace.h"

namespace relaysend {
namespace {

// "-P" followed by a port number of 1 to 65535 and nothing else.
bool PortAfterOption(const std::string& argument, uint16_t* port) {
  const size_t at = argument.find("-P");
  if (at == std::string::npos) return false;
  const std::string digits = argument.substr(at + 2);
  // At most five digits keeps the number far inside the range of long; the range check below then
  // refuses 0 and 65536 to 99999. Signs and spaces are refused as well, so "-P8080" passes and
  // "-P+80" does not.
  if (digits.empty() || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const long value = std::strtol(digits.c_str(), nullptr, 10);
  if (value < 1 || value > 65535) return false;
  *port = uint16_t(value);
  return true;
}

// Returns the exit code. Only a discovery can make it other than 0; a store that cannot be bound
// is logged and still gives 0.
int RunJob(const JobRequest& request) {
  if (request.job == AgentJob::kNone) return 0;
  SettingsStore store;
  if (!store.bound()) {
    DbgOutA_TraceWrite(kTraceLevelError, "prefstore or one of its agent exports is missing");
    return 0;
  }
  switch (request.job) {
    case AgentJob::kChangePort:
      ChangeAgentPort(store, request.port);
      return 0;
    case AgentJob::kCheckAll:
      CheckAgentStatus(store);
      return 0;
    case AgentJob::kCheckOne:
      CheckOneAgent(store, request.address);
      return 0;
    case AgentJob::kOtherAgent:
      SendOtherAgentSettings(store);
      return 0;
    case AgentJob::kDiscoverProduct:
      return RunAgentDiscovery(store, ProductMode());
    case AgentJob::kDiscoverWeb:
      return RunAgentDiscovery(store, WebEditionMode());
    case AgentJob::kNone:
      return 0;
  }
  return 0;
}

}  // namespace

JobRequest ParseJobArgument(const std::string& argument) {
  JobRequest request;
  // The order of the tests decides, as letters are looked for anywhere in the argument. A "-P"
  // without a valid port falls through to the later tests, so "-Pd" names the web discovery.
  if (PortAfterOption(argument, &request.port)) {
    request.job = AgentJob::kChangePort;
  } else if (argument.find('C') != std::string::npos) {
    request.job = AgentJob::kCheckAll;
  } else if (const size_t s = argument.find('S'); s != std::string::npos) {
    request.job = AgentJob::kCheckOne;
    request.address = argument.substr(s + 1);
  } else if (argument.find('R') != std::string::npos) {
    request.job = AgentJob::kOtherAgent;
  } else if (argument.find("dp3") != std::string::npos) {
    // Has to be tested before the single "d", which "dp3" also contains.
    request.job = AgentJob::kDiscoverProduct;
  } else if (argument.find('d') != std::string::npos) {
    request.job = AgentJob::kDiscoverWeb;
  }
  return request;
}

int RunAgentSend(const std::vector<std::string>& args) {
  // Looked for before the count is checked, so "-ver" works among other arguments too.
  for (const std::string& a : args) {
    if (a == "-ver") {
      std::printf("%s", kVersionText);
      return 0;
    }
  }
  if (args.size() != 1) {
    common::TellFailure("relaysend", "exactly one argument is needed, " +
                                         std::to_string(args.size()) + " were given (see --help)");
    return -1;
  }
  const JobRequest request = ParseJobArgument(args[0]);
  // Past this block an unknown argument still runs through the trace and RunJob, which returns 0
  // for it.
  if (request.job == AgentJob::kNone) {
    // "-P" with something that is no port names the port change: doing nothing would read as
    // the agents told. Any other argument names no job and is ignored, as it always was.
    if (args[0].find("-P") != std::string::npos) {
      common::TellFailure("relaysend", "-P needs the agents' port, a number of 1 to 65535: " +
                                           args[0] + " (nothing was sent)");
      return -1;
    }
    common::TellUnknownOption("relaysend", args[0]);
  }
  DbgOutA_Open(kTraceChannel);
  DbgOutA_TraceWrite(kTraceLevelDetail, "relaysend %s", args[0].c_str());
  const int code = RunJob(request);
  DbgOutA_TraceWrite(kTraceLevelDetail, "exit code %d", code);
  DbgOutA_Close();
  return code;
}

}  // namespace relaysend
