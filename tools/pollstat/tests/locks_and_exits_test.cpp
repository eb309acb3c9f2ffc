// A run among other processes: the stop request, a second pollstat, devices being added;
// and the exit code of each way a run can fail before it polls.
#include "pollstat_fixture.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "common/locks.h"
#include "common/shared_names.h"
#include "kernel_names.h"
#include "platform/shared_block.h"

namespace pollstat_test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kProgressBlock = names::kProductNames.status_check_progress_block;

class LocksTest : public PollstatTest {
 protected:
  void SetUp() override {
    PollstatTest::SetUp();
    fleet_ = fleet::ReadFleet();
    ASSERT_TRUE(fleet_.ok()) << "no fleet in " << fleet::StateFolder();
  }

  // Waits until the running pollstat has made its progress block; null after 10 s.
  static plat::SharedBlock* WaitForProgressBlock() {
    for (int i = 0; i < 1000; ++i) {
      if (plat::SharedBlock* b = plat::OpenSharedBlock(kProgressBlock)) return b;
      std::this_thread::sleep_for(10ms);
    }
    return nullptr;
  }

  static int Wait(plat::ProcessHandle* p) {
    int code = 1000;
    return plat::WaitProcess(p, 120000, &code) == 0 ? code : 1001;
  }

  fleet::Fleet fleet_;
};

TEST_F(LocksTest, StopThroughTheProgressBlockEndsTheRunWithoutCommit) {
  if (!AccessChoiceWorks()) GTEST_SKIP() << "rosterlib chooses no SNMP access in this build";
  MakeList(FleetEntries(fleet_, "QP-2040dn"));
  std::vector<DeviceRecord> before = ReadList("list.dat");
  plat::ProcessHandle run;
  ASSERT_EQ(StartPollstat({"-pro", "-map", "-light"}, &run), 0);
  plat::SharedBlock* block = WaitForProgressBlock();
  ASSERT_NE(block, nullptr);
  static_cast<volatile uint8_t*>(plat::BlockData(block))[0] = 1;
  plat::CloseSharedBlock(block);
  EXPECT_EQ(Wait(&run), -9);
  // Not committed: list.dat is as it was; no notification run.
  std::vector<DeviceRecord> after = ReadList("list.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(DeviceRecord)), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(AlertrunStarted());
  EXPECT_EQ(plat::OpenSharedBlock(kProgressBlock), nullptr);
}

TEST_F(LocksTest, SecondRunIsRefusedWhileAWholeListRunHoldsTheLock) {
  if (!AccessChoiceWorks()) GTEST_SKIP() << "rosterlib chooses no SNMP access in this build";
  MakeList(FleetEntries(fleet_, "QP-2040dn"));   // the silent device keeps the run going
  plat::ProcessHandle first;
  ASSERT_EQ(StartPollstat({"-pro", "-map", "-light"}, &first), 0);
  plat::SharedBlock* block = WaitForProgressBlock();
  ASSERT_NE(block, nullptr);
  const fleet::Device& printer = fleet_.devices[0];
  const std::string device = printer.address + ":" + printer.mac_text;
  EXPECT_EQ(RunPollstat({"-pro", "-devset", "-i", device}), -2);
  // The check the caller asked for is running: that is no failure.
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-light"}), 0);
  // The second run did not disturb the first one's progress block.
  EXPECT_EQ(static_cast<uint8_t*>(plat::BlockData(block))[0], 0);
  plat::CloseSharedBlock(block);
  EXPECT_EQ(Wait(&first), 0);
}

// Without the progress block a worker reports only after every second device of its own,
// so with as many workers as devices no report ever comes; the stop in "pollstat.sta" is
// seen all the same, before the worker's next device.
TEST_F(LocksTest, StopThroughTheProgressFileEndsARunOfOneDevicePerWorker) {
  if (!AccessChoiceWorks()) GTEST_SKIP() << "rosterlib chooses no SNMP access in this build";
  MakeList(FleetEntries(fleet_, "QP-2040dn"));   // the silent device keeps the run going
  std::vector<DeviceRecord> before = ReadList("list.dat");
  plat::ProcessHandle run;
  ASSERT_EQ(StartPollstat({"-pro", "-light"}, &run), 0);
  const std::string progress = UserPath("pollstat.sta");
  // The file exists a moment before its first lines are in it; a stop written before them
  // would be overwritten by them.
  auto has_lines = [&] {
    std::ifstream in(progress);
    std::string first;
    return std::getline(in, first) && first == "<Pollstat Device>";
  };
  for (int i = 0; i < 2000 && !has_lines(); ++i) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(has_lines());
  {
    // As every consumer writes it: under the status file's lock, so that a report of the run
    // (read, then rewrite) cannot put its FALSE over the stop.
    GlobalLockGuard status_file(names::kProductNames.status_check_info_lock);
    ASSERT_TRUE(status_file.held());
    std::ofstream(progress, std::ios::trunc) << "<Pollstat Device>\n0/14\n<Pollstat Cancel>\nTRUE\n";
  }
  EXPECT_EQ(Wait(&run), -9);
  std::vector<DeviceRecord> after = ReadList("list.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(DeviceRecord)), 0);
}

TEST_F(LocksTest, RunWaitsWhileDevicesAreBeingAdded) {
  if (!AccessChoiceWorks()) GTEST_SKIP() << "rosterlib chooses no SNMP access in this build";
  std::vector<ListEntry> entries;
  for (const fleet::Device& d : fleet_.devices) entries.push_back({d.address, d.mac, d.kind == 2 ? 2 : 1, ""});
  MakeList(entries);
  LockHandle adding = nullptr;
  bool existed = false;
  ASSERT_EQ(Create_GlobalMutex(&adding, names::kProductNames.add_device_record_lock, &existed), 0);
  ASSERT_FALSE(existed);
  plat::ProcessHandle run;
  ASSERT_EQ(StartPollstat({"-pro", "-map", "-light"}, &run), 0);
  std::this_thread::sleep_for(1500ms);   // the whole fleet answers well within this time
  EXPECT_TRUE(plat::ProcessRunning(&run));
  EXPECT_EQ(ReadList("list.dat")[0].answered, 0);
  Release_GlobalMutex(&adding);
  EXPECT_EQ(Wait(&run), 0);
  EXPECT_EQ(FindByMac(ReadList("list.dat"), fleet_.devices[0].mac)->answered, 1);
}

// A device another process adds and commits while a whole-list run polls (without the add
// lock, as a program that does not know it would) stays listed after the run's own commit,
// and the run's answers reach the list all the same.
TEST_F(LocksTest, ADeviceAddedDuringARunIsNotUndoneByItsCommit) {
  if (!AccessChoiceWorks()) GTEST_SKIP() << "rosterlib chooses no SNMP access in this build";
  MakeList(FleetEntries(fleet_, "QP-2040dn"));   // the silent device keeps the run going
  plat::ProcessHandle run;
  ASSERT_EQ(StartPollstat({"-pro", "-map", "-light"}, &run), 0);
  // Once the run has read the list into its buffer.
  char buffer_name[64];
  std::snprintf(buffer_name, sizeof buffer_name, pollstat::kListBufferNameFormat, run.pid);
  plat::SharedBlock* buffer = nullptr;
  for (int i = 0; i < 1000 && buffer == nullptr; ++i) {
    buffer = plat::OpenSharedBlock(buffer_name);
    if (buffer == nullptr) std::this_thread::sleep_for(10ms);
  }
  ASSERT_NE(buffer, nullptr);
  plat::CloseSharedBlock(buffer);
  const std::array<uint8_t, 6> added{0x02, 0x1C, 0xE0, 0x77, 0x00, 0x01};
  uint8_t opened = 0;
  const int32_t owner = 4242;
  ASSERT_EQ(Roster<Open_ListFile_fn>("Open_ListFile")(owner, &opened), 0);
  ASSERT_EQ(Roster<Add_DeviceRecord_fn>("Add_DeviceRecord")(1, added.data(), "127.77.0.1", nullptr,
                                                            0, 0), 0);
  ASSERT_EQ(Roster<Close_ListFile_fn>("Close_ListFile")(1, owner), 0);
  ASSERT_NE(FindByMac(ReadList("list.dat"), added), nullptr);
  ASSERT_TRUE(plat::ProcessRunning(&run)) << "the run ended before the device was added";
  EXPECT_EQ(Wait(&run), 0);
  const std::vector<DeviceRecord> after = ReadList("list.dat");
  EXPECT_NE(FindByMac(after, added), nullptr) << "the run's commit undid the added device";
  EXPECT_EQ(FindByMac(after, fleet_.devices[0].mac)->answered, 1);
}

TEST_F(LocksTest, EachFailureBeforeThePollHasItsOwnCode) {
  MakeList(FleetEntries(fleet_, ""));
  // Command line.
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-reflesh"}), -1);
  EXPECT_EQ(RunPollstat({"-pro", "-nouselist", "BUF"}), -8);
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-add", installation_->folder() + "missing.txt"}), -7);
  // A caller that asked for one device, or for the devices of a file, never gets a run over
  // the whole list: the run ends before it touches anything.
  const std::vector<DeviceRecord> before = ReadList("list.dat");
  const fleet::Device& printer = fleet_.devices[0];
  const std::string device = printer.address + ":" + printer.mac_text;
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-i"}), -16);
  EXPECT_EQ(RunPollstat({"-pro", "-ix"}), -16);
  EXPECT_EQ(RunPollstat({"-pro", "-i", ""}), -16);
  EXPECT_EQ(RunPollstat({"-pro", "-devset", "-i", device, "-nouselist"}), -16);
  EXPECT_EQ(RunPollstat({"-pro", "-devset", "-i", device, "-nouselist", std::string(50, 'B')}),
            -16);
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-reflesh", installation_->folder()}), -7);
  const std::vector<DeviceRecord> after = ReadList("list.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(DeviceRecord)), 0);
  EXPECT_FALSE(std::ifstream(UserPath("pollstat.sta")).good());
  // The status-file lock is taken by someone else at the start.
  {
    LockHandle held = nullptr;
    bool existed = false;
    ASSERT_EQ(Create_GlobalMutex(&held, names::kProductNames.status_check_info_lock,
                                 &existed), 0);
    EXPECT_EQ(RunPollstat({"-pro", "-light"}), -6);
    Release_GlobalMutex(&held);
  }
  // The web edition's notification library is missing.
  std::remove((installation_->folder() + "alertweb.so").c_str());
  EXPECT_EQ(RunPollstat({"-map", "-light"}), -4);
  // A missing SNMP manager.
  std::remove((installation_->folder() + "snmpbroker.so").c_str());
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-light"}), -5);
  // Nothing of it left a progress block or a lock behind.
  EXPECT_EQ(plat::OpenSharedBlock(kProgressBlock), nullptr);
}

// A device list with a damaged record (here a device kind the list does not know) is
// neither polled nor written back nor committed.
TEST_F(LocksTest, DamagedListIsNeitherPolledNorCommitted) {
  MakeList(FleetEntries(fleet_, ""));
  for (const char* file : {"list.dat", "tmp.dat"}) {
    std::vector<DeviceRecord> records = ReadList(file);
    ASSERT_FALSE(records.empty()) << file;
    records.back().deviceKind = 9;
    std::ofstream(UserPath(file), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(records.data()),
               static_cast<std::streamsize>(records.size() * sizeof(DeviceRecord)));
  }
  const std::vector<DeviceRecord> before = ReadList("list.dat");
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-light"}), -12);
  const std::vector<DeviceRecord> after = ReadList("list.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(DeviceRecord)), 0);
  EXPECT_EQ(ReadList("tmp.dat").back().answered, 0);
}

TEST_F(LocksTest, SchedulerRunIsSkippedWhileAutomaticRefreshIsOff) {
  MakeList(FleetEntries(fleet_, ""));
  ASSERT_NE(Store<PFN_SetAutoRefreshOnOff>("SetAutoRefreshOnOff")(0), 0);
  std::vector<DeviceRecord> before = ReadList("list.dat");
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-service", "-light"}), 0);
  std::vector<DeviceRecord> after = ReadList("list.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(DeviceRecord)), 0);
  EXPECT_FALSE(AlertrunStarted());
}

TEST_F(LocksTest, EmptyListAndVersion) {
  EXPECT_EQ(RunPollstat({"-pro", "-map", "-light"}), -12);
  EXPECT_EQ(RunPollstat({"-map", "-ver", "-reflesh"}), 0);
}

}  // namespace
}  // namespace pollstat_test
