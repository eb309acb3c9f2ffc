// Reports of log devices made from fixture files: status logs and MIB logs written by the
// test, a manager loaded from them, its mail settings pointed at the mail test peer, and the
// reports read back with Python's csv and xml modules.
#pragma once

#include <unistd.h>

#include <memory>

#include "ledger_fixture.h"
#include "log_device_manager.h"
#include "read_back.h"
#include "platform/registry.h"

namespace ledger_test {

// One MIB log record: column name and value.
using MibRecord = std::vector<std::pair<std::string, std::string>>;

class ReportTest : public LedgerTest {
 protected:
  ReportTest() { load_at_setup_ = false; }

  void SetUp() override {
    LedgerTest::SetUp();
    mkdir(User("tally").c_str(), 0777);
  }

  void TearDown() override {
    plat::RegDeleteKey(plat::Hive::LocalMachine, LogKey());
    LedgerTest::TearDown();
  }

  static std::string LogKey() { return std::string(plat::kProductKey) + "\\Log"; }

  // A MIB log of the records (every record with the same columns, oldest first).
  void MakeMibLog(int group, const TestDevice& d, const std::vector<MibRecord>& records) {
    std::string text;
    for (size_t i = 0; i < records.front().size(); ++i)
      text += (i > 0 ? "," : "") + records.front()[i].first;
    text += "\r\n";
    for (const MibRecord& record : records) {
      for (size_t i = 0; i < record.size(); ++i) {
        std::string value;
        for (char c : record[i].second) value += c == '"' ? std::string("\"\"") : std::string(1, c);
        text += (i > 0 ? ",\"" : "\"") + value + "\"";
      }
      text += "\r\n";
    }
    WriteFile(LogFile(group, d.Id(), ".mbl"), text);
  }

  // n log devices in group 1, each with one record: DATE, CONNECTION_ERROR and a page count
  // of 1000 + n.
  std::vector<TestDevice> MakeRecordedDevices(int count) {
    std::vector<std::pair<int, TestDevice>> listed;
    std::vector<TestDevice> devices;
    for (int n = 1; n <= count; ++n) {
      devices.push_back(Device(n));
      listed.push_back({1, devices.back()});
    }
    MakeLogDevices(listed);
    for (int n = 1; n <= count; ++n)
      MakeMibLog(1, devices[n - 1], {{{"DATE", "Wed Jan 02 02:03:55 2026"}, {"CONNECTION_ERROR", ""},
                                      {"TOTAL_PAGE_COUNT", std::to_string(1000 + n)}}});
    return devices;
  }

  // A manager loaded as the refresh and file exports load it.
  std::unique_ptr<jobledger::LogDeviceManager> LoadedManager() {
    auto manager = std::make_unique<jobledger::LogDeviceManager>();
    EXPECT_EQ(manager->Load(1), 0);
    return manager;
  }

  template <class Edit>
  static void Change(jobledger::LogDeviceManager& m, Edit&& edit) {
    m.ChangeSettings(jobledger::SettingKeySet(), edit);
  }

  // Writes the text into the installation and reads it back.
  Records ReadBackText(const std::string& mode, const std::string& text,
                       const std::string& separator = ",", int* exit_code = nullptr) {
    const std::string path = installation_->folder() + "readback-" + std::to_string(++files_);
    WriteFile(path, text);
    return ReadBack(mode, path, separator, exit_code);
  }

  int files_ = 0;
};

}  // namespace ledger_test
