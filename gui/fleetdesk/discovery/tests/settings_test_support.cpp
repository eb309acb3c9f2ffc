/*
 * Works the real settings store through functions looked up by name and checks what it leaves
 * behind in its answers, its files and a shared block. Requests start zeroed, get their timing
 * fields and go to the store, and Schedules reads records back by index. TearDown drops the
 * environment variable and the change block, while a file made unreplaceable needs its own
 * Restore. ChangeByte needs CreateChangeBlock to have run first.
 */
#include "settings_test_support.h"

#include <filesystem>
#include <cstring>
#include <fstream>
#include <set>

#include "common/shared_names.h"
#include "platform/shared_block.h"

namespace discovery_test {

namespace fs = std::filesystem;

// The block and the variable belong to the process, so leaving them would carry them over into the
// next test. Both go before the base fixture's own teardown.
void SettingsTest::TearDown() {
  if (change_block_ != nullptr) plat::CloseSharedBlock(change_block_);
  change_block_ = nullptr;
  unsetenv("PREFSTORE_AGENT_LOG");
  ConsoleTest::TearDown();
}

int SettingsTest::AddSchedule(prefstore::ScheduleRequest request) {
  return Store<PFN_Set_Schedule>("Set_Schedule")(&request);
}

prefstore::ScheduleRequest SettingsTest::Weekly(int kind, int day, int hour, int minute) {
  prefstore::ScheduleRequest r{};
  r.taskKind = kind;
  r.timingType = prefstore::kTimingClock;
  r.clockKind = prefstore::kClockWeekly;
  r.dayOfWeek = day;
  r.hour = hour;
  r.minute = minute;
  return r;
}

prefstore::ScheduleRequest SettingsTest::Daily(int kind, int hour, int minute) {
  prefstore::ScheduleRequest r = Weekly(kind, 0, hour, minute);
  r.clockKind = prefstore::kClockDaily;
  return r;
}

prefstore::ScheduleRequest SettingsTest::Interval(int kind, int unit, int count) {
  prefstore::ScheduleRequest r{};
  r.taskKind = kind;
  r.timingType = prefstore::kTimingInterval;
  r.intervalUnit = unit;
  r.intervalCount = count;
  return r;
}

std::vector<prefstore::ScheduleRecord> SettingsTest::Schedules(int kind) {
  std::vector<prefstore::ScheduleRecord> out;
  auto count = Store<PFN_TimerManager_GetNumOfSchedule>("TimerManager_GetNumOfSchedule");
  auto get = Store<PFN_TimerManager_GetScheduleData>("TimerManager_GetScheduleData");
  uint32_t n = 0;
  EXPECT_EQ(count(0, &n), 0);
  // The count call is not told the kind, so the loop tries each index up to that count and skips
  // those that come back all zero.
  for (uint32_t i = 0; i < n; ++i) {
    prefstore::ScheduleRecord r{};
    EXPECT_EQ(get(0, kind, int32_t(i), &r), 0);
    const prefstore::ScheduleRecord none{};
    if (std::memcmp(&r, &none, sizeof r) != 0) out.push_back(r);   // zero: no schedule there
  }
  return out;
}

std::vector<std::string> SettingsTest::ListFile(const std::string& name) const {
  std::vector<std::string> lines;
  std::ifstream in(UserPath(name));
  std::string line;
  while (std::getline(in, line)) {
    // Stripping the carriage return first makes a blank line ending in CR LF count as empty, so it
    // is dropped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string SettingsTest::FileBytes(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void SettingsTest::UseAgentProgramStub() {
  const std::string relaysend = InstallPath("relaysend");
  std::error_code ignored;
  // The copy below throws when its target exists, so the old entry has to go first; an absent one
  // is no error.
  fs::remove(relaysend, ignored);   // a link into the stage: never written through
  fs::copy_file(AGENT_PROGRAM_STUB, relaysend);
  fs::permissions(relaysend, fs::perms::owner_all, fs::perm_options::add);
  agent_log_ = InstallPath("agent-programs.log");
  setenv("PREFSTORE_AGENT_LOG", agent_log_.c_str(), 1);
}

std::vector<std::string> SettingsTest::AgentProgramStarts() const {
  std::vector<std::string> lines;
  std::ifstream in(agent_log_);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string SettingsTest::PrepareFleetSearch() {
  EXPECT_TRUE(fleetdesk_test::Fleet().ok());
  EXPECT_EQ(Store<PFN_Set_NetworkSettings>("Set_NetworkSettings")(1), 0);
  UseBothProtocols();
  const auto& devices = fleetdesk_test::Fleet().devices;
  // The range covers the fleet only while its devices are listed in ascending address order, and
  // it needs at least one device.
  return devices.front().address + "-" + devices.back().address;
}

// A failed ASSERT leaves this helper but not the calling test. Extra addresses in the list are
// accepted; a second discovery schedule is not.
void SettingsTest::ExpectSearchFindsFleetAndWeeklySchedule(int day_of_week) {
  ASSERT_EQ(RunProgram({"discover", "-pro", "-map"}), 0);
  std::set<std::string> listed;
  for (const DeviceRecord& r : ReadList()) listed.insert(r.ipAddress);
  for (const auto& device : fleetdesk_test::Fleet().devices)
    EXPECT_TRUE(listed.count(device.address)) << device.address;
  const auto schedules = Schedules(prefstore::kTaskDiscovery);
  ASSERT_EQ(schedules.size(), 1u);
  EXPECT_EQ(schedules[0].clockKind, prefstore::kClockWeekly);
  EXPECT_EQ(schedules[0].dayOfWeek, day_of_week);
}

void SettingsTest::CreateChangeBlock() {
  bool existed = false;
  change_block_ = plat::CreateSharedBlock(names::kScheduleChangeBlock, 4, &existed);
  ASSERT_NE(change_block_, nullptr);
  ASSERT_FALSE(existed);
}

// The volatile access reads the memory afresh on each call, since another process may write it in
// between; n runs from 0 to 3 and is not checked.
uint8_t SettingsTest::ChangeByte(int n) const {
  return static_cast<const volatile uint8_t*>(plat::BlockData(change_block_))[n];
}

void SettingsTest::MakeUnreplaceable(const std::string& name) {
  const std::string path = UserPath(name);
  // The original waits under the .kept name for Restore; when there was no file, Restore merely
  // removes the folder.
  if (fs::exists(path)) fs::rename(path, path + ".kept");
  fs::create_directories(path + "/held");
}

void SettingsTest::Restore(const std::string& name) {
  const std::string path = UserPath(name);
  fs::remove_all(path);
  if (fs::exists(path + ".kept")) fs::rename(path + ".kept", path);
}

}  // namespace discovery_test
