// The scheduler's search and status refresh, run as taskclock starts them (a scheduled
// discovery, then the scheduled light check), and the console's search followed by its F5
// light check: from the first light check on, every personality of the fleet is listed as
// the console's search and full check list it. What a person sees is read where they see it:
// the committed list the console shows and the rows of the CSV export.
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <vector>

#include "common/library_utils.h"
#include "discover_fixture.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"
#include "testsupport/child_process.h"
#include "testsupport/csv_fields.h"
#include "testsupport/fleet.h"

namespace discover_test {
namespace {

using Command = std::vector<std::string>;

// One way a device gets into the list and is checked.
struct CheckPath {
  const char* name;
  Command search;
  Command check;
};

const CheckPath kScheduled{"scheduler", {"discover.exe", "-C", "-pro", "-map"},
                           {"pollstat.exe", "-pro", "-map", "-service", "-light"}};
const CheckPath kConsoleF5{"console F5", {"discover.exe", "-pro", "-map"},
                           {"pollstat.exe", "-pro", "-map", "-light"}};
const CheckPath kConsoleFull{"console full", {"discover.exe", "-pro", "-map"},
                             {"pollstat.exe", "-pro", "-map"}};

// One device of the table and what the console lists for it.
struct Expected {
  const testfleet::Device* device;
  std::string status;       // the Status column
  bool pages_grow = false;  // a log device: its page counter grows with every read
};

using testsupport::CsvFields;

std::string ColonMac(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); i += 2) out += (i > 0 ? ":" : "") + digits.substr(i, 2);
  return out;
}

// The CSV export's columns this test reads.
constexpr size_t kCsvModel = 1, kCsvStatus = 2, kCsvSerial = 7, kCsvPages = 8, kCsvMac = 9;

class ScheduledChecksTest : public DiscoverTest {
 protected:
  void SetUp() override {
    DiscoverTest::SetUp();
    const testfleet::Fleet& f = testfleet::TestFleet();
    // The maker's devices show the text of their status code, the other makers' their own
    // two console lines: "Ready" and the model.
    table_ = {{&f.Of("printer"), "Ready"},
              {&f.Of("mfp"), "Ready"},
              {&f.Of("other"), "Ready " + f.Of("other").model},
              {&f.Field("loopfirst"), "Ready " + f.Field("loopfirst").model},
              {&f.Log("loopmfp"), "Ready", true}};
    for (const Expected& e : table_) ASSERT_FALSE(e.device->mac_text.empty()) << "fleet without " << e.device->address;
    StoreMethod(4);
    for (const Expected& e : table_) StoreUnicastAddress(e.device->address);
    StoreAutoRefresh(true);
  }

  // The committed list by MAC.
  std::map<std::string, DeviceRecord> ListByMac() const {
    std::map<std::string, DeviceRecord> out;
    for (const DeviceRecord& r : ReadList()) out[MacText(r)] = r;
    return out;
  }

  // The CSV export's fields of every device, by the MAC column.
  std::map<std::string, std::vector<std::string>> ExportedRows() {
    LibraryModule roster = Load_Library("rosterlib.dll");
    EXPECT_NE(roster, nullptr);
    std::map<std::string, std::vector<std::string>> rows;
    if (roster == nullptr) return rows;
    EXPECT_EQ(Get_LibraryFunction<Make_CSVListFile_fn>(roster, "Make_CSVListFile")(0, 0), 0);
    Free_Library(roster);
    std::istringstream in(ReadText(UserFile("list.csv")));
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
      std::vector<std::string> fields = CsvFields(line);
      if (fields.size() > kCsvMac) rows[fields[kCsvMac]] = fields;
    }
    return rows;
  }

  // Every device of the table, as the list and the export show it after a check.
  void ExpectListedAsTheConsoleDoes(const std::string& when) {
    const std::map<std::string, DeviceRecord> list = ListByMac();
    const auto rows = ExportedRows();
    EXPECT_EQ(list.size(), table_.size()) << when;
    for (const Expected& e : table_) {
      const testfleet::Device& d = *e.device;
      SCOPED_TRACE(when + ", " + d.personality + " " + d.address);
      const auto found = list.find(d.mac_text);
      ASSERT_NE(found, list.end());
      const DeviceRecord& r = found->second;
      EXPECT_EQ(r.answered, 1);
      EXPECT_STREQ(r.serialNumber, d.serial.c_str());
      EXPECT_NE(std::string(r.modelName).find(d.model), std::string::npos) << r.modelName;
      const uint32_t pages = 10000u + 97u * uint32_t(d.number);
      if (e.pages_grow) {
        EXPECT_GE(r.itemValue5019, pages);
      } else {
        EXPECT_EQ(r.itemValue5019, pages);
      }
      const auto row = rows.find(ColonMac(d.mac_text));
      ASSERT_NE(row, rows.end());
      EXPECT_EQ(row->second[kCsvModel], r.modelName);
      EXPECT_EQ(row->second[kCsvStatus], e.status);
      EXPECT_EQ(row->second[kCsvSerial], d.serial);
      EXPECT_EQ(row->second[kCsvPages], std::to_string(r.itemValue5019));
      // The same row as after the console's search and full check (the growing page counter
      // and the update time aside).
      const auto reference = reference_.find(row->first);
      ASSERT_NE(reference, reference_.end());
      for (size_t field : {kCsvModel, kCsvStatus, kCsvSerial}) {
        EXPECT_EQ(row->second[field], reference->second[field]) << "field " << field;
      }
      if (!e.pages_grow) {
        EXPECT_EQ(row->second[kCsvPages], reference->second[kCsvPages]);
      }
    }
  }

  // A fresh list: every device removed and the empty list committed.
  void EmptyList() {
    LibraryModule roster = Load_Library("rosterlib.dll");
    ASSERT_NE(roster, nullptr);
    const int32_t owner = plat::CurrentProcessId();
    uint8_t opened = 0;
    EXPECT_EQ(Get_LibraryFunction<Open_ListFile_fn>(roster, "Open_ListFile")(owner, &opened), 0);
    EXPECT_EQ(Get_LibraryFunction<Remove_DeviceRecord_fn>(roster, "Remove_DeviceRecord")(nullptr), 0);
    EXPECT_EQ(Get_LibraryFunction<Close_ListFile_fn>(roster, "Close_ListFile")(1, owner), 0);
    Free_Library(roster);
    ASSERT_TRUE(ReadList().empty());
  }

  std::vector<Expected> table_;
  std::map<std::string, std::vector<std::string>> reference_;  // the console's full check
};

TEST_F(ScheduledChecksTest, EveryLightCheckAfterASearchListsEachDeviceAsTheFullCheckDoes) {
  ASSERT_EQ(RunProgram(kConsoleFull.search), 0);
  ASSERT_EQ(RunProgram(kConsoleFull.check), 0);
  reference_ = ExportedRows();
  ASSERT_EQ(reference_.size(), table_.size());

  for (const CheckPath& path : {kScheduled, kConsoleF5}) {
    EmptyList();
    ASSERT_EQ(RunProgram(path.search), 0) << path.name;
    ASSERT_EQ(ReadList().size(), table_.size()) << path.name;
    ASSERT_EQ(RunProgram(path.check), 0) << path.name;
    ExpectListedAsTheConsoleDoes(std::string(path.name) + ", first light check");
    const std::map<std::string, DeviceRecord> first = ListByMac();

    // The second light check reads every device again: its records get a later update time.
    const std::time_t after_first = std::time(nullptr);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return std::time(nullptr) > after_first; }, 5000));
    ASSERT_EQ(RunProgram(path.check), 0) << path.name;
    ExpectListedAsTheConsoleDoes(std::string(path.name) + ", second light check");
    for (const auto& [mac, now] : ListByMac()) {
      const auto before = first.find(mac);
      ASSERT_NE(before, first.end()) << mac;
      EXPECT_NE(std::memcmp(before->second.updateTime, now.updateTime, sizeof now.updateTime), 0)
          << path.name << " " << now.ipAddress;
    }
  }
}

}  // namespace
}  // namespace discover_test
