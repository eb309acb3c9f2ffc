// The log operations through the real print log manager over the fleet's list: the progress
// dialog following a refresh and its report mail, Cancel, and the operations without a
// window with their results and messages.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "common/device_record.h"
#include "common/shared_names.h"
#include "console_fixture.h"
#include "fleetdesk/logsettings/log_progress_dialog.h"
#include "log_progress_player.h"
#include "platform/shared_block.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/mail_peer.h"
#include "testsupport/recording_opener.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using fleetdesk::CLogProgressDlg;
using fleetdesk::LogOperationRequest;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LogProgressTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    UseFleetList();
    // A device that does not answer costs one second, not the default wait.
    ASSERT_EQ(Fn<PFN_Set_NetworkSettings>("prefstore", "Set_NetworkSettings")(1), 0);
    opener_log_ = InstallPath("opened.log");
    testsupport::UseRecordingOpener(InstallPath("opener.sh"), opener_log_);
  }
  void TearDown() override {
    unsetenv("PELORIN_OPENER");
    ConsoleTest::TearDown();
  }

  // The DeviceIds of the answering devices of the list, at most n; the silent one last when asked.
  std::vector<std::string> ListIds(size_t n, bool with_silent = false) {
    std::vector<std::string> ids;
    std::string silent;
    for (const DeviceRecord& record : ReadList()) {
      char id[64] = {};
      BuildDeviceId(record.serialNumber, record.macAddress, record.ipAddress, sizeof id, id);
      if (record.ipAddress == Fleet().silent_address) silent = id;
      else if (ids.size() < n && record.answered != 0) ids.push_back(id);
    }
    if (with_silent && !silent.empty()) ids.push_back(silent);
    return ids;
  }
  int Run(int32_t type, const std::vector<std::string>& ids = {}, const char* path = nullptr) {
    std::vector<char> slots(ids.size() * fleetdesk::kLogSlotSize, '\0');
    for (size_t i = 0; i < ids.size(); ++i) ids[i].copy(&slots[i * fleetdesk::kLogSlotSize], 39);
    LogOperationRequest request;
    request.type = type;
    request.count = static_cast<int32_t>(ids.size());
    request.device_slots = slots.empty() ? nullptr : slots.data();
    return CLogProgressDlg::RunOperation(request, path);
  }
  int LogDevices() { return Fn<Get_PrintLogNumber_fn>("jobledger", "Get_PrintLogNumber")(); }
  void AddLogDevices(const std::vector<std::string>& ids) {
    ui_.AnswerModal("log-progress", [](winkit::DialogController& d) { return PlayLogProgress(d); });
    ASSERT_EQ(Run(fleetdesk::kLogAddDevices, ids), winkit::IDOK);
    ASSERT_EQ(LogDevices(), static_cast<int>(ids.size()));
  }
  // The network log CSV report mailed to the peer.
  void MailReportsTo(const testmail::MailPeer& peer) {
    auto set = Fn<Set_LogParams_Port_fn>("jobledger", "Set_LogParams_Port");
    ASSERT_EQ(set(0, "admin@example.test", peer.host(), peer.smtp_port(), "pelorin@example.test", 1000, 1, 0, 0, 0,
                  0, 0, 0, 0, ""),
              0);
  }

  std::string opener_log_;
};

TEST_F(LogProgressTest, RefreshFollowsTheLedgerThroughTheCsvReportMail) {
  const std::vector<std::string> ids = ListIds(3);
  ASSERT_EQ(ids.size(), 3u);
  AddLogDevices(ids);
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  MailReportsTo(peer);

  std::vector<int> timers;
  int range = 0, most = 0;
  bool cancel_while_collecting = false;
  ui_.AnswerModal("log-progress", [&](winkit::DialogController& d) {
    return PlayLogProgress(d, [&](CLogProgressDlg& p) {
      if (timers.empty() || timers.back() != p.TimerId()) timers.push_back(p.TimerId());
      range = std::max(range, p.state.range_max);
      most = std::max(most, p.state.position);
      if (p.TimerId() == fleetdesk::kTimerLogCollecting) cancel_while_collecting |= p.state.cancel_enabled;
      return false;
    });
  });
  EXPECT_EQ(Run(fleetdesk::kLogRefreshAll), winkit::IDOK);
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(range, 3);
  EXPECT_GE(most, 3);   // the bar reached the end of collecting
  EXPECT_TRUE(cancel_while_collecting);
  ASSERT_FALSE(timers.empty());
  EXPECT_EQ(timers.front(), fleetdesk::kTimerLogCollecting);
  EXPECT_NE(std::find(timers.begin(), timers.end(), fleetdesk::kTimerLogCsvReport), timers.end());
  EXPECT_EQ(std::find(timers.begin(), timers.end(), fleetdesk::kTimerLogXmlReport), timers.end());
  const std::vector<testmail::ReceivedMail> mails = peer.Messages();
  ASSERT_FALSE(mails.empty());
  EXPECT_EQ(mails[0].rcpt_to, std::vector<std::string>{"admin@example.test"});
  // The block lived only while the worker ran.
  EXPECT_EQ(plat::OpenSharedBlock(names::kLogStatusBlock), nullptr);
}

TEST_F(LogProgressTest, RefreshWithoutLogDevicesDisablesCancelAtOnce) {
  ASSERT_EQ(LogDevices(), 0);
  bool first_tick_cancel = true;
  std::string status;
  int ticks = 0;
  ui_.AnswerModal("log-progress", [&](winkit::DialogController& d) {
    return PlayLogProgress(d, [&](CLogProgressDlg& p) {
      if (ticks++ == 0) first_tick_cancel = p.state.cancel_enabled;
      status = p.state.status_id;
      return false;
    });
  });
  EXPECT_EQ(Run(fleetdesk::kLogRefreshAll), winkit::IDOK);   // ended by the worker
  EXPECT_FALSE(first_tick_cancel);
  EXPECT_EQ(status, "MES010010046");
}

TEST_F(LogProgressTest, CancelDuringCollectingClosesOnlyAfterTheWorkerEnded) {
  // The silent device holds the run for its wait.
  const std::vector<std::string> ids = ListIds(2, true);
  ASSERT_EQ(ids.size(), 3u);
  AddLogDevices(ids);
  bool worker_ended_on_close = false, block_gone_on_close = false;
  bool pressed = false;
  ui_.AnswerModal("log-progress", [&](winkit::DialogController& d) {
    const int result = PlayLogProgress(d, [&](CLogProgressDlg& p) {
      pressed = p.state.range_max > 0 && p.TimerId() == fleetdesk::kTimerLogCollecting;
      return pressed;
    });
    auto& progress = static_cast<CLogProgressDlg&>(d);
    worker_ended_on_close = !progress.WorkerRunning();
    plat::SharedBlock* block = plat::OpenSharedBlock(names::kLogStatusBlock);
    block_gone_on_close = block == nullptr;
    if (block != nullptr) plat::CloseSharedBlock(block);
    return result;
  });
  EXPECT_EQ(Run(fleetdesk::kLogRefreshAll), winkit::IDOK);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(worker_ended_on_close);
  EXPECT_TRUE(block_gone_on_close);
  char date[64] = {};
  Fn<Get_PrintLogDate_fn>("jobledger", "Get_PrintLogDate")(date, sizeof date);
  EXPECT_STREQ(date, "--:--:--");   // a cancelled refresh saved nothing
}

TEST_F(LogProgressTest, OperationsWithoutAWindowAnswerTheirOutcome) {
  // Nothing logged: both reports are empty.
  EXPECT_EQ(Run(fleetdesk::kLogViewNetwork), 2);
  EXPECT_EQ(Run(fleetdesk::kLogViewLocal), 2);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000070076", "MES000070076"}));
  EXPECT_TRUE(Lines(opener_log_).empty());

  const std::vector<std::string> ids = ListIds(3);
  AddLogDevices(ids);
  const std::string saved = InstallPath("saved.csv");
  EXPECT_EQ(Run(fleetdesk::kLogSaveDevices, {ids[0]}, saved.c_str()), 1);
  EXPECT_GT(fs::file_size(saved), 0u);
  EXPECT_EQ(Run(fleetdesk::kLogViewNetwork), 1);
  std::vector<std::string> opened;
  for (int i = 0; i < 100 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    opened = Lines(opener_log_);
  }
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_GT(fs::file_size(opened[0]), 0u);   // the rewritten report
  EXPECT_EQ(Run(fleetdesk::kLogClearAll), 1);
  EXPECT_EQ(Run(fleetdesk::kLogDeleteDevices, {ids[0]}), 1);
  EXPECT_EQ(LogDevices(), 2);
  EXPECT_EQ(Run(99), 1);
  EXPECT_EQ(ui_.MessageIds().size(), 2u);   // nothing more was said
}

// No file of this process may grow while it lives: every file the log manager writes fails,
// as on a full disk (root is not exempt from the limit).
class NoFileGrowth {
 public:
  NoFileGrowth() {
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit none = previous_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoFileGrowth() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }

 private:
  rlimit previous_{};
  void (*previous_signal_)(int);
};

TEST_F(LogProgressTest, FailedOperationsAreReportedAndAnswerZero) {
  const std::vector<std::string> ids = ListIds(2);
  AddLogDevices(ids);
  // More devices than one call may take: the log manager refuses the deletion.
  std::vector<std::string> too_many(65536, ids[0]);
  EXPECT_EQ(Run(fleetdesk::kLogDeleteDevices, too_many), 0);
  EXPECT_EQ(LogDevices(), 2);
  {
    NoFileGrowth full_disk;
    EXPECT_EQ(Run(fleetdesk::kLogSaveDevices, ids, InstallPath("saved.csv").c_str()), 0);
  }
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>(2, "PRO000000100")));
}

}  // namespace
}  // namespace fleetdesk_test
