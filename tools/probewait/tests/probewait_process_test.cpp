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
      {{id, "-tid", "470", "-rid", "471", "-mailtest", "-in", "c.dat", "-out", "o.dat"}, true},
      {{id, "-tid", "461", "-rid", "462", "-wireless_search", "-in", "463|464"}, true},
      {{id, "-tid", "470", "-rid", "471", "-mailtest"}, false},  // last argument
      {{id, "-tid", "470", "-rid", "471", "-mailtest", "-wireless_search", "-pro"}, false},
      {{id, "-tid", "0", "-rid", "471", "-mailtest", "-pro"}, false},
      {{id, "-tid", "470", "-rid", "-mailtest", "-pro"}, false},
      {{"-d|short", "-tid", "470", "-rid", "471", "-mailtest", "-pro"}, false},
      {{id, "-tid", "470", "-rid", "471", "-mailtest", "-timeout", "0"}, false},
      {{id, "-tid", "470", "-rid", "471", "-mailtest", "-in", std::string(261, 'a')}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseProbeArguments(c.args).valid, c.valid) << c.args.back();
  }
  const ProbeOptions o = ParseProbeArguments(
      {id, "-tid", "470", "-rid", "471", "-mailtest", "-wait_interval", "20", "-timeout", "5",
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

TEST_F(ProbewaitProcess, DeviceNotInTheList) {
  if (!StackStaged()) GTEST_SKIP() << "the libraries are not staged yet";
  std::ofstream(user_ + "c.dat") << "489,9,0,1\n";
  EXPECT_EQ(Probewait({std::string("-d|") + kUnlistedId, "-tid", "470", "-rid", "471", "-mailtest",
                 "-in", "c.dat", "-out", "o.dat", "-pro"}),
            -5);
  // The mail settings never stay behind, whatever the outcome.
  EXPECT_FALSE(plat::FileExists(user_ + "c.dat"));
  EXPECT_EQ(Probewait({std::string("-d|") + kUnlistedId, "-tid", "461", "-rid", "462",
                 "-wireless_search", "-in", "463|464", "-out", "w.dat", "-pro"}),
            -5);
}

}  // namespace
}  // namespace probewait
