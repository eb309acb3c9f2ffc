// The command options of a "-c" run, tested in their order; only the first one found is
// performed.
#pragma once

#include "command_line.h"
#include "server_context.h"

namespace tally {

enum class CommandOutcome {
  kSaveList,      // the agent list is saved and the run ends with 0
  kFormatError,   // " -no" format error: nothing saved, exit 0
  kAddressSent,   // " -i": nothing saved, exit 1
};

CommandOutcome PerformCommand(ServerContext* ctx, const CommandLine& command_line);

}  // namespace tally
