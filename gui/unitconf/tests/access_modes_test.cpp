// The access modes of every device of a list that discover and pollstat made from the
// simulated fleet, and the IPX mode that an IPX address written by test code adds.
#include <gtest/gtest.h>

#include <cstring>

#include "fleet_list.h"
#include "platform/library.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"
#include "unitconf/shell/snmp_access.h"

namespace unitconf::testing_fleet {
namespace {

using Modes = std::vector<int32_t>;

class AccessModesTest : public FleetListTest {
 protected:
  Modes ModesOf(const DeviceRecord& record, bool ipx, const uint8_t* profile) {
    Modes modes;
    EXPECT_EQ(GetSnmpAccessModes(DeviceIdOf(record), record.ipAddress[0] != '\0', ipx, profile,
                                 1, &modes),
              0)
        << record.ipAddress;
    return modes;
  }

  // Gives a listed device an IPX address, as only records written by tests have one here.
  void WriteIpxAddress(const DeviceRecord& record, const char* ipx) {
    void* roster = plat::LoadLibraryByName("rosterlib");
    ASSERT_NE(roster, nullptr);
    auto open = reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(roster, "Open_ListFile"));
    auto add = reinterpret_cast<Add_DeviceRecord_fn>(plat::GetLibraryExport(roster, "Add_DeviceRecord"));
    auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(roster, "Close_ListFile"));
    const int32_t owner = plat::CurrentProcessId();
    uint8_t opened = 0;
    ASSERT_EQ(open(owner, &opened), 0);
    // No IPv4 text: the known device keeps its address and its access.
    ASSERT_GE(add(record.deviceKind, record.macAddress, nullptr, ipx, 0, 0), 0);
    ASSERT_EQ(close(1, owner), 0);
    plat::FreeLibraryModule(roster);
    list_ = ReadList();
  }
};

// With both protocols allowed rosterlib decides from the record: the fleet's devices report
// no SNMPv3 capability list, so every one of them is tried with community access first and
// SNMPv3 second, but for the SNMPv3-only device, which the list last reached over SNMPv3: it is
// asked that way first. With SNMPv3 alone allowed, mode 1 is all that is left (the only way
// the SNMPv3-only device answers); with community access alone, mode 0.
TEST_F(AccessModesTest, EveryFleetDeviceGetsTheModesOfItsRecord) {
  uint8_t profile[kSnmpV3PartSize];
  ASSERT_EQ(GetCurrentSnmpProfile(profile), 0);
  std::vector<const DeviceRecord*> all;
  for (const testfleet::Device& d : fleet_.devices) all.push_back(Find(d));
  const size_t community_devices = all.size();
  for (const testfleet::Device& d : fleet_.v3_only) {
    const DeviceRecord* r = Find(d);
    ASSERT_NE(r, nullptr) << d.address;
    // The check reached it over SNMPv3 only.
    EXPECT_EQ(r->readAccess, kAccessSnmpV3) << d.address;
    all.push_back(r);
  }
  struct Case {
    const char* name;
    bool community, v3;
    Modes modes, v3OnlyModes;
  } cases[] = {
      {"both protocols", true, true, {kAccessV1, kAccessV3}, {kAccessV3, kAccessV1}},
      {"SNMPv3 alone", false, true, {kAccessV3}, {kAccessV3}},
      {"community alone", true, false, {kAccessV1}, {kAccessV1}},
  };
  for (const Case& c : cases) {
    AllowProtocols(c.community, c.v3);
    for (size_t i = 0; i < all.size(); ++i) {
      const DeviceRecord* r = all[i];
      ASSERT_NE(r, nullptr);
      const Modes& expected = i < community_devices ? c.modes : c.v3OnlyModes;
      EXPECT_EQ(ModesOf(*r, false, profile), expected) << c.name << " " << r->ipAddress;
      EXPECT_EQ(ModesOf(*r, false, nullptr), expected) << c.name << " " << r->ipAddress;
    }
  }
  // A device the list does not hold gets the modes of the allowed protocols.
  AllowProtocols(true, true);
  DeviceRecord unknown{};
  std::strcpy(unknown.ipAddress, fleet_.silent_address.c_str());
  EXPECT_EQ(ModesOf(unknown, false, profile), (Modes{kAccessV1, kAccessV3}));
}

TEST_F(AccessModesTest, AnIpxAddressAddsTheIpxModeAfterVersionOne) {
  const testfleet::Device& printer = fleet_.Of("printer");
  const testfleet::Device& v3_only = fleet_.v3_only.front();
  WriteIpxAddress(*Find(printer), "0000000a:021ce00009c5");
  WriteIpxAddress(*Find(v3_only), "0000000a:021ce00009d1");
  const DeviceRecord* p = Find(printer);
  const DeviceRecord* v = Find(v3_only);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(v, nullptr);
  ASSERT_STREQ(p->ipxAddress, "0000000a:021ce00009c5");
  EXPECT_EQ(ModesOf(*p, true, nullptr), (Modes{kAccessV1, kAccessV3, kAccessIpxV1}));
  // Without the IPv4 flag only the IPX mode is left.
  Modes modes;
  ASSERT_EQ(GetSnmpAccessModes(DeviceIdOf(*p), false, true, nullptr, 1, &modes), 0);
  EXPECT_EQ(modes, (Modes{kAccessIpxV1}));
  // SNMPv3 alone: the first version is SNMPv3, so there is no version-1 attempt over IPX.
  AllowProtocols(false, true);
  EXPECT_EQ(ModesOf(*v, true, nullptr), (Modes{kAccessV3}));
  EXPECT_EQ(ModesOf(*p, true, nullptr), (Modes{kAccessV3}));
}

}  // namespace
}  // namespace unitconf::testing_fleet
