// discover as the console, the add-device dialog and the scheduler run it: a real process
// in a private installation, searching the simulated fleet on loopback addresses.
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "common/locks.h"
#include "common/shared_names.h"
#include "discover_fixture.h"
#include "platform/shared_block.h"
#include "testsupport/fleet.h"

namespace discover_test {
namespace {

std::map<std::string, DeviceRecord> ByMac(const std::vector<DeviceRecord>& list) {
  std::map<std::string, DeviceRecord> out;
  for (const DeviceRecord& r : list) out[MacText(r)] = r;
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST_F(DiscoverTest, UnicastSearchFindsEveryDeviceOnceAndNotTheSilentOne) {
  StoreMethod(4);
  StoreUnicastRange(fleet_.front().address, fleet_.back().address);
  StoreUnicastAddress(silent_);
  ASSERT_EQ(RunDiscover({"-pro", "-map"}), 0);
  std::vector<DeviceRecord> list = ReadList();
  ASSERT_EQ(list.size(), fleet_.size());
  std::map<std::string, DeviceRecord> found = ByMac(list);
  for (const FleetDevice& d : fleet_) {
    auto it = found.find(d.mac);
    ASSERT_NE(it, found.end()) << d.address << " " << d.mac;
    EXPECT_STREQ(it->second.ipAddress, d.address.c_str());
    // The kinds the maker test gives from the object identifier of the device.
    if (d.personality == "printserver") {
      EXPECT_EQ(it->second.deviceKind, 2);
    }
    if (d.personality == "other") {
      EXPECT_EQ(it->second.deviceKind, 4);
    }
  }
  for (const DeviceRecord& r : list) EXPECT_STRNE(r.ipAddress, silent_.c_str());

  // The scheduler's run over the same list adds nothing twice.
  ASSERT_EQ(RunDiscover({"-C", "-pro", "-map"}), 0);
  EXPECT_EQ(ReadList().size(), fleet_.size());
}

// The console's search over the fleet's whole /24 (254 addresses) with both protocols on:
// each kind of address ends as it should, and every silent address costs the same single wait
// at the same time as the others.
TEST_F(DiscoverTest, SearchOfTheFleetsNetworkFindsEveryDeviceAndNoOther) {
  const testfleet::Fleet& fleet = testfleet::TestFleet();
  ASSERT_FALSE(fleet.v3_only.empty());
  StoreMethod(4);
  StoreSnmpProtocols(true, true);
  StoreUnicastRange(fleet.AddressPrefix() + "0", fleet.AddressPrefix() + "255");
  struct Row {
    std::string what, address, mac;
    bool listed;
    const char* access;   // in the trace of a listed device
  };
  std::vector<Row> rows;
  for (const testfleet::Device& d : fleet.devices) rows.push_back({d.personality, d.address, d.mac_text, true, "access 1"});
  for (const testfleet::Device& d : fleet.v3_only) rows.push_back({"SNMPv3 only", d.address, d.mac_text, true, "access 3"});
  for (const testfleet::Device& d : fleet.field) {
    rows.push_back({d.personality, d.address, d.mac_text, d.personality != "loopbackonly", "access 1"});
  }
  // The print log manager's log devices: printers of the maker, found as the others.
  for (const testfleet::Device& d : fleet.log) rows.push_back({d.personality, d.address, d.mac_text, true, "access 1"});
  rows.push_back({"silent", fleet.silent_address, "", false, ""});

  const std::string traces = install_.folder() + "trace";
  ::setenv("PELORIN_TRACE_DIR", traces.c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunDiscover({"-pro", "-map"}), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::unsetenv("PELORIN_TRACE_DIR");
  // One wait for the communities and one for SNMPv3 engine discovery (1 s each), not one per
  // silent address.
  EXPECT_LT(seconds, 8.0);

  const std::map<std::string, DeviceRecord> found = ByMac(ReadList());
  const std::string trace = ReadText(traces + "/DSCVR.log");
  size_t listed = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what + " at " + row.address);
    const size_t line = trace.find("device at " + row.address + ":");
    if (!row.listed) {
      EXPECT_EQ(line, std::string::npos);
      continue;
    }
    ++listed;
    const auto it = found.find(row.mac);
    ASSERT_NE(it, found.end());
    EXPECT_STREQ(it->second.ipAddress, row.address.c_str());
    ASSERT_NE(line, std::string::npos) << trace;
    const std::string traced = trace.substr(line, trace.find('\n', line) - line);
    EXPECT_NE(traced.find(row.access), std::string::npos) << traced;
    // Every device here has its address configured: none counts as unconfigured.
    EXPECT_EQ(traced.find("unconfigured"), std::string::npos) << traced;
  }
  EXPECT_EQ(found.size(), listed);
}

// A stored list edited by hand may hold lines the store would refuse: they are reported
// (exit code 10, "ADDERROR.TXT"), and the other lines are searched all the same.
TEST_F(DiscoverTest, StoredLinesThatCannotBeSearchedAreReported) {
  StoreMethod(4);
  StoreUnicastAddress(fleet_[0].address);
  std::string list = ReadText(UserFile("lpi.txt"));
  list += "127.0.0.0-127.2.0.0\nprinter-7\n";
  WriteText(UserFile("lpi.txt"), list);
  EXPECT_EQ(RunDiscover({"-pro", "-map"}), 10);
  ASSERT_EQ(ReadList().size(), 1u);
  EXPECT_EQ(MacText(ReadList()[0]), fleet_[0].mac);
  const std::string report = ReadText(UserFile(names::kDiscoverErrorReportFile));
  EXPECT_NE(report.find("line 2: \"127.0.0.0-127.2.0.0\": the range covers 131073 addresses"),
            std::string::npos) << report;
  EXPECT_NE(report.find("line 3: \"printer-7\""), std::string::npos) << report;
}

TEST_F(DiscoverTest, RequestModeAddsTheEntriesAndReportsTheRest) {
  // As the add-device dialog writes it: CR LF line ends, in the user folder.
  const std::string range = fleet_[1].address + "-" + fleet_[3].address;
  WriteText(UserFile("$$ADDDEVICE$$.TXT"),
            fleet_[0].address + "\r\n" + range + "\r\n" + silent_ + "\r\nbad.entry\r\n" +
                "127.0.0.9-127.0.0.1\r\n" + fleet_[2].address + "\r\n");
  WriteText(UserFile(names::kDiscoverErrorReportFile), "left over from an earlier run\n");
  const std::string added = install_.folder() + "AD0001.tmp";
  WriteText(added, "");
  ASSERT_EQ(RunDiscover({"-L" + added, "-R", "-U$$ADDDEVICE$$.TXT", "-pro", "-map"}), 0);

  std::set<std::string> lines;
  for (const std::string& l : Lines(ReadText(added))) lines.insert(l);
  std::set<std::string> expected;
  for (int i = 0; i < 4; ++i) expected.insert(fleet_[i].address + "," + fleet_[i].mac);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(ReadList().size(), 4u);

  const std::string report = ReadText(UserFile(names::kDiscoverErrorReportFile));
  EXPECT_EQ(report.find("left over"), std::string::npos);
  EXPECT_NE(report.find("line 3: \"" + silent_ + "\": no device answered"), std::string::npos) << report;
  EXPECT_NE(report.find("line 4: \"bad.entry\""), std::string::npos) << report;
  EXPECT_NE(report.find("line 5: \"127.0.0.9-127.0.0.1\": the range ends below its start"),
            std::string::npos) << report;
  EXPECT_EQ(report.find(fleet_[0].address + "\""), std::string::npos) << report;
}

TEST_F(DiscoverTest, BadRequestInputIsReportedAndTheGoodEntriesStillAdded) {
  struct Case {
    std::string line;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {std::string(2100, '7'), "longer than 2047 bytes"},
      {"127.0.0.0-127.0.128.0", "more than the limit of 32767"},
      {"127.2.3.256", "not an IPv4 address"},
      {"-printer", "not an IPv4 address"},
      {std::string(40, 'n'), "longer than any address or node name"},
  };
  std::string request;
  for (const Case& c : cases) request += c.line + "\n";
  request += fleet_[4].address + "\n";
  WriteText(UserFile("$$ADDDEVICE$$.TXT"), request);
  const std::string added = install_.folder() + "AD0002.tmp";
  ASSERT_EQ(RunDiscover({"-L" + added, "-R", "-U$$ADDDEVICE$$.TXT", "-pro", "-map"}), 0);
  EXPECT_EQ(ReadText(added), fleet_[4].address + "," + fleet_[4].mac + "\n");
  const std::string report = ReadText(UserFile(names::kDiscoverErrorReportFile));
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string prefix = "line " + std::to_string(i + 1) + ": ";
    const size_t at = report.find(prefix);
    ASSERT_NE(at, std::string::npos) << prefix << "\n" << report;
    EXPECT_NE(report.find(cases[i].reason, at), std::string::npos) << cases[i].reason;
  }
  ASSERT_EQ(ReadList().size(), 1u);

  // A request file that cannot be read: its own exit code, the report says why.
  EXPECT_EQ(RunDiscover({"-L" + added, "-R", "-Uno-such-request.txt", "-pro", "-map"}), 8);
  EXPECT_NE(ReadText(UserFile(names::kDiscoverErrorReportFile)).find("cannot be read"), std::string::npos);
  EXPECT_EQ(ReadList().size(), 1u);
}

TEST_F(DiscoverTest, SingleDeviceForms) {
  const std::string added = install_.folder() + "AD0003.tmp";
  EXPECT_EQ(RunDiscover({"-pro", "-L" + added, "-S" + fleet_[2].address}), 0);
  EXPECT_EQ(ReadText(added), fleet_[2].address + "," + fleet_[2].mac + "\n");
  // A node name that is a dotted address, as the dialog passes it with -M.
  EXPECT_EQ(RunDiscover({"-pro", "-L" + added, "-M" + fleet_[5].address}), 0);
  EXPECT_EQ(ReadText(added), fleet_[5].address + "," + fleet_[5].mac + "\n");
  // Nobody answers: the dialog shows its failure message on this code.
  EXPECT_EQ(RunDiscover({"-pro", "-L" + added, "-S" + silent_}), 9);
  EXPECT_EQ(ReadText(added), "");
  EXPECT_EQ(RunDiscover({"-pro", "-S1.2.3"}), 1);
  EXPECT_EQ(ReadList().size(), 2u);
}

TEST_F(DiscoverTest, EndsWithMinusOneWhileAStatusCheckRuns) {
  StoreMethod(4);
  StoreUnicastAddress(fleet_[0].address);
  LockHandle pollstat = nullptr;
  bool existed = false;
  ASSERT_EQ(Create_GlobalMutex(&pollstat, names::kProductNames.status_check_run_lock, &existed), 0);
  ASSERT_FALSE(existed);
  EXPECT_EQ(RunDiscover({"-pro", "-map"}), -1);
  EXPECT_TRUE(ReadList().empty());
  // The web edition's status check has its own lock.
  EXPECT_EQ(RunDiscover({"-map"}), 0);
  Release_GlobalMutex(&pollstat);
  EXPECT_EQ(RunDiscover({"-pro", "-map"}), 0);
  EXPECT_EQ(ReadList().size(), 1u);
}

TEST_F(DiscoverTest, StopsSoonAfterTheCancelByte) {
  // Many addresses where nobody answers, two requests at a time: the run would take minutes.
  StoreMethod(4);
  StoreUnicastRange("127.0.99.1", "127.0.99.200");
  StoreWaitAndThreads(1, 2);
  StoreRequestsInFlight(2);
  plat::ProcessHandle process;
  ASSERT_TRUE(StartDiscover({"-pro", "-map"}, &process));
  plat::SharedBlock* block = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int32_t range = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    block = plat::OpenSharedBlock(names::kProductNames.discover_progress_block);
    if (block != nullptr) {
      std::memcpy(&range, static_cast<uint8_t*>(plat::BlockData(block)) + 8, 4);
      if (range > 0) break;
      plat::CloseSharedBlock(block);
      block = nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(range, 200);
  {
    // The console's stop button: the cancel byte under the progress lock.
    LockHandle lock = Lock_GlobalMutex(names::kProductNames.discover_progress_lock);
    static_cast<uint8_t*>(plat::BlockData(block))[0] = 1;
    Release_GlobalMutex(&lock);
  }
  plat::CloseSharedBlock(block);
  const auto cancelled = std::chrono::steady_clock::now();
  int code = 0;
  ASSERT_EQ(plat::WaitProcess(&process, 10000, &code), 0) << "discover did not stop";
  // Requests still in flight are left: the run ends at once, not after their wait.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::milliseconds(900));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(plat::OpenSharedBlock(names::kProductNames.discover_progress_block), nullptr);
}

TEST_F(DiscoverTest, WebEditionProgressFileAndCancel) {
  StoreMethod(4);
  StoreUnicastRange("127.0.99.1", "127.0.99.200");
  StoreWaitAndThreads(1, 2);
  StoreRequestsInFlight(2);
  plat::ProcessHandle process;
  ASSERT_TRUE(StartDiscover({"-C"}, &process));
  const std::string progress = UserFile(names::kDiscoverInfoFile);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string text;
  while (std::chrono::steady_clock::now() < deadline) {
    text = ReadText(progress);
    if (text.find("/200") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(text.find("<IP Unicast>\n"), std::string::npos) << text;
  ASSERT_NE(text.find("/200"), std::string::npos) << text;
  {
    // opsbridge's Stop_Discovery: TRUE after the cancel tag, under the info lock.
    LockHandle lock = Lock_GlobalMutex(names::kDiscoverInfoLock);
    std::string changed = ReadText(progress);
    const size_t at = changed.find("FALSE");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 5, "TRUE");
    WriteText(progress, changed);
    Release_GlobalMutex(&lock);
  }
  int code = 0;
  ASSERT_EQ(plat::WaitProcess(&process, 10000, &code), 0) << "discover did not stop";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadText(progress), "");
}

TEST_F(DiscoverTest, BroadcastGoesOnlyToTheListedAddresses) {
  // A listed address on loopback stands in for a subnet's broadcast address: the one device
  // there answers every broadcast request. The all-networks switch (on by default) is not
  // followed; the agent broadcast runs the agent send program, which has no agents here. The
  // trace says both.
  StoreMethod(1 | 8);
  StoreBroadcastAddress(fleet_[2].address);
  const std::string traces = install_.folder() + "trace";
  ::setenv("PELORIN_TRACE_DIR", traces.c_str(), 1);
  ::setenv("PELORIN_AGENT_PAUSE_MS", "0", 1);
  ASSERT_EQ(RunDiscover({"-pro", "-map"}), 0);
  ::unsetenv("PELORIN_AGENT_PAUSE_MS");
  ::unsetenv("PELORIN_TRACE_DIR");
  std::vector<DeviceRecord> list = ReadList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(MacText(list[0]), fleet_[2].mac);
  EXPECT_STREQ(list[0].ipAddress, fleet_[2].address.c_str());
  const std::string trace = ReadText(traces + "/DSCVR.log");
  EXPECT_NE(trace.find("255.255.255.255) is not sent"), std::string::npos) << trace;
  EXPECT_NE(trace.find("agent broadcast: relaysend dp3 ended with 0"), std::string::npos) << trace;
  EXPECT_NE(trace.find("broadcast to " + fleet_[2].address), std::string::npos) << trace;
}

TEST_F(DiscoverTest, PrintsItsVersion) {
  EXPECT_EQ(RunDiscover({"-ver"}), 0);
}

}  // namespace
}  // namespace discover_test
