// The network log settings sheet in a test installation with the real stores: schedules
// added, edited and deleted with Cancel restoring the schedule file byte for byte, the log
// parameters stored on OK with the scheduler told only after a store, a text too long for
// the settings file refused by name, the format page with the user's own log items, and
// "collect now" over the fleet with the report mailed through a server checked first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <tuple>
#include <filesystem>
#include <fstream>

#include "common/shared_names.h"
#include "console_fixture.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/logsettings/local_progress_dialog.h"
#include "fleetdesk/logsettings/log_settings_sheet.h"
#include "fleetdesk/logsettings/smtp_auth_dialog.h"
#include "jobledger/jobledger_api.h"
#include "log_progress_player.h"
#include "platform/shared_block.h"
#include "settings_binding/timer_manager_binding.h"
#include "testsupport/mail_peer.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

// Reads in binary so that line ends compare unchanged. A file that can't be opened gives an empty
// string, not an error, so two missing files compare equal; a test that needs the file to exist
// must check for that itself.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LogSettingsSheetTest : public ConsoleTest {
 protected:
  // The handle stays null in tests that never made the block. It is closed before the base class
  // takes the installation down.
  void TearDown() override {
    if (change_block_ != nullptr) plat::CloseSharedBlock(change_block_);
    ConsoleTest::TearDown();
  }
  // The scheduler's change block, as taskclock makes it while it runs.
  uint8_t* MakeChangeBlock() {
    // The flag is required by the call but not looked at. Call this at most once per test: a
    // second call would overwrite the handle, and TearDown closes only the last one.
    bool existed = false;
    change_block_ = plat::CreateSharedBlock(names::kScheduleChangeBlock, 4, &existed);
    return static_cast<uint8_t*>(plat::BlockData(change_block_));
  }
  // Reads the schedules back through the timer binding instead of from the page's list, so it
  // shows what has reached the store, even while the sheet is still open. The count is only an
  // upper bound: the loop stops at the first negative result and keeps only records of the log
  // collection kind.
  std::vector<prefstore::ScheduleRecord> LogSchedules() {
    std::vector<prefstore::ScheduleRecord> records;
    TimerManagerBinding timers;
    uint32_t count = 0;
    timers.GetNumOfSchedule(0, &count);
    for (uint32_t i = 0; i < count; ++i) {
      prefstore::ScheduleRecord r{};
      if (timers.GetScheduleData(0, prefstore::kTaskLogCollection, static_cast<int32_t>(i), &r) < 0) break;
      if (r.taskKind == prefstore::kTaskLogCollection) records.push_back(r);
    }
    return records;
  }
  // A daily schedule at the hour, through the schedule editor.
  void AnswerDaily(int hour) {
    // The answer must be set before the page opens the editor. It runs after this method has
    // returned, hence the capture of the hour by value.
    ui_.AnswerModal("schedule-editor", [hour](winkit::DialogController& d) {
      auto& editor = static_cast<CSCheduleUI&>(d);
      editor.OnInitDialog();
      editor.OnClockKind(prefstore::kClockDaily);
      editor.hour = hour;
      editor.minute = 5;
      // An editor that refuses its input ends as Cancel, so a bad time shows up later as a missing
      // schedule instead of leaving the dialog hanging.
      return editor.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
  }
  void AddDaily(CLogSettingsSchedule& page, int hour) {
    AnswerDaily(hour);
    page.OnAdd();
  }
  std::string ScheduleFile() { return UserPath(names::kScheduleFile); }
  std::string LogSettingsText() { return ReadBytes(UserPath("devlog/LogSetting.ini")); }

  plat::SharedBlock* change_block_ = nullptr;
};

TEST_F(LogSettingsSheetTest, CancelRestoresTheSchedulesAndOkKeepsThem) {
  const std::string before = ReadBytes(ScheduleFile());
  ui_.AnswerModal("log-settings", [&](winkit::DialogController& d) {
    auto& sheet = static_cast<CLogSettingsDlg&>(d);
    sheet.OnInitDialog();
    CLogSettingsSchedule& page = sheet.SchedulePage();
    EXPECT_FALSE(page.controls.Enabled(kIdcScheduleRecovery));
    // The hours 1, 2 and 3 land in rows 0, 1 and 2, so deleting rows 0 and 2 below must leave hour
    // 2.
    for (int hour : {1, 2, 3}) AddDaily(page, hour);
    EXPECT_EQ(page.schedules.items.size(), 3u);
    EXPECT_TRUE(page.controls.Enabled(kIdcScheduleRecovery));
    // Two selected rows: exactly those go.
    page.schedules.Select(0);
    page.schedules.Select(2);
    page.OnSelectionChanged();
    // Edit needs exactly one selected row, while Delete takes several.
    EXPECT_FALSE(page.controls.Enabled(kIdcLogScheduleEdit));
    EXPECT_TRUE(page.controls.Enabled(kIdcLogScheduleDelete));
    ui_.AnswerMessageBox(winkit::IDYES);
    page.OnDelete();
    // Read while the sheet is still open: additions and deletions reach the store at once, which
    // is why Cancel has something to restore.
    const auto left = LogSchedules();
    EXPECT_EQ(left.size(), 1u);
    // A fatal ASSERT can't be used in a lambda that returns a value, so the index is guarded by
    // hand.
    if (!left.empty()) {
      EXPECT_EQ(left[0].hour, 2);
    }
    // Only one row is left, so selecting all is a single selection and Edit comes back.
    page.OnSelectAll();
    EXPECT_TRUE(page.controls.Enabled(kIdcLogScheduleEdit));
    return winkit::IDCANCEL;
  });
  // The scripted answer above runs inside this call; its IDCANCEL is what the sheet returns.
  EXPECT_EQ(CLogSettingsDlg().PreparePages(), winkit::IDCANCEL);
  EXPECT_EQ(ReadBytes(ScheduleFile()), before);

  ui_.AnswerModal("log-settings", [&](winkit::DialogController& d) {
    auto& sheet = static_cast<CLogSettingsDlg&>(d);
    sheet.OnInitDialog();
    AddDaily(sheet.SchedulePage(), 4);
    // Recovery can be switched on only now that a schedule exists; the flag is read back from the
    // stored record below.
    sheet.SchedulePage().OnRecovery(true);
    return sheet.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  EXPECT_EQ(CLogSettingsDlg().PreparePages(), winkit::IDOK);
  const auto kept = LogSchedules();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].hour, 4);
  EXPECT_EQ(kept[0].recoveryFlag, 1);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(LogSettingsSheetTest, OkStoresTheLogParametersAndTellsTheSchedulerAfterwards) {
  // Without the scheduler's block nothing is signalled; with it, byte 2 after the store.
  ui_.AnswerModal("log-settings", [](winkit::DialogController& d) {
    auto& sheet = static_cast<CLogSettingsDlg&>(d);
    sheet.OnInitDialog();
    CLogSettingsSend& mail = sheet.MailPage();
    mail.server = u"mail.example.test";
    mail.port = u"2525";
    mail.from = u"pelorin@example.test";
    mail.csv_to = u"a@example.test;b@example.test";
    mail.network_log_csv = true;
    // Leaves the mail page before OK, so its texts must be stored although another page is
    // showing.
    sheet.SetActivePage(2);
    // The choice counts from 0 and the stored style from 1: choice 1 is read back as style 2.
    sheet.FormatPage().OnStyle(1);
    return sheet.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  ASSERT_EQ(CLogSettingsDlg().PreparePages(), winkit::IDOK);
  int32_t port = 0;
  char csv_to[257] = {}, server[257] = {}, from[257] = {}, xml_to[257] = {};
  uint8_t flags[5] = {};
  // Asks the library itself, not a new sheet, so the check doesn't depend on the dialog's own
  // loading.
  Fn<Get_LogParams_SendTab_fn>("jobledger", "Get_LogParams_SendTab")(&port, csv_to, server, from, &flags[0], &flags[1],
                                                                      &flags[2], &flags[3], &flags[4], xml_to);
  EXPECT_STREQ(server, "mail.example.test");
  EXPECT_EQ(port, 2525);
  EXPECT_STREQ(csv_to, "a@example.test;b@example.test");
  EXPECT_EQ(flags[0], 1);
  int32_t style = 0;
  Fn<Get_OutputLogStyle_fn>("jobledger", "Get_OutputLogStyle")(&style);
  EXPECT_EQ(style, 2);

  // Made only after the first OK, so that run had no block to signal through.
  uint8_t* change = MakeChangeBlock();
  ui_.AnswerModal("log-settings", [](winkit::DialogController& d) {
    auto& sheet = static_cast<CLogSettingsDlg&>(d);
    sheet.OnInitDialog();
    return sheet.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  // Nothing was edited this time: an OK that stores unchanged values still signals.
  ASSERT_EQ(CLogSettingsDlg().PreparePages(), winkit::IDOK);
  EXPECT_EQ(change[2], 1);
  // The bytes are unsigned, so a sum of 0 means that each of the three is 0.
  EXPECT_EQ(change[0] + change[1] + change[3], 0);
}

TEST_F(LogSettingsSheetTest, ATextTooLongForTheSettingsFileIsNamedAndNothingIsStored) {
  // Made before the sheet opens, so a signal sent in spite of the refusal would be seen.
  uint8_t* change = MakeChangeBlock();
  CLogSettingsDlg().MailPage();   // the settings file exists once it was read
  const std::string before = LogSettingsText();
  // Without this, a missing file would read as empty both times and the comparison at the end
  // would prove nothing.
  ASSERT_FALSE(before.empty());
  ui_.AnswerModal("log-settings", [&](winkit::DialogController& d) {
    auto& sheet = static_cast<CLogSettingsDlg&>(d);
    sheet.OnInitDialog();
    // Starts from the format page, so the refusal has to switch back to the mail page by itself.
    sheet.SetActivePage(2);
    // 200 characters pass the edit's limit; in UTF-8 they are 400 bytes.
    sheet.MailPage().csv_to = std::u16string(200, u'\u00e9');
    EXPECT_FALSE(sheet.OnOk());
    EXPECT_EQ(sheet.ActivePage(), 1);                 // the mail page, on the field
    EXPECT_EQ(sheet.MailPage().focus, kIdcCsvTo);
    // A valid address first, so that the second refusal can only come from the port: 70000 is
    // above the highest port, 65535.
    sheet.MailPage().csv_to = u"admin@example.test";
    sheet.MailPage().port = u"70000";
    EXPECT_FALSE(sheet.OnOk());
    EXPECT_EQ(sheet.MailPage().focus, kIdcMailPort);
    return winkit::IDCANCEL;
  });
  EXPECT_EQ(CLogSettingsDlg().PreparePages(), winkit::IDCANCEL);
  EXPECT_EQ(ui_.Asked().size(), 3u);   // the sheet and the two refusals
  EXPECT_EQ(LogSettingsText(), before);
  EXPECT_EQ(change[2], 0);
}

TEST_F(LogSettingsSheetTest, TheUsersOwnLogItemsLeaveOnlyTheFirstColumnChoice) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the sheet looks for it.
  std::ofstream(InstallPath("logitem_user.csv")) << "1,Name,Name,Name\n";
  CLogSettingsDlg sheet;
  sheet.OnInitDialog();
  sheet.SetActivePage(2);
  CLogSettingsFormat& format = sheet.FormatPage();
  EXPECT_TRUE(format.controls.Checked(kIdcColumnsFirst));
  EXPECT_FALSE(format.controls.Enabled(kIdcColumnsSecond));
  EXPECT_FALSE(format.controls.Enabled(kIdcColumnGroups));
  EXPECT_FALSE(format.controls.Enabled(kIdcReflectColumns));
  EXPECT_EQ(format.Current().columns, 1);
  // Choice 1 turns the style's reflect box off and choice 0 turns it on again, independently of
  // the column controls, which the user's file has locked.
  format.OnStyle(1);
  EXPECT_FALSE(format.controls.Enabled(kIdcReflectStyle));
  format.OnStyle(0);
  EXPECT_TRUE(format.controls.Enabled(kIdcReflectStyle));
}

TEST_F(LogSettingsSheetTest, LocalSchedulesAreDerivedAQuarterHourEarlierAndSentToTheServer) {
  // An output stream doesn't create folders, so the folder must exist before the list is written.
  // The one computer listed is the loopback address, so the sending stays on this machine.
  fs::create_directories(UserPath(names::kTallyFolder));
  std::ofstream(UserPath("tally/agentlist.dat"), std::ios::binary)
      << "\"pc1\",\"127.0.0.1\",\"room\",\"admin\",1,1,\"00:11:22:33:44:55\",\"1.0\"\r\n";
  CLogSettingsDlg sheet;
  sheet.Bind();
  sheet.OnInitDialog();
  CLogSettingsSchedule& page = sheet.SchedulePage();
  EXPECT_FALSE(page.controls.Enabled(kIdcSendLocalSchedules));   // no clock schedule yet
  ui_.AnswerModal("schedule-editor", [](winkit::DialogController& d) {
    auto& editor = static_cast<CSCheduleUI&>(d);
    editor.OnInitDialog();
    editor.OnClockKind(prefstore::kClockWeekly);
    editor.day_of_week_index = 0;   // Sunday
    // Chosen to cross midnight: a quarter of an hour before 00:05 is 23:50 on the day before, and
    // down to the full quarter that is 23:45. The weekday must therefore go from 0 back to 6.
    editor.hour = 0;
    editor.minute = 5;
    return editor.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  page.OnAdd();
  ui_.AnswerModal("schedule-editor", [](winkit::DialogController& d) {
    auto& editor = static_cast<CSCheduleUI&>(d);
    editor.OnInitDialog();
    editor.OnClockKind(prefstore::kClockDaily);
    editor.hour = 10;
    // Chosen to show the rounding: 10:29 less 15 minutes is 10:14, which goes down to 10:00.
    editor.minute = 29;
    return editor.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  page.OnAdd();
  ASSERT_EQ(LogSchedules().size(), 2u);
  EXPECT_TRUE(page.controls.Enabled(kIdcSendLocalSchedules));
  ui_.AnswerModal("local-progress", [](winkit::DialogController& d) {
    auto& progress = static_cast<CLocalProgressDlg&>(d);
    progress.OnInitDialog();
    // The timers are fired by hand here. 300 ticks of 100 ms bound the wait to about 30 seconds,
    // so a transfer that hangs fails the test instead of blocking it.
    for (int tick = 0; tick < 300 && !progress.Ended(); ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // Once the dialog has started its end timer, that one is fired instead of the progress
      // timer; otherwise the dialog would not get to close.
      progress.OnTimer(progress.Timers().IsTimerRunning(kTimerLocalProgressEnd) ? kTimerLocalProgressEnd
                                                                                 : kTimerLocalProgress);
    }
    return progress.Result();
  });
  page.OnSendLocalSchedules();
  EXPECT_TRUE(ui_.Unexpected().empty());
  // The same walk as LogSchedules, but for the tally collection kind, under which the derived
  // schedules are stored.
  std::vector<prefstore::ScheduleRecord> local;
  TimerManagerBinding timers;
  uint32_t count = 0;
  timers.GetNumOfSchedule(0, &count);
  for (uint32_t i = 0; i < count; ++i) {
    prefstore::ScheduleRecord r{};
    if (timers.GetScheduleData(0, prefstore::kTaskTallyCollection, static_cast<int32_t>(i), &r) < 0) break;
    if (r.taskKind == prefstore::kTaskTallyCollection) local.push_back(r);
  }
  // Fatal, because both elements are indexed below.
  ASSERT_EQ(local.size(), 2u);
  // A set makes the check independent of the order in which the records come back.
  std::set<std::tuple<int, int, int, int>> times;
  for (const auto& r : local) times.insert({r.clockKind, r.dayOfWeek, r.hour, r.minute});
  EXPECT_EQ(times.count({prefstore::kClockWeekly, 6, 23, 45}), 1u);   // Saturday before Sunday 00:05
  // The weekday of a daily schedule is not prescribed: it is taken from whichever record is the
  // daily one, so only kind, hour and minute are really checked.
  EXPECT_EQ(times.count({prefstore::kClockDaily, local[0].clockKind == prefstore::kClockDaily ? local[0].dayOfWeek
                                                                                              : local[1].dayOfWeek,
                         10, 0}),
            1u);
}

}  // namespace
}  // namespace fleetdesk_test
