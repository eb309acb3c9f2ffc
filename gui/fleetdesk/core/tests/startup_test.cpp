// Start-up and shut-down of the console against the staged libraries of a test
// installation: what ends it and with which message, the single instance, the switches of
// the product key, the print-log format check, and the Help menu's programs.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "common/shared_names.h"
#include "console_fixture.h"
#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/snmp_access.h"
#include "headless_windows.h"
#include "fleetdesk/logsettings/old_log_notice_dialog.h"
#include "platform/folders.h"
#include "platform/installation_access.h"
#include "platform/registry.h"
#include "platform/window_message.h"
#include "prefstore/snmp_profile.h"
#include "testsupport/other_account.h"
#include "winkit/catalog_text.h"
#include "winkit/scripted_interaction.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using fleetdesk::CfleetdeskApp;
using plat::Hive;

// Replaces (or, with an empty source, removes) a program or library of an installation.
void ReplaceStaged(const std::string& folder, const std::string& name, const std::string& with) {
  fs::remove(folder + name);
  if (!with.empty()) fs::copy_file(with, folder + name);
}

class StartUpTest : public ConsoleTest {
 protected:
  // One start of a console whose boxes a script answers with OK: whether it started, the ids
  // of the boxes shown and the text of the first.
  struct StartSeen {
    bool started = false;
    std::vector<std::string> ids;
    std::u16string text;
  };
  static StartSeen StartAnsweringOk() {
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    ui.AnswerMessageBox(winkit::IDOK);
    CfleetdeskApp app;
    HeadlessWindows windows;
    StartSeen seen;
    seen.started = app.InitInstance(windows, {});
    const std::vector<winkit::Ask> asked = ui.Asked();
    if (!asked.empty()) seen.text = asked[0].text;
    seen.ids = ui.MessageIds();
    windows.parts.reset();
    app.ExitInstance();
    return seen;
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool WaitForFile(const std::string& path, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 20) {
      if (fs::exists(path) && fs::file_size(path) > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

TEST_F(StartUpTest, AStartThatBindsEverythingShowsTheMainWindowAndGivesItAllBack) {
  CfleetdeskApp app;
  HeadlessWindows windows;
  ASSERT_TRUE(app.InitInstance(windows, {}));
  EXPECT_TRUE(windows.shown);
  ASSERT_NE(windows.parts, nullptr);
  EXPECT_NE(app.OidData().Get_OidType, nullptr);
  EXPECT_TRUE(fleetdesk::IsSnmpReady());
  EXPECT_TRUE(app.splash_request);
  EXPECT_TRUE(windows.timers.IsTimerRunning(fleetdesk::kTimerWatch));
  EXPECT_EQ(windows.timers.TimerPeriod(fleetdesk::kTimerWatch), 1000);
  EXPECT_TRUE(ui_.Unexpected().empty());
  windows.parts.reset();
  app.ExitInstance();
  EXPECT_FALSE(fleetdesk::IsSnmpReady());
  // An embedded start shows no splash.
  CfleetdeskApp embedded;
  HeadlessWindows quiet;
  ASSERT_TRUE(embedded.InitInstance(quiet, {"-Embedding"}));
  EXPECT_FALSE(embedded.splash_request);
}

TEST_F(StartUpTest, FailuresEndTheStartWithTheirMessage) {
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> arrange;
    const char* message;
    bool frame_made;  // the failure comes after the windows were made
  };
  plat::ProcessHandle holder;
  const Case cases[] = {
      {"oidcatalog short of one of its nine exports",
       [](const std::string& f) { ReplaceStaged(f, "oidcatalog.so", TestProgram("short_oidcatalog.so")); },
       "PRO000000101", false},
      {"oidcatalog missing", [](const std::string& f) { ReplaceStaged(f, "oidcatalog.so", ""); },
       "PRO000000101", false},
      {"prefstore's SNMP lock held by another process past 3 s",
       [&holder](const std::string& f) {
         const std::string ready = f + "held";
         ASSERT_EQ(plat::StartProcess({TestProgram("console_test_peer"), "hold-lock",
                                       prefstore::kSnmpProfileEditLock, ready, "6000"},
                                      &holder, true),
                   0);
         for (int i = 0; i < 500 && !fs::exists(ready); ++i)
           std::this_thread::sleep_for(std::chrono::milliseconds(10));
       },
       "PRO000000100", false},
      {"prefstore missing", [](const std::string& f) { ReplaceStaged(f, "prefstore.so", ""); },
       "PRO000000100", false},
      {"snmpbroker missing", [](const std::string& f) { ReplaceStaged(f, "snmpbroker.so", ""); },
       "PRO000000101", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::TestInstallation installation;
    ASSERT_TRUE(installation.ok());
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    ui.AnswerMessageBox(winkit::IDOK);
    c.arrange(installation.folder());
    const auto start = std::chrono::steady_clock::now();
    CfleetdeskApp app;
    HeadlessWindows windows;
    EXPECT_FALSE(app.InitInstance(windows, {}));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(ui.MessageIds(), std::vector<std::string>{c.message});
    EXPECT_EQ(windows.frames_made, c.frame_made ? 1 : 0);
    EXPECT_FALSE(windows.shown);
    if (std::string(c.what).find("3 s") != std::string::npos) {
      EXPECT_GE(took, std::chrono::milliseconds(2900));
      int code = 0;
      plat::WaitProcess(&holder, 10000, &code);
    }
    windows.parts.reset();
    app.ExitInstance();
  }
}

// A desktop user outside the installation's group cannot make its locks: the box keeps its
// text and says beside it that the account is not in the group, and which group (the program
// folder's, here "users") and folder.
TEST_F(StartUpTest, AnAccountOutsideTheInstallationsGroupIsToldSo) {
  if (!testsupport::CanActAsOtherAccount()) GTEST_SKIP() << "needs root to act as another account";
  plat::TestInstallation installation;
  ASSERT_TRUE(installation.ok());
  std::string folder = installation.folder();
  const struct group* users = ::getgrnam("users");
  ASSERT_NE(users, nullptr);
  ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), users->gr_gid), 0);
  // The programs and libraries are readable by every account, as an installation lays them out.
  for (std::string f = folder; f.size() > 1; f = fs::path(f).parent_path().string()) {
    struct stat st;
    if (::stat(f.c_str(), &st) == 0) ::chmod(f.c_str(), (st.st_mode & 07777) | 0055);
    if (f == "/") break;
  }
  folder.pop_back();
  const bool told = testsupport::RunAsAccount([&folder] {
    const StartSeen seen = StartAnsweringOk();
    return !seen.started && seen.ids == std::vector<std::string>{"PRO000000100"} &&
           seen.text.find(u"could not be started") != std::u16string::npos &&
           seen.text.find(u"not a member of the group \"users\"") != std::u16string::npos &&
           seen.text.find(winkit::Widen(folder)) != std::u16string::npos;
  });
  EXPECT_TRUE(told);
}

// A member of the installation's group whose account cannot read the SNMP profiles file
// (kept for its owner alone) is told which file: checking the network settings would not help.
// The file stays as it was: one the account cannot read is no damaged file to make anew.
TEST_F(StartUpTest, AMemberWhoCannotReadTheSnmpProfilesIsToldWhichFile) {
  if (!testsupport::CanActAsOtherAccount()) GTEST_SKIP() << "needs root to act as another account";
  {
    CfleetdeskApp app;
    HeadlessWindows windows;
    ASSERT_TRUE(app.InitInstance(windows, {}));
    windows.parts.reset();
    app.ExitInstance();
  }
  const std::string profiles = UserPath(prefstore::kSnmpProfileFileName);
  ASSERT_TRUE(fs::exists(profiles));
  for (const auto& entry : fs::recursive_directory_iterator(installation_->UserFolder())) {
    if (entry.is_regular_file()) ::chmod(entry.path().c_str(), 0660);
  }
  ::chmod(profiles.c_str(), 0600);
  const std::string stored = ReadBytes(profiles);
  struct stat folder = {};
  ASSERT_EQ(::stat(installation_->folder().c_str(), &folder), 0);
  const bool told = testsupport::RunAsAccount(
      [&profiles] {
        const StartSeen seen = StartAnsweringOk();
        return !seen.started && seen.ids == std::vector<std::string>{"PRO000000114"} &&
               seen.text.find(u"The SNMP profiles file " + winkit::Widen(profiles) +
                              u" could not be read") != std::u16string::npos;
      },
      testsupport::kOtherAccount, folder.st_gid);
  EXPECT_TRUE(told);
  struct stat kept = {};
  ASSERT_EQ(::stat(profiles.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_uid, 0u);
  EXPECT_EQ(ReadBytes(profiles), stored);
}

TEST_F(StartUpTest, ASecondConsoleRestoresTheFirstAndEndsSilently) {
  plat::MessageWindow first;
  ASSERT_TRUE(first.Open(names::kConsoleWindowClass));
  CfleetdeskApp app;
  HeadlessWindows windows;
  EXPECT_FALSE(app.InitInstance(windows, {}));
  EXPECT_EQ(windows.frames_made, 0);
  EXPECT_TRUE(ui_.Asked().empty());
  plat::WindowMessage message;
  ASSERT_TRUE(first.Receive(&message, 2000));
  EXPECT_EQ(message.msg, fleetdesk::kWmConsoleRestore);

  // The program itself, started a second time, ends at once with 0 and shows nothing.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram({"fleetdesk"}, 20000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_TRUE(first.Receive(&message, 2000));
  EXPECT_EQ(message.msg, fleetdesk::kWmConsoleRestore);
}

// Another account's console (another desktop user's, on another display) is not brought to
// the front of that user: this start says whose console runs. A folder of the windows that an
// account outside the installation owns is named, with its owner. Neither failed start stores
// a placement or a list layout of a window that never was.
TEST_F(StartUpTest, AStartThatMeetsAnotherAccountSaysWhatItMetAndKeepsThePlacement) {
  if (!testsupport::CanActAsOtherAccount()) GTEST_SKIP() << "needs root to act as other accounts";
  const auto outsider = testsupport::AccountOutsideGroup(testsupport::kOtherGroup);
  if (!outsider) GTEST_SKIP() << "needs an account outside the group " << testsupport::kOtherGroup;
  // "nobody" is a desktop user of the installation's group.
  ASSERT_EQ(chown(installation_->folder().c_str(), 0, testsupport::kOtherGroup), 0);
  ASSERT_TRUE(plat::EnsureInstallationFolder(InstallPath("run")));
  const auto& profile = fleetdesk::ConsoleProfile();
  ASSERT_TRUE(profile.WriteInt("Settings", "Window_X", 123));
  ASSERT_TRUE(profile.WriteInt("Settings", "SortColumnIndex", 3));

  // A console of "nobody" keeps its window open until the test lets it go, then tells
  // whether anything reached it.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t console = fork();
  ASSERT_GE(console, 0);
  if (console == 0) {
    close(ready[0]);
    close(release[1]);
    const gid_t groups[] = {testsupport::kOtherGroup};
    if (setgroups(1, groups) != 0 || setgid(testsupport::kOtherGroup) != 0 || setuid(testsupport::kOtherAccount) != 0)
      _exit(2);
    plat::MessageWindow window;
    if (!window.Open(names::kConsoleWindowClass)) _exit(3);
    if (write(ready[1], "1", 1) != 1) _exit(4);
    char byte;
    while (read(release[0], &byte, 1) > 0) {
    }
    plat::WindowMessage message;
    _exit(window.Receive(&message, 0) ? 5 : 0);
  }
  close(ready[1]);
  close(release[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ui_.AnswerMessageBox(winkit::IDOK);
  {
    CfleetdeskApp app;
    HeadlessWindows windows;
    EXPECT_FALSE(app.InitInstance(windows, {}));
    EXPECT_EQ(windows.frames_made, 0);
  }
  close(release[1]);
  int status = 0;
  ASSERT_EQ(waitpid(console, &status, 0), console);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other console was disturbed: " << status;
  ASSERT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000000120"});
  EXPECT_NE(ui_.Asked()[0].text.find(u"\"nobody\""), std::u16string::npos);

  // The folder of the windows made by an account outside the installation.
  const std::string windows_folder = InstallPath("run/windows/");
  fs::remove_all(windows_folder);
  ASSERT_EQ(mkdir(windows_folder.c_str(), 0770), 0);
  ASSERT_EQ(chown(windows_folder.c_str(), outsider->uid, outsider->gid), 0);
  ui_.AnswerMessageBox(winkit::IDOK);
  {
    CfleetdeskApp app;
    HeadlessWindows windows;
    EXPECT_FALSE(app.InitInstance(windows, {}));
    EXPECT_EQ(windows.frames_made, 1);
    // What the window layer does with a frame it could not create.
    fleetdesk::ConsoleParts parts(app, windows.timers);
    EXPECT_FALSE(parts.Create());
    parts.frame.OnDestroy({0, 0, 640, 480});
    app.ExitInstance();
  }
  ASSERT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000000120", "PRO000000121"}));
  const std::u16string text = ui_.Asked()[1].text;
  EXPECT_NE(text.find(winkit::Widen(windows_folder)), std::u16string::npos) << winkit::Narrow(text);
  EXPECT_NE(text.find(winkit::Widen("\"" + outsider->name + "\"")), std::u16string::npos);
  EXPECT_EQ(profile.GetInt("Settings", "Window_X", -1), 123);
  EXPECT_EQ(profile.GetInt("Settings", "SortColumnIndex", -1), 3);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(StartUpTest, ProductKeySwitches) {
  const std::string key = plat::kProductKey;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<bool(const fleetdesk::ProductSettings&)> holds;
  };
  const std::string long_text(260, 'x');
  const Case cases[] = {
      {"nothing set", [] {},
       [](const auto& s) { return s.language_id == 1 && !s.remaining_life && !s.debug && !s.light_refresh_selected; }},
      {"remaining life: a text of more than 4 bytes is off",
       [&] { plat::RegSetString(Hive::LocalMachine, key + "\\Columns", "Toner/Ink Remaining Life", "yes please"); },
       [](const auto& s) { return !s.remaining_life; }},
      {"remaining life: a 32-bit 0 is on",
       [&] { plat::RegSetDword(Hive::LocalMachine, key + "\\Columns", "Toner/Ink Remaining Life", 0); },
       [](const auto& s) { return s.remaining_life; }},
      {"switches by their mere presence",
       [&] {
         plat::RegSetString(Hive::LocalMachine, key, "UseLightRefleshSelected", "");
         plat::RegSetDword(Hive::LocalMachine, key, "AutoFirmLoadHTTP", 0);
       },
       [](const auto& s) { return s.light_refresh_selected && s.auto_firm_http && !s.auto_firm_inspect; }},
      {"language and localization",
       [&] {
         plat::RegSetDword(Hive::LocalMachine, key, "Language ID", 2);
         plat::RegSetString(Hive::LocalMachine, key, "Localization", "jpn");
       },
       [](const auto& s) { return s.language_id == 2 && s.localization == "jpn"; }},
      {"an installation folder too long to read counts as missing",
       [&] { plat::RegSetString(Hive::LocalMachine, key, "Install Dir", long_text); },
       [](const auto& s) { return s.install_dir.size() < 260; }},
      {"debug mode from the file in the installation folder",
       [&] {
         plat::RegSetString(Hive::LocalMachine, key, "Install Dir", plat::ProgramFolder());
         std::ofstream(plat::ProgramFolder() + "Red3_Debug.ini") << "[Debug]\n";
       },
       [](const auto& s) { return s.debug; }},
  };
  for (const Case& c : cases) {
    plat::TestInstallation installation;
    c.arrange();
    EXPECT_TRUE(c.holds(fleetdesk::ReadProductSettings())) << c.what;
  }
}

// The log format check: (old data, the person's answer, the backup's target) and what is
// deleted, said and stored.
TEST_F(StartUpTest, LogFormatCheckClearsOnlyWhatWasSavedOrGivenUp) {
  struct Case {
    const char* what;
    bool old_data;
    int backup;                // the check box when OK is pressed; -1: no notice expected
    const char* backup_folder; // relative to the installation; "" none
    bool cleared;
    std::vector<std::string> messages;
    bool stored;
  };
  const Case cases[] = {
      {"first start without old data", false, -1, "", false, {}, true},
      {"backup kept and written", true, 1, "documents", true, {"PRO000100052"}, true},
      {"backup kept but not written", true, 1, "no/such/folder", false, {"PRO000100053"}, false},
      {"backup given up", true, 0, "", true, {"PRO000100052"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::TestInstallation installation;
    ReplaceStaged(installation.folder(), "jobledger.so", TestProgram("recording_jobledger.so"));
    const std::string log = installation.folder() + "calls.log";
    setenv("PELORIN_STUB_LOG", log.c_str(), 1);
    const std::string old_log = installation.folder() + "old-log.csv";
    if (c.old_data) std::ofstream(old_log) << "old,log\n";
    setenv("PELORIN_STUB_OLD_LOG", old_log.c_str(), 1);
    fs::create_directories(installation.folder() + "documents");
    const std::string backup =
        c.backup_folder[0] != '\0' ? installation.folder() + c.backup_folder + "/devicelog_backup.csv" : "";
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    if (c.backup >= 0) {
      ui.AnswerModal("old-log-notice", [&c](winkit::DialogController& d) {
        auto& notice = static_cast<fleetdesk::CNoticeDeleteOldLogDlg&>(d);
        EXPECT_EQ(notice.backup, 1);  // preset on
        notice.backup = c.backup;
        return winkit::ClickOk(d);
      });
      if (c.backup == 1) ui.AnswerFile(backup);
    }
    for (size_t i = 0; i < c.messages.size(); ++i) ui.AnswerMessageBox(winkit::IDOK);
    CfleetdeskApp app;
    app.CheckLogVersion();
    EXPECT_EQ(ui.MessageIds(), c.messages);
    EXPECT_TRUE(ui.Unexpected().empty());
    std::ifstream calls(log);
    const std::string text((std::istreambuf_iterator<char>(calls)), {});
    EXPECT_NE(text.find("DeleteOldTallyFile"), std::string::npos);
    EXPECT_EQ(text.find("Clear_AllLogDevice") != std::string::npos, c.cleared);
    if (c.cleared && c.backup == 1) {
      EXPECT_TRUE(fs::exists(backup));
    }
    // The installation's, in the machine hive: never in the person's own profile.
    const std::string settings = std::string(plat::kProductKey) + "\\Settings";
    std::string machine, own;
    plat::RegGetString(Hive::LocalMachine, settings, "LogVersion", &machine);
    plat::RegGetString(Hive::CurrentUser, settings, "LogVersion", &own);
    EXPECT_EQ(machine, c.stored ? "1.04" : "");
    EXPECT_EQ(own, "");
    // Once stored, the next start leaves the logs alone.
    if (c.stored) {
      CfleetdeskApp again;
      again.CheckLogVersion();
      std::ifstream after(log);
      const std::string all((std::istreambuf_iterator<char>(after)), {});
      EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), std::count(text.begin(), text.end(), '\n') + 1)
          << "only Get_LogVersion more";
    }
  }
  setenv("PELORIN_STUB_LOG", stub_log_.c_str(), 1);
}

TEST_F(StartUpTest, SupportSiteThroughTheOpener) {
  const std::string opened = InstallPath("opened.txt");
  const std::string opener = InstallPath("opener.sh");
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
  chmod(opener.c_str(), 0755);
  setenv("PELORIN_OPENER", opener.c_str(), 1);
  CfleetdeskApp app;
  ASSERT_EQ(plat::RegDeleteKey(Hive::LocalMachine, plat::kProductKey), plat::kRegOk);
  app.OnSupportSite();  // no product key: the built-in page
  ASSERT_TRUE(WaitForFile(opened));
  fs::remove(opened);
  plat::RegSetString(Hive::LocalMachine, plat::kProductKey, "Product Version", "3.10.0001");
  app.OnSupportSite();  // the key without "Support_URL": nothing
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(opened));
  plat::RegSetString(Hive::LocalMachine, plat::kProductKey, "Support_URL", "https://printers.example/help");
  app.OnSupportSite();
  ASSERT_TRUE(WaitForFile(opened));
  std::ifstream in(opened);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "https://printers.example/help");
  unsetenv("PELORIN_OPENER");
}

// SHA-1 of "pr0xy secret" as UTF-16LE, what the update program reads.
constexpr char kPasswordSha1[] = "1d99fc9bf4e9b1f45ca648a6af23287c31cc3686";

TEST_F(StartUpTest, UpdateProgramGetsTheProxyPasswordOnItsInputOnly) {
  ReplaceStaged(installation_->folder(), "uploader", TestProgram("recording_uploader"));
  CfleetdeskApp app;
  HeadlessWindows windows;
  app.OnCheckForUpdates();  // nothing to install: nothing starts
  EXPECT_TRUE(StubCalls("uploader").empty());
  CfleetdeskApp::SetUpdateCheck([](CfleetdeskApp&, fleetdesk::WebUpdateLaunchInfo* launch, bool* silent) {
    launch->url = "http://updates.example/verlist.dat";
    launch->use_proxy = 1;
    launch->proxy_server = "proxy.example";
    launch->proxy_port = 8080;
    launch->user_name = "proxy-user";
    launch->password = "pr0xy secret";
    *silent = false;
    return 1;
  });
  // The check needs the windows of a started console for its close request.
  ASSERT_TRUE(app.InitInstance(windows, {}));
  app.OnCheckForUpdates();
  EXPECT_TRUE(windows.close_requested);
  for (int i = 0; i < 500 && StubCalls("uploader").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto calls = StubCalls("uploader");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0],
            std::string("uploader\t/UN:proxy-user\t/PW:\t/URL:http://updates.example/verlist.dat\t"
                        "/PXS:proxy.example\t/PXP:8080\tsha1=") + kPasswordSha1);
  EXPECT_EQ(calls[0].find("secret"), std::string::npos);
  CfleetdeskApp::SetUpdateCheck(nullptr);
  windows.parts.reset();
  app.ExitInstance();
}

}  // namespace
}  // namespace fleetdesk_test
