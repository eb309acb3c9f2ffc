// probewait as a process of a private installation: its command line, its failures before
// any device work, and the mail test and wireless search against the simulator's trigger
// behaviours.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "common/device_record.h"
#include "devicelist/device_list_binding.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/test_installation.h"
#include "probe_options.h"
#include "rosterlib/rosterlib_api.h"
#include "testsupport/device_lock.h"
#include "testsupport/fleet.h"

namespace probewait {
namespace {

constexpr char kUnlistedId[] = "QPA000000002501021ce0000001127000010001";

int Probewait(std::vector<std::string> args) {
  args.insert(args.begin(), "probewait.exe");
  plat::ProcessHandle process;
  if (plat::StartProcess(args, &process, true) != 0) return -1000;
  int exit_code = 0;
  if (plat::WaitProcess(&process, 180000, &exit_code) != 0) return -1001;
  return exit_code;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ProbewaitCommandLine, Table) {
  const std::string id = std::string("-d|") + kUnlistedId;
  const struct {
    std::vector<std::string> args;
    bool valid;
  } cases[] = {
      {{id, "-tid", "470", "-rid", "472", "-mailtest", "-in", "c.dat", "-out", "o.dat"}, true},
      {{id, "-tid", "461", "-rid", "463", "-wireless_search", "-in", "465|468"}, true},
      {{id, "-tid", "470", "-rid", "472", "-mailtest"}, false},  // last argument
      {{id, "-tid", "470", "-rid", "472", "-mailtest", "-wireless_search", "-pro"}, false},
      {{id, "-tid", "0", "-rid", "472", "-mailtest", "-pro"}, false},
      {{id, "-tid", "470", "-rid", "-mailtest", "-pro"}, false},
      {{"-d|short", "-tid", "470", "-rid", "472", "-mailtest", "-pro"}, false},
      {{id, "-tid", "470", "-rid", "472", "-mailtest", "-timeout", "0"}, false},
      {{id, "-tid", "470", "-rid", "472", "-mailtest", "-in", std::string(261, 'a')}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseProbeArguments(c.args).valid, c.valid) << c.args.back();
  }
  const ProbeOptions o = ParseProbeArguments(
      {id, "-tid", "470", "-rid", "472", "-mailtest", "-wait_interval", "20", "-timeout", "5",
       "-l", "14", "-pro"});
  EXPECT_EQ(o.deviceId, kUnlistedId);
  EXPECT_EQ(o.waitIntervalMs, 20);
  EXPECT_EQ(o.timeoutSeconds, 5);
  EXPECT_EQ(o.charset, 14);
  EXPECT_TRUE(o.professional);
}

class ProbewaitProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    user_ = install_.UserFolder();
    ::mkdir(user_.c_str(), 0777);
  }
  bool StackStaged() {
    for (const char* name : {"snmpbroker", "oidcatalog", "prefstore", "rosterlib", "opsbridge"}) {
      if (!plat::FileExists(install_.folder() + name + ".so")) return false;
    }
    return true;
  }
  plat::TestInstallation install_;
  std::string user_;
};

TEST_F(ProbewaitProcess, VersionAndBadCommandLine) {
  EXPECT_EQ(Probewait({"-mailtest", "-ver"}), 0);
  EXPECT_EQ(Probewait({"-mailtest"}), -3);
  EXPECT_EQ(Probewait({}), -3);
}

// The mail settings (with the mail server's credentials) never stay behind, also when the
// command line cannot run; a wireless search's input is no file of the test's.
TEST_F(ProbewaitProcess, MailCommandFileGoesOnEveryWayOut) {
  const std::string id = std::string("-d|") + kUnlistedId;
  const std::vector<std::vector<std::string>> lines = {
      {"-tid", "470", "-mailtest", "-in", "c.dat", "-out", "o.dat"},              // no device
      {id, "-tid", "470", "-rid", "0", "-mailtest", "-in", "c.dat"},              // bad result id
      {id, "-tid", "470", "-rid", "472", "-mailtest", "-wireless_search", "-in", "c.dat"},
      {id, "-tid", "470", "-rid", "472", "-in", "c.dat", "-mailtest"},            // last argument
  };
  for (const auto& args : lines) {
    std::ofstream(user_ + "c.dat") << "489,9,0,smtp-password\n";
    EXPECT_EQ(Probewait(args), -3);
    EXPECT_FALSE(plat::FileExists(user_ + "c.dat")) << args.size();
  }
  std::ofstream(user_ + "463") << "kept";
  EXPECT_EQ(Probewait({id, "-tid", "461", "-wireless_search", "-in", "463", "-pro"}), -3);
  EXPECT_TRUE(plat::FileExists(user_ + "463"));
}

TEST_F(ProbewaitProcess, DeviceNotInTheList) {
  if (!StackStaged()) GTEST_SKIP() << "the libraries are not staged yet";
  std::ofstream(user_ + "c.dat") << "489,9,0,1\n";
  EXPECT_EQ(Probewait({std::string("-d|") + kUnlistedId, "-tid", "470", "-rid", "472", "-mailtest",
                 "-in", "c.dat", "-out", "o.dat", "-pro"}),
            -5);
  // The mail settings never stay behind, whatever the outcome.
  EXPECT_FALSE(plat::FileExists(user_ + "c.dat"));
  EXPECT_EQ(Probewait({std::string("-d|") + kUnlistedId, "-tid", "461", "-rid", "463",
                 "-wireless_search", "-in", "465|468", "-out", "w.dat", "-pro"}),
            -5);
}

}  // namespace
}  // namespace probewait

namespace probewait {
namespace {

// Puts a device into the installation's committed device list through the device list store.
class ListedDevice {
 public:
  ListedDevice(const char* ip, const uint8_t mac[6]) {
    module_ = plat::LoadLibraryByName("rosterlib.dll");
    if (module_ == nullptr) return;
    auto open = reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(module_, "Open_ListFile"));
    auto add = reinterpret_cast<Add_DeviceRecord_fn>(plat::GetLibraryExport(module_, "Add_DeviceRecord"));
    auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(module_, "Close_ListFile"));
    uint8_t opened = 0;
    const int owner = plat::CurrentProcessId();
    if (!open || !add || !close || open(owner, &opened) != 0) return;
    added_ = add(1, mac, ip, nullptr, 0, 0) == 0;
    close(1, owner);
    char id[64] = {};
    BuildDeviceId("", mac, ip, sizeof(id), id);
    id_ = id;
  }
  ~ListedDevice() {
    if (module_) plat::FreeLibraryModule(module_);
  }
  bool listed() const {
    DeviceListBinding binding;
    DeviceRecord record = {};
    return added_ && binding.GetLibraryHandle() &&
           const_cast<DeviceListBinding&>(binding).GetDeviceStatus2(id_.c_str(), &record, nullptr) == 0;
  }
  const std::string& id() const { return id_; }
  // Whether the device list chooses an SNMP version for the device at all.
  bool HasAccess() const {
    auto get = reinterpret_cast<Get_ConnectVersion_fn>(
        plat::GetLibraryExport(module_, "Get_ConnectVersion"));
    int32_t first = 0, second = 0;
    uint8_t profile[120] = {};
    return get && get(id_.c_str(), &first, &second, profile, nullptr, nullptr, 1) == 0 &&
           first != 0;
  }

 private:
  void* module_ = nullptr;
  bool added_ = false;
  std::string id_;
};

TEST_F(ProbewaitProcess, MailTestAndWirelessSearchAgainstTheSimulator) {
  if (!StackStaged()) GTEST_SKIP() << "the libraries are not staged yet";
  const testfleet::Device& mfp = testfleet::TestFleet().Of("mfp");
  // Other tests run the same device's mail test and wireless search.
  testsupport::DeviceLock lock(mfp.address);
  ListedDevice device(mfp.address.c_str(), mfp.mac.data());
  ASSERT_TRUE(device.listed());
  if (!device.HasAccess()) GTEST_SKIP() << "the device list chooses no SNMP version yet";
  const std::string id = "-d|" + device.id();

  // The wireless search: "1:" into the trigger, -1 while searching, then 3 networks.
  ASSERT_EQ(Probewait({id, "-tid", "461", "-rid", "463", "-wireless_search", "-in", "465|-1|468",
                       "-out", "w.dat", "-wait_interval", "200", "-pro"}),
            0);
  EXPECT_EQ(ReadAll(user_ + "w.dat"),
            "465,0,1,office-net\n468,0,1,6\n465,0,2,guest\n468,0,2,11\n465,0,3,lab-adhoc\n"
            "468,0,3,36\n");
  EXPECT_EQ(Probewait({id, "-tid", "461", "-rid", "463", "-wireless_search", "-in", "465|470",
                       "-out", "w.dat", "-wait_interval", "200", "-pro"}),
            -3);  // 470 is no table column

  // The mail test: settings sent through paramtool, trigger 1, outcome 0x50 (sent) after 1.5 s.
  std::ofstream(user_ + "c.dat") << "";
  ASSERT_EQ(Probewait({id, "-tid", "470", "-rid", "472", "-mailtest", "-in", "c.dat", "-out",
                       "o.dat", "-wait_interval", "200", "-pro"}),
            0);
  EXPECT_EQ(ReadAll(user_ + "o.dat"), "472,0,0,80\n");
  EXPECT_FALSE(plat::FileExists(user_ + "c.dat"));
}

// A mail test that timed out, or whose settings could not be sent, leaves the device idle:
// the next test runs instead of finding a test "already running" (-8).
TEST_F(ProbewaitProcess, FailedOrTimedOutMailTestDoesNotBlockTheNext) {
  if (!StackStaged()) GTEST_SKIP() << "the libraries are not staged yet";
  const testfleet::Device& mfp = testfleet::TestFleet().Of("mfp", 1);
  testsupport::DeviceLock lock(mfp.address);  // as above
  ListedDevice device(mfp.address.c_str(), mfp.mac.data());
  ASSERT_TRUE(device.listed());
  if (!device.HasAccess()) GTEST_SKIP() << "the device list chooses no SNMP version yet";
  const std::vector<std::string> test = {"-d|" + device.id(), "-tid", "470", "-rid", "472",
                                         "-mailtest", "-in", "c.dat", "-out", "o.dat",
                                         "-wait_interval", "200", "-pro"};
  auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = test;
    args.insert(args.end(), extra.begin(), extra.end());
    return Probewait(args);
  };
  // The outcome comes 1.5 s after the start: a time-out of 1 s misses it.
  std::ofstream(user_ + "c.dat") << "";
  ASSERT_EQ(run({"-timeout", "1"}), -7);
  std::ofstream(user_ + "c.dat") << "";
  ASSERT_EQ(run({}), 0);
  EXPECT_EQ(ReadAll(user_ + "o.dat"), "472,0,0,80\n");
  // Settings that paramtool refuses (a line of an unknown mode) fail the test.
  std::ofstream(user_ + "c.dat") << "489,7,0,x\n";
  ASSERT_EQ(run({}), -99);
  EXPECT_EQ(ReadAll(user_ + "o.dat"), "472,0,0,-99\n");
  std::ofstream(user_ + "c.dat") << "";
  ASSERT_EQ(run({}), 0);
  EXPECT_EQ(ReadAll(user_ + "o.dat"), "472,0,0,80\n");
}

}  // namespace
}  // namespace probewait
