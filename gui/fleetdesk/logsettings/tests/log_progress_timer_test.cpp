// The log progress dialog's states over a real status block, and the cancel request under
// the block's lock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/locks.h"
#include "fleetdesk/logsettings/log_progress_timer.h"
#include "platform/shared_block.h"
#include "platform/test_installation.h"

namespace fleetdesk {
namespace {

// Steps the timer logic through hand-written status blocks, with no worker, window or clock behind
// it. Make puts values into a real shared block and Drop removes it. Tick reads the block by name
// and passes the result to the timer together with a pretended worker flag. The timer answers with
// an action and updates state_, which is kept between ticks, so a test can see what a step left
// unchanged. The last test covers the separate function that writes the cancel request.
constexpr char kBlock[] = "LOGSETTINGS_TEST_STATUS_BLOCK";
constexpr char kLock[] = "LOGSETTINGS_TEST_STATUS_LOCK";

class LogProgressTimerTest : public ::testing::Test {
 protected:
  void TearDown() override { Drop(); }
  // The values in braces are, in order, the cancel flag, devices done, the total, the CSV phase
  // and the XML phase: {0, 2, 4, 0, 0} is 2 of 4 collected with no report begun.
  void Make(LogStatusBlock values) {
    if (block_ == nullptr) {
      bool existed = false;
      block_ = plat::CreateSharedBlock(kBlock, sizeof(LogStatusBlock), &existed);
      // A fatal assertion leaves only this helper, not the calling test. It keeps the copy below
      // from running on a null block.
      ASSERT_NE(block_, nullptr);
    }
    std::memcpy(plat::BlockData(block_), &values, sizeof values);
  }
  void Drop() {
    if (block_ != nullptr) plat::CloseSharedBlock(block_);
    block_ = nullptr;
  }
  LogProgressTimer::Action Tick(LogProgressTimer& timer, bool worker = true) {
    LogStatusBlock status{};
    return timer.Tick(worker, ReadLogStatusBlock(kBlock, &status), status, &state_);
  }

  plat::TestInstallation installation_;
  plat::SharedBlock* block_ = nullptr;
  LogProgressState state_;
};

using Action = LogProgressTimer::Action;

// The same missing block is read in two ways: before a total has been seen the worker may not have
// created it yet, afterwards it means the run is over.
TEST_F(LogProgressTimerTest, AMissingBlockMeansNotYetBeforeTheStartAndOverAfterIt) {
  LogProgressTimer timer(false, false);
  EXPECT_EQ(Tick(timer), Action::kContinue);
  Make({0, 0, 0, 0, 0});                    // a total of 0 gives no range yet
  EXPECT_EQ(Tick(timer), Action::kContinue);
  EXPECT_FALSE(timer.started());
  EXPECT_EQ(state_.range_max, 0);
  Make({0, 0, 70000, 0, 0});                // the bar takes the whole total
  EXPECT_EQ(Tick(timer), Action::kContinue);
  EXPECT_TRUE(timer.started());
  EXPECT_EQ(state_.range_max, 70000);
  Drop();
  EXPECT_EQ(Tick(timer), Action::kCancelAndClose);
}

TEST_F(LogProgressTimerTest, ACancelledRunIsPolledWithoutMovingTheBar) {
  LogProgressTimer timer(true, true);
  Make({0, 0, 4, 0, 0});
  Tick(timer);
  Make({0, 2, 4, 0, 0});
  Tick(timer);
  EXPECT_EQ(state_.position, 2);
  // Apart from the cancel flag this block looks complete, 4 of 4 with both phases at 2. Position
  // and timer still stay where they were, so the flag is considered before the progress values.
  Make({1, 4, 4, 2, 2});                    // another console asked to stop
  EXPECT_EQ(Tick(timer), Action::kContinue);
  EXPECT_EQ(state_.position, 2);
  EXPECT_EQ(timer.timer_id(), kTimerLogCollecting);
  EXPECT_TRUE(state_.cancel_enabled);
}

TEST_F(LogProgressTimerTest, NoWorkerAfterTheStartEndsTheRun) {
  LogProgressTimer timer(false, false);
  Make({0, 0, 3, 0, 0});
  Tick(timer);
  // The block still exists at 0 of 3, so only the worker flag can cause the close.
  EXPECT_EQ(Tick(timer, false), Action::kCancelAndClose);
}

struct MailCase {
  const char* name;
  bool csv, xml;
  std::vector<int> states;   // the timer after collecting, after each phase step
};
void PrintTo(const MailCase& c, std::ostream* os) { *os << c.name; }

class ReportStatesTest : public LogProgressTimerTest, public ::testing::WithParamInterface<MailCase> {};

// Collecting ends, then the CSV phase goes 1 and 2, then the XML phase: the timers passed
// and the status shown follow the report mails that are due.
TEST_P(ReportStatesTest, StatesFollowTheMailsThatAreDue) {
  const MailCase& c = GetParam();
  LogProgressTimer timer(c.csv, c.xml);
  Make({0, 0, 2, 0, 0});
  Tick(timer);
  // 2 of 2 ends collecting. From here Cancel is disabled and the dialog shows itself as busy.
  Make({0, 2, 2, 0, 0});
  Tick(timer);
  EXPECT_FALSE(state_.cancel_enabled);
  EXPECT_TRUE(state_.busy);
  std::vector<int> seen{timer.timer_id()};
  std::vector<std::string> statuses;
  // CSV goes to 1 and 2 before XML does, and the same four steps are played even when a mail is
  // not due, so phases that do not concern the timer must leave it alone.
  for (LogStatusBlock step : {LogStatusBlock{0, 2, 2, 1, 0}, LogStatusBlock{0, 2, 2, 2, 0},
                              LogStatusBlock{0, 2, 2, 2, 1}, LogStatusBlock{0, 2, 2, 2, 2}}) {
    Make(step);
    // Even with both phases at 2 the timer only continues. Closing waits for the worker to end or
    // the block to vanish.
    EXPECT_EQ(Tick(timer), Action::kContinue);
    // Only changes are recorded, so a timer that stays the same over several steps appears once.
    if (seen.back() != timer.timer_id()) seen.push_back(timer.timer_id());
    if (!state_.status_id.empty() && (statuses.empty() || statuses.back() != state_.status_id)) {
      statuses.push_back(state_.status_id);
    }
  }
  EXPECT_EQ(seen, c.states);
  std::vector<std::string> expected;
  if (c.csv) expected.push_back("MES000070043");
  if (c.xml) expected.push_back("MES000070052");
  EXPECT_EQ(statuses, expected);
}

// With no mail due the timer is at 315 as soon as collecting ends. With both due it passes 313 and
// 314 first, and a single mail skips the other's timer.
INSTANTIATE_TEST_SUITE_P(
    Mails, ReportStatesTest,
    ::testing::Values(MailCase{"None", false, false, {315}}, MailCase{"CsvOnly", true, false, {313, 315}},
                      MailCase{"XmlOnly", false, true, {314, 315}}, MailCase{"Both", true, true, {313, 314, 315}}),
    [](const ::testing::TestParamInfo<MailCase>& info) { return std::string(info.param.name); });

TEST_F(LogProgressTimerTest, CancelIsWrittenOnlyUnderTheLock) {
  EXPECT_FALSE(RequestLogCancel(kBlock, kLock));   // no block: nothing to set
  Make({0, 1, 5, 0, 0});
  LockHandle held = nullptr;
  bool busy = false;
  ASSERT_EQ(Create_GlobalMutex(&held, kLock, &busy), 0);
  // Makes sure the test really owns the lock, as the refusal below would otherwise prove nothing.
  ASSERT_FALSE(busy);
  EXPECT_FALSE(RequestLogCancel(kBlock, kLock));   // 30 tries, then dropped
  // Byte 0 is the cancel flag, and it must stay 0 when the request is dropped.
  EXPECT_EQ(static_cast<const uint8_t*>(plat::BlockData(block_))[0], 0);
  Release_GlobalMutex(&held);
  EXPECT_TRUE(RequestLogCancel(kBlock, kLock));
  EXPECT_EQ(static_cast<const uint8_t*>(plat::BlockData(block_))[0], 1);
}

}  // namespace
}  // namespace fleetdesk
