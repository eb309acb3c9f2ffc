// One agent command sent to the agents of the list by worker threads: min(agents, "Thread
// Limit") workers claim entries under the list lock, talk to their agents without it and
// write their copies back under it. A collection's reports land in one file per worker and
// are converted into "servertmp.dat" once every worker has ended.
#pragma once

#include <string>

#include "agent_messages.h"
#include "server_context.h"

namespace tally {

// The longest collection reply kept per agent; an agent that sends more is refused.
inline constexpr size_t kMaxReportBytes = 1 << 20;

struct AgentCommand {
  AgentCommandKind kind = AgentCommandKind::kRefresh;
  std::string payload;  // for the kinds that carry one; none when empty
  std::string sc_data;  // SetAll: the encoded schedule alone, for agents of version 1.0
};

// 0, or -1 when a worker failed (cancel, lock time-out, report file) or "servertmp.dat"
// could not be written. reset: every claim mark becomes "to do" first.
int DispatchAgentCommand(ServerContext* ctx, const AgentCommand& command, bool reset);

// Every agent marked to do, then dispatched; true when the dispatch returned 0. A command
// whose datagram would exceed 4096 bytes is refused with a trace and sent to nobody.
bool SendAgentCommand(ServerContext* ctx, const AgentCommand& command);

}  // namespace tally
