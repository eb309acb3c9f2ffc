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
  const char* addresses[] = {"127.0.0.1", "127.0.0.2", "127.0.0.2"};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(records[i].ipAddress, addresses[i]);
    uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, static_cast<uint8_t>(i)};
    std::memcpy(records[i].macAddress, mac, 6);
  }
  std::vector<JobTarget> targets;
  ASSERT_TRUE(MatchListedDevices({"127.0.0.2,021ce0000002", "127.0.0.1,021CE0000000"}, records, 3, &targets));
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].position, 2);
  EXPECT_EQ(targets[0].mac_text, "021ce0000002");
  EXPECT_EQ(targets[1].position, 0);
  // A line without a record, a MAC part too short or a line without comma fails the run.
  EXPECT_FALSE(MatchListedDevices({"127.0.0.3,021CE0000000"}, records, 3, &targets));
  EXPECT_FALSE(MatchListedDevices({"127.0.0.1,021CE00000"}, records, 3, &targets));
  EXPECT_FALSE(MatchListedDevices({""}, records, 3, &targets));
}

DeviceRecord Device(uint8_t n, uint32_t number) {
  DeviceRecord record = {};
  const uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, n};
  std::memcpy(record.macAddress, mac, 6);
  record.present = 1;
  record.recordNumber = number;
  return record;
}

std::vector<int> Macs(const std::vector<DeviceRecord>& records) {
  std::vector<int> out;
  for (const DeviceRecord& r : records) out.push_back(r.macAddress[5]);
  return out;
}

// A whole-list run writes its answers into the list as other processes left it meanwhile.
TEST(ListBuffer, TheRunsAnswersMergeIntoTheListAsItIsNow) {
  // The run found devices 1..4; it answered 1, 2 and 4, found 3 silent (removed) and
  // found a new device 9 (appended to its buffer).
  std::vector<DeviceRecord> found = {Device(1, 1), Device(2, 2), Device(3, 3), Device(4, 4)};
  std::vector<RecordIdentity> found_as;
  for (const DeviceRecord& r : found) found_as.push_back(IdentityOf(r));
  std::vector<DeviceRecord> run = found;
  for (DeviceRecord& r : run) r.answered = 1;
  run.push_back(Device(9, 5));

  // Meanwhile: device 2 was removed and committed, device 4 marked removed (not yet
  // committed), devices 5 and 6 added, device 1's serial number stayed.
  std::vector<DeviceRecord> now = {Device(1, 1), Device(3, 2), Device(4, 3), Device(5, 4),
                                   Device(6, 5)};
  now[2].present = 0;
  const auto merged = MergeRunIntoList(now, run.data(), int32_t(run.size()), found_as, {2});
  EXPECT_EQ(Macs(merged), (std::vector<int>{1, 4, 5, 6, 9}));
  EXPECT_EQ(merged[0].answered, 1);  // the run's answer
  EXPECT_EQ(merged[1].present, 0);   // the other removal stays
  EXPECT_EQ(merged[2].answered, 0);  // added by others: untouched
  EXPECT_EQ(merged[3].answered, 0);

  // With nothing changed meanwhile the result is the run's own list without the removed.
  const auto same = MergeRunIntoList(found, run.data(), int32_t(run.size()), found_as, {2, 2, 7});
  EXPECT_EQ(Macs(same), (std::vector<int>{1, 2, 4, 9}));
  // A device the run added that another process added too is listed once.
  now.push_back(Device(9, 6));
  EXPECT_EQ(Macs(MergeRunIntoList(now, run.data(), int32_t(run.size()), found_as, {})),
            (std::vector<int>{1, 3, 4, 5, 6, 9}));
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
