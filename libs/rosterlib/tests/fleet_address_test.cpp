// The card's address as a device of the simulated fleet really answers it: the catalogue's
// object for network-card item 12, read through the SNMP manager, stored as dotted text.
#include <string>

#include "platform/registry.h"
#include "roster_fixture.h"
#include "snmp_binding/snmp_manager_binding.h"
#include "snmp_binding/snmp_session.h"
#include "testsupport/fleet.h"

namespace {

const char* const kFleetPrinter = testfleet::AddressOf(1);
constexpr int32_t kNicMacItem = 4;
constexpr int32_t kNicAddressItem = 12;

class FleetAddressTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    std::string folder = installation_->folder();
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    catalog_ = plat::LoadLibraryByName("oidcatalog.dll");
    ASSERT_NE(catalog_, nullptr) << plat::LastLibraryError();
  }
  void TearDown() override {
    if (catalog_ != nullptr) plat::FreeLibraryModule(catalog_);
    RosterTest::TearDown();
  }

  // A GET entry for the catalogue's object of a network-card item.
  OidMessEntry NicItemRequest(int32_t item) {
    OidMessEntry e;
    std::memset(&e, 0, sizeof e);
    auto size_of = reinterpret_cast<int32_t (*)(int32_t, int32_t*)>(
        plat::GetLibraryExport(catalog_, "Get_NicOidDataSize"));
    auto data_of = reinterpret_cast<int32_t (*)(int32_t, int32_t, char*, int32_t*, int32_t*,
                                                int32_t*)>(
        plat::GetLibraryExport(catalog_, "Get_NicOidData"));
    EXPECT_NE(size_of, nullptr);
    EXPECT_NE(data_of, nullptr);
    int32_t size = 0, first = 0, second = 0, type = 0;
    EXPECT_EQ(size_of(item, &size), 0);
    EXPECT_EQ(data_of(item, size, e.oid, &first, &second, &type), 0);
    e.type = SNMP_TYPE_NULL;
    return e;
  }

  void* catalog_ = nullptr;
};

// What the status check hands over: the value bytes and their count as the manager gave them.
std::string ValueOf(const OidMessEntry& e) {
  return std::string(reinterpret_cast<const char*>(e.value), static_cast<size_t>(e.number));
}

TEST_F(FleetAddressTest, IpAddressAnswerOfTheCardIsStoredAsText) {
  SnmpManagerBinding binding;
  ASSERT_EQ(binding.Load(), 0);
  binding.WinsockStart();
  OidMessEntry entries[] = {NicItemRequest(kNicMacItem), NicItemRequest(kNicAddressItem)};
  {
    SnmpSession session(binding);
    ASSERT_EQ(session.Open(kSnmpAccessCommunity, SNMP_OP_GET, kFleetPrinter), 0);
    ASSERT_EQ(session.Request(entries, 2), 0);
  }
  binding.WinsockClose();
  const OidMessEntry& mac = entries[0];
  const OidMessEntry& address = entries[1];
  ASSERT_EQ(mac.number, 6);
  ASSERT_EQ(address.type, SNMP_TYPE_IPADDRESS);
  ASSERT_EQ(address.number, 4);

  // The device moved to its present address since it was listed.
  DeviceRecord current = {};
  std::memcpy(current.macAddress, mac.value, 6);
  std::snprintf(current.ipAddress, sizeof current.ipAddress, "%s200", testfleet::TestFleet().AddressPrefix().c_str());
  PollAnswers answers;
  answers.Answer(1, ValueOf(mac));
  answers.Answer(2, ValueOf(address));
  auto update = Fn<Update_RecordEx_fn>("Update_RecordEx");
  ASSERT_EQ(update(255, 1, current.serialNumber, current.macAddress, current.ipAddress, nullptr,
                   answers.set(), 1, &current, nullptr, nullptr, 2, 0), 0);
  EXPECT_STREQ(current.ipAddress, kFleetPrinter);
  EXPECT_EQ(current.readAccess, 1);
}

}  // namespace
