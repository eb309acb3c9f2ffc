// Column texts, HTML texts, web links and the CSV export.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "devicelist/device_list_binding.h"
#include "roster_fixture.h"
#include "testsupport/csv_fields.h"

namespace {

class TextsTest : public RosterTest {
 protected:
  std::string Render(DeviceRecord* r, uint8_t kind, int32_t id, uint8_t* found = nullptr) {
    char text[256];
    uint8_t f = 0;
    Fn<DeviceList_GetDataByOidInStatus_fn>("DeviceList_GetDataByOidInStatus")(r, 1, kind, id, &f,
                                                                             text, nullptr);
    if (found != nullptr) *found = f;
    return text;
  }
  // Adds one device, gives it texts and commits.
  void CommitOneDevice(const char* node_name) {
    uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, 9};
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(Add(mac, "127.0.0.9"), 0);
    ASSERT_EQ(Fn<Set_DeviceParameter_fn>("Set_DeviceParameter")(kKey, 1, 24, node_name), 0);
    ASSERT_EQ(Commit(), 0);
  }
  static constexpr char kKey[] = "000000000000000021ce0000009";
};

TEST_F(TextsTest, RenderTable) {
  DeviceRecord r = {};
  r.answered = 1;
  const struct {
    uint32_t memory;
    const char* text;
  } memory_cases[] = {{1048575, ""}, {67108864, "64"}, {0xFFFFFFFF, ""}};
  for (const auto& c : memory_cases) {
    r.memorySize = c.memory;
    EXPECT_EQ(Render(&r, 0, 5010), c.text) << c.memory;
  }
  uint8_t mac[6] = {0x02, 0x1c, 0xe0, 0xaa, 0xbb, 0x0c};
  std::memcpy(r.macAddress, mac, 6);
  EXPECT_EQ(Render(&r, 3, 1), "02:1c:e0:aa:bb:0c");
  uint8_t found = 0;
  char raw[256];
  ASSERT_EQ(Fn<DeviceList_GetDataByOidInStatus_fn>("DeviceList_GetDataByOidInStatus")(
                &r, 1, 1, 4, &found, raw, nullptr), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(std::memcmp(raw, mac, 6), 0);
  r.supplyLevels[0] = 0x7FFFFFFF;
  r.supplyLevels[1] = 42;
  EXPECT_EQ(Render(&r, 3, 9), "*");
  EXPECT_EQ(Render(&r, 3, 10), "42");
  std::strcpy(r.statusText, "Ready");
  std::strcpy(r.statusDetail, "Warming up");
  std::strcpy(r.ipAddress, "127.0.0.1");
  EXPECT_EQ(Render(&r, 0, 5007), "Ready Warming up");
  Render(&r, 0, 9999, &found);
  EXPECT_EQ(found, 0);
}

TEST_F(TextsTest, HtmlTextsAreEscaped) {
  CommitOneDevice("A&B <x> &#38;");
  char name[319];
  ASSERT_EQ(Fn<Get_DeviceInfo_fn>("Get_DeviceInfo")(kKey, 1, name, nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(name, "A&amp;B&nbsp;&lt;x&gt;&nbsp;&#38;");
}

TEST_F(TextsTest, WebPageOfMakerDeviceFollowsItsSettingBytes) {
  CommitOneDevice("web");
  char model[256], web[256], support[256];
  auto url = Fn<Get_DeviceURL_fn>("Get_DeviceURL");
  ASSERT_EQ(url(kKey, model, web, support), 0);
  EXPECT_STREQ(web, "");  // kind 1 without any web setting byte: no page
  EXPECT_NE(std::string(support), "");
  // A kind-3 device always has a plain http page.
  ASSERT_EQ(Open(), 0);
  uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0, 0, 9};
  ASSERT_EQ(Fn<Add_DeviceRecord_fn>("Add_DeviceRecord")(3, mac, "127.0.0.9", nullptr, 0, 0), 1);
  auto working = ReadRecords("tmp.dat");
  working[0].deviceKind = 3;
  std::ofstream(UserFile("tmp.dat"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(working.data()), sizeof working[0]);
  ASSERT_EQ(Commit(), 0);
  ASSERT_EQ(url(kKey, model, web, support), 0);
  EXPECT_STREQ(web, "http://127.0.0.9/");
}

TEST_F(TextsTest, CsvRowsKeepEveryFieldUnderItsHeader) {
  CommitOneDevice("csv-device");
  ASSERT_EQ(Fn<Make_CSVListFile_fn>("Make_CSVListFile")(0, 0), 0);
  std::ifstream in(UserFile("list.csv"));
  std::string header, row;
  ASSERT_TRUE(std::getline(in, header));
  ASSERT_TRUE(std::getline(in, row));
  auto fields = [](const std::string& line) {
    int count = 0;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++count;
    }
    return count;
  };
  // The header has as many fields as the row.
  EXPECT_EQ(fields(header), fields(row)) << header << "\n" << row;
  EXPECT_NE(header.back(), ',') << header;
  EXPECT_EQ(row.rfind("\"csv-device\",", 0), 0u) << row;
  // Never polled: no update time, and no model name yet.
  EXPECT_NE(row.find("\"Unknown model\""), std::string::npos) << row;
  EXPECT_EQ(row.substr(row.size() - 11), ",\"--:--:--\"") << row;
}

using testsupport::CsvFields;

// Device texts never start a formula in the spreadsheet that opens "list.csv" (a negative
// number is no formula and stays a number), and a text that fills its slot without an end is
// taken only as far as its slot goes.
TEST_F(TextsTest, CsvCellsOfDeviceTextsNeverRunAsFormulas) {
  CommitOneDevice("plain");
  auto working = ReadRecords("tmp.dat");
  ASSERT_EQ(working.size(), 1u);
  DeviceRecord& r = working[0];
  auto put = [](char* slot, size_t size, const std::string& text) {
    std::memset(slot, 0, size);
    std::memcpy(slot, text.data(), std::min(size, text.size()));
  };
  put(r.nodeName, sizeof r.nodeName, "=HYPERLINK(\"http://x\",\"y\")");
  put(r.modelName, sizeof r.modelName, "+1+2");
  put(r.itemText16, sizeof r.itemText16, "@SUM(A1)");
  put(r.itemText5004, sizeof r.itemText5004, "-3");
  std::memset(r.serialNumber, 'S', sizeof r.serialNumber - 1);      // up to the slot's last byte
  std::memset(r.firmwareVersion, 'F', sizeof r.firmwareVersion - 1);
  std::memset(r.ipAddress, '1', sizeof r.ipAddress - 1);
  std::ofstream(UserFile("tmp.dat"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(&r), sizeof r);
  ASSERT_EQ(Commit(), 0);
  ASSERT_EQ(Fn<Make_CSVListFile_fn>("Make_CSVListFile")(0, 0), 0);
  std::ifstream in(UserFile("list.csv"));
  std::string header, row;
  ASSERT_TRUE(std::getline(in, header));
  ASSERT_TRUE(std::getline(in, row));
  const auto fields = CsvFields(row);
  ASSERT_EQ(fields.size(), CsvFields(header).size()) << row;
  EXPECT_EQ(fields[0], "'=HYPERLINK(\"http://x\",\"y\")");
  EXPECT_EQ(fields[1], "'+1+2");
  EXPECT_EQ(fields[5], "'@SUM(A1)");
  EXPECT_EQ(fields[6], "-3");
  EXPECT_EQ(fields[7], std::string(sizeof r.serialNumber - 1, 'S'));
  EXPECT_EQ(fields[10], std::string(sizeof r.firmwareVersion - 1, 'F'));
  for (const std::string& field : fields) {
    EXPECT_FALSE(!field.empty() && std::string("=+-@").find(field[0]) != std::string::npos &&
                 field != "--:--:--" && field != "-3")
        << field;
  }
}

// A working list whose record has texts without their end (written by another program) is
// never committed: the open and every reader would refuse the list it made. It is kept aside
// with its bytes, the committed list stays as it was and the next open works from it again.
TEST_F(TextsTest, AWorkingListWithTextsWithoutTheirEndIsNeverCommitted) {
  CommitOneDevice("damaged");
  const std::string committed = ReadAll(UserFile("list.dat"));
  auto working = ReadRecords("tmp.dat");
  ASSERT_EQ(working.size(), 1u);
  DeviceRecord& r = working[0];
  std::memset(r.descriptionText, 'D', sizeof r.descriptionText);  // no end and no comma
  std::memset(r.modelName, 'M', sizeof r.modelName);
  char* tail = reinterpret_cast<char*>(&r) + offsetof(DeviceRecord, firmwareVersion);
  std::memset(tail, 'Z', sizeof r - offsetof(DeviceRecord, firmwareVersion));
  const std::string damaged(reinterpret_cast<const char*>(&r), sizeof r);
  std::ofstream(UserFile("tmp.dat"), std::ios::binary | std::ios::trunc) << damaged;
  EXPECT_EQ(Commit(), -1);
  EXPECT_EQ(ReadAll(UserFile("list.dat")), committed);
  std::vector<std::string> kept_aside;
  for (const auto& name : FolderNames(installation_->UserFolder())) {
    if (name.rfind("tmp_damaged_", 0) == 0) kept_aside.push_back(ReadAll(UserFile(name.c_str())));
  }
  EXPECT_EQ(kept_aside, std::vector<std::string>{damaged});
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(ReadRecords("tmp.dat").size(), 1u);
  EXPECT_STREQ(ReadRecords("tmp.dat")[0].nodeName, "damaged");
  ASSERT_EQ(Fn<Make_CSVListFile_fn>("Make_CSVListFile")(0, 0), 0);
  std::ifstream in(UserFile("list.csv"));
  std::string header, row;
  ASSERT_TRUE(std::getline(in, header));
  ASSERT_TRUE(std::getline(in, row));
  EXPECT_EQ(CsvFields(row)[0], "damaged");
}

// An export that cannot write "list.csv" reports it instead of answering 0.
TEST_F(TextsTest, CsvExportThatCannotWriteFails) {
  CommitOneDevice("csv-device");
  ASSERT_EQ(::mkdir(UserFile("list.csv").c_str(), 0700), 0);  // a folder in the file's place
  EXPECT_NE(Fn<Make_CSVListFile_fn>("Make_CSVListFile")(0, 0), 0);
}

TEST_F(TextsTest, DeviceListBindingReadsThroughTheObjectFamily) {
  CommitOneDevice("bound");
  DeviceListBinding binding;
  ASSERT_NE(binding.GetLibraryHandle(), nullptr);
  DeviceRecord record;
  uint8_t unconfigured = 9;
  ASSERT_EQ(binding.GetDeviceStatus2(kKey, &record, &unconfigured), 0);
  EXPECT_STREQ(record.nodeName, "bound");
  EXPECT_EQ(unconfigured, 0);
  EXPECT_STREQ(record.logMark, "0");
  int32_t count = -1;
  ASSERT_EQ(binding.GetNumOfCheckedDevices(&count), 0);
  EXPECT_EQ(count, 0);  // never polled
}

}  // namespace
