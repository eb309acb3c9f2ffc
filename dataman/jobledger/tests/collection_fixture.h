// Log devices of the simulated fleet: an installation whose settings store waits one second
// for an answer, status logs that point log devices at fleet devices (or at addresses where
// another device or none answers), the progress block a caller creates, and the MIB logs
// read back as names and records.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/device_record.h"
#include "common/locks.h"
#include "common/log_status_block.h"
#include "common/shared_names.h"
#include "ledger_fixture.h"
#include "platform/process.h"
#include "platform/shared_block.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "testsupport/fleet.h"

namespace ledger_test {

// One MIB log: the header's names and every record's values.
struct MibLog {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> records;
  // The value of the named column in record r (the last when r is -1); "?" when missing.
  std::string Value(const std::string& name, int r = -1) const {
    if (records.empty()) return "?";
    const auto& record = r < 0 ? records.back() : records.at(r);
    for (size_t i = 0; i < names.size() && i < record.size(); ++i)
      if (names[i] == name) return record[i];
    return "?";
  }
};

inline std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') field += '"', ++i;
      else if (c == '"') quoted = false;
      else field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

inline MibLog ReadMibLog(const std::string& path) {
  MibLog log;
  std::istringstream in(ReadFile(path));
  std::string line;
  if (std::getline(in, line)) log.names = SplitCsvLine(line);
  while (std::getline(in, line))
    if (!line.empty() && line != "\r") log.records.push_back(SplitCsvLine(line));
  return log;
}

class CollectionTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    ASSERT_TRUE(fleet_.ok()) << "no fleet in " << testfleet::StateFolder();
    store_ = plat::LoadLibraryByName("prefstore");
    ASSERT_NE(store_, nullptr);
    auto wait = reinterpret_cast<PFN_Set_NetworkSettings>(
        plat::GetLibraryExport(store_, "Set_NetworkSettings"));
    ASSERT_NE(wait, nullptr);
    ASSERT_EQ(wait(1), 0);
  }
  void TearDown() override {
    CloseBlock();
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
    LedgerTest::TearDown();
  }

  // The log device of a fleet device: its identifier from serial, MAC and address.
  static TestDevice OfFleet(const testfleet::Device& d) {
    std::string serial = d.serial;
    return {serial, d.mac_text, d.address, "fleet" + std::to_string(d.number)};
  }
  static std::string IdOf(const TestDevice& d) {
    uint8_t mac[6];
    for (int i = 0; i < 6; ++i) mac[i] = static_cast<uint8_t>(std::stoi(d.mac.substr(2 * i, 2), nullptr, 16));
    char id[64] = {};
    BuildDeviceId(d.serial.c_str(), mac, d.ip.c_str(), sizeof id, id);
    return id;
  }
  // A status log naming the device's serial, MAC and address, with the error text column.
  void MakeFleetStatusLog(const TestDevice& d, int error_column = 1) {
    mkdir(Group(1).c_str(), 0777);
    WriteFile(LogFile(1, IdOf(d), ".sal"),
              "\"" + d.name + "\",\"Model\",\"\",\"\",\"" + d.serial + "\",\"" + d.ip +
                  "\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + d.mac + "\",\"\",\"0\",\"\",\"" +
                  std::to_string(error_column) + "\"");
  }
  void MakeFleetLogDevices(const std::vector<std::pair<TestDevice, int>>& devices) {
    std::string text = "0\r\nlgmfold0001," + std::to_string(devices.size()) + "\r\n";
    for (const auto& [d, column] : devices) {
      MakeFleetStatusLog(d, column);
      text += IdOf(d) + ",1\r\n";
    }
    for (int g = 2; g <= 5; ++g) text += "lgmfold000" + std::to_string(g) + ",0\r\n";
    WriteFile(Devlog("foldlist.dat"), text);
  }
  MibLog MibOf(const TestDevice& d) const { return ReadMibLog(LogFile(1, IdOf(d), ".mbl")); }

  // ---- The progress block, as the console makes and polls it ----
  void CreateBlock() {
    bool existed = false;
    block_ = plat::CreateSharedBlock(names::kLogStatusBlock, sizeof(LogStatusBlock), &existed);
    ASSERT_NE(block_, nullptr);
  }
  void CloseBlock() {
    if (block_ != nullptr) plat::CloseSharedBlock(block_);
    block_ = nullptr;
  }
  LogStatusBlock Status() const {
    LogStatusBlock copy;
    std::memcpy(&copy, plat::BlockData(block_), sizeof copy);
    return copy;
  }
  // Sets the cancel byte under the status lock: 30 tries, 100 ms apart.
  bool Cancel() {
    for (int i = 0; i < 30; ++i) {
      LockHandle lock = nullptr;
      bool busy = false;
      if (TryCreateMutex(&lock, names::kLogStatusLock, &busy) == 0 && !busy) {
        static_cast<uint8_t*>(plat::BlockData(block_))[0] = 1;
        Release_GlobalMutex(&lock);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Runs an export on a worker thread while this thread polls the block every 20 ms; the
  // distinct (done, total, csv, xml) states seen, in order. on_poll may act on the state.
  template <class Call, class OnPoll>
  int RunPolled(Call call, std::vector<LogStatusBlock>* seen, OnPoll on_poll) {
    std::atomic<bool> finished{false};
    int result = -99;
    std::thread worker([&] {
      result = call();
      finished = true;
    });
    while (!finished) {
      const LogStatusBlock s = Status();
      if (seen->empty() || std::memcmp(&seen->back(), &s, sizeof s) != 0) seen->push_back(s);
      on_poll(s);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker.join();
    const LogStatusBlock s = Status();
    if (seen->empty() || std::memcmp(&seen->back(), &s, sizeof s) != 0) seen->push_back(s);
    return result;
  }
  template <class Call>
  int RunPolled(Call call, std::vector<LogStatusBlock>* seen) {
    return RunPolled(call, seen, [](const LogStatusBlock&) {});
  }

  testfleet::Fleet fleet_ = testfleet::TestFleet();
  void* store_ = nullptr;
  plat::SharedBlock* block_ = nullptr;
};

}  // namespace ledger_test
