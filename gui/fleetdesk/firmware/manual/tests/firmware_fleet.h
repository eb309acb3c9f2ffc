// What the manual firmware tests share: the fleet's list with the SNMP manager bound as the
// console binds it, a device's DeviceId from the list, its firmware permission objects, and
// a lock per device for tests that change a device's state.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "console_fixture.h"
#include "fleetdesk/firmware/manual/load_firmware_dialogs.h"
#include "fleetdesk/snmp_access.h"
#include "testsupport/device_lock.h"

namespace fleetdesk_test {

inline constexpr char kPermissionObject1[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.101.1.0";
inline constexpr char kPermissionObject2[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.101.2.0";

using testsupport::DeviceLock;

class FirmwareFleetTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    UseFleetList();
    ASSERT_TRUE(fleetdesk::LoadSNMPLibrary());
    // One second for a missing TFTP acknowledgement, no pause after a transfer.
    ::setenv("PELORIN_TFTP_ACK_WAIT_MS", "1000", 1);
    ::setenv("PELORIN_TFTP_END_PAUSE_MS", "0", 1);
  }
  void TearDown() override {
    ::unsetenv("PELORIN_TFTP_ACK_WAIT_MS");
    ::unsetenv("PELORIN_TFTP_END_PAUSE_MS");
    fleetdesk::FreeSNMPLibrary();
    ConsoleTest::TearDown();
  }

  std::string IdOf(const std::string& address) { return ListedDeviceId(address); }
  fleetdesk::LoadFirmwareTarget TargetOf(const testfleet::Device& device) {
    return {"node-" + device.address, device.address, device.model, IdOf(device.address)};
  }
  // Sets both permission objects (-1: missing again); true when the device took them.
  bool SetPermission(const std::string& address, int first, int second) {
    std::vector<fleetdesk::SNMPVarBind> records(2);
    const char* oids[] = {kPermissionObject1, kPermissionObject2};
    const int values[] = {first, second};
    for (int i = 0; i < 2; ++i) {
      records[i].oid = oids[i];
      records[i].type = 2;
      records[i].integerValue = values[i];
    }
    fleetdesk::SnmpTarget target;
    target.address = address;
    target.timeout = 2;
    return fleetdesk::SnmpSetRequest(target, records, fleetdesk::kFamilyIPv4) == 0;
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A printer-language firmware job for the model (the model's firmware key first).
  static std::string PjlFirmware(const std::string& key, const std::string& model, size_t size) {
    std::string job = "@PJL ENTER LANGUAGE=PCL\r\n@PJL COMMENT MODEL=" + key + " " + model + "\r\n";
    const size_t head = job.size();
    job.resize(size);
    for (size_t i = head; i < size; ++i) job[i] = static_cast<char>(i * 7 + 3);
    return job;
  }
  // The bytes of every file in the folder, one after the other.
  static std::vector<std::string> FilesIn(const std::string& folder);
};

inline std::vector<std::string> FirmwareFleetTest::FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files.push_back(bytes.str());
  }
  return files;
}

}  // namespace fleetdesk_test
