// A writer and readers in separate processes: a reader always sees a whole "foldlist.dat" and
// a whole set of settings, never a file half written.
#include "ledger_fixture.h"
#include "platform/process.h"

namespace ledger_test {
namespace {

const std::string kWorker = std::string(PELORIN_BINARY_DIR) + "/tests/ledger_worker";

class ProcessesTest : public LedgerTest {
 protected:
  plat::ProcessHandle Start(std::vector<std::string> args) {
    args.insert(args.begin(), kWorker);
    plat::ProcessHandle process;
    EXPECT_EQ(plat::StartProcess(args, &process), 0);
    return process;
  }
  int Wait(plat::ProcessHandle* process) {
    int code = -1000;
    EXPECT_EQ(plat::WaitProcess(process, 120000, &code), 0);
    return code;
  }
};

TEST_F(ProcessesTest, ReadersOfTheListNeverSeeHalfAFile) {
  std::vector<std::pair<int, TestDevice>> devices;
  for (int n = 1; n <= 40; ++n) devices.push_back({1 + n % 5, Device(n)});
  MakeLogDevices(devices);
  TestDevice moved = Device(40);
  moved.ip = "10.9.40.40";
  // Every reader wants devices 1 to 39 and device 40 under exactly one of its identifiers.
  std::string ids;
  for (int n = 1; n <= 40; ++n) ids += Device(n).Id() + "\n";
  ids += moved.Id() + "\n";
  WriteFile(installation_->folder() + "ids.txt", ids);
  plat::ProcessHandle writer = Start({"rename", "30", Device(40).mac, Device(40).Id(), moved.Id()});
  plat::ProcessHandle reader1 = Start({"check-list", "60", installation_->folder() + "ids.txt"});
  plat::ProcessHandle reader2 = Start({"check-list", "60", installation_->folder() + "ids.txt"});
  EXPECT_EQ(Wait(&writer), 0);
  EXPECT_EQ(Wait(&reader1), 0);
  EXPECT_EQ(Wait(&reader2), 0);
  EXPECT_EQ(ListedDevices().size(), 40u);
}

TEST_F(ProcessesTest, ReadersOfTheSettingsNeverSeeHalfASave) {
  plat::ProcessHandle first = Start({"write-settings", "1"});
  ASSERT_EQ(Wait(&first), 0);
  plat::ProcessHandle writer = Start({"write-settings", "40"});
  plat::ProcessHandle reader1 = Start({"read-settings", "80"});
  plat::ProcessHandle reader2 = Start({"read-settings", "80"});
  EXPECT_EQ(Wait(&writer), 0);
  EXPECT_EQ(Wait(&reader1), 0);
  EXPECT_EQ(Wait(&reader2), 0);
}

}  // namespace
}  // namespace ledger_test
