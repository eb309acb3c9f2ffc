// The local devices log settings: the " -no" command as a table, "server.ini" read into the
// dialog and written back, a refused OK that writes nothing and keeps the schedule backup,
// and the notification settings handed to the real tally server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/shared_names.h"
#include "console_fixture.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/logsettings/local_log_settings_dialog.h"
#include "fleetdesk/logsettings/local_progress_dialog.h"
#include "prefstore/prefstore_api.h"
#include "serverini/server_ini.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

// Exercises the notification command text, the dialog that edits the server ini, and the hand-over
// of its settings to the server. The command test compares plain strings, while the fixture tests
// seed or snapshot files first and then drive the dialog through its fields and handlers, without
// real input. Answers for nested windows are registered with ui_ before the handler that opens
// them runs. Results are then read back through a new CServerIni or as raw bytes, so the file is
// checked and not the dialog's own state.
TEST(TallyNotificationCommandTest, FieldsAndBlock) {
  TallyNotificationCommand every;
  every.notify = true;
  every.resolved = every.ignore_sleep = true;
  every.address = "ops@example.test";
  every.smtp_server = "mail.example.test";
  every.smtp_port = 25;
  every.tally_port = 11562;
  every.schedule = "D*/*/*_9:05";
  std::string groups;
  // Groups left at their defaults contribute 1000001 each: enabled, a delay of 0 padded to five
  // digits, and a last flag of 1.
  for (int i = 0; i < kTallyGroups; ++i) groups += "1000001";
  // Texts carry a three-digit length in front, so the 16 characters of the address give 016 and
  // the 17 of the server give 017. Ports are padded to five digits: 25 becomes 00025, and 11562
  // already fills its field.
  EXPECT_EQ(BuildTallyNotificationCommand(every),
            "tallyserver.exe -cm -non016ops@example.test017mail.example.test0002511562" "00120D*/*/*_9:05"
            "111110000" + groups);

  TallyNotificationCommand off;
  // 99999 fills the five-digit delay field completely, so the group becomes 0, 99999, 0 with no
  // padding. The search text below splits into 111, 000000 and 0999990.
  off.groups[0] = {0, 99999, 0};
  const std::string line = BuildTallyNotificationCommand(off);
  EXPECT_EQ(line.rfind("tallyserver.exe -cm -nof000000", 0), 0u) << line;   // no address, no server
  EXPECT_NE(line.find("1110000000999990"), std::string::npos) << line;       // block length, options, group 1
}

class LocalLogSettingsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    fs::create_directories(UserPath(names::kTallyFolder));
  }
  // Returns the raw bytes, so a comparison also notices a rewrite that changes only layout. A file
  // that cannot be opened gives an empty string.
  std::string Ini() {
    std::ifstream in(TallyServerIniPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(LocalLogSettingsTest, ReadsAndWritesTheServerSettings) {
  {
    // The inner scope ends this CServerIni before the dialog opens the same file.
    CServerIni ini(TallyServerIniPath());
    ini.WriteInt(kIniPortNumber, 12000);
    ini.WriteString(kIniSmtpServer, "mail.example.test");
    ini.WriteString(kIniReportFormat, "csv");   // not exactly "CSV": XML
    // The ini numbers groups from 1 and the dialog's arrays from 0, so group 3 here is items[2]
    // and groups[2] below.
    ini.WriteBool(kIniEnable, false, 3);
    ini.WriteInt(kIniDelayInterval, 7, 3);
  }
  CLogSettingsLocalDeviceDlg dialog;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.tally_port, u"12000");
  EXPECT_EQ(dialog.smtp_server, u"mail.example.test");
  EXPECT_EQ(dialog.format, "XML");
  EXPECT_TRUE(dialog.controls.Checked(kIdcLocalXml));
  EXPECT_FALSE(dialog.group_rows.items[2].checked);
  EXPECT_EQ(dialog.groups[2].delay, 7);
  dialog.group_rows.items[0].checked = false;
  dialog.notify_to = u"ops@example.test";
  ASSERT_TRUE(dialog.OnOk());
  CServerIni ini(TallyServerIniPath());
  std::string format, address;
  ini.ReadString(kIniReportFormat, &format);
  ini.ReadString(kIniNotificationAddress, &address);
  EXPECT_EQ(format, "XML");
  EXPECT_EQ(address, "ops@example.test");
  // Both start as true, the opposite of what is expected, so a read that leaves them untouched
  // fails the test.
  bool first = true, third = true;
  ini.ReadBool(kIniEnable, &first, 1);
  ini.ReadBool(kIniEnable, &third, 3);
  EXPECT_FALSE(first);
  EXPECT_FALSE(third);
  int32_t port = 0;
  ini.ReadInt(kIniPortNumber, &port);
  EXPECT_EQ(port, 12000);
}

TEST_F(LocalLogSettingsTest, ARefusedOkWritesNothingAndKeepsTheScheduleBackup) {
  CServerIni(TallyServerIniPath()).WriteString(kIniSmtpServer, "before.example.test");
  const std::string ini_before = Ini();
  // Taken before the dialog opens, because opening makes the backup that is restored at the end.
  const std::string schedules_before = [&] {
    std::ifstream in(UserPath(names::kScheduleFile), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  CLogSettingsLocalDeviceDlg dialog;
  dialog.OnInitDialog();
  ui_.AnswerModal("schedule-editor", [](winkit::DialogController& d) {
    auto& editor = static_cast<CSCheduleUI&>(d);
    editor.OnInitDialog();
    editor.OnClockKind(prefstore::kClockDaily);
    editor.hour = 6;
    return editor.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  dialog.OnAdd();
  EXPECT_EQ(dialog.schedules.items.size(), 1u);
  // An acceptable change next to the bad port: if fields were saved before all of them were
  // checked, this server name would reach the file.
  dialog.smtp_server = u"after.example.test";
  // 70000 is above 65535, the highest TCP port, so OK has to be refused.
  dialog.tally_port = u"70000";
  EXPECT_FALSE(dialog.OnOk());
  EXPECT_EQ(Ini(), ini_before);
  // The backup made at opening still undoes the schedule that was added.
  ASSERT_EQ(Fn<PFN_Backup_Schedule>("prefstore", "Backup_Schedule")(2), 0);
  std::ifstream in(UserPath(names::kScheduleFile), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), schedules_before);
}

TEST_F(LocalLogSettingsTest, TheServerTakesTheNotificationSettingsOfTheCommand) {
  CLogSettingsLocalDeviceDlg dialog;
  dialog.OnInitDialog();
  dialog.controls.Check(kIdcLocalNotify, true);
  dialog.notify_to = u"ops@example.test";
  dialog.smtp_server = u"mail.example.test";
  dialog.groups[4].delay = 12;
  dialog.group_rows.items[6].checked = false;
  ui_.AnswerModal("local-progress", [](winkit::DialogController& d) {
    auto& progress = static_cast<CLocalProgressDlg&>(d);
    progress.OnInitDialog();
    // At most 600 rounds of 100 ms, so a server that never finishes holds the test for about a
    // minute and not forever.
    for (int tick = 0; tick < 600 && !progress.Ended(); ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // No message loop runs here, so the test delivers the timer itself: the end timer once the
      // dialog has started it, the polling timer until then.
      progress.OnTimer(progress.Timers().IsTimerRunning(kTimerLocalProgressEnd) ? kTimerLocalProgressEnd
                                                                                 : kTimerLocalProgress);
    }
    return progress.Result();
  });
  dialog.OnSendToServer();
  EXPECT_TRUE(ui_.Unexpected().empty());
  CServerIni ini(TallyServerIniPath());
  bool notify = false, seventh = true;
  std::string address;
  int32_t delay = 0;
  ini.ReadBool(kIniNotification, &notify);
  ini.ReadString(kIniNotificationAddress, &address);
  // Index 5 is groups[4] and index 7 below is items[6], again because the ini counts from 1.
  ini.ReadInt(kIniDelayInterval, &delay, 5);
  ini.ReadBool(kIniEnable, &seventh, 7);
  EXPECT_TRUE(notify);
  EXPECT_EQ(address, "ops@example.test");
  EXPECT_EQ(delay, 12);
  EXPECT_FALSE(seventh);
}

}  // namespace
}  // namespace fleetdesk_test
