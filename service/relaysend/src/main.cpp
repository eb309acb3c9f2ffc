// relaysend: talks to the agents on the client PCs (see README.md).
#include <string>
#include <vector>

#include "agent_send.h"
#include "platform/folders.h"

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  return relaysend::RunAgentSend(std::vector<std::string>(argv + 1, argv + argc));
}
