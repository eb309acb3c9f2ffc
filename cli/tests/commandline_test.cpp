// Every program of the installation as a person at a shell runs it, in a private installation
// against the simulated fleet: "--help" and "-h" print the usage, written for the shell, and
// touch neither the device list nor the network; normal runs say nothing on standard error; a
// failure says in one line what failed, and never ends with 0; an unknown option is ignored
// with one line; files named on the command line are taken from the caller's folder.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/library.h"
#include "platform/named_mutex.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/child_process.h"
#include "testsupport/fleet.h"
#include "testsupport/other_account.h"
#include "testsupport/program_installation.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

// Every program of the installation that a person can start, and the first word of its usage.
struct Program {
  const char* path;  // in the program folder
  const char* title;
};
const Program kPrograms[] = {
    {"discover", "discover"},       {"pollstat", "pollstat"},     {"paramtool", "paramtool"},
    {"probewait", "probewait"},     {"logrunner", "logrunner"},   {"alertrun", "alertrun"},
    {"relaysend", "relaysend"},     {"taskclock", "taskclock"},   {"csvkeysort", "csvkeysort"},
    {"dbexport", "dbexport"},       {"tallyserver", "tallyserver"}, {"autoflash", "autoflash"},
    {"fleetdesk", "fleetdesk"},     {"unitconf", "unitconf"},     {"uploader", "uploader"},
    {"RSAddOn/addrbookedit", "addrbookedit"}, {"strcodec-tool", "strcodec"}};

// What a shell user must never meet in a usage text: a negative exit code (the shell shows
// 255 for -1), a developer's class name, a message id instead of its text, a Windows switch.
const std::pair<const char*, const char*> kNotForTheShell[] = {
    {"a negative exit code", R"((^|[\s(,])-[0-9]+\b)"},
    {"a class member", R"(\bC[A-Z]\w+::)"},
    {"a message id", R"(\b(PRO|MES)[0-9]{9}\b)"},
    {"a Windows switch", R"(/(Embedding|Automation)\b)"}};

// The account of a member of the installation's group that is not its owner.
constexpr uid_t kMemberAccount = testsupport::kOtherAccount;
constexpr char kSchedulerLock[] = "PLN_Scheduler_Instance";

// A UDP socket of the test at a free port of one fleet address: what a program sends to the
// SNMP port there while $PELORIN_SNMP_PORT names this port.
class SnmpPortWatch {
 public:
  explicit SnmpPortWatch(const std::string& address) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      socklen_t size = sizeof a;
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
      port_ = ntohs(a.sin_port);
    }
  }
  ~SnmpPortWatch() { ::close(fd_); }
  uint16_t port() const { return port_; }
  // True when a datagram arrived (or arrives within the wait).
  bool Received(int wait_ms) const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, wait_ms) > 0;
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// What a row needs beside the installation as the fixture makes it.
enum class Setting {
  kAsItIs,
  kNoSettingsYet,         // as an installation is before its first search: no settings at all
  kForeignRuntimeFolder,  // the runtime folder belongs to another account
  kUnreadableProfiles,    // after a search; run by a member who cannot read the SNMP profiles
  kSchedulerRunning,      // a first "taskclock -debug" runs
  kNoSystemd,             // systemctl says that systemd does not run
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    const testfleet::Fleet& fleet = testfleet::TestFleet();
    ASSERT_FALSE(fleet.devices.empty()) << "the fleet fixture has not started";
    device_ = fleet.devices.front().address;
    setenv("PELORIN_SNMP_PORT", std::to_string(fleet.port).c_str(), 1);
    // The console and the configurator stay off any display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The scheduler is never taken for a service of the machine, nor writes into its journal.
    unsetenv("NOTIFY_SOCKET");
    setenv("PELORIN_JOURNAL_SOCKET", (install_.folder() + "no-journal.sock").c_str(), 1);
  }
  void TearDown() override {
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
    unsetenv("PELORIN_SNMP_PORT");
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("PELORIN_JOURNAL_SOCKET");
  }

  // A unicast search over the first fleet device, with short waits.
  void StoreSearch() {
    if (store_ != nullptr) return;
    store_ = plat::LoadLibraryByName("prefstore.dll");
    ASSERT_NE(store_, nullptr) << plat::LastLibraryError();
    auto method = reinterpret_cast<PFN_Set_DiscoveryMethod>(
        plat::GetLibraryExport(store_, "Set_DiscoveryMethod"));
    auto range = reinterpret_cast<PFN_Set_IPListDeviceAddresses>(
        plat::GetLibraryExport(store_, "Set_IPListDeviceAddresses"));
    ASSERT_TRUE(method != nullptr && range != nullptr);
    ASSERT_EQ(method(0, 4), 0);
    ASSERT_EQ(range(device_.c_str(), device_.c_str()), 0);
    ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Wait_Broadcast", 1),
              plat::kRegOk);
  }

  struct Ran {
    int code = -1000;
    std::string out, err;
  };
  Ran Run(const std::vector<std::string>& args, const std::string& folder = "") {
    std::vector<std::string> command = args;
    command[0] = install_.folder() + command[0];
    ChildProcess process(command, install_.folder() + "run", "/dev/null", folder);
    Ran ran;
    if (!process.started() || !process.Wait(120000)) return ran;
    ran.code = process.exit_code();
    ran.out = process.Output();
    ran.err = process.Errors();
    return ran;
  }
  // The same run by a member of the installation's group (its group is the folder's) who is
  // not the owner of its files.
  Ran RunAsMember(const std::vector<std::string>& args) {
    const std::string prefix = install_.folder() + "member-run";
    fs::remove(prefix + ".code");
    struct stat folder = {};
    ::stat(install_.folder().c_str(), &folder);
    testsupport::RunAsAccount(
        [&] {
          std::vector<std::string> command = args;
          command[0] = install_.folder() + command[0];
          ChildProcess run(command, prefix);
          if (!run.started() || !run.Wait(120000)) return false;
          std::ofstream(prefix + ".code") << run.exit_code();
          return true;
        },
        kMemberAccount, folder.st_gid);
    Ran ran;
    std::istringstream(ChildProcess::ReadAll(prefix + ".code")) >> ran.code;
    ran.out = ChildProcess::ReadAll(prefix + ".out");
    ran.err = ChildProcess::ReadAll(prefix + ".err");
    return ran;
  }

  // Puts the installation into the setting; the object returned takes it back when it goes.
  std::shared_ptr<void> Arrange(Setting setting) {
    const auto undo = [](std::function<void()> work) {
      return std::shared_ptr<void>(nullptr, [work](void*) { work(); });
    };
    switch (setting) {
      case Setting::kAsItIs:
        return nullptr;
      case Setting::kNoSettingsYet: {
        const std::string hive = install_.folder() + "registry/machine.hive";
        const std::string kept = ChildProcess::ReadAll(hive);
        fs::remove(hive);
        return undo([hive, kept] { std::ofstream(hive, std::ios::binary) << kept; });
      }
      case Setting::kForeignRuntimeFolder: {
        std::string runtime = install_.runtime_folder();
        if (runtime.back() == '/') runtime.pop_back();
        fs::rename(runtime, runtime + ".aside");
        ::mkdir(runtime.c_str(), 0777);
        EXPECT_EQ(
            ::chown(runtime.c_str(), testsupport::kOtherAccount, testsupport::kOtherGroup), 0);
        return undo([runtime] {
          fs::remove_all(runtime);
          fs::rename(runtime + ".aside", runtime);
        });
      }
      case Setting::kUnreadableProfiles: {
        StoreSearch();
        EXPECT_EQ(Run({"discover", "-pro", "-map"}).code, 0);
        // The group may read and write the installation's files; the profiles stay the owner's.
        for (const auto& entry : fs::recursive_directory_iterator(install_.UserFolder())) {
          if (entry.is_regular_file()) ::chmod(entry.path().c_str(), 0660);
        }
        ::chmod((install_.UserFolder() + "comdata.dat").c_str(), 0600);
        return nullptr;
      }
      case Setting::kSchedulerRunning: {
        auto first = std::make_shared<ChildProcess>(
            std::vector<std::string>{install_.folder() + "taskclock", "-debug"},
            install_.folder() + "first-scheduler");
        EXPECT_TRUE(testsupport::WaitUntil([] { return plat::NamedMutexExists(kSchedulerLock); },
                                           20000));
        return undo([first] {
          first->Signal(SIGTERM);
          first->Wait(20000);
        });
      }
      case Setting::kNoSystemd: {
        const std::string systemctl = install_.folder() + "systemctl-offline";
        std::ofstream(systemctl) << "#!/bin/sh\necho offline\n";
        ::chmod(systemctl.c_str(), 0755);
        fs::create_directories(install_.folder() + "units");
        setenv("PELORIN_SYSTEMCTL", systemctl.c_str(), 1);
        setenv("PELORIN_SYSTEMD_UNIT_DIR", (install_.folder() + "units").c_str(), 1);
        return undo([] {
          unsetenv("PELORIN_SYSTEMCTL");
          unsetenv("PELORIN_SYSTEMD_UNIT_DIR");
        });
      }
    }
    return nullptr;
  }

  std::string ListBytes() const { return ChildProcess::ReadAll(install_.UserFolder() + "list.dat"); }
  // Every entry of the user folder with its size and change time.
  std::map<std::string, std::string> UserFolderState() const {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(install_.UserFolder())) {
      std::error_code ignored;
      const auto size = entry.is_regular_file() ? entry.file_size() : 0;
      state[entry.path().string()] =
          std::to_string(size) + "@" +
          std::to_string(fs::last_write_time(entry.path(), ignored).time_since_epoch().count());
    }
    return state;
  }

  testsupport::ProgramInstallation install_;
  std::string device_;
  void* store_ = nullptr;
};

TEST_F(CommandLineTest, HelpPrintsTheUsageAndTouchesNeitherTheListNorTheNetwork) {
  StoreSearch();
  ASSERT_EQ(Run({"discover", "-pro", "-map"}).code, 0);
  const std::string list = ListBytes();
  ASSERT_FALSE(list.empty());
  const auto folder = UserFolderState();

  SnmpPortWatch watch(device_);
  ASSERT_NE(watch.port(), 0);
  setenv("PELORIN_SNMP_PORT", std::to_string(watch.port()).c_str(), 1);
  for (const Program& program : kPrograms) {
    for (const char* option : {"--help", "-h"}) {
      // The help option wins wherever it stands, also after the options of a normal run.
      const Ran ran = Run({program.path, "-pro", "-map", option});
      EXPECT_EQ(ran.code, 0) << program.path << " " << option;
      EXPECT_EQ(ran.out.rfind(program.title, 0), 0u) << program.path << " " << option << ":\n" << ran.out;
      EXPECT_GT(ran.out.size(), 200u) << program.path;
      EXPECT_EQ(ran.err, "") << program.path << " " << option;
    }
  }
  EXPECT_EQ(ListBytes(), list);
  EXPECT_EQ(UserFolderState(), folder);
  EXPECT_FALSE(watch.Received(0)) << "a program asked for help sent to a device";

  // The watch sees a status check's requests: the silence above was no blind spot.
  Run({"pollstat", "-pro", "-map", "-n"});
  EXPECT_TRUE(watch.Received(5000));
}

// Every usage is written for the administrator at a shell: 80 columns, exit codes as the shell
// shows them, the texts a user sees; a few things each program's usage must tell.
TEST_F(CommandLineTest, HelpTextsAreWrittenForTheShell) {
  struct Tells {
    const char* program;
    const char* holds;
    const char* lacks;
  };
  const Tells tells[] = {
      {"csvkeysort", "Relative file names are taken from the folder csvkeysort is started in",
       "file of the user folder"},
      {"paramtool", "Relative file names are taken from the folder paramtool is started in", ""},
      {"pollstat", "\n  244   the device list is empty", ""},
      {"relaysend", "\n  255   not exactly one argument, -P without a usable port", ""},
      {"taskclock", "\n  6     -debug: the scheduler did not start", "OpenSCManager"},
  };
  std::map<std::string, std::string> usages;
  for (const Program& program : kPrograms) {
    const Ran ran = Run({program.path, "--help"});
    ASSERT_EQ(ran.code, 0) << program.path;
    usages[program.title] = ran.out;
    std::istringstream lines(ran.out);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      EXPECT_LE(line.size(), 80u) << program.path << " line " << number << ": " << line;
      for (const auto& [what, pattern] : kNotForTheShell) {
        EXPECT_FALSE(std::regex_search(line, std::regex(pattern)))
            << program.path << " line " << number << " names " << what << ": " << line;
      }
    }
  }
  for (const Tells& t : tells) {
    EXPECT_NE(usages[t.program].find(t.holds), std::string::npos) << t.program << ": " << t.holds;
    if (*t.lacks != '\0') {
      EXPECT_EQ(usages[t.program].find(t.lacks), std::string::npos) << t.program << ": " << t.lacks;
    }
  }
}

// The programs that load the SNMP manager, and the log tools, in their normal runs.
TEST_F(CommandLineTest, NormalRunsSayNothingOnStandardError) {
  StoreSearch();
  const std::string user = install_.UserFolder();
  std::ofstream(user + "old.csv") << "IP,Name\n1.2.3.4,a\n";
  std::ofstream(user + "new.csv") << "IP,Name\n1.2.3.4,b\n";
  const std::vector<std::vector<std::string>> runs = {
      {"discover", "-pro", "-map"},
      {"pollstat", "-pro", "-map", "-n"},
      {"pollstat", "-pro", "-map", "-n", "-light"},
      {"paramtool", "-g", "-f", "r.dat", "-dp", "1", "-i", device_, "-id", "x"},
      {"logrunner", "-pro"},
      {"alertrun", "-pro"},
      {"csvkeysort", "old.csv", "new.csv", "out.csv"},
  };
  for (const auto& run : runs) {
    const Ran ran = Run(run);
    EXPECT_EQ(ran.code, 0) << run[0] << "\n" << ran.err;
    EXPECT_EQ(ran.err, "") << run[0];
  }
}

struct Failure {
  std::vector<std::string> args;
  int code;
  std::vector<std::string> said;  // the lines on standard error, each by its beginning
  Setting setting = Setting::kAsItIs;
};

// The lines a run wrote on standard error are the row's, one for one.
void ExpectLines(const Failure& f, const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines.size(), f.said.size()) << f.args[0] << " " << f.args.back() << ":\n" << err;
  for (size_t i = 0; i < lines.size() && i < f.said.size(); ++i)
    EXPECT_EQ(lines[i].rfind(f.said[i], 0), 0u)
        << f.args[0] << " " << f.args.back() << ":\n" << err;
}

TEST_F(CommandLineTest, EachFailureSaysInOneLineWhatFailedAndWhichFileOrValue) {
  const std::string profiles = install_.UserFolder() + "comdata.dat";
  const std::vector<Failure> failures = {
      {{"pollstat", "-pro", "-map", "-n"}, -12, {"pollstat: the device list is empty"}},
      {{"pollstat", "-pro", "-reflesh", "/nonexistent/devices.txt"}, -7,
       {"pollstat: the device list file /nonexistent/devices.txt cannot be opened"}},
      {{"paramtool", "-pro", "-g", "-f", "r.dat"}, -13, {"paramtool: required options missing"}},
      {{"probewait", "-pro", "-mailtest"}, -3, {"probewait: unusable command line"}},
      {{"autoflash", "/nonexistent/request.txt"}, -11,
       {"autoflash: the request file /nonexistent/request.txt cannot be opened"}},
      {{"logrunner", "-pro", "-add", "/nonexistent/ids.txt"}, -1,
       {"logrunner: the list file /nonexistent/ids.txt cannot be opened"}},
      {{"discover", "-pro", "-S"}, 1, {"discover: unusable command line"}},
      {{"relaysend", "C", "S127.0.0.1"}, -1, {"relaysend: exactly one argument is needed"}},
      // The cause, not what followed from it.
      {{"pollstat", "-pro", "-map"}, -12, {"pollstat: the device list is empty"},
       Setting::kNoSettingsYet},
      {{"discover", "-pro", "-map"}, 11,
       {"pelorin: the runtime folder ",
        "discover: the lock Web_Pel_Orin_Discovery_Mutex_Object cannot be made"},
       Setting::kForeignRuntimeFolder},
      {{"pollstat", "-pro", "-map", "-n"}, -5,
       {"pollstat: the SNMP profiles file " + profiles + " cannot be read"},
       Setting::kUnreadableProfiles},
      {{"taskclock", "-install"}, 1,
       {"taskclock: systemd does not run on this machine; the service was not installed"},
       Setting::kNoSystemd},
      {{"taskclock", "-remove"}, 1,
       {"taskclock: systemd does not run on this machine; nothing was removed"},
       Setting::kNoSystemd},
      // Failures that must not end as a success.
      {{"taskclock", "-debug"}, 6, {"taskclock: another scheduler runs for this installation"},
       Setting::kSchedulerRunning},
      {{"taskclock", "--bogus-option"}, 7,
       {"taskclock: unknown option --bogus-option ignored", "taskclock: not started by systemd"}},
      {{"relaysend", "-P99999"}, -1, {"relaysend: -P needs the agents' port, a number of 1 to"}},
      {{"relaysend", "-Pabc"}, -1, {"relaysend: -P needs the agents' port, a number of 1 to"}},
  };
  for (const Failure& f : failures) {
    const bool needs_root = f.setting == Setting::kUnreadableProfiles ||
                            f.setting == Setting::kForeignRuntimeFolder;
    if (needs_root && !testsupport::CanActAsOtherAccount()) continue;  // another account's
    const std::shared_ptr<void> arranged = Arrange(f.setting);
    const Ran ran = f.setting == Setting::kUnreadableProfiles ? RunAsMember(f.args) : Run(f.args);
    EXPECT_EQ(ran.code, f.code) << f.args[0] << " " << f.args.back() << "\n" << ran.err;
    ExpectLines(f, ran.err);
  }
}

// An argument that is no option is ignored, as it always was, and said in one line.
TEST_F(CommandLineTest, UnknownOptionsAreIgnoredWithOneLine) {
  StoreSearch();
  ASSERT_EQ(Run({"discover", "-pro", "-map"}).code, 0);
  std::ofstream(install_.UserFolder() + "empty.tpl");
  const std::vector<Failure> runs = {
      {{"discover", "-pro", "-map", "--x"}, 0, {"discover: unknown option --x ignored"}},
      {{"pollstat", "-pro", "-map", "-n", "--x"}, 0, {"pollstat: unknown option --x ignored"}},
      {{"paramtool", "-g", "-f", "r.dat", "-dp", "1", "-i", device_, "-id", "x", "--x"}, 0,
       {"paramtool: unknown option --x ignored"}},
      {{"alertrun", "-pro", "--x"}, 0, {"alertrun: unknown option --x ignored"}},
      {{"dbexport", "-f", "empty.tpl", "--x"}, 0, {"dbexport: unknown option --x ignored"}},
      {{"relaysend", "--x"}, 0, {"relaysend: unknown option --x ignored"}},
      {{"probewait", "--x"}, -3,
       {"probewait: unknown option --x ignored", "probewait: unusable command line"}},
  };
  for (const Failure& f : runs) {
    const Ran ran = Run(f.args);
    EXPECT_EQ(ran.code, f.code) << f.args[0] << "\n" << ran.err;
    ExpectLines(f, ran.err);
  }
}

TEST_F(CommandLineTest, RelativeFilesAreTheCallersStartedFromAnotherFolder) {
  const std::string caller = install_.folder() + "caller/";
  fs::create_directories(caller);
  std::ofstream(caller + "old.csv") << "IP,Name\n1.2.3.4,a\n5.6.7.8,c\n";
  std::ofstream(caller + "new.csv") << "IP,Name\n5.6.7.8,d\n1.2.3.4,b\n";
  Ran ran = Run({"csvkeysort", "old.csv", "./new.csv", "out.csv", "-k", "1"}, caller);
  EXPECT_EQ(ran.code, 0) << ran.out;
  EXPECT_EQ(ChildProcess::ReadAll(caller + "out.csv"), "IP,Name\n1.2.3.4,b\n5.6.7.8,d\n");
  EXPECT_FALSE(fs::exists(install_.UserFolder() + "out.csv"));

  ran = Run({"logrunner", "-pro", "-add", "ids.txt"}, caller);
  EXPECT_EQ(ran.code, -1);
  EXPECT_NE(ran.err.find(caller + "ids.txt"), std::string::npos) << ran.err;

  // Files written and read in the caller's folder, and failures that name the path looked at.
  StoreSearch();
  std::ofstream(caller + "template");
  std::ofstream(caller + "pw") << "secret\n";
  ::chmod((caller + "pw").c_str(), 0600);
  std::ofstream(caller + "request.txt") << device_ << "\n";
  struct CallersFile {
    std::vector<std::string> args;
    int code;
    const char* written;  // a file the run leaves in the caller's folder, or ""
    std::string begins;   // what that file begins with
    std::string said;     // the beginning of the one line on standard error, or ""
  };
  const std::vector<CallersFile> rows = {
      {{"paramtool", "-g", "-f", "./read.txt", "-dp", "1", "-i", device_, "-id", "x"}, 0,
       "read.txt", "", ""},
      {{"paramtool", "-pro", "-s", "-f", "missing.txt", "-i", device_}, -12, "", "",
       "paramtool: the parameter file " + caller + "missing.txt cannot be opened"},
      {{"dbexport", "-f", "./template"}, 0, "", "", ""},
      {{"dbexport", "-f", "missing.tpl"}, 2, "", "",
       "dbexport: the template " + caller + "missing.tpl cannot be read"},
      {{"dbexport", "-f", "./template", "-password_file", "./pw"}, 0, "", "", ""},
      {{"dbexport", "-f", "./template", "-password_file", "nopw"}, 1, "", "",
       "dbexport: the password file " + caller + "nopw cannot be opened"},
      {{"discover", "-pro", "-map", "-R", "-U", "request.txt", "-L", "./added.txt"}, 0,
       "added.txt", device_ + ",", ""},
  };
  for (const CallersFile& row : rows) {
    ran = Run(row.args, caller);
    EXPECT_EQ(ran.code, row.code) << row.args[0] << " " << row.args[2] << "\n" << ran.err;
    if (*row.written != '\0') {
      EXPECT_TRUE(fs::exists(caller + row.written)) << row.written;
      EXPECT_EQ(ChildProcess::ReadAll(caller + row.written).rfind(row.begins, 0), 0u)
          << row.written;
      EXPECT_FALSE(fs::exists(install_.folder() + row.written)) << row.written;
      EXPECT_FALSE(fs::exists(install_.UserFolder() + row.written)) << row.written;
    }
    EXPECT_EQ(ran.err.rfind(row.said, 0), 0u) << row.args[0] << ": " << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), row.said.empty() ? 0 : 1)
        << row.args[0] << ": " << ran.err;
  }

  // The configurator's identifier file too: read (and used up) there, although the
  // configurator works in its program folder; its device is in no list, which it says.
  std::ofstream(caller + "ids") << std::string(39, '7') << "\n";
  std::ofstream(caller + "script").flush();
  setenv("PELORIN_UNITCONF_SCRIPT", (caller + "script").c_str(), 1);
  ran = Run({"unitconf", "-Lids"}, caller);
  unsetenv("PELORIN_UNITCONF_SCRIPT");
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_FALSE(fs::exists(caller + "ids"));
  EXPECT_NE(ChildProcess::ReadAll(caller + "script.log").find("box PRO000100170\n"), std::string::npos);
}

}  // namespace
