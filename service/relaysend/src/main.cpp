// relaysend: talks to the agents on the client PCs (see README.md).
#include <string>
#include <vector>

#include "agent_send.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  common::EnterProgramFolderFromCaller();
  return relaysend::RunAgentSend(std::vector<std::string>(argv + 1, argv + argc));
}
