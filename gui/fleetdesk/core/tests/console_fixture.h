// What the console's tests share: a test installation per test with the scripted
// interaction installed and the stand-ins' call log, the staged stores reached by name, and
// the fleet's device list made by the real discover and pollstat (once per process, then
// copied into each test's user folder).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/process.h"
#include "platform/test_installation.h"
#include "testsupport/fleet.h"
#include "winkit/scripted_interaction.h"

namespace fleetdesk_test {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string UserPath(const std::string& name) const { return installation_->UserFolder() + name; }
  std::string InstallPath(const std::string& name) const { return installation_->folder() + name; }
  // Lines of the stand-ins' call log that begin with the export or program name.
  std::vector<std::string> StubCalls(const std::string& name) const;

  // An export of a staged library (loaded for the test's life).
  void* Export(const char* library, const char* name);
  template <class F>
  F Fn(const char* library, const char* name) {
    return reinterpret_cast<F>(Export(library, name));
  }

  // Runs a program of the installation and waits for it; its exit code (-999: time-out).
  int RunProgram(const std::vector<std::string>& args, int timeout_ms = 120000);
  bool StartProgram(const std::vector<std::string>& args, plat::ProcessHandle* process);

  // Both SNMP protocols on, the factory SNMPv3 profile current, as an installation starts.
  void UseBothProtocols();
  // The recording stand-in of the configurator (gui/unitconf_stub/) in place of the staged
  // unitconf: it notes its command line and identifiers in the stand-ins' call log.
  void UseRecordingConfigurator();
  // The fleet's list: the fleet (and its v3-only devices) found by discover, the silent
  // address added as a device, all checked by a full pollstat run.
  void UseFleetList();
  // Records made by test code, answered and checked, appended to the list and committed.
  struct Record {
    std::string ipv4;
    std::array<uint8_t, 6> mac{};
    int kind = 1;
    std::string ipx;
    uint32_t reference_address = 0;
    int use_local_address = 0;
  };
  // `adjust` may change each record (by its index in `records`) before it is written.
  void WriteList(const std::vector<Record>& records,
                 const std::function<void(size_t, DeviceRecord*)>& adjust = nullptr);
  // The committed list.
  std::vector<DeviceRecord> ReadList() const;
  // The DeviceId of the listed device at the address; empty when none is there.
  std::string ListedDeviceId(const std::string& address) const;

  std::unique_ptr<plat::TestInstallation> installation_;
  winkit::ScriptedInteraction ui_;
  std::unique_ptr<winkit::ScopedInteraction> use_ui_;
  std::string stub_log_;
  std::vector<void*> libraries_;
};

// The fixture fleet.
inline const testfleet::Fleet& Fleet() { return testfleet::TestFleet(); }

// A MAC nobody else uses, for records made by test code.
std::array<uint8_t, 6> TestMac(int n);

// The stand-in programs of the tests (built beside them): the recording update program and
// the peer that posts window messages and holds locks from another process.
std::string TestProgram(const char* name);

}  // namespace fleetdesk_test
