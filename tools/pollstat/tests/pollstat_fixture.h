// A fresh installation per test, a device list made through rosterlib's exports, and
// pollstat run as a real process of that installation.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "testsupport/device_list.h"
#include "testsupport/fleet.h"

namespace fleet = testfleet;

namespace pollstat_test {

using testlist::ListAnswers;
using testlist::ListEntry;

class PollstatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    stub_log_ = installation_->folder() + "stub-calls.log";
    setenv("PELORIN_STUB_LOG", stub_log_.c_str(), 1);
    // The notification runner that pollstat starts is a double that records its start.
    const std::string runner = installation_->folder() + "alertrun";
    std::remove(runner.c_str());
    ASSERT_EQ(plat::CopyFileTo(POLLSTAT_ALERTRUN_DOUBLE, runner, true), 0);
    ASSERT_EQ(chmod(runner.c_str(), 0755), 0);
    roster_ = plat::LoadLibraryByName("rosterlib");
    ASSERT_NE(roster_, nullptr) << plat::LastLibraryError();
    store_ = plat::LoadLibraryByName("prefstore");
    ASSERT_NE(store_, nullptr) << plat::LastLibraryError();
  }
  void TearDown() override {
    if (roster_ != nullptr) plat::FreeLibraryModule(roster_);
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
    unsetenv("PELORIN_STUB_LOG");
    installation_.reset();
  }

  // true when rosterlib can choose an SNMP access for a device; a build whose device list
  // store has no SNMP manager binding yet answers -1 for every device.
  bool AccessChoiceWorks() {
    DeviceRecord record{};
    std::strcpy(record.ipAddress, "127.0.0.1");
    int32_t first = 0, second = 0;
    uint8_t profile[120] = {}, v1 = 1, v3 = 0;
    return Roster<Get_ConnectVersionMem_fn>("Get_ConnectVersionMem")(&record, &first, &second,
                                                                     profile, &v1, &v3, 1) >= 0 &&
           first == 1;
  }

  template <class F>
  F Roster(const char* name) {
    auto f = reinterpret_cast<F>(plat::GetLibraryExport(roster_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  template <class F>
  F Store(const char* name) {
    auto f = reinterpret_cast<F>(plat::GetLibraryExport(store_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  // Makes and commits a list of the entries (each marked as having answered once, so that
  // the commit keeps it).
  void MakeList(const std::vector<ListEntry>& entries) {
    ASSERT_EQ(testlist::MakeDeviceList(roster_, entries), "");
    ASSERT_EQ(ReadList("list.dat").size(), entries.size());
  }

  // The whole fleet, plus the silent address (optionally identified before).
  std::vector<ListEntry> FleetEntries(const fleet::Fleet& f, const std::string& silent_model) {
    std::vector<ListEntry> entries;
    for (const fleet::Device& d : f.devices) entries.push_back({d.address, d.mac, d.kind == 2 ? 2 : 1, ""});
    entries.push_back({f.silent_address, {0x02, 0x00, 0x5E, 0x10, 0x00, 0xFE}, 1, silent_model});
    return entries;
  }

  std::vector<DeviceRecord> ReadList(const char* name) const {
    std::vector<DeviceRecord> out;
    std::ifstream in(installation_->UserFolder() + name, std::ios::binary);
    DeviceRecord r;
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) out.push_back(r);
    return out;
  }

  static const DeviceRecord* FindByMac(const std::vector<DeviceRecord>& list,
                                       const std::array<uint8_t, 6>& mac) {
    for (const DeviceRecord& r : list)
      if (std::memcmp(r.macAddress, mac.data(), 6) == 0) return &r;
    return nullptr;
  }

  // Starts pollstat of the installation with the arguments.
  int StartPollstat(const std::vector<std::string>& args, plat::ProcessHandle* process) {
    std::vector<std::string> command{installation_->folder() + "pollstat"};
    command.insert(command.end(), args.begin(), args.end());
    return plat::StartProcess(command, process, true);
  }

  // Runs pollstat and waits for it; its exit code.
  int RunPollstat(const std::vector<std::string>& args) {
    plat::ProcessHandle process;
    if (StartPollstat(args, &process) != 0) return 1000;
    int code = 1000;
    if (plat::WaitProcess(&process, 120000, &code) != 0) return 1001;
    return code;
  }

  std::vector<std::string> StubLines() const {
    std::vector<std::string> out;
    std::ifstream in(stub_log_);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
  bool AlertrunStarted() const {
    for (const std::string& line : StubLines())
      if (line.rfind("alertrun", 0) == 0) return true;
    return false;
  }

  std::string UserPath(const char* name) const { return installation_->UserFolder() + name; }

  std::unique_ptr<plat::TestInstallation> installation_;
  void* roster_ = nullptr;
  void* store_ = nullptr;
  std::string stub_log_;
};

inline std::string Text(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

}  // namespace pollstat_test
