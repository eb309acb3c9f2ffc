// A test installation whose device list discover and pollstat make from the simulated
// fleet, with both SNMP protocols on and the installation's first (factory) profile current,
// as the console leaves it before it starts the configurator.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/device_record.h"
#include "testsupport/fleet.h"
#include "testsupport/product_installation.h"

namespace unitconf::testing_fleet {

class FleetListTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The committed device list.
  std::vector<DeviceRecord> ReadList() const;
  // The listed record of a fleet device (found by MAC), or null.
  const DeviceRecord* Find(const testfleet::Device& device) const;
  // The SNMP protocols the settings store allows from now on (community, SNMPv3).
  void AllowProtocols(bool community, bool v3);
  // The DeviceId of a record, as the console hands it to the configurator.
  static std::string DeviceIdOf(const DeviceRecord& record);
  // Whether the search reaches the field devices too (the maker's complete devices among them).
  virtual bool ListsFieldDevices() const { return false; }

  testsupport::ProductInstallation install_;
  testfleet::Fleet fleet_;
  std::vector<DeviceRecord> list_;
  void* store_ = nullptr;
};

}  // namespace unitconf::testing_fleet
