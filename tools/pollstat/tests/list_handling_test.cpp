// The device list file of "-reflesh"/"-add", matching its lines, and dropping records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "device_list_file.h"
#include "list_buffer.h"

namespace pollstat {
namespace {

std::string TempPath(const char* name) { return testing::TempDir() + name; }

TEST(DeviceListFile, EveryLineCountsAndTheFileIsDeleted) {
  std::string path = TempPath("pollstat-list.txt");
  {
    std::ofstream out(path);
    out << "127.0.0.1,021CE0001D4D\r\n\n" << std::string(300, 'a') << "\n127.0.0.2,02A0B0001D50";
  }
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadDeviceListFile(path, &lines));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "127.0.0.1,021CE0001D4D");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], std::string(255, 'a'));
  EXPECT_EQ(lines[3], "127.0.0.2,02A0B0001D50");
  EXPECT_EQ(std::fopen(path.c_str(), "r"), nullptr);
  EXPECT_FALSE(ReadDeviceListFile(path, &lines));
}

TEST(DeviceListFile, LinesAreMatchedByAddressAndMac) {
  DeviceRecord records[3] = {};
  const char* addresses[] = {"10.0.0.1", "10.0.0.2", "10.0.0.2"};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(records[i].ipAddress, addresses[i]);
    uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, static_cast<uint8_t>(i)};
    std::memcpy(records[i].macAddress, mac, 6);
  }
  std::vector<JobTarget> targets;
  ASSERT_TRUE(MatchListedDevices({"10.0.0.2,021ce0000002", "10.0.0.1,021CE0000000"}, records, 3, &targets));
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].position, 2);
  EXPECT_EQ(targets[0].mac_text, "021ce0000002");
  EXPECT_EQ(targets[1].position, 0);
  // A line without a record, a MAC part too short or a line without comma fails the run.
  EXPECT_FALSE(MatchListedDevices({"10.0.0.3,021CE0000000"}, records, 3, &targets));
  EXPECT_FALSE(MatchListedDevices({"10.0.0.1,021CE00000"}, records, 3, &targets));
  EXPECT_FALSE(MatchListedDevices({""}, records, 3, &targets));
}

TEST(ListBuffer, DroppedRecordsCloseUpAndLeaveZeroRecordsAtTheEnd) {
  std::vector<DeviceRecord> records(6);
  for (int i = 0; i < 6; ++i) records[i].recordNumber = static_cast<uint32_t>(i + 1);
  DropRemovedRecords({1, 4, 1}, records.data(), 6);
  const uint32_t expected[] = {1, 3, 4, 6, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(records[i].recordNumber, expected[i]) << i;
  EXPECT_EQ(records[5].answered, 0);
}

TEST(Mac, TextAndBytes) {
  auto mac = MacFromText("021ce0001D4D");
  const uint8_t expected[6] = {0x02, 0x1C, 0xE0, 0x00, 0x1D, 0x4D};
  EXPECT_EQ(std::memcmp(mac.data(), expected, 6), 0);
  EXPECT_EQ(MacToText(expected), "021CE0001D4D");
  auto partial = MacFromText("0211");
  EXPECT_EQ(partial[1], 0x11);
  EXPECT_EQ(partial[2], 0);
}

}  // namespace
}  // namespace pollstat
