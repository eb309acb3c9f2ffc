// The search dialog against the real discover over the simulated fleet: the console's
// Search Devices on an empty list (the dialog for the expected duration, the block's counts,
// the whole-list check), Stop during a /24 with silent addresses, and discover's -1 while a
// status check holds pollstat's lock.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "common/shared_names.h"
#include "fleetdesk/discovery/search_area.h"
#include "platform/registry.h"
#include "platform/shared_block.h"
#include "prefstore/prefstore_api.h"
#include "running_console.h"
#include "search_test_support.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

class DiscoveryRunTest : public SearchConsoleTest {
 protected:
  void SearchRange(const std::string& first, const std::string& last, int32_t method = kMethodIpUnicast) {
    ASSERT_EQ(Fn<PFN_Set_DiscoveryMethod>("prefstore", "Set_DiscoveryMethod")(0, method), 0);
    ASSERT_EQ(Fn<PFN_Set_IPListDeviceAddresses>("prefstore", "Set_IPListDeviceAddresses")(first.c_str(), last.c_str()),
              0);
  }
};

TEST_F(DiscoveryRunTest, SearchDevicesOnAnEmptyListThenTheWholeListCheck) {
  SearchRange(Fleet().devices.front().address, Fleet().devices.back().address);
  StartConsole();
  ASSERT_TRUE(doc().Rows().empty());
  uint32_t expected = 0, elapsed = 0;
  int most_found = 0;
  ui_.AnswerModal("discover-exec", [&](winkit::DialogController& d) {
    auto& search = static_cast<CDiscoverExec&>(d);
    const int result = PlaySearch(d, 50, [&](CDiscoverExec& s) {
      if (!s.state.new_devices.empty()) most_found = std::max(most_found, std::stoi(winkit::Narrow(s.state.new_devices)));
      return false;
    });
    expected = search.ExpectedTicks();
    elapsed = search.ElapsedTicks();
    EXPECT_EQ(search.ExitCode(), 0);
    EXPECT_FALSE(search.state.texts.Get(kIdcExpectedDuration).empty());
    return result;
  });
  frame().OnTimer(kTimerWatch);  // the first tick opens the search on the empty list
  ASSERT_TRUE(ui_.RunPostedUntil([this] { return frame().OwnRunActive(); }, 120000));
  EXPECT_TRUE(frame().WholeListRun());
  // "Wait_Broadcast" 1, no broadcast address, five types: 1 + 1/2 seconds, two ticks.
  EXPECT_EQ(expected, 2u);
  EXPECT_GE(elapsed, expected);
  // The counts of the block as last read while it was there; a search of answering devices
  // alone may end before the dialog's first read of the block.
  EXPECT_GE(most_found, 0);
  EXPECT_LE(most_found, static_cast<int>(Fleet().devices.size()));
  ASSERT_TRUE(WaitForQuiet());
  EXPECT_EQ(doc().Rows().size(), Fleet().devices.size());
  for (const auto& row : doc().Rows()) {
    EXPECT_EQ(row.state_code, 0) << row.ipv4;
    EXPECT_FALSE(row.model_name.empty()) << row.ipv4;
  }
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(DiscoveryRunTest, StopDuringASlash24EndsDiscover) {
  const std::string prefix = Fleet().AddressPrefix();
  SearchRange(prefix + "1", prefix + "254");
  CDiscoverExec search;
  int result = 0;
  int32_t position_at_stop = -1, range = 0;
  ui_.AnswerModal("discover-exec", [&](winkit::DialogController& d) {
    return PlaySearch(d, 100, [&](CDiscoverExec& s) {
      // Stop once the unicast search is under way.
      if (s.state.unicast.pos <= 0) return false;
      position_at_stop = s.state.unicast.pos;
      range = s.state.unicast.max;
      return true;
    });
  });
  result = search.Run(plat::CurrentProcessId(), nullptr);
  EXPECT_EQ(result, 1);  // search mode
  ASSERT_NE(search.Program(), nullptr);
  EXPECT_FALSE(plat::ProcessRunning(search.Program()));
  EXPECT_EQ(search.ExitCode(), 0);
  EXPECT_EQ(range, 254);
  EXPECT_GT(position_at_stop, 0);
  EXPECT_EQ(plat::OpenSharedBlock(names::kDiscoverProgressBlock), nullptr);
  // Far fewer than the 254 addresses were probed.
  EXPECT_LT(search.ElapsedTicks(), 60u);
}

TEST_F(DiscoveryRunTest, WhileAStatusCheckRunsDiscoverAnswersMinusOneAfterTheExpectedDuration) {
  // Agent broadcast: at least 45 seconds, 90 ticks, which the test ticks quickly.
  SearchRange(Fleet().devices.front().address, Fleet().devices.front().address,
              kMethodIpUnicast | kMethodAgentBroadcast);
  const std::string ready = InstallPath("lock-held");
  plat::ProcessHandle holder;
  ASSERT_EQ(plat::StartProcess({TestProgram("console_test_peer"), "hold-lock", names::kStatusCheckRunLock, ready,
                                "60000"},
                               &holder, true),
            0);
  for (int i = 0; i < 200 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_TRUE(fs::exists(ready));
  CDiscoverExec search;
  ui_.AnswerModal("discover-exec", [&](winkit::DialogController& d) { return PlaySearch(d, 2); });
  EXPECT_EQ(search.Run(plat::CurrentProcessId(), nullptr), 1);
  ::kill(holder.pid, SIGTERM);
  plat::WaitProcess(&holder, 10000, nullptr);
  EXPECT_EQ(search.ExitCode(), -1);
  EXPECT_EQ(search.ExpectedTicks(), 90u);
  EXPECT_EQ(search.ElapsedTicks(), 90u);  // discover ended at once; the dialog stayed
  ASSERT_EQ(ui_.Asked().size(), 2u);
  EXPECT_EQ(ui_.Asked()[1].text, u"Status check is now working. Please try again later.");
}

TEST_F(DiscoveryRunTest, WithoutARequesterNothingStartsAndStopEndsAtOnce) {
  CDiscoverExec search;
  ui_.AnswerModal("discover-exec", [](winkit::DialogController& d) {
    auto& s = static_cast<CDiscoverExec&>(d);
    s.OnInitDialog();
    EXPECT_FALSE(s.Timers().IsTimerRunning(kTimerDiscoverProgress));
    s.OnCancel();  // Esc and the close box do nothing
    EXPECT_FALSE(s.OnOk());
    EXPECT_FALSE(s.Ended());
    s.OnStop();
    return s.Result();
  });
  EXPECT_EQ(search.Run(0, nullptr), 1);
  EXPECT_EQ(search.Program(), nullptr);
  EXPECT_EQ(search.state.texts.Get(0), winkit::GetCatalogString("PRO000050004"));
}

}  // namespace
}  // namespace fleetdesk_test
