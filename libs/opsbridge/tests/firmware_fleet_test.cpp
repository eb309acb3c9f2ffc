// Load_FirmwarePUT through the real firmware loader: the device's record from the list, the
// login with the multifunction device's password block over SNMP, the check opsbridge asks
// for, and the file in the device's TFTP server folder.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "bridge_fixture.h"
#include "common/device_record.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"
#include "testsupport/fleet.h"
#include "testsupport/tftpd_server.h"

namespace {

// The fleet's multifunction devices take "mfpadmin" and hand out challenges.
constexpr char kMultifunctionPassword[] = "mfpadmin";

class FirmwareFleetTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    ::setenv("PELORIN_TFTP_ACK_WAIT_MS", "1000", 1);
    ::setenv("PELORIN_TFTP_END_PAUSE_MS", "0", 1);
  }
  void TearDown() override {
    ::unsetenv("PELORIN_TFTP_ACK_WAIT_MS");
    ::unsetenv("PELORIN_TFTP_END_PAUSE_MS");
    BridgeTest::TearDown();
  }

  // Lists the device and lets pollstat read it, as the console's list holds it; the key of
  // its record.
  std::string ListAndPoll(const testfleet::Device& device) {
    void* roster = plat::LoadLibraryByName("rosterlib.dll");
    EXPECT_NE(roster, nullptr) << plat::LastLibraryError();
    if (roster == nullptr) return {};
    auto open = reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(roster, "Open_ListFile"));
    auto add = reinterpret_cast<Add_DeviceRecord_fn>(plat::GetLibraryExport(roster, "Add_DeviceRecord"));
    auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(roster, "Close_ListFile"));
    uint8_t opened = 0;
    EXPECT_EQ(open(1, &opened), 0);
    EXPECT_GE(add(device.kind, device.mac.data(), device.address.c_str(), nullptr, 0, 0), 0);
    EXPECT_EQ(close(1, 1), 0);
    plat::FreeLibraryModule(roster);

    plat::ProcessHandle pollstat;
    EXPECT_EQ(plat::StartProcess({InstallFile("pollstat"), "-pro", "-i",
                                  device.address + ":" + device.mac_text, "-n"},
                                 &pollstat, true),
              0);
    int code = -1;
    EXPECT_EQ(plat::WaitProcess(&pollstat, 120000, &code), 0);
    EXPECT_EQ(code, 0);
    std::ifstream list(UserFile("list.dat"), std::ios::binary);
    DeviceRecord record{};
    while (list.read(reinterpret_cast<char*>(&record), sizeof record))
      if (std::memcmp(record.macAddress, device.mac.data(), 6) == 0) return MakeDeviceKey(record);
    ADD_FAILURE() << "the device is not in the list";
    return {};
  }

  int32_t LoadPut(const std::string& key, const char* password, const std::string& file,
                  int32_t* total, int32_t* sent) {
    uint8_t cancel = 0;
    return BRIDGE(Load_FirmwarePUT)(key.c_str(), password, file.c_str(), &cancel, total, sent);
  }
};

// The model's firmware key ("2XD") from the catalog asks for the file check; the device takes
// the block made from its password, and the file arrives under the password's name.
TEST_F(FirmwareFleetTest, PutLogsInChecksAndLeavesTheFileWhole) {
  const testfleet::Device& device = testfleet::TestFleet().Of("mfp", 2);
  const std::string key = ListAndPoll(device);
  ASSERT_FALSE(key.empty());
  std::string firmware = "@PJL ENTER LANGUAGE=PCL\r\n@PJL COMMENT MODEL=2XD QM-4055ci\r\n";
  firmware.resize(4096 + 300, '\x5A');
  for (size_t i = 200; i < firmware.size(); ++i) firmware[i] = static_cast<char>(i * 7);
  const std::string path = InstallFile("qm4055_2xd.bin");
  WriteFile(path, firmware);

  testsupport::TftpdServer server(device.address, InstallFile("tftp-root"));
  ASSERT_TRUE(server.ok());
  int32_t total = -1, sent = -1;
  EXPECT_EQ(LoadPut(key, "wrong password", path, &total, &sent), 5);
  EXPECT_FALSE(server.Has(kMultifunctionPassword));

  ASSERT_EQ(LoadPut(key, kMultifunctionPassword, path, &total, &sent), 0);
  EXPECT_EQ(server.Received(kMultifunctionPassword), firmware);
  EXPECT_EQ(total, static_cast<int32_t>(firmware.size()));
  EXPECT_EQ(sent, total);

  // A file that is not the model's firmware never leaves.
  const std::string other = InstallFile("other.bin");
  WriteFile(other, "@PJL ENTER LANGUAGE=PCL\r\n@PJL COMMENT MODEL=P40\r\n" + std::string(200, ' '));
  std::remove(server.PathOf(kMultifunctionPassword).c_str());
  EXPECT_EQ(LoadPut(key, kMultifunctionPassword, other, &total, &sent), 6);
  EXPECT_FALSE(server.Has(kMultifunctionPassword));
}

// A description file names the model: the device is asked over SNMP whether it is one.
TEST_F(FirmwareFleetTest, DescriptionFileAsksTheDeviceForItsModel) {
  const testfleet::Device& device = testfleet::TestFleet().Of("mfp", 2);
  const std::string key = ListAndPoll(device);
  ASSERT_FALSE(key.empty());
  testsupport::TftpdServer server(device.address, InstallFile("tftp-root"));
  ASSERT_TRUE(server.ok());
  int32_t total = -1, sent = -1;
  const std::string right = InstallFile("right.djf");
  WriteFile(right, "MODEL=QM-4055ci\nDATA=" + device.model + "\n");
  ASSERT_EQ(LoadPut(key, kMultifunctionPassword, right, &total, &sent), 0);
  EXPECT_EQ(server.Received(kMultifunctionPassword), ReadFile(right));

  const std::string wrong = InstallFile("wrong.djf");
  WriteFile(wrong, "MODEL=QP-2040dn\nDATA=QP-2040dn\n");
  EXPECT_EQ(LoadPut(key, kMultifunctionPassword, wrong, &total, &sent), 6);
}

}  // namespace
