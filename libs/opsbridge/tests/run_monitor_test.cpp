// Run monitors: progress and cancel of a running discovery or status check through its
// progress file, and the clean-up when none runs.
#include "bridge_fixture.h"
#include "common/locks.h"
#include "common/shared_names.h"

namespace {

class RunMonitorTest : public BridgeTest {
 protected:
  // Stands in for the running job: holds its running mutex.
  void StartJob(const char* mutex) {
    // Starts as true so that a flag left unwritten fails below. It must come back false: a mutex
    // that already existed would mean another holder, and the test would not control whether the
    // job counts as running.
    bool existed = true;
    ASSERT_EQ(Create_GlobalMutex(&job_, mutex, &existed), 0);
    ASSERT_FALSE(existed);
  }
  void TearDown() override {
    // The handle is null in tests that start no job. It is released before the base class removes
    // the installation, and the next test can then create the same mutex anew.
    if (job_ != nullptr) Release_GlobalMutex(&job_);
    BridgeTest::TearDown();
  }
  LockHandle job_ = nullptr;
};

// The jobs' own names, as pollstat (web edition) and discover take them.
constexpr const char* kPollstatMutex = names::kWebNames.status_check_run_lock;
constexpr const char* kDiscoveryMutex = names::kDiscoveryRunLock;
const std::string kStatusFile = names::kStatusCheckProgressFile;
const std::string kDiscoverFile = names::kDiscoverInfoFile;

// The left-over file says TRUE, yet cancel comes back 0: without a running job its content does
// not count. Both outputs start at 9, which is neither answer, so each must have been written.
TEST_F(RunMonitorTest, NoStatusCheckRunningDeletesLeftOverFile) {
  WriteFile(UserFile(kStatusFile), "<Pollstat Cancel>\nTRUE\n");
  int32_t cancel = 9, not_running = 9;
  EXPECT_EQ(BRIDGE(Check_PollstatProcess)(&cancel, &not_running), 0);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(not_running, 1);
  EXPECT_FALSE(Exists(UserFile(kStatusFile)));
}

TEST_F(RunMonitorTest, RunningStatusCheckReportsCancelAndProgress) {
  StartJob(kPollstatMutex);
  int32_t cancel = 9, not_running = 9;
  EXPECT_EQ(BRIDGE(Check_PollstatProcess)(&cancel, &not_running), -1);   // no file yet

  WriteFile(UserFile(kStatusFile), "<Pollstat Device>\r\n7/20\r\n<Pollstat Cancel>\r\nFALSE\r\n");
  EXPECT_EQ(BRIDGE(Check_PollstatProcess)(&cancel, &not_running), 0);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(not_running, 0);
  int32_t total = 0, done = 0;
  // The total is the first argument although the file has it second: "7/20" means 7 done of 20.
  EXPECT_EQ(BRIDGE(Get_PollstatProcess)(&total, &done, &not_running), 0);
  EXPECT_EQ(done, 7);
  EXPECT_EQ(total, 20);
  EXPECT_EQ(not_running, 0);

  // Only the line after the cancel tag is replaced. The lines before it keep their CR LF, while
  // the new TRUE ends in a bare line feed, and the check below must read that mixture as a cancel.
  EXPECT_EQ(BRIDGE(Stop_StatusCheck)(), 0);
  EXPECT_EQ(ReadFile(UserFile(kStatusFile)),
            "<Pollstat Device>\r\n7/20\r\n<Pollstat Cancel>\r\nTRUE\n");
  EXPECT_EQ(BRIDGE(Check_PollstatProcess)(&cancel, &not_running), 0);
  EXPECT_EQ(cancel, 1);
}

// A job may not have written its cancel tag yet; the request then adds the tag and its value at
// the end and leaves the progress lines as they were.
TEST_F(RunMonitorTest, StopWithoutCancelTagAppendsIt) {
  StartJob(kPollstatMutex);
  WriteFile(UserFile(kStatusFile), "<Pollstat Device>\n1/2\n");
  EXPECT_EQ(BRIDGE(Stop_StatusCheck)(), 0);
  EXPECT_EQ(ReadFile(UserFile(kStatusFile)),
            "<Pollstat Device>\n1/2\n<Pollstat Cancel>\nTRUE\n");
}

// With no job to cancel, the file is deleted and not rewritten to TRUE.
TEST_F(RunMonitorTest, StopWithoutRunningJobDeletesFile) {
  WriteFile(UserFile(kDiscoverFile), "<Discover Cancel>\nFALSE\n");
  EXPECT_EQ(BRIDGE(Stop_Discovery)(), 0);
  EXPECT_FALSE(Exists(UserFile(kDiscoverFile)));
}

// The word "all" gives 255 for both method numbers, and any other text without a slash gives -1
// for both. The two sides of a slash are judged separately: "123456/1" has too many digits on the
// left and gives -1 there, but keeps the 1 on the right.
TEST_F(RunMonitorTest, DiscoveryProgressLines) {
  StartJob(kDiscoveryMutex);
  struct {
    const char* what;
    const char* method;
    const char* unicast;
    int32_t method_done, method_total, unicast_done, unicast_total;
  } const cases[] = {
      {"numbers", "2/5", "120/254", 2, 5, 120, 254},
      {"all methods", "all", "0/0", 255, 255, 0, 0},
      {"other word", "broadcast", "3/4", -1, -1, 3, 4},
      {"unicast without slash", "1/1", "none", 1, 1, -1, -1},
      {"six digits are too many", "123456/1", "12345678901/1", -1, 1, -1, 1},
  };
  for (const auto& c : cases) {
    WriteFile(UserFile(kDiscoverFile), std::string("<Discovered Method>\n") + c.method +
                                               "\n<IP Unicast>\n" + c.unicast + "\n");
    int32_t mt = 0, md = 0, ut = 0, ud = 0, not_running = 9;
    // Each total comes before its done count in the arguments, the reverse of the order in the
    // file.
    EXPECT_EQ(BRIDGE(Get_DiscoverProcess)(&mt, &md, &ut, &ud, &not_running), 0) << c.what;
    EXPECT_EQ(md, c.method_done) << c.what;
    EXPECT_EQ(mt, c.method_total) << c.what;
    EXPECT_EQ(ud, c.unicast_done) << c.what;
    EXPECT_EQ(ut, c.unicast_total) << c.what;
    EXPECT_EQ(not_running, 0) << c.what;
  }
}

// An idle discovery is no error: the result is 0 and not_running tells the caller. StartJob then
// asserts that the mutex did not exist, which fails if the probe kept a handle open.
TEST_F(RunMonitorTest, NoDiscoveryRunning) {
  int32_t mt = 0, md = 0, ut = 0, ud = 0, not_running = 0;
  EXPECT_EQ(BRIDGE(Get_DiscoverProcess)(&mt, &md, &ut, &ud, &not_running), 0);
  EXPECT_EQ(not_running, 1);
  // The monitor's probe does not leave the mutex behind: a job can still start.
  StartJob(kDiscoveryMutex);
}

// The file does not appear at any try, so the call must end with -1 instead of waiting on. That
// sets it apart from an idle discovery, which gives 0.
TEST_F(RunMonitorTest, RunningJobWithoutFileGivesUpAfterRetries) {
  StartJob(kDiscoveryMutex);
  int32_t mt = 0, md = 0, ut = 0, ud = 0, not_running = 9;
  EXPECT_EQ(BRIDGE(Get_DiscoverProcess)(&mt, &md, &ut, &ud, &not_running), -1);
}

}  // namespace
