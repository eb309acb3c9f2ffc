// relaysend as a real process against simulated agents: the argument forms, the alive check
// with its statuses, the port change and the other-agent settings to the byte, the discovery
// through the agents into the device list with its worker counts, cancel and hostile agents,
// and the programs that start relaysend (the settings store, the discovery program).
#include <chrono>
#include <fstream>
#include <set>

#include "common/discover_progress.h"
#include "common/locks.h"
#include "common/shared_names.h"
#include "platform/shared_block.h"
#include "agent_messages.h"
#include "relaysend_fixture.h"
#include "testsupport/case_names.h"

namespace relaysend_test {
namespace {

using testsupport::PrintTo;

using testfleet::TestFleet;

// Has the same form as the keys of DeviceList, so the two can be compared directly.
std::string FleetMac(int n) { return TestFleet().At(n).mac_text; }

// The discovery program's progress block, as `discover -pro -map` keeps it while it runs.
class ProgressBlock {
 public:
  // Must be made before relaysend runs and live until it ends, since relaysend only opens the
  // block and does without it when it is missing.
  explicit ProgressBlock(const char* name = names::kDiscoverProgressBlock) {
    bool existed = false;
    block_ = plat::CreateSharedBlock(name, sizeof(DiscoverProgress), &existed);
  }
  ~ProgressBlock() { plat::CloseSharedBlock(block_); }
  DiscoverProgress* get() { return static_cast<DiscoverProgress*>(plat::BlockData(block_)); }

 private:
  plat::SharedBlock* block_;
};

// extra goes in directly after the agents object, so it has to bring its own leading comma.
std::string ConfigWithAgents(const std::string& agents, const std::string& extra = "") {
  return "{\"agents\": {" + agents + "}" + extra + "}";
}
// One member of the agents object; settings is itself a JSON object, and the caller puts the
// commas between members.
std::string AgentSettings(int n, const std::string& settings) {
  return "\"" + Agent(n) + "\": " + settings;
}

TEST_F(RelaysendTest, VersionAndTheNumberOfArguments) {
  EXPECT_EQ(Run({"-ver"}), 0);
  EXPECT_EQ(output_, "1.53");
  // "-ver" is honoured beside another argument too, where two arguments otherwise give -1.
  EXPECT_EQ(Run({"C", "-ver"}), 0);
  EXPECT_EQ(output_, "1.53");
  EXPECT_EQ(Run({}), -1);
  EXPECT_EQ(Run({"C", "R"}), -1);
  // An unknown argument is no error, unlike a missing one or one too many.
  EXPECT_EQ(Run({"xyz"}), 0);
}

TEST_F(RelaysendTest, AliveCheckStoresEachAgentsStatus) {
  // 1 answers "OK", 2 another text, 3 no echo, 4 refuses, 5 never answers, 6 is disabled
  // (the check takes every agent of the list).
  StartAgents(6, ConfigWithAgents(AgentSettings(2, "{\"alive\": \"NO\"}") + ", " +
                                  AgentSettings(4, "{\"refuse\": true}") + ", " +
                                  AgentSettings(5, "{\"silent\": true}")),
              {6});
  // Set before Run, because the child process takes its environment over when it starts; TearDown
  // removes it again.
  setenv("PELORIN_SILENT_ADDRESSES", Agent(3).c_str(), 1);
  ASSERT_EQ(Run({"-C"}), 0);
  // A wrong text, a missing echo, a refused connection and silence all end in the same status 2.
  const std::map<std::string, int> expected = {{Agent(1), 1}, {Agent(2), 2}, {Agent(3), 2},
                                               {Agent(4), 2}, {Agent(5), 2}, {Agent(6), 1}};
  EXPECT_EQ(Statuses(), expected);
  // -C runs the alive check only: 'C' is tested before 'S', 'R' and 'd'.
  for (const AgentMessage& m : simulator_->Of("message")) EXPECT_EQ(m.value, "0500") << m.agent;
  // Without an echo there is no TCP request, although the simulator listens at this address as
  // well.
  EXPECT_TRUE(simulator_->Of("message", Agent(3)).empty());
}

TEST_F(RelaysendTest, CheckOfOneAgentStoresOnlyItsStatus) {
  StartAgents(2, ConfigWithAgents(AgentSettings(1, "{\"alive\": \"NO\"}")));
  ASSERT_EQ(Run({"-S" + Agent(2)}), 0);
  // Agent 1 keeps 0, which is neither result of a check; had it been asked, its "NO" would have
  // given 2.
  const std::map<std::string, int> expected = {{Agent(1), 0}, {Agent(2), 1}};
  EXPECT_EQ(Statuses(), expected);
  EXPECT_TRUE(simulator_->Of("message", Agent(1)).empty());
}

TEST_F(RelaysendTest, PortChangeReachesTheAgentsAtTheGivenPortAndTellsTheStoredOne) {
  // The agents listen at 8000, the port given with -P, while the stored port becomes 9123. This
  // separates the port that is connected to from the port that is told.
  StartAgents(3, "{}", {}, 8000);
  StorePort(9123);
  setenv("PELORIN_LOCAL_IPV4", "127.1.2.3", 1);
  setenv("PELORIN_SILENT_ADDRESSES", Agent(3).c_str(), 1);
  ASSERT_EQ(Run({"-P8000"}), 0);
  WaitForMessages({1, 2});
  for (int n : {1, 2}) {
    const std::vector<AgentMessage> got = simulator_->Of("message", Agent(n));
    ASSERT_EQ(got.size(), 1u) << n;
    EXPECT_EQ(got[0].value, "01087f010203000023a3");
  }
  EXPECT_TRUE(simulator_->Of("message", Agent(3)).empty());
  EXPECT_EQ(Started(), "agentrecv -stop\nagentrecv -start\n");
}

TEST_F(RelaysendTest, SettingsStorePortChangeReachesTheAgentsThroughRelaysend) {
  StartAgents(2, "{}");
  setenv("PELORIN_LOCAL_IPV4", "127.1.2.3", 1);
  const uint16_t old_port = simulator_->port();
  // Any other port will do; 65535 + 1 would wrap to 0 in 16 bits, so 1024 is taken there.
  const uint16_t new_port = old_port == 65535 ? 1024 : uint16_t(old_port + 1);
  // The agents still listen at the old port, so a message that arrives shows that the old port was
  // used to reach them and the new one was sent.
  ASSERT_EQ(Store<PFN_Set_ServerAgentPortRed3>("Set_ServerAgentPortRed3")(new_port), 0);
  char expected[32];
  std::snprintf(expected, sizeof expected, "01087f010203%08x", new_port);
  // A time-out here is not reported by itself; the size check below then fails for the agent
  // concerned.
  WaitForMessages({1, 2}, "01");
  for (int n : {1, 2}) {
    const std::vector<AgentMessage> got = simulator_->Of("message", Agent(n), "01");
    ASSERT_EQ(got.size(), 1u) << n;
    EXPECT_EQ(got[0].value, expected);
  }
  EXPECT_EQ(Started(), "agentrecv -stop\nagentrecv -start\n");
}

TEST_F(RelaysendTest, OtherAgentSettingsGoOutOnlyWhenTheOtherServerIsSwitchedOn) {
  StartAgents(1, "{}");
  setenv("PELORIN_LOCAL_IPV4", "127.1.2.3", 1);
  auto set = Store<PFN_Set_AnotherAgentSettings>("Set_AnotherAgentSettings");
  // The address and port are stored while the switch is 0, so the later call changes nothing but
  // the switch.
  ASSERT_EQ(set(0, Agent(1).c_str(), simulator_->port()), 0);
  ASSERT_EQ(Run({"-R"}), 0);
  EXPECT_TRUE(simulator_->Of("message").empty());
  ASSERT_EQ(set(1, Agent(1).c_str(), simulator_->port()), 0);
  ASSERT_EQ(Run({"-R"}), 0);
  WaitForMessages({1});
  const std::vector<AgentMessage> got = simulator_->Of("message", Agent(1));
  // The count covers the first run as well: a message from it that was logged late would make two.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].value, "80387f0102037f010203");
}

TEST_F(RelaysendTest, DiscoveryAddsTheReportedDevicesAndRaisesTheFoundCount) {
  // Agent 2 asks for the request definition first; agent 3 is disabled and not asked.
  StartAgents(3, ConfigWithAgents(AgentSettings(1, "{\"devices\": [1, 2]}") + ", " +
                                  AgentSettings(2, "{\"devices\": [3, 4], \"discovery\": 1}") + ", " +
                                  AgentSettings(3, "{\"devices\": [5]}")),
              {3});
  ProgressBlock progress;
  // Starting from 2 tells adding from overwriting: four new devices must give 6, not 4.
  progress.get()->new_devices = 2;
  ASSERT_EQ(Run({"dp3"}), 0);

  std::map<std::string, DeviceRecord> list = DeviceList();
  ASSERT_EQ(list.size(), 4u);
  for (int n = 1; n <= 4; ++n) {
    const testfleet::Device& device = TestFleet().At(n);
    ASSERT_EQ(list.count(device.mac_text), 1u) << device.address;
    const DeviceRecord& r = list[device.mac_text];
    EXPECT_STREQ(r.ipAddress, device.address.c_str());
    EXPECT_EQ(r.deviceKind, device.kind) << device.personality;
    uint32_t agent = 0;
    // Devices 1 and 2 were reported by agent 1, devices 3 and 4 by agent 2; each record keeps the
    // number form of its agent's address.
    ASSERT_TRUE(relaysend::AgentAddressToNumber(Agent(n <= 2 ? 1 : 2), &agent));
    EXPECT_EQ(r.referenceAddress, agent);
  }
  EXPECT_EQ(progress.get()->new_devices, 2 + 4);

  // The request version and definition come from "Agentoid.dat" of the program folder.
  EXPECT_EQ(simulator_->Of("message", Agent(1), "02").at(0).value, "0201");
  // Read from the installation and turned into hexadecimal digits, the form in which the simulator
  // logs a definition, so the whole file is compared byte for byte.
  const std::string definition = testsupport::ChildProcess::ReadAll(install_.folder() + "Agentoid.dat");
  std::string hex;
  for (unsigned char c : definition) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  EXPECT_EQ(simulator_->Of("definition", Agent(2)).at(0).value, hex);
  EXPECT_TRUE(simulator_->Of("message", Agent(3)).empty());
  // One acknowledgement for each of the four reports.
  EXPECT_EQ(simulator_->Of("ack").size(), 4u);

  // A second run refreshes the same devices: nothing is new.
  ASSERT_EQ(Run({"dp3"}), 0);
  // The records are matched to the devices already listed, so the second run leaves the size at 4.
  EXPECT_EQ(DeviceList().size(), 4u);
  EXPECT_EQ(progress.get()->new_devices, 2 + 4);
}

// workers is the number of result requests expected to be open at the same time.
struct WorkerCase {
  const char* name;
  int agents;
  int workers;
};

class WorkerCountProcessTest : public RelaysendTest, public ::testing::WithParamInterface<WorkerCase> {};

TEST_P(WorkerCountProcessTest, TheSimulatorSeesAsManyResultRequestsAtOnceAsTheRuleGives) {
  // Every result answer waits until no request came for 500 ms: all workers are connected.
  StartAgents(GetParam().agents, "{\"result_quiet_ms\": 500}");
  // Twice the usual time limit, since the answers are held back until the requests pause and there
  // are up to 150 agents.
  ASSERT_EQ(Run({"dp3"}, 120000), 0);
  EXPECT_EQ(simulator_->Peak(), GetParam().workers);
  std::set<std::string> asked;
  for (const AgentMessage& m : simulator_->Of("message", "", "04")) {
    // insert gives false for an agent already in the set, which catches two workers taking the
    // same agent; the size check below catches an agent left out.
    EXPECT_TRUE(asked.insert(m.agent).second) << m.agent << " asked twice";
  }
  EXPECT_EQ(int(asked.size()), GetParam().agents);
}

// Seven agents get a worker each, 60 agents a third as many (20), and 120 and 150 agents a fifth
// (24 and 30).
const WorkerCase kWorkerCases[] = {
    {"Seven", 7, 7}, {"Sixty", 60, 20}, {"HundredTwenty", 120, 24}, {"HundredFifty", 150, 30}};

// The name becomes part of the test's name, where GoogleTest takes letters and digits, hence the
// numbers written as words.
INSTANTIATE_TEST_SUITE_P(Agents, WorkerCountProcessTest, ::testing::ValuesIn(kWorkerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelaysendTest, CancelOfTheProductDiscoveryThroughItsBlockEndsWithMinusOne) {
  StartAgents(2, "{\"default\": {\"devices\": [1]}}");
  ProgressBlock progress;
  // Set before the start, so the run must end before it contacts an agent; the empty message log
  // below shows this.
  progress.get()->cancel = 1;
  EXPECT_EQ(Run({"dp3"}), -1);
  EXPECT_TRUE(simulator_->Messages().empty());
  EXPECT_TRUE(DeviceList().empty());
}

TEST_F(RelaysendTest, CancelOfTheWebDiscoveryThroughItsFileEndsWithMinusOne) {
  StartAgents(2, "{\"default\": {\"devices\": [1]}}");
  // The product's block does not stop the web edition's run.
  ProgressBlock product_block;
  product_block.get()->cancel = 1;
  // The cancel key stands behind another key and its value, so the lookup has to go on past lines
  // that do not match.
  std::ofstream(install_.UserFolder() + "alldiscover.dat")
      << "<Discovered Method>\n0/1\n<Discover Cancel>\nTRUE\n";
  EXPECT_EQ(Run({"d"}), -1);
  EXPECT_TRUE(simulator_->Messages().empty());
  // Opening the stream empties the file first, so the old "TRUE" is gone. The product's block
  // still says cancel, and the run succeeds all the same.
  std::ofstream(install_.UserFolder() + "alldiscover.dat") << "<Discover Cancel>\nFALSE\n";
  EXPECT_EQ(Run({"d"}), 0);
  // Both agents report device 1 through the default settings, which makes one entry under its MAC
  // address.
  EXPECT_EQ(DeviceList().size(), 1u);
}

// Agents that send what no agent should: every bad report is skipped, the good ones around it
// are taken, and the run ends normally.
TEST_F(RelaysendTest, HostileAgentsCostOnlyTheirOwnReports) {
  // Each agent shows one behaviour: bad lengths or bytes between good reports (1 to 3), a report
  // sent in pieces (4), a huge count and an early close (5), a close inside a report (6), a MAC
  // length of 8 (7), no results (8) and a refused connection (9).
  StartAgents(9, ConfigWithAgents(
      AgentSettings(1, "{\"reports\": [{\"device\": 1}, {\"huge_length\": true}, {\"device\": 2}]}") + ", " +
      AgentSettings(2, "{\"reports\": [{\"garbage\": 40}, {\"device\": 3}]}") + ", " +
      AgentSettings(3, "{\"reports\": [{\"length_beyond\": true}, {\"device\": 4}]}") + ", " +
      AgentSettings(4, "{\"devices\": [5, 6], \"split\": true}") + ", " +
      AgentSettings(5, "{\"count\": 4000000000, \"reports\": [{\"device\": 7}, {\"close_after\": 10, \"device\": 8}]}") + ", " +
      AgentSettings(6, "{\"reports\": [{\"close_after\": 20, \"device\": 8}]}") + ", " +
      AgentSettings(7, "{\"reports\": [{\"device\": 9, \"mac_length\": 8}, {\"device\": 10}]}") + ", " +
      AgentSettings(8, "{\"results\": \"silent\"}") + ", " +
      AgentSettings(9, "{\"refuse\": true}")));
  ProgressBlock progress;
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(Run({"dp3"}), 0);
  // Waiting for a first byte may take 10 seconds, as with agent 8. The limit shows that such waits
  // do not add up and that the count of 4000000000 is not waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
  std::set<std::string> found;
  for (const auto& [mac, record] : DeviceList()) found.insert(mac);
  std::set<std::string> expected;
  // Device 8 is missing because agents 5 and 6 close after 10 and 20 bytes of its report, device 9
  // because its MAC length of 8 leaves it without a MAC address.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 10}) expected.insert(FleetMac(n));
  EXPECT_EQ(found, expected);
  // The eight devices are 1 to 7 and 10; reports that were dropped do not raise the count.
  EXPECT_EQ(progress.get()->new_devices, 8);
}

// The discovery program's agent broadcast (method bit 8) runs "relaysend dp3" and waits.
TEST_F(RelaysendTest, DiscoveryProgramRunsTheAgentDiscoveryForItsAgentBroadcast) {
  StartAgents(1, ConfigWithAgents(AgentSettings(1, "{\"devices\": [1, 3]}")));
  ASSERT_EQ(Store<PFN_Set_DiscoveryMethod>("Set_DiscoveryMethod")(0, 8), 0);
  // Started directly, because Run starts relaysend; no ProgressBlock is made here, as the
  // discovery program keeps its own.
  testsupport::ChildProcess discover({install_.folder() + "discover", "-pro", "-map"},
                                     install_.folder() + "discover");
  ASSERT_TRUE(discover.Wait(60000));
  EXPECT_EQ(discover.exit_code(), 0);
  // Read once discover has ended, so both devices being there shows that it waited for relaysend
  // to store them.
  std::map<std::string, DeviceRecord> list = DeviceList();
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.count(FleetMac(1)), 1u);
  EXPECT_EQ(list.count(FleetMac(3)), 1u);
}

}  // namespace
}  // namespace relaysend_test
