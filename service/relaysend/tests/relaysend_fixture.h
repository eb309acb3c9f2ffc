// relaysend as the scheduler, the settings store and the discovery program run it: a real
// process in a private installation, with the agent list and port stored through the real
// settings store, simulated agents, and the device list read back from its file.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "agent_simulator.h"
#include "common/device_record.h"
#include "platform/library.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/child_process.h"
#include "testsupport/fleet.h"
#include "testsupport/program_installation.h"

namespace relaysend_test {

// The loopback block of these tests' agents; each test's simulator takes a free port, so
// tests share the addresses.
inline const std::string kAgentPrefix = "127.0.158.";

// Agent n of a test (from 1).
inline std::string Agent(int n) { return kAgentPrefix + std::to_string(n); }

class RelaysendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    setenv("PELORIN_AGENT_PAUSE_MS", "200", 1);
    store_ = plat::LoadLibraryByName("prefstore.dll");
    ASSERT_NE(store_, nullptr) << plat::LastLibraryError();
  }
  void TearDown() override {
    for (const char* name : {"PELORIN_AGENT_PAUSE_MS", "PELORIN_SILENT_ADDRESSES", "PELORIN_LOCAL_IPV4"})
      unsetenv(name);
    simulator_.reset();
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
  }

  template <class F>
  F Store(const char* name) {
    void* address = plat::GetLibraryExport(store_, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<F>(address);
  }

  // Simulated agents on <prefix>1 .. count, stored as the agent list (all enabled unless
  // listed) with the simulator's port as the agent-server port.
  void StartAgents(int count, const std::string& config, const std::vector<int>& disabled = {},
                   int port = 0) {
    simulator_ = std::make_unique<AgentSimulator>(install_.folder() + "agents", kAgentPrefix,
                                                  count, config, port);
    ASSERT_TRUE(simulator_->ready()) << simulator_->Errors();
    for (int i = 1; i <= count; ++i) {
      const bool enabled = std::find(disabled.begin(), disabled.end(), i) == disabled.end();
      ASSERT_EQ(Store<PFN_Set_AgentDeviceAddressesEx>("Set_AgentDeviceAddressesEx")(
                    Agent(i).c_str(), enabled ? 1 : 0, 0), 0);
    }
    StorePort(simulator_->port());
  }

  // relaysend sends a setting and goes without waiting for an answer, so the simulator may
  // log it only after the program ended: wait until each agent has a message.
  void WaitForMessages(const std::vector<int>& agents, const std::string& command = "") {
    testsupport::WaitUntil([&] {
      for (int n : agents)
        if (simulator_->Of("message", Agent(n), command).empty()) return false;
      return true;
    }, 10000);
  }
  // The agent-server port, stored without starting any program (no web edition here).
  void StorePort(uint16_t port) { Store<PFN_Set_ServerAgentPort>("Set_ServerAgentPort")(port); }

  // relaysend with the arguments, waited for; its exit code (-999 on a time-out).
  int Run(const std::vector<std::string>& arguments, int timeout_ms = 60000) {
    std::vector<std::string> args = {install_.folder() + "relaysend"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    testsupport::ChildProcess process(args, install_.folder() + "relaysend");
    if (!process.Wait(timeout_ms)) return -999;
    output_ = process.Output();
    return process.exit_code();
  }

  // Statuses stored in the agent list, by address.
  std::map<std::string, int> Statuses() {
    std::map<std::string, int> statuses;
    int32_t count = 0;
    Store<PFN_Get_NumOfAgentAllClient>("Get_NumOfAgentAllClient")(&count);
    for (int32_t i = 0; i < count; ++i) {
      char address[16] = {};
      unsigned char enabled = 0;
      int32_t status = -1;
      Store<PFN_Get_InfoOfAgentAllClient>("Get_InfoOfAgentAllClient")(i, address, &enabled, &status);
      statuses[address] = status;
    }
    return statuses;
  }

  // The committed device list, by MAC address (12 lower-case hexadecimal digits).
  std::map<std::string, DeviceRecord> DeviceList() const {
    std::map<std::string, DeviceRecord> list;
    FILE* f = std::fopen((install_.UserFolder() + "list.dat").c_str(), "rb");
    if (f == nullptr) return list;
    DeviceRecord r;
    while (std::fread(&r, sizeof r, 1, f) == 1) {
      if (r.present == 0) continue;
      char mac[13];
      std::snprintf(mac, sizeof mac, "%02x%02x%02x%02x%02x%02x", r.macAddress[0], r.macAddress[1],
                    r.macAddress[2], r.macAddress[3], r.macAddress[4], r.macAddress[5]);
      list[mac] = r;
    }
    std::fclose(f);
    return list;
  }
  std::string Started() const { return install_.Started(); }

  testsupport::ProgramInstallation install_;
  void* store_ = nullptr;
  std::unique_ptr<AgentSimulator> simulator_;
  std::string output_;
};

}  // namespace relaysend_test
