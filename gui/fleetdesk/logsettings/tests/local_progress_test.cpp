// The tally server progress dialog over a block the test writes as the server would: the
// end after the one-second pause, the twelve missing reads, the finished flag, and Cancel
// writing the request under the block's lock.
#include <gtest/gtest.h>

#include <cstring>

#include "common/locks.h"
#include "fleetdesk/logsettings/local_progress_dialog.h"
#include "platform/shared_block.h"
#include "platform/test_installation.h"
#include "winkit/message_box.h"

namespace fleetdesk {
namespace {

// Drives the progress dialog with the test standing in for both the server and the clock. Serve
// writes progress values into a shared block under the name the dialog was given, and Tick
// delivers the polling timer, so no test waits for real time to pass. The dialog's reaction is
// read from its window fields, its running timers and its result. A test that never calls Serve
// shows the dialog a missing block.
class LocalProgressTest : public ::testing::Test {
 protected:
  LocalProgressTest() {
    params_.status_id = "MES000070040";
    params_.block_name = "LOGSETTINGS_TEST_TALLY_BLOCK";
    params_.lock_name = "LOGSETTINGS_TEST_TALLY_LOCK";
  }
  void TearDown() override {
    if (block_ != nullptr) plat::CloseSharedBlock(block_);
  }
  // The server's block with these values.
  ProgressStatusBlock* Serve(int32_t done, int32_t total, uint8_t finished = 0) {
    // The block is created once and later calls overwrite it in place, so a pointer returned
    // earlier stays valid until the block is closed.
    if (block_ == nullptr) {
      bool existed = false;
      block_ = plat::CreateSharedBlock(params_.block_name.c_str(), sizeof(ProgressStatusBlock), &existed);
    }
    auto* status = static_cast<ProgressStatusBlock*>(plat::BlockData(block_));
    status->done = done;
    status->total = total;
    status->finished = finished;
    return status;
  }
  void Tick() { dialog_.OnTimer(params_.timer_id); }

  plat::TestInstallation installation_;
  LocalProgressParams params_;
  // Built with the address of params_ before the constructor body fills in the names, so params_
  // has to be declared first.
  CLocalProgressDlg dialog_{&params_};
  plat::SharedBlock* block_ = nullptr;
};

TEST_F(LocalProgressTest, FollowsTheServerAndEndsAfterTheOneSecondPause) {
  // 70000 does not fit in 16 bits, so a range or position cut to that width would fail the checks
  // below.
  Serve(0, 70000);
  dialog_.OnInitDialog();
  EXPECT_EQ(dialog_.Timers().TimerPeriod(kTimerLocalProgress), 100);
  EXPECT_EQ(dialog_.window.range_max, 70000);   // the whole total
  EXPECT_FALSE(dialog_.window.status.empty());
  Serve(35000, 70000);
  Tick();
  EXPECT_EQ(dialog_.window.position, 35000);
  Serve(70000, 70000);
  Tick();
  EXPECT_EQ(dialog_.window.position, 70000);
  EXPECT_FALSE(dialog_.Ended());                // the pause is a timer, not a sleep
  EXPECT_FALSE(dialog_.Timers().IsTimerRunning(kTimerLocalProgress));
  EXPECT_EQ(dialog_.Timers().TimerPeriod(kTimerLocalProgressEnd), 1000);
  dialog_.OnTimer(kTimerLocalProgressEnd);
  EXPECT_TRUE(dialog_.Ended());
  EXPECT_EQ(dialog_.Result(), winkit::IDOK);
  EXPECT_EQ(static_cast<ProgressStatusBlock*>(plat::BlockData(block_))->cancel, 0);   // not cancelled
}

struct EndCase {
  const char* name;
  int32_t done, total;
  uint8_t finished;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class LocalProgressEndTest : public LocalProgressTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LocalProgressEndTest, EndsOnTheFirstTickThatSeesIt) {
  const EndCase& c = GetParam();
  // Opens on an unfinished run, 0 of 10, so the end can only come from the values served next.
  Serve(0, 10);
  dialog_.OnInitDialog();
  Serve(c.done, c.total, c.finished);
  Tick();
  EXPECT_TRUE(dialog_.Timers().IsTimerRunning(kTimerLocalProgressEnd));
}

// 0 of 0 already counts as an end, 3 of 10 ends through the flag alone, and 11 of 10 shows that
// passing the total is enough without meeting it exactly.
INSTANTIATE_TEST_SUITE_P(
    Ends, LocalProgressEndTest,
    ::testing::Values(EndCase{"BlockBeforeItsTotal", 0, 0, 0}, EndCase{"FinishedBelowTheTotal", 3, 10, 1},
                      EndCase{"DonePastTheTotal", 11, 10, 0}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Opening without a block does not use up one of the twelve reads. The twelfth miss ends the
// dialog directly, without the one-second pause.
TEST_F(LocalProgressTest, AMissingBlockEndsTheDialogOnTheTwelfthRead) {
  dialog_.OnInitDialog();
  for (int read = 1; read <= 11; ++read) {
    Tick();
    ASSERT_FALSE(dialog_.Ended()) << read;
  }
  Tick();
  EXPECT_TRUE(dialog_.Ended());
}

TEST_F(LocalProgressTest, ASuccessfulReadStartsTheCountAgain) {
  dialog_.OnInitDialog();
  for (int read = 0; read < 11; ++read) Tick();
  Serve(1, 10);
  Tick();
  EXPECT_EQ(dialog_.FailedReads(), 0);
  plat::CloseSharedBlock(block_);
  // Cleared so that TearDown does not close the block a second time.
  block_ = nullptr;
  // 22 reads have now missed in total, but only 11 in a row, so the dialog stays open.
  for (int read = 0; read < 11; ++read) Tick();
  EXPECT_FALSE(dialog_.Ended());
}

TEST_F(LocalProgressTest, CancelWritesTheRequestUnderTheLockAndCloses) {
  ProgressStatusBlock* status = Serve(1, 10);
  dialog_.OnInitDialog();
  LockHandle held = nullptr;
  bool busy = false;
  // The test holds the lock itself, which makes it busy for the dialog.
  ASSERT_EQ(Create_GlobalMutex(&held, params_.lock_name.c_str(), &busy), 0);
  dialog_.OnCancel();                       // the lock stays busy: the request is dropped
  EXPECT_TRUE(dialog_.Ended());
  EXPECT_EQ(status->cancel, 0);
  Release_GlobalMutex(&held);

  // A second dialog is needed because the first has already ended. Cancelling still answers IDOK.
  CLocalProgressDlg again(&params_);
  again.OnInitDialog();
  again.OnCancel();
  EXPECT_EQ(status->cancel, 1);
  EXPECT_EQ(again.Result(), winkit::IDOK);
}

// A cancel flag the dialog did not set itself ends it on the next tick, again without the pause.
TEST_F(LocalProgressTest, ARequestFromAnotherConsoleEndsIt) {
  ProgressStatusBlock* status = Serve(1, 10);
  dialog_.OnInitDialog();
  status->cancel = 1;
  Tick();
  EXPECT_TRUE(dialog_.Ended());
}

}  // namespace
}  // namespace fleetdesk
