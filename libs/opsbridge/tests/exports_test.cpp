// The library exports exactly its names, and the SNMP settings it hands out.
#include <set>
#include <string>

#include "bridge_fixture.h"
#include "testsupport/stage_library.h"

namespace {

using testsupport::ExportedNames;

// Compares whole sets, so an export that is missing and one that is extra both fail. The names
// come from the staged library, not from the copy the fixture loads; a new export has to be added
// here too.
TEST(OpsBridgeExports, ExactlyTheTwelveNames) {
  const std::set<std::string> expected = {
      "Get_VersionInfo",   "Get_CommunityNames",    "Get_SnmpBlockSize",
      "Load_Firmware",     "Load_FirmwareGET",      "Load_FirmwarePUT",
      "Check_DiscoverProcess", "Check_PollstatProcess", "Get_DiscoverProcess",
      "Get_PollstatProcess",   "Stop_Discovery",        "Stop_StatusCheck"};
  EXPECT_EQ(ExportedNames(std::string(PELORIN_STAGE_DIR) + "/opsbridge.so"), expected);
}

class SettingsTest : public BridgeTest {};

TEST_F(SettingsTest, Version) {
  double version = 0;
  EXPECT_EQ(BRIDGE(Get_VersionInfo)(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.56);
}

// Stored values from 1 to 100 are taken as they are, 0 is raised to 1, and anything above 100
// falls back to 10. The row with 0xFFFFFFFF expects 10, not 1, so the value must not be read as a
// signed -1 and then raised to the minimum.
TEST_F(SettingsTest, BlockSizeFromProductKey) {
  struct {
    const char* what;
    bool stored;
    uint32_t value;
    int32_t size;
  } const cases[] = {
      {"no value", false, 0, 10},      {"100", true, 100, 100}, {"101", true, 101, 10},
      {"50", true, 50, 50},            {"500", true, 500, 10},  {"1", true, 1, 1},
      {"0 is at least 1", true, 0, 1}, {"huge", true, 0xFFFFFFFF, 10},
  };
  for (const auto& c : cases) {
    if (c.stored) {
      plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "SnmpBlockSize", c.value);
    } else {
      plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, "SnmpBlockSize");
    }
    // No row expects -7, so an output that is left unwritten fails the comparison.
    int32_t size = -7;
    EXPECT_EQ(BRIDGE(Get_SnmpBlockSize)(&size), 0) << c.what;
    EXPECT_EQ(size, c.size) << c.what;
  }
  // A number stored as text is no DWORD: the default stays.
  plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "SnmpBlockSize", "50");
  int32_t size = -7;
  EXPECT_EQ(BRIDGE(Get_SnmpBlockSize)(&size), 0);
  EXPECT_EQ(size, 10);
}

// The call reports -1 without the key but still fills in 10, so the output is usable after a
// failure.
TEST_F(SettingsTest, BlockSizeWithoutProductKey) {
  plat::RegDeleteKey(plat::Hive::LocalMachine, plat::kProductKey);
  int32_t size = -7;
  EXPECT_EQ(BRIDGE(Get_SnmpBlockSize)(&size), -1);
  EXPECT_EQ(size, 10);
}

// The first buffer receives the write name and the second the read name, each preceded by its
// size. Storing "Set Community" changes the first one to "w-key", which pins the order.
TEST_F(SettingsTest, CommunityNamesWriteFirst) {
  char write[260] = {}, read[260] = {};
  EXPECT_EQ(BRIDGE(Get_CommunityNames)(260, write, 260, read), 0);
  EXPECT_STREQ(write, "galvoset");
  EXPECT_STREQ(read, "henzor");

  plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Set Community", "w-key");
  EXPECT_EQ(BRIDGE(Get_CommunityNames)(260, write, 260, read), 0);
  EXPECT_STREQ(write, "w-key");

  // With the key gone only the result is checked; the test makes no claim about the buffers.
  plat::RegDeleteKey(plat::Hive::LocalMachine, plat::kProductKey);
  EXPECT_EQ(BRIDGE(Get_CommunityNames)(260, write, 260, read), -1);
}

}  // namespace
