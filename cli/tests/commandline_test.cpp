// Every program of the installation as a person at a shell runs it, in a private installation
// against the simulated fleet: "--help" and "-h" print the usage and touch neither the device
// list nor the network; normal runs say nothing on standard error; a failure says in one line
// what failed; files named on the command line are taken from the caller's folder.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/library.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/child_process.h"
#include "testsupport/fleet.h"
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
  }
  void TearDown() override {
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
    unsetenv("PELORIN_SNMP_PORT");
    unsetenv("QT_QPA_PLATFORM");
  }

  // A unicast search over the first fleet device, with short waits.
  void StoreSearch() {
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
  std::string said;  // part of the one line on standard error
};

TEST_F(CommandLineTest, EachFailureSaysInOneLineWhatFailedAndWhichFileOrValue) {
  const std::vector<Failure> failures = {
      {{"pollstat", "-pro", "-map", "-n"}, -12, "pollstat: the device list is empty"},
      {{"pollstat", "-pro", "-reflesh", "/nonexistent/devices.txt"}, -7,
       "pollstat: the device list file /nonexistent/devices.txt cannot be opened"},
      {{"paramtool", "-pro", "-g", "-f", "r.dat"}, -13, "paramtool: required options missing"},
      {{"probewait", "-pro", "-mailtest"}, -3, "probewait: unusable command line"},
      {{"autoflash", "/nonexistent/request.txt"}, -11,
       "autoflash: the request file /nonexistent/request.txt cannot be opened"},
      {{"logrunner", "-pro", "-add", "/nonexistent/ids.txt"}, -1,
       "logrunner: the list file /nonexistent/ids.txt cannot be opened"},
      {{"discover", "-pro", "-S"}, 1, "discover: unusable command line"},
      {{"relaysend", "C", "S127.0.0.1"}, -1, "relaysend: exactly one argument is needed"},
  };
  for (const Failure& f : failures) {
    const Ran ran = Run(f.args);
    EXPECT_EQ(ran.code, f.code) << f.args[0];
    EXPECT_EQ(ran.err.rfind(f.said, 0), 0u) << f.args[0] << ": " << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << f.args[0] << ": " << ran.err;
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

  // The configurator's identifier file too: read (and used up) there, although the
  // configurator works in its program folder; its device is in no list, which it says.
  std::ofstream(caller + "ids") << std::string(39, '7') << "\n";
  std::ofstream(caller + "script").flush();
  setenv("PELORIN_UNITCONF_SCRIPT", (caller + "script").c_str(), 1);
  ran = Run({"unitconf", "-Lids"}, caller);
  unsetenv("PELORIN_UNITCONF_SCRIPT");
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_FALSE(fs::exists(caller + "ids"));
  EXPECT_NE(ChildProcess::ReadAll(caller + "script.log").find("box PRO000000101\n"), std::string::npos);
}

}  // namespace
