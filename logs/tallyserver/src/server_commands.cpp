/*
 * Carries out the one operation a command line asks for. PerformCommand picks it from the options,
 * and the small functions above check and trace the argument, then send agent commands through
 * Send or change the agent list held in the context. A refused argument is traced and skipped, and
 * the run still ends with kSaveList or, for " -i", kAddressSent; only a format error in " -no"
 * gives kFormatError.
 */
#include "server_commands.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "agent_adding.h"
#include "agent_discovery.h"
#include "agent_dispatch.h"
#include "agent_messages.h"
#include "common/locks.h"
#include "notification_command.h"
#include "tally_merge.h"

namespace tally {

namespace {

// Widths of the arguments; a longer argument is refused with a trace.
constexpr size_t kMaxAgentArgument = 255;
constexpr size_t kMaxFileArgument = 511;
constexpr size_t kMaxPortArgument = 252;
constexpr size_t kMaxListArgument = 2047;
constexpr int kSettleMs = 2000;

bool WithinWidth(ServerContext* ctx, const char* option, const std::string& argument, size_t width) {
  if (argument.size() <= width) return true;
  ctx->trace.Write("Argument of %s refused: %zu characters, at most %zu", option, argument.size(), width);
  return false;
}

bool Send(ServerContext* ctx, AgentCommandKind kind, const std::string& payload = std::string()) {
  AgentCommand command;
  command.kind = kind;
  command.payload = payload;
  return SendAgentCommand(ctx, command);
}

// The argument after " -al" names a file when its second or third character is ':' or when
// its last path part holds exactly one dot.
bool LooksLikeFile(const std::string& text) {
  // The third character covers a drive path behind one leading character, such as a quote.
  if ((text.size() > 1 && text[1] == ':') || (text.size() > 2 && text[2] == ':')) return true;
  const size_t slash = text.find_last_of("/\\");
  const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
  size_t dots = 0;
  for (char c : last) dots += c == '.';
  return dots == 1;
}

void Discover(ServerContext* ctx, const CommandLine&) {
  ctx->trace.Write("Broadcast start");
  if (ctx->progress_mode)
    ctx->progress.Create(int(ctx->agents.size()) + ctx->settings.broadcast_timeout);
  DiscoverAgents(ctx, ctx->settings.broadcast_timeout);
  ctx->progress.Close();
}

void Collect(ServerContext* ctx, const CommandLine&) {
  ctx->trace.Write("Log Refresh start");
  if (ctx->progress_mode) ctx->progress.Create(2 * int(ctx->agents.size()));
  // A failed refresh skips the collection, and the merge runs only when both succeeded. The lock
  // is held for the merge alone, not while agents are being contacted.
  if (Send(ctx, AgentCommandKind::kRefresh) && Send(ctx, AgentCommandKind::kCollectLogs)) {
    GlobalLockGuard merge_lock(kMergeLockName);
    MergeTallyLog(ctx);
  }
  ctx->progress.Close();
}

void Add(ServerContext* ctx, const CommandLine& line) {
  const bool from_list = line.Has(" -al") && LooksLikeFile(line.RestAfter(" -al"));
  // " -al" with a text that does not look like a file falls through to the plain " -a" case,
  // unless " -a:" is present too.
  if (from_list || line.Has(" -a:")) {
    const std::string path = from_list ? line.RestAfter(" -al") : line.RestAfter(" -a:");
    ctx->trace.Write("Agent Add from File(%s)", path.c_str());
    if (!path.empty() && WithinWidth(ctx, " -al", path, kMaxFileArgument)) AddAgents(ctx, path, true);
    return;
  }
  const std::string text = line.ArgumentAfterOrNext(" -a");
  ctx->trace.Write("Agent Add(%s)", text.c_str());
  if (!text.empty() && WithinWidth(ctx, " -a", text, kMaxAgentArgument)) AddAgents(ctx, text, false);
}

void ChangePort(ServerContext* ctx, const CommandLine& line) {
  const std::string port = line.ArgumentAfter(" -p");
  ctx->trace.Write("Port Change(%s)", port.c_str());
  if (!WithinWidth(ctx, " -p", port, kMaxPortArgument)) return;
  // The port becomes "Port Number" and every later message's target: only a port is taken.
  const int value = std::atoi(port.c_str());
  // The digit test is needed beside the range, because atoi alone would turn "80x" into 80.
  if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos || value < 1 || value > 65535) {
    ctx->trace.Write("Port Change refused: %s is no port", port.c_str());
    return;
  }
  std::string payload;
  // Goes through the number again, so "00080" is sent as "80".
  PortChangePayload(std::to_string(value), &payload);
  // SetServer must leave while the old port is still stored; the refresh after the write and the
  // pause goes to the new one.
  Send(ctx, AgentCommandKind::kSetServer, payload);
  ctx->ini.WriteInt(kIniPortNumber, value);
  std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
  Send(ctx, AgentCommandKind::kRefresh);
}

void SendSchedule(ServerContext* ctx, const CommandLine& line) {
  const std::string schedule = line.ArgumentAfter(" -s");
  ctx->trace.Write("Schedule Change(%s)", schedule.c_str());
  std::string encoded;
  if (!EncodeSchedule(schedule, &encoded)) {
    ctx->trace.Write("Schedule refused: an item is longer than 255 characters");
    return;
  }
  // The extra zero byte is built by count, because appending the literal "\0" would add nothing.
  Send(ctx, AgentCommandKind::kSetSchedule, encoded + std::string(1, '\0'));
}

// Operation is fixed at compile time and changes only the list in memory; kSaveList then tells the
// caller to store it. The trace text is used as a format and must hold exactly one %s, for the
// argument.
template <void (*Operation)(AgentList*, const std::string&)>
void ListOperation(ServerContext* ctx, const CommandLine& line, const char* option, const char* trace) {
  const std::string argument = line.ArgumentAfter(option);
  ctx->trace.Write(trace, argument.c_str());
  if (WithinWidth(ctx, option, argument, kMaxListArgument)) Operation(&ctx->agents, argument);
}

}  // namespace

// The tests run from the top and the first option found wins, so a line with both " -d" and " -p"
// only discovers. Changing the order changes what such lines do.
CommandOutcome PerformCommand(ServerContext* ctx, const CommandLine& line) {
  if (line.Has(" -d")) {
    Discover(ctx, line);
  } else if (line.Has(" -g")) {
    Collect(ctx, line);
  } else if (line.Has(" -r")) {
    // Nothing: kept for the callers that still pass it.
  } else if (line.Has(" -a")) {
    Add(ctx, line);
  } else if (line.Has(" -p")) {
    ChangePort(ctx, line);
  } else if (line.Has(" -i")) {
    std::string address = line.ArgumentAfter(" -i");
    if (!address.empty() && address[0] == '0') address = ctx->host_name;
    ctx->trace.Write("Address Change(%s)", address.c_str());
    std::string payload;
    if (AddressChangePayload(address, &payload)) Send(ctx, AgentCommandKind::kSetServer, payload);
    else ctx->trace.Write("Address Change refused: more than 255 characters");
    // Returned even when the address was refused, so the outcome does not show that anything was
    // sent.
    return CommandOutcome::kAddressSent;
  } else if (line.Has(" -s")) {
    SendSchedule(ctx, line);
  } else if (line.Has(" -k")) {
    ListOperation<DeleteAgent>(ctx, line, " -k", "Delete Agent(%s)");
  } else if (line.Has(" -o")) {
    ListOperation<ToggleAgent>(ctx, line, " -o", "ON/OFF Change(%s)");
  } else if (line.Has(" -t")) {
    Send(ctx, AgentCommandKind::kRefresh);
  } else if (line.Has(" -lk")) {
    ListOperation<DeleteAgentsByIndex>(ctx, line, " -lk", "Delete Agent by Index List(%s)");
  } else if (line.Has(" -lo")) {
    ListOperation<ToggleAgentsByIndex>(ctx, line, " -lo", "ON/OFF Change by Index List(%s)");
  } else if (line.Has(" -lg")) {
    const std::string list = line.ArgumentAfter(" -lg");
    ctx->trace.Write("Client Refresh by Index List(%s)", list.c_str());
    if (WithinWidth(ctx, " -lg", list, kMaxListArgument)) SelectAgentsForInfo(ctx, list);
  } else if (line.Has(" -no")) {
    const bool done = RunNotificationCommand(ctx, line.RestAfter(" -no"));
    // A format error leaves RunNotificationCommand before its own Close, so the block is closed
    // here as well; a second Close does nothing.
    ctx->progress.Close();
    if (!done) return CommandOutcome::kFormatError;
  }
  return CommandOutcome::kSaveList;
}

}  // namespace tally
