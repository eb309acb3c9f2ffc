// The exports relaysend calls: the settings store's agent lists, ports, statuses and maker
// test, and the device list store's adding. Each table is bound all-or-nothing; a missing
// library or export makes the job that needs it do nothing.
#pragma once

#include <string>
#include <vector>

#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"

namespace relaysend {

struct StoreExports {
  PFN_Get_ServerAgentPort Get_ServerAgentPort;
  PFN_Get_NumOfAgentAllClient Get_NumOfAgentAllClient;
  PFN_Get_NumOfAgentClient Get_NumOfAgentClient;
  PFN_Copy_AgentList Copy_AgentList;
  PFN_Set_AgentStatus Set_AgentStatus;
  PFN_Get_AnotherAgentSettings Get_AnotherAgentSettings;
  PFN_Get_MakerFlag Get_MakerFlag;
};

struct RosterExports {
  Open_ListFile_fn Open_ListFile;
  Close_ListFile_fn Close_ListFile;
  Add_DeviceRecord_fn Add_DeviceRecord;
};

// The agent lists hold at most this many agents.
inline constexpr int kMaxAgents = 65535;

class SettingsStore {
 public:
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool bound() const { return module_ != nullptr; }
  const StoreExports& exports() const { return exports_; }

  // The agent control port (the agent-server port); false when it cannot be read.
  bool AgentPort(uint16_t* port) const;
  // The addresses of all agents, or of the enabled ones only.
  std::vector<std::string> AgentAddresses(bool all) const;

 private:
  void* module_ = nullptr;
  StoreExports exports_{};
};

class DeviceListStore {
 public:
  DeviceListStore();
  ~DeviceListStore();
  DeviceListStore(const DeviceListStore&) = delete;
  DeviceListStore& operator=(const DeviceListStore&) = delete;

  bool bound() const { return module_ != nullptr; }
  const RosterExports& exports() const { return exports_; }

 private:
  void* module_ = nullptr;
  RosterExports exports_{};
};

}  // namespace relaysend
