/*
 * Gives each test a real device list by running the installed discover and pollstat programs over
 * the simulated fleet and loading the list.dat they leave. SetUp writes protocols, profile, search
 * method and address range to the settings store first, because the programs run afterwards as
 * separate processes. The loaded records stay in list_, which Find searches by MAC address. The
 * store's library stays loaded until TearDown, so a test can change the allowed protocols midway.
 */
#include "fleet_list.h"

#include <cstring>
#include <fstream>

#include "platform/library.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"

namespace unitconf::testing_fleet {

namespace {

// Returns the program's exit code, or 1000 when it did not start and 1001 when the wait failed.
// Both lie above 255, the highest POSIX exit status, so a failed assertion tells them apart.
int RunProgram(const std::vector<std::string>& command) {
  plat::ProcessHandle process;
  if (plat::StartProcess(command, &process, true) != 0) return 1000;
  int code = 1000;
  if (plat::WaitProcess(&process, 180000, &code) != 0) return 1001;
  return code;
}

// The cast checks nothing, so F must be the export's exact function type.
template <class F>
F Export(void* module, const char* name) {
  return reinterpret_cast<F>(plat::GetLibraryExport(module, name));
}

}  // namespace

void FleetListTest::SetUp() {
  ASSERT_TRUE(install_.ok());
  fleet_ = testfleet::ReadFleet();
  ASSERT_TRUE(fleet_.ok()) << "no fleet in " << testfleet::StateFolder();
  ASSERT_FALSE(fleet_.v3_only.empty()) << "the fleet serves no v3-only device";
  setenv("PELORIN_STUB_LOG", install_.Path("started.log").c_str(), 1);

  store_ = plat::LoadLibraryByName("prefstore");
  ASSERT_NE(store_, nullptr) << plat::LastLibraryError();
  // Both protocols, community access first, the factory profile for SNMPv3: so the search
  // and the check reach the v3-only device too.
  ASSERT_EQ(Export<PFN_SetSnmpProtocol>(store_, "SetSnmpProtocol")(1, 1), 1);
  ASSERT_EQ(Export<PFN_SetSnmpCurrentProfile>(store_, "SetSnmpCurrentProfile")(0), 1);
  ASSERT_EQ(Export<PFN_Set_DiscoveryMethod>(store_, "Set_DiscoveryMethod")(0, 4), 0);
  const bool field = ListsFieldDevices() && !fleet_.field.empty();
  // The range runs from the first ordinary device to the last address of the furthest group
  // wanted: field devices if asked for, else v3-only ones, else ordinary ones.
  const std::string& last = field                   ? fleet_.field.back().address
                            : fleet_.v3_only.empty() ? fleet_.devices.back().address
                                                     : fleet_.v3_only.back().address;
  ASSERT_EQ(Export<PFN_Set_IPListDeviceAddresses>(store_, "Set_IPListDeviceAddresses")(
                fleet_.devices.front().address.c_str(), last.c_str()),
            0);
  ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Wait_Broadcast", 1),
            plat::kRegOk);

  ASSERT_EQ(RunProgram({install_.Path("discover"), "-pro", "-map"}), 0);
  // The device-settings level reads every poll item, as the configurator's own check does.
  ASSERT_EQ(RunProgram({install_.Path("pollstat"), "-pro", "-map", "-devset", "-n"}), 0);
  list_ = ReadList();
  if (field) {
    ASSERT_GT(list_.size(), fleet_.devices.size() + fleet_.v3_only.size());
  } else {
    ASSERT_EQ(list_.size(), fleet_.devices.size() + fleet_.v3_only.size());
  }
}

void FleetListTest::TearDown() {
  // GoogleTest runs TearDown even after a fatal failure in SetUp, so the library may never have
  // been loaded.
  if (store_ != nullptr) plat::FreeLibraryModule(store_);
  unsetenv("PELORIN_STUB_LOG");
}

std::vector<DeviceRecord> FleetListTest::ReadList() const {
  std::vector<DeviceRecord> records;
  std::ifstream in(install_.UserFolder() + "list.dat", std::ios::binary);
  DeviceRecord r;
  while (in.read(reinterpret_cast<char*>(&r), sizeof r)) records.push_back(r);
  return records;
}

const DeviceRecord* FleetListTest::Find(const testfleet::Device& device) const {
  for (const DeviceRecord& r : list_) {
    // The result points into list_, so assigning list_ again invalidates it.
    if (std::memcmp(r.macAddress, device.mac.data(), 6) == 0) return &r;
  }
  return nullptr;
}

void FleetListTest::AllowProtocols(bool community, bool v3) {
  ASSERT_EQ(Export<PFN_SetSnmpProtocol>(store_, "SetSnmpProtocol")(community ? 1 : 0, v3 ? 1 : 0),
            1);
}

std::string FleetListTest::DeviceIdOf(const DeviceRecord& record) {
  char id[kDeviceIdLength + 1] = {};
  BuildDeviceId(record.serialNumber, record.macAddress, record.ipAddress, sizeof id, id);
  return id;
}

}  // namespace unitconf::testing_fleet
