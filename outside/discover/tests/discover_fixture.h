// A private installation with the staged libraries, the simulated fleet's identities, and
// helpers to store discovery settings, run discover as a real process and read the list.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/process.h"
#include "platform/test_installation.h"

namespace discover_test {

struct FleetDevice {
  std::string address;
  std::string mac;          // 12 lower-case hexadecimal digits
  std::string serial;
  std::string personality;  // printer, mfp, printserver, other (field devices: their own)
  std::string model;        // "-" for a device without model objects
  int kind = 0;
  int number = 0;           // the fleet's numbering (page counters follow it)
};

// The devices of the CTest fleet (fleet.txt of the fixture), its field devices and its
// silent address.
std::vector<FleetDevice> ReadFleet(const std::string& state_dir, std::string* silent,
                                   std::vector<FleetDevice>* field = nullptr);

class DiscoverTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The settings store's exports, called in this process (the store keeps nothing between
  // calls, so discover sees every change).
  void StoreMethod(int method);
  void StoreUnicastRange(const std::string& first, const std::string& last);
  void StoreUnicastAddress(const std::string& address);
  void StoreBroadcastAddress(const std::string& address);
  // "Wait_Broadcast" and "ThreadNum_Broadcast" of the product key.
  void StoreWaitAndThreads(uint32_t wait_seconds, uint32_t threads);
  // "RequestNum_Broadcast": the requests in flight at once.
  void StoreRequestsInFlight(uint32_t requests);
  // The SNMP protocols the search uses (community access, SNMPv3 with the current profile).
  void StoreSnmpProtocols(bool community, bool v3);
  // The automatic refresh switch, which the scheduler's status check asks first.
  void StoreAutoRefresh(bool on);

  // Starts discover with the arguments and waits; the exit code (-999 on a time-out).
  int RunDiscover(const std::vector<std::string>& args, int timeout_ms = 120000);
  // Starts a program of the installation (such as "pollstat.exe") and waits; its exit code
  // as a signed 8-bit number (-999 on a time-out).
  int RunProgram(const std::vector<std::string>& command, int timeout_ms = 120000);
  bool StartDiscover(const std::vector<std::string>& args, plat::ProcessHandle* process);

  // The committed device list.
  std::vector<DeviceRecord> ReadList() const;
  std::string UserFile(const std::string& name) const { return install_.UserFolder() + name; }
  static std::string ReadText(const std::string& path);
  static void WriteText(const std::string& path, const std::string& text);

  plat::TestInstallation install_;
  std::vector<FleetDevice> fleet_;
  std::vector<FleetDevice> field_;   // devices modelled on printers met in the field
  std::string silent_;
};

std::string MacText(const DeviceRecord& r);

}  // namespace discover_test
