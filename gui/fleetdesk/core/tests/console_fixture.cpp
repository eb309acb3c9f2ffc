/*
 * Gives each console test an installation of its own and the tools to fill, run and inspect it.
 * SetUp creates the installation before anything that depends on its folder, and TearDown
 * dismantles it last. Device lists come either from UseFleetList, which runs the real programs
 * once and afterwards copies the cached result, or from WriteList, which appends handmade records
 * and commits them. Store functions are reached by name through Export, whose library handles stay
 * open until TearDown.
 */
#include "console_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/library.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/snmp_profile.h"
#include "rosterlib/rosterlib_api.h"

namespace fleetdesk_test {

namespace fs = std::filesystem;

namespace {

// The fleet's list is made once for the fleet's state (every test runs in a process of its
// own): kept beside the fleet's state, under a lock, with a key that changes when the fleet
// or the programs that made the list change.
std::string FleetListCache() { return testfleet::StateFolder() + "/fleetdesk-list"; }

// Joins the fleet's description with the write time of each program, so a rebuilt program or a
// changed fleet gives another key. The error code overload keeps a missing program from throwing.
std::string FleetListKey() {
  std::ifstream fleet(testfleet::StateFolder() + "/fleet.txt");
  std::string key((std::istreambuf_iterator<char>(fleet)), {});
  for (const char* program : {"discover", "pollstat", "rosterlib.so", "prefstore.so", "oidcatalog.so"}) {
    std::error_code error;
    const auto time = fs::last_write_time(std::string(PELORIN_STAGE_DIR) + "/" + program, error);
    key += std::string(program) + "=" + std::to_string(time.time_since_epoch().count()) + "\n";
  }
  return key;
}

class CacheLock {
 public:
  // The lock file lies beside the cache folder and not in it, so clearing the cache cannot remove
  // the lock others wait on. flock blocks until the holder is done.
  CacheLock() : fd_(open((FleetListCache() + ".lock").c_str(), O_CREAT | O_RDWR, 0666)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~CacheLock() {
    // Closing the descriptor also releases the lock.
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_;
};

void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  // Overwriting is needed because the fresh user folder may already hold files of the same names.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

std::array<uint8_t, 6> TestMac(int n) {
  // The first byte, 0x02, marks a locally administered address. The last two hold n, high byte
  // first: 300 is 0x012C and gives 01, 2C.
  return {0x02, 0x1C, 0xE0, 0x7E, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
}

std::string TestProgram(const char* name) { return std::string(PELORIN_BINARY_DIR) + "/tests/" + name; }

void ConsoleTest::UseRecordingConfigurator() {
  const std::string path = InstallPath("unitconf");
  // copy_file without options fails when the target exists, so the present program is removed
  // first.
  std::filesystem::remove(path);
  std::filesystem::copy_file(TestProgram("unitconf_stub"), path);
}

void ConsoleTest::SetUp() {
  installation_ = std::make_unique<plat::TestInstallation>();
  ASSERT_TRUE(installation_->ok());
  // The product key exists in every installation.
  ASSERT_EQ(plat::RegCreateKey(plat::Hive::LocalMachine, plat::kProductKey), plat::kRegOk);
  stub_log_ = installation_->folder() + "stub-calls.log";
  setenv("PELORIN_STUB_LOG", stub_log_.c_str(), 1);
  use_ui_ = std::make_unique<winkit::ScopedInteraction>(ui_);
}

void ConsoleTest::TearDown() {
  // Posted work runs first, while the interaction, the libraries and the installation it may use
  // still exist.
  ui_.RunPosted();
  use_ui_.reset();
  for (void* library : libraries_) plat::FreeLibraryModule(library);
  libraries_.clear();
  unsetenv("PELORIN_STUB_LOG");
  unsetenv("PELORIN_STUB_OLD_LOG");
  unsetenv("PELORIN_LOCAL_IPV4");
  installation_.reset();
}

std::vector<std::string> ConsoleTest::StubCalls(const std::string& name) const {
  std::vector<std::string> lines;
  std::ifstream in(stub_log_);
  std::string line;
  // Matches a prefix only, so a name that begins another name collects the lines of both.
  while (std::getline(in, line))
    if (line.rfind(name, 0) == 0) lines.push_back(line);
  return lines;
}

void* ConsoleTest::Export(const char* library, const char* name) {
  void* module = plat::LoadLibraryByName(library);
  EXPECT_NE(module, nullptr) << library << ": " << plat::LastLibraryError();
  if (module == nullptr) return nullptr;
  // Every call loads the library again and keeps that handle, so TearDown frees it as often as it
  // was loaded.
  libraries_.push_back(module);
  void* function = plat::GetLibraryExport(module, name);
  EXPECT_NE(function, nullptr) << name;
  return function;
}

bool ConsoleTest::StartProgram(const std::vector<std::string>& args, plat::ProcessHandle* process) {
  std::vector<std::string> command = args;
  // Only the program name gets the installation folder in front; args must therefore hold at least
  // one entry.
  command[0] = installation_->folder() + command[0];
  return plat::StartProcess(command, process, true) == 0;
}

int ConsoleTest::RunProgram(const std::vector<std::string>& args, int timeout_ms) {
  plat::ProcessHandle process;
  // -998 tells a program that never started from -999, a wait that failed.
  if (!StartProgram(args, &process)) return -998;
  int code = -999;
  if (plat::WaitProcess(&process, timeout_ms, &code) != 0) return -999;
  return code;
}

void ConsoleTest::UseBothProtocols() {
  ASSERT_EQ(Fn<PFN_SetSnmpCurrentProfile>("prefstore", "SetSnmpCurrentProfile")(0), 1);
  ASSERT_EQ(Fn<PFN_SetSnmpProtocol>("prefstore", "SetSnmpProtocol")(1, 1), 1);
}

void ConsoleTest::UseFleetList() {
  ASSERT_TRUE(Fleet().ok()) << "no fleet in " << testfleet::StateFolder();
  const fs::path user = installation_->UserFolder();
  // Held until the function returns: the first test process builds the list while the others wait,
  // then find the key and copy.
  CacheLock lock;
  const std::string key = FleetListKey();
  std::ifstream stored(FleetListCache() + "/key");
  // A missing key file reads as an empty text, which does not match and so leads to a rebuild.
  if (std::string((std::istreambuf_iterator<char>(stored)), {}) == key) {
    CopyTree(FleetListCache() + "/user", user);
    return;
  }
  // Short network waits: the silent device then costs seconds, not tens of them.
  ASSERT_EQ(Fn<PFN_Set_NetworkSettings>("prefstore", "Set_NetworkSettings")(1), 0);
  UseBothProtocols();
  const std::string first = Fleet().devices.front().address;
  // The address range has to reach the last v3-only device when there are any, or discover would
  // not look for them.
  const std::string last =
      Fleet().v3_only.empty() ? Fleet().devices.back().address : Fleet().v3_only.back().address;
  ASSERT_EQ(Fn<PFN_Set_DiscoveryMethod>("prefstore", "Set_DiscoveryMethod")(0, 4), 0);
  ASSERT_EQ(Fn<PFN_Set_IPListDeviceAddresses>("prefstore", "Set_IPListDeviceAddresses")(
                first.c_str(), last.c_str()),
            0);
  ASSERT_EQ(RunProgram({"discover", "-pro", "-map"}), 0);
  // The silent address as a device that answered once and is silent now.
  WriteList({{Fleet().silent_address, TestMac(254), 1, "", 0, 0}});
  ASSERT_EQ(RunProgram({"pollstat", "-pro", "-map"}), 0);
  std::string listed;
  for (const DeviceRecord& r : ReadList()) listed += std::string(" ") + r.ipAddress;
  // The extra 1 is the silent device: 5 devices and 2 v3-only ones must give 8 records. A mismatch
  // returns here, before anything is cached.
  ASSERT_EQ(ReadList().size(), Fleet().devices.size() + Fleet().v3_only.size() + 1) << listed;

  std::error_code ignored;
  // Clearing the old cache also removes its key, so files of two builds never mix.
  fs::remove_all(FleetListCache(), ignored);
  CopyTree(user, FleetListCache() + "/user");
  // The key is written last. If the copy before it breaks off, no key exists and the next test
  // builds the list again.
  std::ofstream(FleetListCache() + "/key") << key;
}

void ConsoleTest::WriteList(const std::vector<Record>& records,
                            const std::function<void(size_t, DeviceRecord*)>& adjust) {
  // Open and close are given the same owner, this process.
  const int32_t owner = plat::CurrentProcessId();
  uint8_t opened = 0;
  ASSERT_EQ(Fn<Open_ListFile_fn>("rosterlib", "Open_ListFile")(owner, &opened), 0);
  // The working list gets the records after those it holds; the commit makes them the list.
  std::ofstream working(UserPath("tmp.dat"), std::ios::binary | std::ios::app);
  // Opening the stream has created the file if it was absent, so its size can be read. With 3
  // records held, the first new one gets number 4 and serial TST0000004.
  uint32_t number = static_cast<uint32_t>(fs::file_size(UserPath("tmp.dat")) / sizeof(DeviceRecord));
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    DeviceRecord record{};
    record.recordNumber = ++number;
    record.present = 1;
    record.answered = 1;
    record.checked = 1;
    record.deviceKind = static_cast<uint8_t>(r.kind);
    record.referenceAddress = r.reference_address;
    record.useLocalAddress = static_cast<uint8_t>(r.use_local_address);
    std::memcpy(record.macAddress, r.mac.data(), 6);
    std::snprintf(record.ipAddress, sizeof record.ipAddress, "%s", r.ipv4.c_str());
    std::snprintf(record.ipxAddress, sizeof record.ipxAddress, "%s", r.ipx.c_str());
    std::snprintf(record.serialNumber, sizeof record.serialNumber, "TST%07u", number);
    std::snprintf(record.modelName, sizeof record.modelName, "QP-2040dn");
    std::snprintf(record.nodeName, sizeof record.nodeName, "test-%u", number);
    record.itemValue5019 = kNoValue32;
    record.memorySize = kNoValue32;
    for (int32_t& level : record.supplyLevels) level = kSupplyNotReported;
    // Runs after all defaults are set, so a test can override any field.
    if (adjust) adjust(i, &record);
    working.write(reinterpret_cast<const char*>(&record), sizeof record);
  }
  // The buffered records must reach the file before the commit below reads it.
  working.close();
  ASSERT_EQ(Fn<Close_ListFile_fn>("rosterlib", "Close_ListFile")(1, owner), 0);
}

std::string ConsoleTest::ListedDeviceId(const std::string& address) const {
  for (const DeviceRecord& r : ReadList()) {
    if (address != r.ipAddress) continue;
    // The extra byte is for the terminator.
    char id[kDeviceIdLength + 1] = {};
    BuildDeviceId(r.serialNumber, r.macAddress, r.ipAddress, sizeof id, id);
    return id;
  }
  return "";
}

std::vector<DeviceRecord> ConsoleTest::ReadList() const {
  std::vector<DeviceRecord> out;
  std::ifstream in(UserPath("list.dat"), std::ios::binary);
  // Reading stops at the first incomplete record, and a missing file gives an empty list.
  DeviceRecord r;
  while (in.read(reinterpret_cast<char*>(&r), sizeof r)) out.push_back(r);
  return out;
}

}  // namespace fleetdesk_test
