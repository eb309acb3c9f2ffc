/*
 * Tells the agents a new agent-server port and tells the other agent server this PC's address.
 * Both jobs need the local IPv4 address for their message and send it over a short connection of
 * its own. A recipient that cannot be reached is logged or skipped and does not stop the job.
 */
#include "agent_settings.h"

#include <string>
#include <vector>

#include "agent_connection.h"
#include "agent_ping.h"
#include "common/number_text.h"
#include "platform/process.h"
#include "trace.h"

namespace relaysend {
namespace {

constexpr char kAgentReceiver[] = "agentrecv.exe";

// Runs the program of the program folder without a window and waits for it.
void RunAndWait(const std::vector<std::string>& args) {
  // A program that cannot be started is logged and no more, so a failed "-stop" does not keep
  // "-start" from being tried.
  plat::ProcessHandle process;
  if (plat::StartProcess(args, &process, true) != 0) {
    DbgOutA_TraceWrite(kTraceLevelError, "%s %s cannot be started", args[0].c_str(),
                       args.size() > 1 ? args[1].c_str() : "");
    return;
  }
  int code = 0;
  plat::WaitProcess(&process, -1, &code);
}

bool LocalAddress(uint32_t* address) {
  if (Get_LocalIPv4(address) == 0) return true;
  DbgOutA_TraceWrite(kTraceLevelError, "the local IPv4 address cannot be found");
  return false;
}

}  // namespace

void ChangeAgentPort(const SettingsStore& store, uint16_t port) {
  uint32_t local = 0;
  uint16_t new_port = 0;
  if (LocalAddress(&local) && store.AgentPort(&new_port)) {
    // Built once, since the same bytes go to every agent: this PC's address and the new port. The
    // connection itself uses the port passed in, where the agents still listen.
    const Bytes message = PortChangeMessage(local, new_port);
    for (const std::string& address : store.AgentAddresses(true)) {
      // A silent agent is passed over without a TCP attempt.
      if (CPing().Ping(address) != kPingAnswered) continue;
      const bool sent = SendToAgent(address, port, message);
      DbgOutA_TraceWrite(kTraceLevelDetail, "agent %s at port %u: port %u %s", address.c_str(),
                         port, new_port, sent ? "sent" : "not sent");
    }
  }
  // Outside the condition above, so the receiver is restarted even when no agent could be told.
  // The stop must have ended before the start begins, hence the waiting.
  RunAndWait({kAgentReceiver, "-stop"});
  RunAndWait({kAgentReceiver, "-start"});
}

void SendOtherAgentSettings(const SettingsStore& store) {
  unsigned char enabled = 0;
  char address[16] = {};
  uint16_t port = 0;
  if (store.exports().Get_AnotherAgentSettings(&enabled, address, &port) != 0) return;
  // Ensures an end within the array before the address is used as a string.
  address[sizeof address - 1] = '\0';
  // A switched-off other agent server is not told anything.
  if (enabled == 0) {
    DbgOutA_TraceWrite(kTraceLevelDetail, "the other agent server is switched off");
    return;
  }
  uint32_t local = 0;
  if (!LocalAddress(&local)) return;
  const bool sent = SendToAgent(address, port, OtherAgentSettingsMessage(local));
  DbgOutA_TraceWrite(kTraceLevelDetail, "other agent server %s:%u %s", address, port,
                     sent ? "told" : "not reached");
}

}  // namespace relaysend
