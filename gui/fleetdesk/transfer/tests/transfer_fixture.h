// What the transfer tests share: the SNMP manager bound as the console binds it, and rows
// of the device list made from the fleet's devices.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "fleetdesk/device_table.h"
#include "fleetdesk/snmp_access.h"

namespace fleetdesk_test {

// Counts the sessions the SNMP manager is given per address, and the SNMPv3 layer's starts
// and stops, then hands on.
struct SnmpWatch {
  std::mutex mutex;
  std::map<std::string, int> sessions;
  int startups = 0, cleanups = 0;
  SetAddressFn set_address = nullptr;
  WinSNMPStartupMGFn startup = nullptr;
  WinSNMPCleanupMGFn cleanup = nullptr;
};
inline SnmpWatch& Watch() {
  static SnmpWatch watch;
  return watch;
}

class TransferTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ASSERT_TRUE(fleetdesk::LoadSNMPLibrary());
    SnmpWatch& w = Watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.sessions.clear();
    w.startups = w.cleanups = 0;
    auto* e = fleetdesk::SnmpEntries();
    w.set_address = e->SetAddress;
    w.startup = e->WinSNMPStartupMG;
    w.cleanup = e->WinSNMPCleanupMG;
    e->SetAddress = [](const char* address, int32_t session) {
      {
        std::lock_guard<std::mutex> lock(Watch().mutex);
        ++Watch().sessions[address];
      }
      return Watch().set_address(address, session);
    };
    e->WinSNMPStartupMG = [] {
      ++Watch().startups;
      return Watch().startup();
    };
    e->WinSNMPCleanupMG = [] {
      ++Watch().cleanups;
      return Watch().cleanup();
    };
  }
  int Sessions(const std::string& address) {
    std::lock_guard<std::mutex> lock(Watch().mutex);
    return Watch().sessions[address];
  }
  void TearDown() override {
    fleetdesk::FreeSNMPLibrary();
    ConsoleTest::TearDown();
  }
};

// A usable row of the device at the address.
inline fleetdesk::DeviceListRow RowAt(const std::string& address, const std::string& model = "QP-2040dn",
                                      int address_book_kind = 1) {
  fleetdesk::DeviceListRow row;
  row.ipv4 = address;
  row.model_name = model;
  row.node_name = "node-" + address;
  row.device_id = "id-" + address;
  row.address_book_kind = address_book_kind;
  return row;
}

inline std::vector<const fleetdesk::DeviceListRow*> Pointers(const std::vector<fleetdesk::DeviceListRow>& rows) {
  std::vector<const fleetdesk::DeviceListRow*> pointers;
  for (const auto& row : rows) pointers.push_back(&row);
  return pointers;
}

}  // namespace fleetdesk_test
