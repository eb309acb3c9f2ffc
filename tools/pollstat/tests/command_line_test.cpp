// The command line: option forms, run kinds, levels and the thread counts of a run.
#include <gtest/gtest.h>

#include "options.h"
#include "status_poll_worker.h"

namespace pollstat {
namespace {

ParseResult Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, RunKindsOfTheCallers) {
  struct Case {
    std::vector<std::string> args;
    RunKind kind;
    PollLevel level;
    bool notify;
  };
  const Case cases[] = {
      {{"-pro", "-map", "-light"}, RunKind::kWholeList, PollLevel::kLight, true},
      {{"-pro", "-map", "-service", "-light"}, RunKind::kWholeList, PollLevel::kLight, true},
      {{"-pro", "-map", "-light", "-reflesh", "C:\\t\\a b.txt"}, RunKind::kListedDevices, PollLevel::kLight, true},
      {{"-pro", "-map", "-add", "f"}, RunKind::kAddedDevices, PollLevel::kFull, true},
      {{"-pro", "-i", "127.0.0.1:021CE0001D4D"}, RunKind::kSingleDevice, PollLevel::kFull, false},
      {{"-pro", "-devset", "-i", "127.0.0.1:021CE0001D4D", "-nouselist", "BUF"}, RunKind::kPrivate,
       PollLevel::kDeviceSettings, false},
      {{"-pro", "-map", "-n"}, RunKind::kWholeList, PollLevel::kFull, false},
      {{"-light", "-devset"}, RunKind::kWholeList, PollLevel::kDeviceSettings, true},
      {{"-devset", "-light"}, RunKind::kWholeList, PollLevel::kLight, true},
  };
  for (const Case& c : cases) {
    ParseResult r = Parse(c.args);
    ASSERT_FALSE(r.bad_argument);
    EXPECT_EQ(RunKindOf(r.options), c.kind) << c.args.size();
    EXPECT_EQ(r.options.level, c.level);
    EXPECT_EQ(r.options.notify, c.notify);
  }
}

// "-i", "-ix" and "-nouselist" without a value (last on the line, before the file of an
// earlier option, or empty) leave a command line that must not run.
TEST(CommandLine, DeviceOptionsWithoutAValueAreUnusable) {
  const std::vector<std::vector<std::string>> unusable = {
      {"-pro", "-i"},  {"-ix"}, {"-i", ""}, {"-i", "127.2.3.4", "-nouselist"},
      {"-i", "127.2.3.4", "-nouselist", ""}, {"-reflesh", "f", "-i"},
  };
  for (const auto& args : unusable) {
    ParseResult r = Parse(args);
    EXPECT_TRUE(r.unusable) << args.back();
    EXPECT_FALSE(r.bad_argument);
  }
  EXPECT_FALSE(Parse({"-pro", "-i", "127.2.3.4"}).unusable);
  EXPECT_FALSE(Parse({"-ver", "-i"}).unusable);   // "-ver" answers whatever else is given
}

TEST(CommandLine, FileOptionWithoutFileIsABadArgumentUnlessVersionIsAsked) {
  EXPECT_TRUE(Parse({"-pro", "-reflesh"}).bad_argument);
  EXPECT_TRUE(Parse({"-add"}).bad_argument);
  ParseResult r = Parse({"-ver", "-add"});
  EXPECT_FALSE(r.bad_argument);
  EXPECT_TRUE(r.options.version);
  EXPECT_TRUE(Parse({"-map", "-ver"}).options.version);
}

TEST(CommandLine, AddressesOfSingleDeviceRuns) {
  ParseResult r = Parse({"-i", "127.168.100.200XYZ:021CE0001D4D"});
  EXPECT_EQ(r.options.ip_text, "127.168.100.200");
  EXPECT_EQ(r.options.mac_text, "021CE0001D4D");

  r = Parse({"-i", "127.0.0.1"});
  EXPECT_EQ(r.options.ip_text, "127.0.0.1");
  EXPECT_EQ(r.options.mac_text, "");

  // The node of the IPX address is the MAC, and replaces the one of "-i".
  r = Parse({"-ix", "0000ABCD:021CE0001D4F", "-i", "127.0.0.1:111111111111"});
  EXPECT_TRUE(r.options.single_ip && r.options.single_ipx);
  EXPECT_EQ(r.options.ipx_text, "0000ABCD:021CE0001D4F");
  EXPECT_EQ(r.options.mac_text, "021CE0001D4F");
}

TEST(CommandLine, PrivateRunNeedsAUsableBufferName) {
  EXPECT_TRUE(Parse({"-i", "127.2.3.4:AABBCCDDEEFF", "-nouselist", std::string(49, 'x')}).options.private_run);
  // A longer name would make the run one through the list: the command line is unusable.
  ParseResult r = Parse({"-i", "127.2.3.4:AABBCCDDEEFF", "-nouselist", std::string(50, 'x')});
  EXPECT_FALSE(r.options.private_run);
  EXPECT_TRUE(r.unusable);
  // Without a device it is still asked for; the run refuses it.
  r = Parse({"-nouselist", "BUF"});
  EXPECT_TRUE(r.options.private_run);
  EXPECT_FALSE(IsSingleDevice(r.options));
}

TEST(CommandLine, OptionsAreCaseSensitiveAndTheLaterFileWins) {
  ParseResult r = Parse({"-PRO", "-Map", "-reflesh", "a", "-reflesh", "b"});
  EXPECT_FALSE(r.options.product);
  EXPECT_FALSE(r.options.map);
  EXPECT_EQ(r.options.list_file, "b");
}

TEST(CommandLine, RequestListsAndUpdateModes) {
  EXPECT_EQ(RequestListOf(PollLevel::kFull), 0);
  EXPECT_EQ(RequestListOf(PollLevel::kLight), 5);
  EXPECT_EQ(RequestListOf(PollLevel::kDeviceSettings), 6);
  EXPECT_EQ(UpdateModeOf(PollLevel::kFull), 2);
  EXPECT_EQ(UpdateModeOf(PollLevel::kLight), 1);
  EXPECT_EQ(UpdateModeOf(PollLevel::kDeviceSettings), 4);
}

TEST(ThreadCount, GrowsWithTheList) {
  const std::pair<int, int> cases[] = {{1, 1},   {19, 19},  {20, 20},  {99, 20},  {100, 20},
                                       {104, 20}, {105, 21}, {255, 50}, {1000, 50}};
  for (auto [jobs, threads] : cases) EXPECT_EQ(ThreadCountFor(jobs), threads) << jobs;
}

}  // namespace
}  // namespace pollstat
