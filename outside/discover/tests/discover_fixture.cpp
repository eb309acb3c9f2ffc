/*
 * Gives the discover tests their surroundings: it parses the fleet's text file, writes settings,
 * runs programs as separate processes and reads back what they leave on disk. SetUp runs before
 * each test and fills the fleet members that the tests take addresses and expected MACs from.
 * Settings must be stored before a program starts, through the store's exports or straight into
 * the registry. Results return as an exit code, the records of list.dat or plain text files.
 */
#include "discover_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "common/library_utils.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"

namespace discover_test {

std::vector<FleetDevice> ReadFleet(const std::string& state_dir, std::string* silent,
                                   std::vector<FleetDevice>* field) {
  // A missing file yields an empty vector, which SetUp turns into a failure. Lines with another
  // first word are skipped, as are field lines when the caller passes no vector for them.
  std::vector<FleetDevice> devices;
  std::ifstream in(state_dir + "/fleet.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "silent") {
      fields >> *silent;
    } else if (word == "device" || (word == "field" && field != nullptr)) {
      FleetDevice d;
      // The extraction order is the column order of the file, not the member order of the struct.
      fields >> d.number >> d.address >> d.personality >> d.serial >> d.mac >> d.model >> d.kind;
      (word == "device" ? devices : *field).push_back(d);
    }
  }
  return devices;
}

std::string MacText(const DeviceRecord& r) {
  // Six bytes at two digits each, plus the terminating null. The lower-case form matches
  // FleetDevice::mac, so the two compare as strings.
  char text[13];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", r.macAddress[0], r.macAddress[1],
                r.macAddress[2], r.macAddress[3], r.macAddress[4], r.macAddress[5]);
  return text;
}

void DiscoverTest::SetUp() {
  ASSERT_TRUE(install_.ok());
  fleet_ = ReadFleet(std::string(PELORIN_BINARY_DIR) + "/fleet", &silent_, &field_);
  ASSERT_FALSE(fleet_.empty()) << "the fleet fixture has not started";
  ::mkdir(install_.UserFolder().c_str(), 0777);
  // A one-second wait keeps searches over silent addresses short; a test may store other values
  // afterwards.
  StoreWaitAndThreads(1, 40);
}

namespace {

template <class F>
F Bind(const char* name) {
  // The static belongs to each instantiation, so the library is loaded once per function type F,
  // not once per call.
  static LibraryModule module = Load_Library("prefstore.dll");
  return Get_LibraryFunction<F>(module, name);
}

}  // namespace

void DiscoverTest::StoreMethod(int method) {
  ASSERT_EQ(Bind<PFN_Set_DiscoveryMethod>("Set_DiscoveryMethod")(0, method), 0);
}

void DiscoverTest::StoreUnicastRange(const std::string& first, const std::string& last) {
  ASSERT_EQ(Bind<PFN_Set_IPListDeviceAddresses>("Set_IPListDeviceAddresses")(first.c_str(), last.c_str()), 0);
}

void DiscoverTest::StoreUnicastAddress(const std::string& address) {
  ASSERT_EQ(Bind<PFN_Set_IPListDeviceAddress>("Set_IPListDeviceAddress")(address.c_str()), 0);
}

void DiscoverTest::StoreBroadcastAddress(const std::string& address) {
  ASSERT_EQ(Bind<PFN_Set_IPBroadcastDeviceAddresses>("Set_IPBroadcastDeviceAddresses")(address.c_str()), 0);
}

void DiscoverTest::StoreWaitAndThreads(uint32_t wait_seconds, uint32_t threads) {
  const char* key = "SOFTWARE\\Quenmar\\Pelorin Professional 3";
  ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, key, "Wait_Broadcast", wait_seconds), plat::kRegOk);
  ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, key, "ThreadNum_Broadcast", threads), plat::kRegOk);
}

void DiscoverTest::StoreRequestsInFlight(uint32_t requests) {
  const char* key = "SOFTWARE\\Quenmar\\Pelorin Professional 3";
  ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, key, "RequestNum_Broadcast", requests), plat::kRegOk);
}

void DiscoverTest::StoreSnmpProtocols(bool community, bool v3) {
  // This export and SetAutoRefreshOnOff report success as 1, whereas the address and method
  // setters return 0.
  ASSERT_EQ(Bind<PFN_SetSnmpProtocol>("SetSnmpProtocol")(community ? 1 : 0, v3 ? 1 : 0), 1);
}

void DiscoverTest::StoreAutoRefresh(bool on) {
  ASSERT_EQ(Bind<PFN_SetAutoRefreshOnOff>("SetAutoRefreshOnOff")(on ? 1 : 0), 1);
}

// Returns without waiting; the caller ends the run through the handle, as the cancel tests do with
// WaitProcess.
bool DiscoverTest::StartDiscover(const std::vector<std::string>& args, plat::ProcessHandle* process) {
  std::vector<std::string> command{"discover.exe"};
  command.insert(command.end(), args.begin(), args.end());
  return plat::StartProcess(command, process) == 0;
}

int DiscoverTest::RunDiscover(const std::vector<std::string>& args, int timeout_ms) {
  std::vector<std::string> command{"discover.exe"};
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram(command, timeout_ms);
}

int DiscoverTest::RunProgram(const std::vector<std::string>& command, int timeout_ms) {
  plat::ProcessHandle process;
  if (plat::StartProcess(command, &process) != 0) return -998;
  int code = 0;
  if (plat::WaitProcess(&process, timeout_ms, &code) != 0) return -999;
  // Narrowing to a signed byte restores negative codes: an exit status of 255 becomes -1, while 10
  // stays 10. The -998 and -999 above lie outside that range, so no program's code can be mistaken
  // for them.
  return static_cast<int8_t>(code);
}

std::vector<DeviceRecord> DiscoverTest::ReadList() const {
  std::vector<DeviceRecord> records;
  FILE* f = std::fopen(UserFile("list.dat").c_str(), "rb");
  if (f == nullptr) return records;
  DeviceRecord r;
  // Reads whole records only, so a partial one at the end is dropped. Slots with present 0 are not
  // listed.
  while (std::fread(&r, sizeof r, 1, f) == 1) {
    if (r.present != 0) records.push_back(r);
  }
  std::fclose(f);
  return records;
}

std::string DiscoverTest::ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened gives an empty string, the same as an empty file.
  text << in.rdbuf();
  return text.str();
}

void DiscoverTest::WriteText(const std::string& path, const std::string& text) {
  // Replaces existing content, and binary mode keeps CR LF line ends exactly as given.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace discover_test
