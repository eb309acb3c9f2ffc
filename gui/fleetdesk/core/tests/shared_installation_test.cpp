// One installation, two accounts of its group: the scheduler's (root) and a desktop user's.
// Whichever of them makes the files first, the other reads and writes every store through the
// libraries' exports (SNMP profiles, discovery, proxy, filters, schedules, the log and the
// notification mail settings), runs the programs the console and the scheduler start
// (discover, pollstat, logrunner) and starts the console: nothing is refused, nothing another
// account stored is lost, and an account outside the group gets nothing at all. New desktop
// users' first console starts leave the logs collected before them as they were.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "alertcore/alertcore_api.h"
#include "common/mail_auth_info.h"
#include "console_fixture.h"
#include "fleetdesk/app.h"
#include "fleetdesk/logsettings/old_log_notice_dialog.h"
#include "headless_windows.h"
#include "jobledger/jobledger_api.h"
#include "platform/installation_access.h"
#include "platform/library.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/schedule_record.h"
#include "testsupport/other_account.h"
#include "winkit/scripted_interaction.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using testsupport::TestAccount;

// The values one account stores, all made from its tag, so the other account's reads can be
// compared with what the test knows.
struct Stored {
  std::string tag;
  int32_t schedule_minutes;
  std::string Text(const char* what) const { return std::string(what) + "-" + tag; }
};

// An export of a library loaded by name (kept for the child's life); null when missing.
template <class F>
F StoreExport(const char* library, const char* name) {
  void* module = plat::LoadLibraryByName(library);
  return module == nullptr ? nullptr : reinterpret_cast<F>(plat::GetLibraryExport(module, name));
}

// What went wrong, or empty: `failures` collects one text a failed step.
class Steps {
 public:
  void Check(bool ok, const std::string& what) {
    if (!ok) failures_ += (failures_.empty() ? "" : "; ") + what;
  }
  std::string Failures() const { return failures_; }

 private:
  std::string failures_;
};

void Copy(const std::string& text, char* field) {
  std::snprintf(field, kMailAuthTextSize, "%s", text.c_str());
}

MailAuthInfo MailLogin(const Stored& s) {
  MailAuthInfo info{};
  info.authenticationType = 1;
  Copy(s.Text("smtp.example.test"), info.smtpServer);
  info.smtpPort = 25;
  Copy(s.Text("smtp-user"), info.smtpUser);
  Copy(s.Text("smtp-password"), info.smtpPassword);
  Copy("127.0.0.1", info.popServer);
  Copy(s.Text("pop-user"), info.popUser);
  Copy(s.Text("pop-password"), info.popPassword);
  info.popPort = 110;
  info.smtpCertificateCheck = info.popCertificateCheck = 1;
  return info;
}

PrefSnmpProfile Profile(const std::string& name, const std::string& secret) {
  PrefSnmpProfile p{};
  std::snprintf(p.name, sizeof p.name, "%s", name.c_str());
  std::snprintf(p.userName, sizeof p.userName, "%s", "operator");
  p.authAlgorithm = 2;
  std::memcpy(p.authSecret, secret.data(), secret.size());
  p.authSecretLength = static_cast<uint16_t>(secret.size());
  std::memcpy(p.privacySecret, secret.data(), secret.size());
  p.privacySecretLength = static_cast<uint16_t>(secret.size());
  return p;
}

// Discovery of the fleet's first two devices.
void SetDiscoveryToTheFleet(const testfleet::Fleet& fleet, Steps* steps) {
  steps->Check(StoreExport<PFN_Set_DiscoveryMethod>("prefstore", "Set_DiscoveryMethod")(0, 4) == 0 &&
                   StoreExport<PFN_Set_IPListDeviceAddresses>("prefstore", "Set_IPListDeviceAddresses")(
                       fleet.At(1).address.c_str(), fleet.At(2).address.c_str()) == 0,
               "discovery settings");
}

// Every store written through its library, as the console's dialogs write them.
void WriteStores(const Stored& s, const testfleet::Fleet& fleet, Steps* steps) {
  steps->Check(StoreExport<PFN_Set_ProxySettings>("prefstore", "Set_ProxySettings")(
                   1, s.Text("proxy.example.test").c_str(), 8080, s.Text("proxy-user").c_str(),
                   s.Text("proxy-password").c_str()) == 0,
               "Set_ProxySettings");
  int32_t count = 8;
  PrefSnmpProfile profiles[8] = {};
  steps->Check(StoreExport<PFN_GetAllSnmpProfile>("prefstore", "GetAllSnmpProfile")(&count, profiles) == 1 &&
                   count >= 1,
               "GetAllSnmpProfile before the write");
  profiles[1] = Profile(s.Text("profile"), s.Text("secret"));
  count = 2;  // the default profile and this account's own
  steps->Check(StoreExport<PFN_SetAllSnmpProfile>("prefstore", "SetAllSnmpProfile")(&count, profiles) == 1 &&
                   count == 2,
               "SetAllSnmpProfile");
  SetDiscoveryToTheFleet(fleet, steps);
  const char* const no_conditions[7] = {"", "", "", "", "", "", ""};
  FilterData2 filter{};
  std::snprintf(filter.name, sizeof filter.name, "%s", s.Text("filter").c_str());
  filter.addresses = "";
  filter.conditions = no_conditions;
  steps->Check(StoreExport<PFN_Add_FilterData2>("prefstore", "Add_FilterData2")(&filter, 1) == 0, "Add_FilterData2");
  prefstore::ScheduleRequest schedule{};
  schedule.taskKind = prefstore::kTaskStatusRefresh;
  schedule.timingType = prefstore::kTimingInterval;
  schedule.intervalUnit = prefstore::kUnitMinutes;
  schedule.intervalCount = s.schedule_minutes;
  steps->Check(StoreExport<PFN_Set_Schedule>("prefstore", "Set_Schedule")(&schedule) == 0, "Set_Schedule");
  const MailAuthInfo login = MailLogin(s);
  steps->Check(StoreExport<Set_LogAuthInfo_fn>("jobledger", "Set_LogAuthInfo")(&login) == 0, "Set_LogAuthInfo");
  steps->Check(StoreExport<PFN_Set_NotifyAuthInfo>("alertcore", "Set_NotifyAuthInfo")(&login) == 0,
               "Set_NotifyAuthInfo");
  steps->Check(StoreExport<PFN_Set_FromAddress>("alertcore", "Set_FromAddress")(s.Text("from@example.test").c_str()) == 0,
               "Set_FromAddress");
}

// What WriteStores stored for `s` reads back whole.
void CheckStores(const Stored& s, Steps* steps) {
  unsigned char use = 0;
  char server[256] = {}, user[256] = {}, password[256] = {};
  uint16_t port = 0;
  const int proxy = StoreExport<PFN_Get_ProxySettings>("prefstore", "Get_ProxySettings")(&use, server, &port, user,
                                                                                          password);
  steps->Check(proxy == 0 && use == 1 && server == s.Text("proxy.example.test") && port == 8080 &&
                   user == s.Text("proxy-user") && password == s.Text("proxy-password"),
               "the proxy settings of " + s.tag + " (" + std::to_string(proxy) + ", " + server + ", " + password + ")");

  int32_t count = 8;
  PrefSnmpProfile profiles[8] = {};
  const int read = StoreExport<PFN_GetAllSnmpProfile>("prefstore", "GetAllSnmpProfile")(&count, profiles);
  const PrefSnmpProfile expected = Profile(s.Text("profile"), s.Text("secret"));
  steps->Check(read == 1 && count == 2 && std::string(profiles[1].name) == expected.name &&
                   std::memcmp(profiles[1].authSecret, expected.authSecret, expected.authSecretLength) == 0,
               "the SNMP profiles of " + s.tag + " (" + std::to_string(read) + ", " + std::to_string(count) + ")");

  int32_t method = -1;
  const int discovery = StoreExport<PFN_Get_DiscoveryMethod>("prefstore", "Get_DiscoveryMethod")(0, &method);
  steps->Check(discovery == 0 && method == 4,
               "Get_DiscoveryMethod (" + std::to_string(discovery) + ", " + std::to_string(method) + ")");

  char found = 0;
  const int filter = StoreExport<PFN_Is_FilterExist>("prefstore", "Is_FilterExist")(s.Text("filter").c_str(), &found);
  steps->Check(filter == 0 && found == 1, "the filter of " + s.tag + " (" + std::to_string(filter) + ")");

  // One status refresh schedule: each write replaces it.
  prefstore::ScheduleRecord schedule{};
  const int timer = StoreExport<PFN_TimerManager_GetScheduleData>("prefstore", "TimerManager_GetScheduleData")(
      0, prefstore::kTaskStatusRefresh, 0, &schedule);
  steps->Check(timer == 0 && schedule.intervalCount == s.schedule_minutes,
               "the schedule of " + s.tag + " (" + std::to_string(timer) + ", " +
                   std::to_string(schedule.intervalCount) + ")");

  const MailAuthInfo expected_login = MailLogin(s);
  MailAuthInfo log{}, notify{};
  const int log_read = StoreExport<Get_LogAuthInfo_fn>("jobledger", "Get_LogAuthInfo")(&log);
  steps->Check(log_read == 0 && std::string(log.smtpUser) == expected_login.smtpUser &&
                   std::string(log.smtpPassword) == expected_login.smtpPassword,
               "the log mail login of " + s.tag + " (" + std::to_string(log_read) + ", " + log.smtpPassword + ")");
  const int notify_read = StoreExport<PFN_Get_NotifyAuthInfo>("alertcore", "Get_NotifyAuthInfo")(&notify);
  steps->Check(notify_read == 0 && std::string(notify.smtpPassword) == expected_login.smtpPassword &&
                   std::string(notify.popUser) == expected_login.popUser &&
                   std::string(notify.popPassword) == expected_login.popPassword,
               "the notification mail login of " + s.tag + " (" + std::to_string(notify_read) + ", " +
                   notify.smtpPassword + ", " + notify.popPassword + ")");
  char from[1024] = {};
  const int from_read = StoreExport<PFN_Get_FromAddress>("alertcore", "Get_FromAddress")(from);
  steps->Check(from_read == 0 && from == s.Text("from@example.test"),
               "the notification sender (" + std::to_string(from_read) + ", " + from + ")");
}

// The console started as a person starts it who, should the old-log notice come, lets the
// old logs go (the backup given up) and confirms every box: every library bound, the main
// window shown. What it asked, in order: each dialog by its kind, each box by its text's id.
std::string AskedAtConsoleStart(Steps* steps) {
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  ui.AnswerModal("old-log-notice", [](winkit::DialogController& d) {
    static_cast<fleetdesk::CNoticeDeleteOldLogDlg&>(d).backup = 0;
    return winkit::ClickOk(d);
  });
  for (int i = 0; i < 4; ++i) ui.AnswerMessageBox(winkit::IDOK);
  fleetdesk::CfleetdeskApp app;
  HeadlessWindows windows;
  const bool started = app.InitInstance(windows, {"-Embedding"});
  std::string asked;
  for (const winkit::Ask& ask : ui.Asked())
    asked += (asked.empty() ? "" : " ") + (ask.kind == winkit::Ask::kModal ? ask.dialog_kind : ask.message_id);
  steps->Check(started && windows.shown && ui.Unexpected().empty(), "the console's start (" + asked + ")");
  windows.parts.reset();
  app.ExitInstance();
  return asked;
}

// The console's start that asks nothing.
void StartConsole(Steps* steps) {
  const std::string asked = AskedAtConsoleStart(steps);
  steps->Check(asked.empty(), "the console's start asked: " + asked);
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Contents(const std::string& folder, const std::string& ending) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    const std::string path = entry.path().string();
    if (!entry.is_regular_file() || path.size() < ending.size() ||
        path.compare(path.size() - ending.size(), ending.size(), ending) != 0)
      continue;
    std::ifstream in(path, std::ios::binary);
    files[path] = std::string((std::istreambuf_iterator<char>(in)), {});
  }
  return files;
}

// An installation of the group, laid out by its installer, with the accounts of the group.
class GroupInstallationTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    if (!testsupport::CanActAsOtherAccount()) GTEST_SKIP() << "needs root to act as other accounts";
    members_ = testsupport::AccountsOfGroup(testsupport::kOtherGroup);
    const auto outside = testsupport::AccountOutsideGroup(testsupport::kOtherGroup);
    if (members_.size() < 3 || !outside) GTEST_SKIP() << "needs three accounts of the group and one outside it";
    outsider_ = *outside;
    // The installation as its installer lays it out: the group's, readable by every account
    // on the way to it, the product key in the machine hive.
    ASSERT_EQ(chown(installation_->folder().c_str(), 0, testsupport::kOtherGroup), 0);
    ASSERT_EQ(chmod(installation_->folder().c_str(), 02775), 0);
    for (const char* folder : {"registry", "run"}) ASSERT_TRUE(plat::EnsureInstallationFolder(InstallPath(folder)));
    ASSERT_EQ(plat::RegCreateKey(plat::Hive::LocalMachine, plat::kProductKey), plat::kRegOk);
    ASSERT_TRUE(Fleet().ok());
  }

  // Runs the programs the console and the scheduler start, as the account does: discovery
  // and the status refresh; with add_log_devices, the fleet's first two devices become log
  // devices (with their first logs).
  void FindDevices(Steps* steps, bool add_log_devices) {
    steps->Check(RunProgram({"discover", "-pro", "-map"}) == 0, "discover");
    steps->Check(RunProgram({"pollstat", "-pro", "-map"}) == 0, "pollstat");
    if (add_log_devices) {
      std::ofstream(InstallPath("log-devices.txt"))
          << ListedDeviceId(Fleet().At(1).address) << "\n" << ListedDeviceId(Fleet().At(2).address) << "\n";
      steps->Check(RunProgram({"logrunner", "-pro", "-add", InstallPath("log-devices.txt")}) == 0, "logrunner -add");
    }
  }
  // Then the scheduled log run.
  void RunPrograms(Steps* steps, bool add_log_devices) {
    FindDevices(steps, add_log_devices);
    steps->Check(RunProgram({"logrunner", "-pro"}) == 0, "logrunner");
  }

  std::string As(const TestAccount& account, const std::function<void(Steps*)>& work) {
    return testsupport::RunAs(account, [&work] {
      Steps steps;
      work(&steps);
      return steps.Failures();
    });
  }

  std::vector<TestAccount> members_;
  TestAccount outsider_;
};

struct AccountOrder {
  const char* name;
  bool desktop_user_first;
};

class SharedInstallationTest : public GroupInstallationTest,
                               public ::testing::WithParamInterface<AccountOrder> {};

TEST_P(SharedInstallationTest, EachAccountOfTheGroupUsesWhatTheOtherMadeAndLosesNothing) {
  const TestAccount desktop_user = members_[0];
  const TestAccount first = GetParam().desktop_user_first ? desktop_user : testsupport::Root();
  const TestAccount second = GetParam().desktop_user_first ? testsupport::Root() : desktop_user;
  const Stored first_values{"first", 17}, second_values{"second", 23};
  const testfleet::Fleet& fleet = Fleet();

  EXPECT_EQ(As(first, [&](Steps* s) {
              WriteStores(first_values, fleet, s);
              CheckStores(first_values, s);
              StartConsole(s);
              RunPrograms(s, true);
            }),
            "");
  EXPECT_EQ(As(second, [&](Steps* s) {
              CheckStores(first_values, s);
              RunPrograms(s, false);
              StartConsole(s);
              WriteStores(second_values, fleet, s);
              CheckStores(second_values, s);
            }),
            "");
  EXPECT_EQ(As(first, [&](Steps* s) {
              CheckStores(second_values, s);
              RunPrograms(s, false);
              StartConsole(s);
            }),
            "");

  // Every file of the installation's data is the group's: readable and writable by it,
  // nothing for anyone else; an account outside the group reads none and runs nothing.
  std::vector<std::string> data_files;
  for (const char* folder : {"user", "registry", "run"}) {
    for (const auto& entry : fs::recursive_directory_iterator(InstallPath(folder))) {
      struct stat st {};
      ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
      const mode_t mode = st.st_mode & 07777;
      if (S_ISDIR(st.st_mode)) {
        EXPECT_EQ(mode, 02770u) << entry.path();
      } else if (entry.path().filename().string().rfind("user-", 0) == 0 && entry.path().extension() == ".hive") {
        EXPECT_EQ(mode, 0600u) << entry.path();  // a person's own hive
      } else {
        EXPECT_EQ(mode & 0077, 0060u) << entry.path();
        if (S_ISREG(st.st_mode)) data_files.push_back(entry.path().string());
      }
      EXPECT_EQ(st.st_gid, testsupport::kOtherGroup) << entry.path();
    }
  }
  ASSERT_FALSE(data_files.empty());
  EXPECT_EQ(As(outsider_, [&](Steps* s) {
              for (const std::string& path : data_files) {
                const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
                s->Check(fd < 0, "read " + path);
                if (fd >= 0) close(fd);
              }
              s->Check(RunProgram({"pollstat", "-pro", "-map"}) != 0, "pollstat ran for an account outside");
            }),
            "");

  // Two new desktop users' first console starts: the logs collected before them stay.
  const std::map<std::string, std::string> logs = Contents(InstallPath("user/devlog"), ".mbl");
  ASSERT_FALSE(logs.empty());
  for (const auto& [path, bytes] : logs) EXPECT_NE(bytes.find("\r\n\""), std::string::npos) << path << ": no record";
  for (size_t n = 1; n <= 2; ++n) EXPECT_EQ(As(members_[n], [](Steps* s) { StartConsole(s); }), "") << members_[n].name;
  EXPECT_EQ(Contents(InstallPath("user/devlog"), ".mbl"), logs);
}

INSTANTIATE_TEST_SUITE_P(Accounts, SharedInstallationTest,
                         ::testing::Values(AccountOrder{"TheSchedulersAccountFirst", false},
                                           AccountOrder{"ADesktopUserFirst", true}),
                         [](const ::testing::TestParamInfo<AccountOrder>& info) { return info.param.name; });

// A new installation whose scheduler collects logs before any console started, and a
// desktop user's first console start after it: logs of this version stay as the scheduler
// wrote them. Logs that were there already without a stored format (an earlier version's:
// its console kept the format in its person's own profile) are still offered for deletion.
struct EarlierDays {
  const char* name;
  // Before the scheduler's log run, after the log devices were added: an earlier console
  // emptied their logs; the installation keeps no format of its logs.
  bool logs_emptied;
  bool format_unknown;
  const char* asked;  // what the desktop user's first console start asks
};

class SchedulersFirstLogsTest : public GroupInstallationTest,
                                public ::testing::WithParamInterface<EarlierDays> {};

TEST_P(SchedulersFirstLogsTest, ADesktopUsersFirstStartKeepsTheLogsOfThisVersion) {
  const EarlierDays& days = GetParam();
  EXPECT_EQ(As(testsupport::Root(), [&](Steps* s) {
              SetDiscoveryToTheFleet(Fleet(), s);
              FindDevices(s, true);
              if (days.logs_emptied)
                s->Check(StoreExport<Clear_AllLogDevice_fn>("jobledger", "Clear_AllLogDevice")() == 0,
                         "Clear_AllLogDevice");
              if (days.format_unknown)
                plat::RegDeleteValue(plat::Hive::LocalMachine, std::string(plat::kProductKey) + "\\Settings",
                                     "LogVersion");
              s->Check(RunProgram({"logrunner", "-pro"}) == 0, "logrunner");
            }),
            "");
  const std::map<std::string, std::string> logs = Contents(InstallPath("user/devlog"), ".mbl");
  ASSERT_EQ(logs.size(), 2u);
  for (const auto& [path, bytes] : logs) EXPECT_NE(bytes.find("\r\n\""), std::string::npos) << path << ": no record";

  EXPECT_EQ(As(members_[0], [&days](Steps* s) {
              const std::string asked = AskedAtConsoleStart(s);
              s->Check(asked == days.asked, "the console's start asked: " + asked);
            }),
            "");
  // Byte for byte as the scheduler wrote them, or emptied when the person let them go.
  const bool offered = days.asked[0] != '\0';
  const std::map<std::string, std::string> after = Contents(InstallPath("user/devlog"), ".mbl");
  EXPECT_EQ(after.size(), logs.size());
  for (const auto& [path, bytes] : logs) {
    const auto found = after.find(path);
    EXPECT_TRUE(found != after.end() && found->second == (offered ? "" : bytes))
        << path << (offered ? ": not emptied" : ": not as the scheduler wrote it");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Installations, SchedulersFirstLogsTest,
    ::testing::Values(EarlierDays{"ANewOne", false, false, ""},
                      EarlierDays{"OneWhoseLogsAnEarlierConsoleEmptied", true, true, ""},
                      EarlierDays{"OneWithLogsOfNoKnownFormat", false, true, "old-log-notice PRO000100052"}),
    [](const ::testing::TestParamInfo<EarlierDays>& info) { return info.param.name; });

}  // namespace
}  // namespace fleetdesk_test
