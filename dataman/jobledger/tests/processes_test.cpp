// A writer and readers in separate processes: a reader always sees a whole "foldlist.dat" and
// a whole set of settings, never a file half written.
#include "ledger_fixture.h"
#include "testsupport/child_process.h"

namespace ledger_test {
namespace {

class ProcessesTest : public LedgerTest {
 protected:
  // Starts the workers at once, then waits for each; every one must end with 0.
  void Run(const std::vector<std::vector<std::string>>& workers) {
    std::vector<std::unique_ptr<testsupport::ChildProcess>> processes;
    for (size_t i = 0; i < workers.size(); ++i) {
      std::vector<std::string> args = workers[i];
      args.insert(args.begin(), std::string(PELORIN_BINARY_DIR) + "/tests/ledger_worker");
      processes.push_back(std::make_unique<testsupport::ChildProcess>(
          args, installation_->folder() + "worker" + std::to_string(i)));
      ASSERT_TRUE(processes.back()->started()) << i;
    }
    for (size_t i = 0; i < processes.size(); ++i) {
      ASSERT_TRUE(processes[i]->Wait(120000)) << workers[i][0] << " " << i;
      EXPECT_EQ(processes[i]->exit_code(), 0) << workers[i][0] << " " << i;
    }
  }
};

TEST_F(ProcessesTest, ReadersOfTheListNeverSeeHalfAFile) {
  std::vector<std::pair<int, TestDevice>> devices;
  for (int n = 1; n <= 40; ++n) devices.push_back({1 + n % 5, Device(n)});
  MakeLogDevices(devices);
  TestDevice moved = Device(40);
  moved.ip = "127.9.40.40";
  // Every reader wants devices 1 to 39 and device 40 under exactly one of its identifiers.
  std::string ids;
  for (int n = 1; n <= 40; ++n) ids += Device(n).Id() + "\n";
  ids += moved.Id() + "\n";
  WriteFile(installation_->folder() + "ids.txt", ids);
  const std::string id_file = installation_->folder() + "ids.txt";
  Run({{"rename", "30", Device(40).mac, Device(40).Id(), moved.Id()},
       {"check-list", "60", id_file},
       {"check-list", "60", id_file}});
  EXPECT_EQ(ListedDevices().size(), 40u);
}

TEST_F(ProcessesTest, ReadersOfTheSettingsNeverSeeHalfASave) {
  Run({{"write-settings", "1"}});
  Run({{"write-settings", "40"}, {"read-settings", "80"}, {"read-settings", "80"}});
}

// A program that ends with the library loaded and its trace channel open: the exit unloads
// the trace library and this one in an order nobody chooses, and the program still ends well.
TEST_F(ProcessesTest, AProgramEndingWithTheLibraryLoadedAndTracingOnEndsCleanly) {
  MakeLogDevices({{1, Device(1)}});
  Run({{"end-loaded", "3"}});
  EXPECT_GE(TraceLines().size(), 3u) << "the run traced";
}

}  // namespace
}  // namespace ledger_test
