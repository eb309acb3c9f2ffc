// The device table over lists made by the real discover and pollstat and by test code:
// status classes and colours, unconfigured rows, deletion, current values, and the view's
// columns, filter and sort across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/device_table.h"
#include "fleetdesk/product_settings.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "running_console.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

class DocumentTest : public RunningConsoleTest {};

TEST_F(DocumentTest, StatusClassesAndColoursAfterARealCheck) {
  UseFleetList();
  StartConsole();
  struct Expected {
    const testfleet::Device* device;
    uint32_t flags;
    int status_class;
  };
  std::vector<Expected> expected;
  for (const auto& d : Fleet().devices) {
    // The multifunction device reports its low cyan toner as a warning.
    if (d.personality == "printer") expected.push_back({&d, kStatusReady, kClassReady});
    if (d.personality == "mfp") expected.push_back({&d, kStatusWarning, kClassWarning});
  }
  for (const Expected& e : expected) {
    const DeviceListRow* row = RowOf(e.device->address);
    ASSERT_NE(row, nullptr) << e.device->address;
    EXPECT_EQ(row->status_flags, e.flags) << e.device->address;
    EXPECT_EQ(row->background, GetListBkColor(e.status_class)) << e.device->address;
    EXPECT_EQ(row->text_colour, GetListTextColor(e.status_class)) << e.device->address;
    EXPECT_EQ(row->state_code, 0);
    EXPECT_EQ(row->device_id.size(), 39u);
  }
  for (const auto& d : Fleet().v3_only) {
    const DeviceListRow* row = RowOf(d.address);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status_flags & kStatusNoAnswer, 0u) << "reached over SNMPv3";
  }
  // The silent device: not answering, grey on white.
  const DeviceListRow* silent = RowOf(Fleet().silent_address);
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(silent->status_flags, kStatusNoAnswer);
  EXPECT_EQ(silent->text_colour, 0xAAAAAAu);
  EXPECT_EQ(silent->background, 0xFFFFFFu);
  EXPECT_EQ(silent->state_code, 2);
  EXPECT_EQ(CfleetdeskView::ImageOf(*silent), kImageNoAnswer);
  EXPECT_EQ(doc().GetStatusSummary(),
            winkit::FormatText(u"%s : %d  %s : %d  %s : %d",
                               {winkit::GetCatalogString("MES000002003"), 0,
                                winkit::GetCatalogString("MES000002002"),
                                static_cast<int>(std::count_if(doc().Rows().begin(), doc().Rows().end(),
                                    [](const DeviceListRow& r) { return r.status_flags & kStatusWarning; })),
                                winkit::GetCatalogString("MES000002004"), 1}));

  // A profile colour of two characters: red 255, green 0, blue 255.
  ConsoleProfile().WriteString("Settings", "ColumnBkColor_Ready", "ff");
  doc().ReloadDeviceList();
  ASSERT_TRUE(ui_.RunPostedUntil([this] { return !doc().IsBuilding(); }, 30000));
  EXPECT_EQ(RowOf(expected.front().device->address)->background, 0xFF00FFu);

  // Status filter 3: the devices that did not answer.
  view().OnStatusView(kCmdViewCommunication);
  ASSERT_EQ(view().Items().size(), 1u);
  EXPECT_EQ(doc().Rows()[view().Items()[0]].ipv4, Fleet().silent_address);
  EXPECT_TRUE(view().IsStatusViewChecked(kCmdViewCommunication));
}

TEST_F(DocumentTest, UnconfiguredRowsFromRecordsOfTestCode) {
  const uint32_t pc = 0x7FA8010A;  // 127.168.1.10
  WriteList({
      {"192.0.0.192", TestMac(1), 1, "", 0, 0},                 // the factory address
      {"192.0.0.192", TestMac(2), 1, "0000000a:0000c0a8010a", 0, 0},  // with a second address
      {"169.254.3.4", TestMac(3), 1, "", pc, 0},                // added while the PC had an address
      {"169.254.3.5", TestMac(4), 1, "", 0xA9FE0101, 0},        // added while the PC had none
      {"169.254.3.6", TestMac(5), 1, "", 0, 1},                 // the PC's present address decides
      {"127.20.30.40", TestMac(6), 1, "", pc, 0},
  });
  struct Case {
    const char* local;
    std::string ipv4;
    bool unconfigured;
    const char* shown;   // the address column's catalog text, or null for the address
  };
  const Case cases[] = {
      {"127.168.1.10", "192.0.0.192", true, "MES000006000"},
      {"127.168.1.10", "169.254.3.4", true, "MES000006001"},
      {"127.168.1.10", "169.254.3.5", false, nullptr},
      {"127.168.1.10", "169.254.3.6", true, "MES000006001"},
      {"169.254.9.9", "169.254.3.6", false, nullptr},
      {"127.168.1.10", "127.20.30.40", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ipv4 + " with the PC at " + c.local);
    setenv("PELORIN_LOCAL_IPV4", c.local, 1);
    StartConsole();
    const DeviceListRow* row = RowOf(c.ipv4);
    ASSERT_NE(row, nullptr);

    EXPECT_EQ((row->status_flags & kStatusUnconfigured) != 0, c.unconfigured);
    EXPECT_EQ(row->state_code, c.unconfigured ? 3 : 0);
    if (c.unconfigured) {
      // Answering and unconfigured: the default colours.
      EXPECT_EQ(row->background, GetListBkColor(kClassDefault));
      EXPECT_EQ(CfleetdeskView::ImageOf(*row), kImageUnconfigured);
    }
    bool found_text = false;
    for (const std::u16string& cell : row->cells) {
      if (c.shown != nullptr && cell == winkit::GetCatalogString(c.shown)) found_text = true;
    }
    EXPECT_EQ(found_text, c.shown != nullptr);
    // Unconfigured rows come first whichever column sorts.
    if (c.unconfigured) {
      view().OnColumnClick(1);
      EXPECT_TRUE(doc().Rows()[view().Items()[0]].status_flags & kStatusUnconfigured);
      view().OnColumnClick(1);
      EXPECT_TRUE(doc().Rows()[view().Items()[0]].status_flags & kStatusUnconfigured);
    }
    StopConsole();
  }
  const DeviceListRow* second = nullptr;
  StartConsole();
  second = RowOf("192.0.0.192");
  ASSERT_NE(second, nullptr);
  int unconfigured = 0;
  for (const auto& row : doc().Rows())
    if (row.ipv4 == "192.0.0.192" && !(row.status_flags & kStatusUnconfigured)) ++unconfigured;
  EXPECT_EQ(unconfigured, 1) << "the factory address with a second address is configured";
}

// What a row offers follows its device kind, its network card's number and its setting
// bytes: the web page, file sending, the firmware-load kind (which load methods the console
// offers) and the address-book kind. Each rule's limits are a case: the first and the last
// card number of the first-generation cards and the numbers beside them.
TEST_F(DocumentTest, RowOffersFollowTheDeviceKindTheCardAndTheSettingBytes) {
  constexpr int kPullByte = 4825, kHttpByte = 4840, kBookByte = 4859, kBookKindByte = 4860;
  struct Case {
    const char* what;
    int kind;
    const char* card;
    std::vector<std::pair<int, uint8_t>> bytes;
    int no_web_page, send_file, firmware_kind, address_book_kind;
  };
  const Case cases[] = {
      {"maker's device, another card", 1, "5100", {}, 1, 1, 2, 0},
      {"pull capable", 1, "5100", {{kPullByte, 1}}, 1, 1, 4, 0},
      {"pull byte other than 1", 1, "5100", {{kPullByte, 2}}, 1, 1, 2, 0},
      {"below the first generation", 1, "4097", {{kPullByte, 1}}, 1, 1, 4, 0},
      {"first generation, first", 1, "4098", {}, 1, 1, 1, 0},
      {"first generation, first, pull", 1, "4098", {{kPullByte, 1}}, 1, 1, 3, 0},
      {"first generation, last", 1, "4104", {}, 1, 1, 1, 0},
      {"first generation, last, pull", 1, "4104", {{kPullByte, 1}}, 1, 1, 3, 0},
      {"after the first generation", 1, "4105", {}, 1, 1, 2, 0},
      {"card without firmware 2183", 1, "2183", {{kPullByte, 1}}, 1, 0, 0, 0},
      {"card without firmware 2197", 1, "2197", {{kPullByte, 1}}, 1, 1, 0, 0},
      {"web page card 1025", 1, "1025", {}, 0, 1, 2, 0},
      {"web page card 1027", 1, "1027", {}, 0, 1, 2, 0},
      {"web page card 2048", 1, "2048", {}, 0, 1, 2, 0},
      {"web page card's neighbour 1026", 1, "1026", {}, 1, 1, 2, 0},
      {"web page over HTTP", 1, "5100", {{kHttpByte, 1}}, 0, 1, 2, 0},
      {"address book", 1, "5100", {{kBookByte, 1}}, 1, 1, 2, 1},
      {"address book kind 2", 1, "5100", {{kBookByte, 1}, {kBookKindByte, 2}}, 1, 1, 2, 2},
      {"address book kind 3", 1, "5100", {{kBookByte, 1}, {kBookKindByte, 3}}, 1, 1, 2, 3},
      {"address book kind 4 is 1", 1, "5100", {{kBookByte, 1}, {kBookKindByte, 4}}, 1, 1, 2, 1},
      {"address book kind without the book", 1, "5100", {{kBookKindByte, 2}}, 1, 1, 2, 0},
      {"maker's print server", 2, "5100", {{kPullByte, 1}, {kBookByte, 1}}, 0, 1, 0, 0},
      {"maker's print server, card 2183", 2, "2183", {}, 0, 0, 0, 0},
      {"other maker's device", 4, "5100", {{kPullByte, 1}, {kBookByte, 1}}, 0, 0, 0, 0},
  };
  std::vector<Record> records;
  for (size_t i = 0; i < std::size(cases); ++i) {
    records.push_back({"127.20.31." + std::to_string(i + 1), TestMac(static_cast<int>(40 + i)),
                       cases[i].kind, "", 0, 0});
  }
  WriteList(records, [&cases](size_t i, DeviceRecord* record) {
    std::snprintf(record->nicText, sizeof record->nicText, "%s", cases[i].card);
    for (const auto& [offset, value] : cases[i].bytes) record->settingBytes[SettingByteIndex(offset)] = value;
  });
  StartConsole();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const DeviceListRow* row = RowOf(records[i].ipv4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->no_web_page, c.no_web_page);
    EXPECT_EQ(row->send_file, c.send_file);
    EXPECT_EQ(row->firmware_kind, c.firmware_kind);
    EXPECT_EQ(row->address_book_kind, c.address_book_kind);
  }
}

TEST_F(DocumentTest, DeletedDevicesLeaveTheLogListOnlyOnceTheListCommitted) {
  UseFleetList();
  StartConsole();
  const std::string id = RowOf(Fleet().At(1).address)->device_id;
  const size_t before = ReadList().size();
  // The device is the one log device of the print log manager's first group.
  const std::string log_list = UserPath("devlog/foldlist.dat");
  fs::create_directories(UserPath("devlog/lgmfold0001"));
  std::ofstream(log_list, std::ios::binary)
      << "0\r\nlgmfold0001,1\r\n" << id << ",1\r\nlgmfold0002,0\r\nlgmfold0003,0\r\n"
      << "lgmfold0004,0\r\nlgmfold0005,0\r\n";
  auto log_listed = [&log_list, &id] {
    std::ifstream in(log_list);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return text.find(id) != std::string::npos;
  };
  // The commit cannot write its new list: the working list holds a record that no list may
  // hold (a device kind the list does not know, as another program could leave it). The
  // commit sets that working list aside, so the next delete works from the committed list.
  DeviceRecord stray = ReadList().front();
  stray.deviceKind = 9;
  std::ofstream(UserPath("tmp.dat"), std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(&stray), sizeof stray);
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_EQ(doc().DeleteDevices({winkit::Widen(id)}), CfleetdeskDoc::DeleteOutcome::kCommitFailed);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100054"});
  EXPECT_TRUE(log_listed());
  EXPECT_EQ(ReadList().size(), before);
  EXPECT_EQ(doc().DeleteDevices({winkit::Widen(id)}), CfleetdeskDoc::DeleteOutcome::kDeleted);
  EXPECT_FALSE(log_listed());
  EXPECT_EQ(ReadList().size(), before - 1);
}

TEST_F(DocumentTest, CurrentValuesAreTheDistinctTextsOfEveryDevice) {
  UseFleetList();
  StartConsole();
  std::set<std::u16string> models;
  // Kind 0, item 5001: the model name column of the column items.
  EXPECT_TRUE(CollectCurrentValues(&models, 0, 5001, 1));
  std::set<std::u16string> expected;
  for (const auto& row : doc().Rows()) {
    const std::u16string* cell = doc().GetCellText(&row - doc().Rows().data(), 1);
    if (cell != nullptr) expected.insert(*cell);
  }
  EXPECT_EQ(models, expected);
  EXPECT_GE(models.size(), 3u);
}

TEST_F(DocumentTest, WidthsAndSortSurviveARestart) {
  UseFleetList();
  // A column set (the first one added gets id 1) with the always hidden item 11 and the
  // toner items 15 and 16, made the current one.
  const uint16_t items[] = {0, 3, 11, 15, 16};
  ASSERT_EQ(Fn<PFN_Add_ColumnList>("prefstore", "Add_ColumnList")(0, "Wide", 1, 5, items, 0), 0);
  ConsoleProfile().WriteInt("Settings", "Column_Set", 1);
  ConsoleProfile().WriteInt("Settings", "Column_Width 0", 0);     // falls back to the default
  ConsoleProfile().WriteInt("Settings", "Column_Width 11", 150);  // hidden whatever is saved
  StartConsole();
  ASSERT_EQ(view().Columns().size(), 5u);
  EXPECT_EQ(view().Columns()[0].width, 120);
  EXPECT_EQ(view().Columns()[2].width, 0);
  EXPECT_EQ(view().Columns()[3].width, 0);   // the remaining-life switch is off
  view().SetColumnWidth(1, 222);
  view().OnColumnClick(1);
  view().OnColumnClick(1);                   // the address column, descending
  StopConsole();

  StartConsole();
  EXPECT_EQ(view().Columns()[1].width, 222);
  EXPECT_EQ(view().SortColumn(), 1);
  EXPECT_FALSE(view().SortAscending());
  auto descending = [this] {
    std::vector<uint32_t> keys;
    for (uint32_t row : view().Items()) keys.push_back(AddressSortKey(winkit::Widen(doc().Rows()[row].ipv4)));
    return std::is_sorted(keys.rbegin(), keys.rend());
  };
  EXPECT_TRUE(descending());
  doc().ReloadDeviceList();
  ASSERT_TRUE(ui_.RunPostedUntil([this] { return !doc().IsBuilding(); }, 30000));
  EXPECT_TRUE(descending()) << "the sort stays after a reload";
  StopConsole();

  plat::RegSetDword(plat::Hive::LocalMachine, std::string(plat::kProductKey) + "\\Columns",
                    "Toner/Ink Remaining Life", 1);
  StartConsole();
  EXPECT_EQ(view().Columns()[3].width, 60);  // the switch is on: the default width
  EXPECT_EQ(view().Columns()[2].width, 0);
}

}  // namespace
}  // namespace fleetdesk_test
