// Exports that change agent settings and then tell the running agent programs, and the
// alive check of one agent.
#include <cstring>
#include <string>

#include "address_range.h"
#include "agent_lists.h"
#include "agent_programs.h"
#include "agent_status_check.h"
#include "common/export_guard.h"
#include "common/locks.h"
#include "config_file_manager.h"
#include "prefstore/prefstore_api.h"

using namespace prefstore;

namespace {

constexpr char kRelaySend[] = "relaysend";
constexpr char kWebAgent[] = "webagent";
constexpr char kAgentReceiver[] = "agentrecv";

// A port is stored only when it is below 65536 (the value taken as unsigned); the other
// settings of the same call are stored and acted on all the same.
bool StorablePort(int32_t port) { return uint32_t(port) < 65536u; }

// Stores the agent-server port (unless it cannot be stored) and gives the one stored before.
int StoreAgentServerPort(int32_t port, uint16_t* previous) {
  return ConfigFileManager().Update([&](ConfigFileRecord& r) {
    *previous = r.agentServerPort;
    if (StorablePort(port)) r.agentServerPort = uint16_t(port);
  });
}

}  // namespace

PREFSTORE_API int Change_AgentList(const char* old_address, const char* new_address) {
  return common::GuardExport(-1, [&]() -> int {
    {
      GlobalLockGuard agents(kAgentApiLock);
      if (!agents.held()) return -1;
      CAgentList().ChangeEntry(old_address, new_address);
    }
    std::string web;
    if (!WebEditionFolder(&web)) return -1;
    return RunWebProgram(web, kRelaySend, {"C"});
  });
}

PREFSTORE_API int Set_AgentDeviceAddresses(const char* address) {
  return common::GuardExport(-1, [&]() -> int {
    // The address goes onto relaysend's command line: only a plain IPv4 text is taken.
    if (!IsDottedIPv4(address)) return -1;
    {
      GlobalLockGuard agents(kAgentApiLock);
      if (!agents.held()) return -1;
      CAgentList().AddAddress(address);
    }
    std::string web;
    if (!WebEditionFolder(&web)) return -1;
    return RunWebProgram(web, kRelaySend, {std::string("-S") + address});
  });
}

PREFSTORE_API int Set_AnotherAgentSettings(int32_t enabled, const char* address, int32_t port) {
  return common::GuardExport(-1, [&]() -> int {
    const std::string text = address != nullptr ? address : "";
    if (!text.empty() && !IsDottedIPv4(text.c_str())) return -1;
    ConfigFileRecord before;
    if (ConfigFileManager().Read(&before) != 0) return 1;
    const uint16_t previous_port = before.otherAgentPort;
    const uint16_t new_port = StorablePort(port) ? uint16_t(port) : previous_port;
    const int stored = ConfigFileManager().Update([&](ConfigFileRecord& r) {
      r.otherAgentOn = enabled != 0 ? 1 : 0;
      std::memset(r.otherAgentAddress, 0, sizeof r.otherAgentAddress);
      std::memcpy(r.otherAgentAddress, text.data(), text.size());
      r.otherAgentPort = new_port;
    });
    if (stored != 0) return -1;
    int result = 0;
    std::string web;
    const bool web_known = WebEditionFolder(&web);
    if (enabled != 0 && web_known) result = RunWebProgram(web, kRelaySend, {"-R"});
    if (before.agentServerPort == previous_port && new_port != previous_port && web_known) {
      if (RunWebProgram(web, kWebAgent, {"-pause"}) != 0) return -1;
      result = RunWebProgram(web, kWebAgent, {"-resume"});
    }
    return result;
  });
}

PREFSTORE_API int Set_ServerAgentPort(int32_t port) {
  return common::GuardExport(-1, [&]() -> int {
    uint16_t previous = 0;
    if (StoreAgentServerPort(port, &previous) != 0) return -1;
    std::string web;
    if (!WebEditionFolder(&web)) return -1;
    // The agents still listen at the previous port; relaysend tells them the new one.
    RunWebProgram(web, kRelaySend, {"-P" + std::to_string(previous)});
    if (RunWebProgram(web, kWebAgent, {"-pause"}) != 0) return -1;
    if (RunWebProgram(web, kAgentReceiver, {"-stop"}) != 0) return -1;
    RunWebProgram(web, kAgentReceiver, {"-start"});
    return RunWebProgram(web, kWebAgent, {"-resume"});
  });
}

PREFSTORE_API int Set_ServerAgentPortRed3(int32_t port) {
  return common::GuardExport(-1, [&]() -> int {
    uint16_t previous = 0;
    if (StoreAgentServerPort(port, &previous) != 0) return -1;
    return RunLocalProgram(kRelaySend, {"-P" + std::to_string(previous)});
  });
}

PREFSTORE_API int Check_AgentStatus(const char* address) {
  return common::GuardExport(2, [&]() -> int {
    if (!IsDottedIPv4(address)) return kAgentSilent;
    const std::optional<uint32_t> peer = ParseFilterAddress(address);
    if (!peer) return kAgentSilent;
    uint16_t port = 0;
    if (Get_ServerAgentPort(&port) != 0) return kAgentSilent;
    return AskAgentAlive(*peer, port);
  });
}
