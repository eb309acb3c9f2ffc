// What the KDX tests share: devices whose KDX status a test changes are held (DeviceLock)
// and put back to "can be enabled" afterwards through the fleet's state control object.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/device_lock.h"
#include "testsupport/fleet.h"

namespace fleetdesk_test {

// Writes "kdx=N" into the device's state control object with net-snmp's snmpset (the
// fleet's write community, or its SNMPv3 user for a device without community access).
inline int SetKdxStatus(const testfleet::Device& device, int status) {
  const std::string access = device.v3_only
                                 ? "-v3 -u pelorin-sha -l authPriv -a SHA -A pelorin-auth -x AES -X pelorin-priv"
                                 : "-v2c -c galvoset";
  const std::string command = "snmpset " + access + " -t 2 -r 2 -Oq " + device.address + ":" +
                              std::to_string(testfleet::TestFleet().port) +
                              " 1.3.6.1.4.1.6947.2.4.3.6947.5.250.1.0 s kdx=" + std::to_string(status) +
                              " >/dev/null 2>&1";
  return std::system(command.c_str());
}

// Holds the devices for the test's life and sets their KDX status back to 1 at the end.
class KdxDevicesHeld {
 public:
  explicit KdxDevicesHeld(std::vector<testfleet::Device> devices) : devices_(std::move(devices)) {
    for (const auto& d : devices_) locks_.push_back(std::make_unique<testsupport::DeviceLock>(d.address));
  }
  ~KdxDevicesHeld() {
    for (const auto& d : devices_) SetKdxStatus(d, 1);
  }

 private:
  std::vector<testfleet::Device> devices_;
  std::vector<std::unique_ptr<testsupport::DeviceLock>> locks_;
};

// The fleet's multifunction devices (the SNMPv3-only one included).
inline std::vector<testfleet::Device> FleetMfps() {
  std::vector<testfleet::Device> mfps;
  for (const auto& d : testfleet::TestFleet().devices)
    if (d.personality == "mfp") mfps.push_back(d);
  for (const auto& d : testfleet::TestFleet().v3_only) mfps.push_back(d);
  return mfps;
}

}  // namespace fleetdesk_test
