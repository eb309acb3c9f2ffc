// A fresh installation per test, a device list made through rosterlib's exports, and
// pollstat run as a real process of that installation.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "testsupport/fleet.h"

namespace fleet = testfleet;

namespace pollstat_test {

constexpr int kModelPosition = 23;   // poll item table row of the model name (first choice)
constexpr int kMacPosition = 1;      // poll item table row of the interface MAC

// The answers handed to Update_RecordEx when the test makes a list: nothing asked but the
// model, which is given when the record is to look identified.
class ListAnswers {
 public:
  ListAnswers() : lengths_(144, 0), errors_(144, 0xFF), kinds_(144, 0xFF), ids_(144, -1),
                  buffers_(144, std::vector<char>(256, 0)), pointers_(144) {
    for (int p = 0; p < 144; ++p) pointers_[p] = buffers_[p].data();
    set_ = SnmpValueSet{144, 255, lengths_.data(), errors_.data(), kinds_.data(), ids_.data(),
                        pointers_.data()};
  }
  // The store takes answers only as the device's own when a MAC answer matches its MAC.
  void Model(const std::string& model, const std::array<uint8_t, 6>& mac) {
    Answer(kModelPosition, 0, 5079, model);
    Answer(kMacPosition, 1, 4, std::string(reinterpret_cast<const char*>(mac.data()), 6));
  }
  SnmpValueSet* set() { return &set_; }

 private:
  void Answer(int p, uint8_t kind, int32_t id, const std::string& value) {
    kinds_[p] = kind;
    ids_[p] = id;
    errors_[p] = 0;
    lengths_[p] = static_cast<int32_t>(value.size());
    std::memcpy(buffers_[p].data(), value.data(), value.size());
  }

  std::vector<int32_t> lengths_;
  std::vector<uint8_t> errors_, kinds_;
  std::vector<int32_t> ids_;
  std::vector<std::vector<char>> buffers_;
  std::vector<char*> pointers_;
  SnmpValueSet set_;
};

// One device of a list the test makes.
struct ListEntry {
  std::string address;
  std::array<uint8_t, 6> mac{};
  int kind = 1;
  std::string model;   // non-empty: the record looks identified before the run
};

class PollstatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    stub_log_ = installation_->folder() + "stub-calls.log";
    setenv("PELORIN_STUB_LOG", stub_log_.c_str(), 1);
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
    const int32_t owner = plat::CurrentProcessId();
    uint8_t opened = 0;
    ASSERT_EQ(Roster<Open_ListFile_fn>("Open_ListFile")(owner, &opened), 0);
    auto add = Roster<Add_DeviceRecord_fn>("Add_DeviceRecord");
    auto update = Roster<Update_RecordEx_fn>("Update_RecordEx");
    for (const ListEntry& e : entries) {
      ASSERT_GE(add(e.kind, e.mac.data(), e.address.c_str(), nullptr, 0, 0), 0) << e.address;
      ListAnswers answers;
      if (!e.model.empty()) answers.Model(e.model, e.mac);
      ASSERT_EQ(update(e.kind, 1, "", e.mac.data(), e.address.c_str(), "", answers.set(), 0,
                       nullptr, nullptr, nullptr, 2, 0),
                0)
          << e.address;
    }
    ASSERT_EQ(Roster<Close_ListFile_fn>("Close_ListFile")(1, owner), 0);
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
