// Display texts by GUI type, with the side effects some of them have on the page.
#include "unitconf/values/value_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "page_fixture.h"
#include "platform/test_installation.h"
#include "unitconf/fakes/test_catalog.h"
#include "unitconf/values/descriptor_resolution.h"
#include "unitconf/values/item_edit_state.h"

namespace unitconf {
namespace {

using testing_values::TestPage;

std::u16string Read(LeafTreeNode* leaf, TestPage& p, const std::u16string& key = u"0") {
  return FormatItemValue(leaf, p.page(), key, ValueSource::Read);
}
std::u16string Set(LeafTreeNode* leaf, TestPage& p, const std::u16string& key = u"0") {
  return FormatItemValue(leaf, p.page(), key, ValueSource::Set);
}

// Some rows pin edge cases. With the divisor 1024 the size rounds up, so 1025 shows as 2 and 0
// stays 0, while a divisor of 0 gives an empty text instead of a division. GUI type 3 keeps a
// trailing blank when it has a descriptor but no unit, and "0905" loses its leading zeros as 9:5.
TEST(ValueTextTest, ValuesLabelsAndUnits) {
  struct Case {
    int16_t gui_type;
    const char16_t* text;
    const char16_t* value;
    const char16_t* shown;
  } cases[] = {
      {1, u"Location", u"Hall", u"Hall"},
      {1, u"Timeout,sec", u"30", u"30 sec"},
      {3, u"Timeout,1,255", u"30", u"30 "},
      {3, u"Timeout", u"30", u"30"},  // no descriptor: the value alone
      {97, u"T,1,9,(%d-%d),min", u"5", u"5 min"},
      {2, u"Mode,Off,0,On,1", u"1", u"On"},
      {2, u"Mode,Off,0,On,1", u"7", u""},
      {4, u"Size,2,A4,0,Letter,1", u"1", u"Letter"},
      {17, u"Size,1024,KB", u"1025", u"2 KB"},
      {17, u"Size,1024,KB", u"0", u"0 KB"},
      {17, u"Size,0,KB", u"1025", u""},
      {93, u"Start,-1,0,h", u"0905", u"9:5 h"},
      {35, u"Info", u"a,,b,c", u"b"},
      {60, u"Addresses,Address", u"127.0.0.1", u"Address : 127.0.0.1"},
      {0, u"T", u"1", u""},
      {9, u"Hidden", u"1", u""},
  };
  for (const Case& c : cases) {
    TestPage p;
    LeafTreeNode* leaf = p.Add(1, c.gui_type, c.text, {{u"0", c.value}});
    EXPECT_EQ(Read(leaf, p), c.shown) << c.gui_type << " " << std::string(c.text, c.text + 4);
  }
  // GUI type 1 shows its value in the table above, but item 231 on this page gives an empty text.
  TestPage network(kNetworkCategory, 12);
  EXPECT_EQ(Read(network.Add(231, 1, u"Name", {{u"0", u"x"}}), network), u"");
}

TEST(ValueTextTest, DatesWithTheirZoneAndDateOrder) {
  TestPage p;
  LeafTreeNode* order = p.Add(12, 4, u"Order,3,YMD,0,MDY,1,DMY,2");
  // Not marked to be sent, yet the date below follows it: 2 stands for DMY in the text of item 12,
  // so the day comes first.
  order->setValues[u"0"] = u"2";
  // The value holds hexadecimal words: 7e8 is 2024, 511 is month 5 and day 0x11 = 17, and 91e2d is
  // hour 9, minute 0x1e = 30 and second 0x2d = 45, which the text leaves out.
  LeafTreeNode* zoned = p.Add(13, 24, u"Date,12,1,GMT-05:00,-500",
                              {{u"0", u" 7e8 511 91e2d 5 0   0"}});
  EXPECT_EQ(Read(zoned, p), u"17/5/2024 09:30 GMT-05:00");
  // Formatting also stores the order it found in the item's descriptor.
  EXPECT_EQ(DescriptorAs<TimeData_ItemGUIData>(zoned->guiData.get())->dateFormat, 2);
  LeafTreeNode* plain = p.Add(14, 19, u"Date,99", {{u"0", u" 7e8 511 91e2d 5 0   0"}});
  EXPECT_EQ(Read(plain, p), u"2024/5/17 09:30");  // no order item: year first, no zone
}

TEST(ValueTextTest, NotificationBitsAreWrittenIntoTheCompanions) {
  TestPage p(kNetworkCategory, 12);
  // One value carries the bits of three items: 1 for this one, 2 for item 66 and 4 for item 67.
  // The value 5 is 4 + 1, so the text reads On, Off, On and the companions receive 0 and 4.
  LeafTreeNode* own = p.Add(65, 36, u"Jam,2,66,67,Off,0,On,1", {{u"0", u"5"}});
  LeafTreeNode* first = p.Add(66, 36, u"Toner,0,Off,0,On,2");
  LeafTreeNode* second = p.Add(67, 36, u"Door,0,Off,0,On,4");
  EXPECT_EQ(Read(own, p), u"On / Off / On / ");
  EXPECT_EQ(first->readValues[u"0"], u"0");
  EXPECT_EQ(second->readValues[u"0"], u"4");
  own->setValues[u"0"] = u"2";
  // The value 2 sets only the bit of item 66. Formatting the set value writes to the companions'
  // set values and marks the change, so this call must come before the checks on them.
  EXPECT_EQ(Set(own, p), u"Off / On / Off / ");
  EXPECT_EQ(first->setValues[u"0"], u"2");
  EXPECT_EQ(first->changedFlags[u"0"], 1);
}

class PasswordTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The four markers get different texts, so a test can tell which one was chosen. A failed
    // ASSERT here keeps the test body from running.
    ASSERT_TRUE(install_.ok());
    ASSERT_TRUE(fakes::AddCatalogRows(install_.folder(),
                                      {{"MES000170108", {"(set)"}},
                                       {"MES000170109", {"(not set)"}},
                                       {"MES000170110", {"(changed)"}},
                                       {"MES000170111", {"(cleared)"}}}));
  }
  plat::TestInstallation install_;
};

TEST_F(PasswordTextTest, MarkersInsteadOfValues) {
  TestPage p;
  LeafTreeNode* password = p.Add(1, 42, u"Password,Confirm", {{u"0", u"secret"}});
  // Set and read value are equal, so there is no change to report. The read side shows nothing
  // either, although a password is held.
  password->setValues[u"0"] = u"secret";
  EXPECT_EQ(Set(password, p), u"");
  EXPECT_EQ(Read(password, p), u"");
  // An empty set value over a held password counts as clearing it, not as a change.
  password->setValues[u"0"] = u"";
  EXPECT_EQ(Set(password, p), u"(cleared)");
  password->setValues[u"0"] = u"other";
  EXPECT_EQ(Set(password, p), u"(changed)");

  LeafTreeNode* key = p.Add(2, 65, u"Key,-1,0,1,0,8", {{u"0", u""}});
  EXPECT_EQ(Read(key, p), u"(not set)");
  key->setValues[u"0"] = u"new";
  EXPECT_EQ(Set(key, p), u"");  // not marked to be sent
  // GUI type 65 reports a change only once it is marked to be sent, whereas GUI type 42 above did
  // so without the flag.
  key->setFlags[u"0"] = 1;
  EXPECT_EQ(Set(key, p), u"(changed)");
}

TEST(ValueTextTest, FirmwareListTrayFallbackAndIndexLists) {
  TestPage p;
  LeafTreeNode* firmware = p.Add(304, 79, u"Firmware,1,MAIN,Main board");
  // Each identifier line is joined with the version line after it. MAIN has a label in the item's
  // text and NET has none, so NET shows its own identifier. The line that is neither is dropped.
  firmware->readValues = {{u"1", u"FIRMID=\"MAIN\""},
                          {u"2", u"FIRMVER=\"1.20\""},
                          {u"3", u"FIRMID=\"NET\""},
                          {u"4", u"FIRMVER=\"3.4\""},
                          {u"5", u"other"}};
  EXPECT_EQ(Read(firmware, p), u"Main board : 1.20\r\nNET : 3.4\r\n");

  p.Add(40, 1, u"Orders", {{u"1", u"0101"}});
  LeafTreeNode* trays = p.Add(197, 22, u"Priority,40,2,Tray 1,1,Tray 2,2", {{u"0", u"9"}});
  ResolveItemGUIData(trays, p.page(), u"0");
  EXPECT_EQ(Read(trays, p), u"Tray 1");  // no label for 9: the label under 1

  p.Add(50, 1, u"Found", {{u"1", u"lan0"}, {u"2", u"lan1"}});
  // Key "1" holds 6, which is Wireless, and is joined with the name item 50 reports under the same
  // key. Nothing is held under key "2", so lan1 gets no line.
  LeafTreeNode* autolist = p.Add(51, 98, u"Auto,50,2,Wired,5,Wireless,6", {{u"1", u"6"}});
  EXPECT_EQ(Read(autolist, p), u"Wireless : lan0\r\n");
  // Takes no page, so it has to work from what the leaf itself holds after Read().
  EXPECT_EQ(FormatSubValueList(*autolist), u"Wireless : lan0\r\n");
}

TEST(ValueTextTest, ErrorTextsFromTheTableInTheCurrentFolder) {
  const auto previous = std::filesystem::current_path();
  // The process id in the name keeps test runs that overlap from sharing a folder.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("unitconf-err2str-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // The stream lives in its own block so that the table is written out and closed before the
    // first lookup.
    std::ofstream table(folder / "err2str.csv", std::ios::binary);
    // The row 10-20 comes before the row for 15 and wins for code 15. In -5 the minus is a sign,
    // not a range, and the quotes keep the comma inside the text. Code 21 lies just past the range
    // and finds nothing.
    table << "code,text\n10-20,\"in range, quoted\"\n-5,minus five\n15,single\nshort\n";
  }
  std::filesystem::current_path(folder);
  TestPage p;
  struct Case {
    const char16_t* code;
    const char16_t* shown;
  } cases[] = {{u"15", u"in range, quoted"}, {u"-5", u"minus five"}, {u"21", u""}};
  for (const Case& c : cases) {
    LeafTreeNode* leaf = p.Add(1, 48, u"Error", {{u"0", c.code}});
    EXPECT_EQ(Read(leaf, p), c.shown) << std::string(c.code, c.code + 2);
  }
  // The current folder belongs to the whole process, so it is put back for later tests, and before
  // the folder is removed.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace unitconf
