/*
 * Finds out which agents are alive and stores the result in the settings store. An agent counts as
 * alive only after it has passed an echo, a TCP connection and the alive question, in that order;
 * failing any of them makes it silent.
 */
#include "agent_status.h"

#include <vector>

#include "agent_connection.h"
#include "agent_ping.h"
#include "trace.h"

namespace relaysend {
namespace {

// Checks the agents one after another and stores all statuses in a single call at the end, so
// nothing is stored before the last agent has been checked.
void StoreStatuses(const SettingsStore& store, const std::vector<std::string>& addresses,
                   uint16_t port) {
  std::vector<CAgentData> statuses;
  for (const std::string& address : addresses) {
    const int status = AgentStatus(address, port);
    DbgOutA_TraceWrite(kTraceLevelDetail, "agent %s: %s", address.c_str(),
                       status == kAgentAlive ? "alive" : "not answering");
    statuses.emplace_back(address, status, 1);
  }
  if (statuses.empty()) return;
  // The range is passed as first element and one past the last.
  store.exports().Set_AgentStatus(statuses.data(), statuses.data() + statuses.size());
}

}  // namespace

int AgentStatus(const std::string& address, uint16_t port) {
  if (CPing().Ping(address) != kPingAnswered) return kAgentSilent;
  plat::TcpClient connection;
  if (!ConnectToAgent(&connection, address, port)) return kAgentSilent;
  return AskAlive(&connection) ? kAgentAlive : kAgentSilent;
}

void CheckAgentStatus(const SettingsStore& store) {
  uint16_t port = 0;
  if (!store.AgentPort(&port)) return;
  StoreStatuses(store, store.AgentAddresses(true), port);
}

void CheckOneAgent(const SettingsStore& store, const std::string& address) {
  uint16_t port = 0;
  if (!store.AgentPort(&port)) return;
  // The address is used as given, without comparing it with the stored agent list.
  StoreStatuses(store, {address}, port);
}

}  // namespace relaysend
