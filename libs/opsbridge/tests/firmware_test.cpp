// Firmware entry points: the device's record from the device list, its model's firmware
// keys from the catalog, and what reaches firmpush (the recording double).
#include <cstdlib>

#include "bridge_fixture.h"
#include "rosterlib/rosterlib_api.h"

namespace {

constexpr uint8_t kMac[6] = {0x02, 0x1C, 0xE1, 0x00, 0x00, 0x03};
// Ends in the bytes of kMac as lower-case hexadecimal: 02 1C E1 00 00 03 gives 021ce1000003.
// Change both together, or the lookup no longer finds the listed device.
constexpr char kDeviceKey[] = "000000000000000021ce1000003";
// Shares the first three address bytes with kDeviceKey and differs in the rest, so a match on the
// leading part alone would show up.
constexpr char kUnlistedKey[] = "000000000000000021ce1999999";

class FirmwareTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // The base SetUp must come first, because it creates the installation that the double is
    // copied into. The bridge library is already loaded by then, so the swap counts on firmpush
    // being loaded later, at a call.
    UseFirmpushDouble();
  }
  // Lists one device with the given addresses.
  void ListDevice(const char* ipv4, const char* second) {
    // Opens the list, adds the record and closes it again before a test calls the bridge. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void* roster = plat::LoadLibraryByName("rosterlib.dll");
    ASSERT_NE(roster, nullptr) << plat::LastLibraryError();
    auto open = reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(roster, "Open_ListFile"));
    auto add = reinterpret_cast<Add_DeviceRecord_fn>(plat::GetLibraryExport(roster, "Add_DeviceRecord"));
    auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(roster, "Close_ListFile"));
    uint8_t opened = 0;
    ASSERT_EQ(open(1, &opened), 0);
    // Success is any result of 0 or more here, unlike open and close, which must give exactly 0.
    ASSERT_GE(add(1, kMac, ipv4, second, 0, 0), 0);
    ASSERT_EQ(close(1, 1), 0);
    plat::FreeLibraryModule(roster);
  }
  // The DATA value is the firmware name expected in the recorded call. The file name is fixed, so
  // a second call in one test overwrites the first description.
  std::string Description(const std::string& name) {
    const std::string path = install_->folder() + "update.djf";
    WriteFile(path, "MODEL=QS-300\nDATA=" + name + "\n");
    return path;
  }
  // Its .bin extension keeps it from being read as a description, so no firmware name comes from
  // it.
  std::string FirmwareFile(size_t size) {
    const std::string path = install_->folder() + "firmware.bin";
    WriteFile(path, std::string(size, 'F'));
    return path;
  }
};

// No device is listed, yet the result is 3 and not a negative lookup result: the missing file is
// what gets reported. The double creates the log at its first call, so an absent log proves that
// nothing was called.
TEST_F(FirmwareTest, PutOfMissingFileLoadsNothing) {
  int32_t total = -1, sent = -1;
  uint8_t cancel = 0;
  const std::string missing = install_->folder() + "missing.bin";
  EXPECT_EQ(BRIDGE(Load_FirmwarePUT)(kDeviceKey, "pw", missing.c_str(), &cancel, &total, &sent), 3);
  EXPECT_FALSE(Exists(stub_log_));
}

TEST_F(FirmwareTest, DescriptionFileNamesTheFirmware) {
  ListDevice("127.0.10.3", "");
  const std::string djf = Description("qs300_312.bin");
  EXPECT_EQ(BRIDGE(Load_Firmware)(kDeviceKey, 0, "remote.bin", djf.c_str(), "127.0.0.9", "srv"), 0);
  const auto calls = FirmpushCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The firmware field is the DATA value, not the path. The 2 before the key goes with an IPv4
  // address, and the closing 1 with a name taken from a description.
  EXPECT_EQ(calls[0], "FirmwareUpLoad|127.0.10.3|0|0|qs300_312.bin|remote.bin|" + djf +
                          "|127.0.0.9|srv|2|" + kDeviceKey + "|1");
}

// Pull mode falls back to the second address and passes address kind 6 in place of 2. The double's
// answer 5 comes back unchanged.
TEST_F(FirmwareTest, PullWithoutIPv4UsesTheSecondAddress) {
  ListDevice("", "0000ABCD:00001C0E1003");
  const std::string djf = Description("pulled.bin");
  setenv("PELORIN_STUB_RESULTS", "5", 1);
  EXPECT_EQ(BRIDGE(Load_Firmware)(kDeviceKey, 1, "s", djf.c_str(), "a", "b"), 5);
  const auto calls = FirmpushCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("FirmwareUpLoad|0000ABCD:00001C0E1003|1|"), std::string::npos);
  EXPECT_NE(calls[0].find("|6|" + std::string(kDeviceKey) + "|1"), std::string::npos);

  // Without pull mode a device without IPv4 address gets nothing.
  EXPECT_EQ(BRIDGE(Load_Firmware)(kDeviceKey, 0, "s", djf.c_str(), "a", "b"), 0);
  // The double would still answer 5, so the 0 above was given without calling it, and the count
  // stays at the one pull.
  EXPECT_EQ(FirmpushCalls().size(), 1u);
}

TEST_F(FirmwareTest, PullWithoutDescriptionMakesOneAttemptWithoutKey) {
  ListDevice("127.0.10.3", "");
  EXPECT_EQ(BRIDGE(Load_Firmware)(kDeviceKey, 1, "s", "/tmp/plain.bin", "a", "b"), 0);
  const auto calls = FirmpushCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The empty field between the bars is the missing firmware name, and the final check kind is 0
  // instead of 1. The path is passed on although the test creates no such file.
  EXPECT_EQ(calls[0], std::string("FirmwareUpLoad|127.0.10.3|1|0||s|/tmp/plain.bin|a|b|2|") +
                          kDeviceKey + "|0");
}

// Only the sign of the lookup result is checked. The empty call list shows that both entry points
// stop before reaching firmpush.
TEST_F(FirmwareTest, UnlistedDeviceGivesTheLookupResult) {
  ListDevice("127.0.10.3", "");
  const std::string djf = Description("x.bin");
  EXPECT_LT(BRIDGE(Load_Firmware)(kUnlistedKey, 0, "s", djf.c_str(), "a", "b"), 0);
  EXPECT_LT(BRIDGE(Load_FirmwareGET)(kUnlistedKey, 1, "pw", "s2", "a", "b"), 0);
  EXPECT_TRUE(FirmpushCalls().empty());
}

TEST_F(FirmwareTest, GetPassesTheDeviceAndValuesOn) {
  ListDevice("127.0.10.3", "");
  // Set to something other than the default 0, so the 2 below can be traced to the double's
  // answer.
  setenv("PELORIN_STUB_RESULTS", "2", 1);
  EXPECT_EQ(BRIDGE(Load_FirmwareGET)(kDeviceKey, 1, "pw", "second", "127.1.1.1", "first"), 2);
  const auto calls = FirmpushCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The password is recorded only as its digest (SHA-1 of "pw").
  EXPECT_EQ(calls[0], std::string("FirmwareUpLoadGET|127.0.10.3|1|0|"
                                  "sha1:1a91d62f7ca67399625a4368a6ab5d4a3baa6073|second|127.1.1.1|first|2|") +
                          kDeviceKey);
}

TEST_F(FirmwareTest, PutSendsTheFileSize) {
  ListDevice("127.0.10.3", "");
  const std::string djf = Description("put.bin");
  int32_t total = -1, sent = -1;
  uint8_t cancel = 0;
  EXPECT_EQ(BRIDGE(Load_FirmwarePUT)(kDeviceKey, "pw", djf.c_str(), &cancel, &total, &sent), 0);
  EXPECT_EQ(total, static_cast<int32_t>(ReadFile(djf).size()));
  // The double copies the total into the sent count only on result 0, so the bridge must have
  // filled in the total before the call. For this description that is 26 bytes: two lines of 12
  // characters and their line feeds.
  EXPECT_EQ(sent, total);
  const auto calls = FirmpushCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "FirmwareUpLoadPUT|127.0.10.3|0|put.bin|sha1:1a91d62f7ca67399625a4368a6ab5d4a3baa6073|" + djf + "|0|" +
                          std::to_string(total) + "|" + kDeviceKey + "|1");
}

// Two ways to end in 99 without a call: a description supplies a name but the device has no IPv4
// address, then a plain file supplies no name at all.
TEST_F(FirmwareTest, PutWithoutKeysOrAddressGives99) {
  ListDevice("", "0000ABCD:00001C0E1003");
  const std::string djf = Description("put.bin");
  int32_t total = -1, sent = -1;
  uint8_t cancel = 0;
  EXPECT_EQ(BRIDGE(Load_FirmwarePUT)(kDeviceKey, "pw", djf.c_str(), &cancel, &total, &sent), 99);
  // The device's model has no firmware key in the catalog: nothing to send.
  const std::string bin = FirmwareFile(1000);
  EXPECT_EQ(BRIDGE(Load_FirmwarePUT)(kDeviceKey, "pw", bin.c_str(), &cancel, &total, &sent), 99);
  // The size is filled in even though nothing is sent, so a total alone does not mean that a
  // transfer took place.
  EXPECT_EQ(total, 1000);
  EXPECT_TRUE(FirmpushCalls().empty());
}

// The same missing library gives different results: 99 from the GET entry point and -1 from
// Load_Firmware. Callers cannot test for one common value.
TEST_F(FirmwareTest, MissingFirmpushGives99) {
  ListDevice("127.0.10.3", "");
  std::remove(InstallFile("firmpush.so").c_str());
  const std::string djf = Description("x.bin");
  EXPECT_EQ(BRIDGE(Load_FirmwareGET)(kDeviceKey, 1, "pw", "s", "a", "b"), 99);
  EXPECT_EQ(BRIDGE(Load_Firmware)(kDeviceKey, 0, "s", djf.c_str(), "a", "b"), -1);
}

}  // namespace
