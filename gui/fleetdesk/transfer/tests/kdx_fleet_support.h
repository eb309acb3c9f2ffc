// What the KDX tests share: devices whose KDX status a test changes are held (DeviceLock)
// and put back to "can be enabled" afterwards through the fleet's state control object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testsupport/device_lock.h"
#include "testsupport/fleet.h"
#include "testsupport/net_snmp.h"

namespace fleetdesk_test {

// Writes "kdx=N" into the device's state control object.
inline int SetKdxStatus(const testfleet::Device& device, int status) {
  return testsupport::SetFleetDeviceState(device, "kdx=" + std::to_string(status));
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
