// The date-and-time, hour-and-minute, two-edit password and WEP key panes over pages of
// leaves with their catalog texts, with the seams' fakes and winkit's scripted answers.
#include <gtest/gtest.h>

#include <cstring>

#include "pane_test_page.h"
#include "platform/test_installation.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/panes/date_time_panes.h"
#include "unitconf/panes/password_panes.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

using testing_panes::TestPage;

// The calls' names, without their arguments.
std::vector<std::string> Names(const fakes::CallLog& log) {
  // Keeps the part of each entry before its first space. An entry with no space is kept whole,
  // because find then returns npos and substr takes the entire text.
  std::vector<std::string> names;
  for (const std::string& call : log.Calls()) names.push_back(call.substr(0, call.find(' ')));
  return names;
}

// After the title comes the number of choices, then each label followed by its stored value, so a
// leaf holding 2 shows DD/MM/YYYY. The tests add this text as item 63, the id that the clock texts
// name in their second part.
constexpr char16_t kDateOrders[] = u"Date Format,3,YYYY/MM/DD,0,MM/DD/YYYY,1,DD/MM/YYYY,2";
// The zones in an order that a sorting list would change.
constexpr char16_t kZoneClock[] = u"Clock,63,3,GMT-05:00 New York,-500,GMT+09:00 Tokyo,900,GMT London,0";
// 2026-12-19 10:30, UTC+09:00, as the configurator writes it.
constexpr char16_t kTokyoTime[] = u" 7ea c13 a1e 0 9 0   0";

class DatePaneTest : public ::testing::Test {
 protected:
  // The installation is declared before the page, so it is constructed first and destroyed last.
  // SetUp runs after both constructors, which means the page already exists when the installation
  // is checked.
  DatePaneTest() : page_(kDeviceCategory, 27) {}
  void SetUp() override { ASSERT_TRUE(install_.ok()); }
  plat::TestInstallation install_;
  TestPage page_;
  int commits_ = 0;
};

// Traces one clock value through a load, an untouched store and a zone change. The value is
// hexadecimal padded with spaces: 7ea is 2026, c is 12, 13 is 19, a is 10 and 1e is 30. Three
// two-character parts for the offset's sign, hours and minutes follow.
TEST_F(DatePaneTest, TheZoneListKeepsItsOrderAndStoresTheOffsetItShows) {
  page_.Add(63, 4, kDateOrders, u"0");
  LeafTreeNode* clock = page_.Add(5261, 24, kZoneClock, kTokyoTime);
  CSettingItemDlg_Time pane(clock, page_.page, u"0");
  pane.SetCommitHandler([this] { ++commits_; });
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.fields, (DateFields{u"2026", u"12", u"19", u"10", u"30"}));
  EXPECT_EQ(pane.state.orderLabel, u"( YYYY/MM/DD )");
  ASSERT_TRUE(pane.state.zoneShown);
  EXPECT_EQ(pane.state.zoneLabels,
            (std::vector<std::u16string>{u"GMT-05:00 New York", u"GMT+09:00 Tokyo", u"GMT London"}));
  // The value's offset of plus 9 hours and 0 minutes matches the 900 listed for Tokyo, the second
  // zone, hence index 1. The labels keep the catalog's order, so the index can be used to find the
  // offset again on storing.
  EXPECT_EQ(pane.state.zoneIndex, 1) << "the list starts at the value's zone";
  // Leaving a field untouched stores the same text: the zone shown is the zone stored.
  pane.Store();
  EXPECT_EQ(clock->setValues[u"0"], kTokyoTime);
  // An untouched store must not mark the leaf as changed, although the commit handler still runs.
  // That is why commits_ reaches 2 at the end while changed is only 1.
  EXPECT_EQ(clock->changed, 0);
  pane.state.zoneIndex = 0;
  pane.Store();
  // New York is listed as -500, so the sign part becomes 2d, the character code of a minus,
  // followed by 5 hours and 0 minutes. A positive offset has 0 in the sign part. Date and time
  // stay as they were, with no conversion between zones.
  EXPECT_EQ(clock->setValues[u"0"], u" 7ea c13 a1e2d 5 0   0");
  EXPECT_EQ(clock->changed, 1);
  EXPECT_EQ(commits_, 2);
}

TEST_F(DatePaneTest, FieldsAreBroughtIntoRangeInTheShownOrder) {
  LeafTreeNode* order = page_.Add(63, 4, kDateOrders, u"2");
  LeafTreeNode* clock = page_.Add(5260, 19, u"Clock,63", u" 7ea c13 a1e   0");
  // The order leaf and the clock's own descriptor both hold 2 here, so the fields run day, month,
  // year whichever of the two is consulted.
  DescriptorAs<TimeData_ItemGUIData>(clock->guiData.get())->dateFormat = 2;
  CSettingItemDlg_Time pane(clock, page_.page, u"0");
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.fields, (DateFields{u"19", u"12", u"2026", u"10", u"30"}));
  EXPECT_FALSE(pane.state.zoneShown);
  // Every date part is above its limit: day 40 becomes 31, month 13 becomes 12 and year 2150
  // becomes 2100. Store writes the corrected parts back into the fields as well, so the pane shows
  // what was stored: 834 is 2100 and 1f is 31.
  pane.state.fields = {u"40", u"13", u"2150", u"10", u"30"};
  pane.Store();
  EXPECT_EQ(pane.state.fields, (DateFields{u"31", u"12", u"2100", u"10", u"30"}));
  EXPECT_EQ(clock->setValues[u"0"], u" 834 c1f a1e   0") << "type 19 has no offset part";
  EXPECT_EQ(order->changed, 0);
  // A page without the order item shows the catalog's hint.
  TestPage bare(kDeviceCategory, 4);
  LeafTreeNode* lone = bare.Add(5260, 19, u"Clock,63", u" 7ea c13 a1e   0");
  CSettingItemDlg_Time lone_pane(lone, bare.page, u"0");
  lone_pane.OnInitDialog();
  EXPECT_EQ(lone_pane.state.orderLabel, u"( " + GetCatalogString("DEV000630001") + u" )");
}

// Hiding the zone list does not remove the offset from the stored text. The value arrives without
// one, and an unedited Store adds the offset of the first zone in the list, -500, as 2d, 5 and 0.
TEST_F(DatePaneTest, AZoneItemWithoutOffsetHidesTheListYetStoresTheFirstZone) {
  page_.Add(63, 4, kDateOrders, u"0");
  LeafTreeNode* clock = page_.Add(5261, 24, kZoneClock, u" 7ea c13 a1e   0");
  CSettingItemDlg_Time pane(clock, page_.page, u"0");
  pane.OnInitDialog();
  EXPECT_FALSE(pane.state.zoneShown);
  pane.Store();
  EXPECT_EQ(clock->setValues[u"0"], u" 7ea c13 a1e2d 5 0   0");
}

TEST_F(DatePaneTest, TypeEightStoresInTheOrderItShows) {
  page_.Add(63, 4, kDateOrders, u"1");
  LeafTreeNode* date = page_.Add(5263, 8, u"Service Date,1,Date,0", u" 7ea c13 a1e   0");
  CSettingItemDlg_Time pane(date, page_.page, u"0");
  pane.OnInitDialog();
  // The shown order and the store order have to agree, since the fields carry no labels of their
  // own. Were 12, 19, 2026 read back in order 2, the 19 would be taken for a month.
  EXPECT_EQ(pane.shownOrder, 1);
  EXPECT_EQ(pane.StoreOrder(), 1);
  EXPECT_EQ(pane.state.fields, (DateFields{u"12", u"19", u"2026", u"10", u"30"}));
  // In order 1 the second field is the day, so 20 must come back as 14 in the day's place while
  // the month stays c.
  pane.state.fields[1] = u"20";
  pane.Store();
  EXPECT_EQ(date->setValues[u"0"], u" 7ea c14 a1e   0");
}

// This value is four hexadecimal digits, two for the hour and two for the minute, padded with
// zeros and not with spaces as in the dates: 0d2d is 13:45. Hour 24 and minute 75 are held to 23
// and 59, which are written as 17 and 3b.
TEST_F(DatePaneTest, HourAndMinuteAreClampedAndWrittenAsHex) {
  LeafTreeNode* time = page_.Add(5262, 93, u"Report Time,-1,0", u"0d2d");
  CSettingItemDlg_Time2 pane(time, page_.page, u"0");
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.hour, 13);
  EXPECT_EQ(pane.state.minute, 45);
  pane.state.hour = 24;
  pane.state.minute = 75;
  pane.Store();
  EXPECT_EQ(time->setValues[u"0"], u"173b");
  EXPECT_EQ(pane.state.hour, 23);
  EXPECT_EQ(pane.state.minute, 59);
  EXPECT_EQ(time->changed, 1);
}

// ---- two-edit pane ----

class TwoEditPaneTest : public ::testing::Test, protected testing_panes::PaneSeams {
 protected:
  // The document, engine, shell, frame and message box members used in these tests are inherited
  // from PaneSeams.
  TwoEditPaneTest() : page_(kNetworkCategory, 38) {}
  void SetUp() override { ASSERT_TRUE(install_.ok()); }
  // Fills the document with the given number of devices. Records and device keys are parallel
  // lists, so each record gets one key, and the old keys are cleared first so that a second call
  // does not add to them. Only the first two devices differ in address, as every later one repeats
  // the second.
  void Open(int devices) {
    doc_.Fields().records.resize(devices);
    doc_.Fields().deviceKeys.clear();
    for (int i = 0; i < devices; ++i) {
      std::strcpy(doc_.Fields().records[i].ipAddress, i == 0 ? "127.0.0.5" : "127.0.0.6");
      doc_.Fields().deviceKeys.push_back(std::u16string(39, static_cast<char16_t>(u'A' + i)));
    }
    doc_.Fields().password = "current";
  }
  plat::TestInstallation install_;
  TestPage page_;
};

TEST_F(TwoEditPaneTest, LengthRulesOfTheMinimumAndTheMaximum) {
  LeafTreeNode* leaf = page_.Add(78, 42, u"Password (%d-%d),Confirm (%d-%d)");
  // The last argument is the minimum length. With 8 it fills the first number of both labels, next
  // to the maximum of 32.
  CSettingItemDlg_TwoEdit pane(leaf, page_.page, u"0", 8);
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.firstLabel, u"Password (8-32)");
  EXPECT_EQ(pane.state.secondLabel, u"Confirm (8-32)");
  EXPECT_FALSE(pane.state.applyEnabled);
  EXPECT_EQ(pane.state.applyText, GetCatalogString("MES000000115"));
  struct Case {
    std::u16string first, second;
    bool enabled;
  } cases[] = {
      {std::u16string(7, u'a'), std::u16string(7, u'a'), false},
      {std::u16string(8, u'a'), std::u16string(9, u'a'), false},
      {u"different", u"Different", false},
      {std::u16string(8, u'a'), std::u16string(8, u'a'), true},
      {std::u16string(32, u'a'), std::u16string(32, u'a'), true},
  };
  // Entries that are too short or differ, even just in case, only keep Apply disabled and raise no
  // message. Both boundary lengths, 8 and 32, are accepted.
  for (const Case& c : cases) {
    pane.state.first = c.first;
    pane.state.second = c.second;
    pane.OnEntryChanged();
    EXPECT_EQ(pane.state.applyEnabled, c.enabled) << c.first.size() << "/" << c.second.size();
  }
  EXPECT_TRUE(ui_.MessageIds().empty());
  // The answer is queued before the entry changes because the box comes up inside OnEntryChanged.
  // One character over the maximum empties both edits and returns the focus to the first.
  ui_.AnswerMessageBox(winkit::IDOK);
  pane.state.first = pane.state.second = std::u16string(33, u'a');
  pane.OnEntryChanged();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000000109"});
  EXPECT_TRUE(pane.state.first.empty() && pane.state.second.empty());
  EXPECT_FALSE(pane.state.applyEnabled);
  EXPECT_TRUE(pane.state.focusFirst);
}

TEST_F(TwoEditPaneTest, TheOtherTypesPutTheSetValueBack) {
  LeafTreeNode* judged = page_.Add(79, 53, u"Password,7,1,Confirm", u"old", 6);
  CSettingItemDlg_TwoEdit pane(judged, page_.page, u"0", 0);
  pane.OnInitDialog();
  // Two refusals follow, one in each pane, and each needs its own answer. Both use the same
  // message id, and the list of ids keeps growing across the panes.
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDOK);
  pane.state.first = pane.state.second = u"1234567";
  pane.OnEntryChanged();
  EXPECT_EQ(pane.state.first, u"old");
  LeafTreeNode* ranged = page_.Add(80, 76, u"Password,Confirm,-1,0,1,4,8", u"");
  CSettingItemDlg_TwoEdit minmax(ranged, page_.page, u"0", 0);
  minmax.OnInitDialog();
  EXPECT_TRUE(minmax.state.applyEnabled) << "an empty entry is allowed";
  // Three characters fall below the lower limit of 4, although an empty entry is fine. Apply is
  // off after the refusal and comes back with the next acceptable entry, here one of exactly four
  // characters.
  minmax.state.first = minmax.state.second = u"abc";
  minmax.OnEntryChanged();
  EXPECT_FALSE(minmax.state.applyEnabled);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000000109", "PRO000000109"}));
  minmax.state.first = minmax.state.second = u"abcd";
  minmax.OnEntryChanged();
  EXPECT_TRUE(minmax.state.applyEnabled);
}

TEST_F(TwoEditPaneTest, APasswordIsStoredAndMarkedOnce) {
  Open(1);
  LeafTreeNode* leaf = page_.Add(78, 42, u"Password,Confirm");
  CSettingItemDlg_TwoEdit pane(leaf, page_.page, u"0", 0);
  pane.OnInitDialog();
  pane.state.first = pane.state.second = u"newpass";
  // For this item Apply only records the password on the leaf, sets its flag and marks it as
  // changed. Compare item 76 in the next test, where Apply also sends.
  pane.OnApply();
  EXPECT_EQ(leaf->setValues[u"0"], u"newpass");
  EXPECT_EQ(leaf->setFlags[u"0"], 1);
  EXPECT_EQ(leaf->changed, 1);
  EXPECT_TRUE(engine_.log.Calls().empty()) << "nothing is sent";
}

TEST_F(TwoEditPaneTest, AClosingPasswordGoesToOneDeviceAtOnceAndTheConfiguratorCloses) {
  Open(1);
  LeafTreeNode* leaf = page_.Add(76, 42, u"Card Password,Confirm");
  CSettingItemDlg_TwoEdit pane(leaf, page_.page, u"0", 0);
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.applyText, GetCatalogString("MES000000114"));
  pane.state.first = pane.state.second = u"newpass";
  // Cancelling the question stops the send but leaves both edits filled, so the second OnApply
  // works with the same password without it being typed again.
  ui_.AnswerMessageBox(winkit::IDCANCEL);
  pane.OnApply();
  EXPECT_TRUE(engine_.log.Calls().empty()) << "declined";
  // The accepted run shows two boxes, the question and then a second message, so it needs two
  // answers. With the declined question before it, that makes three ids in total.
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDOK);
  pane.OnApply();
  EXPECT_EQ(Names(engine_.log), std::vector<std::string>{"SendItemSettings"});
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000100035", "PRO000100035", "PRO000100036"}));
  EXPECT_EQ(Names(frame_.log), std::vector<std::string>{"PostClose"});
  EXPECT_EQ(leaf->setValues[u"0"], u"newpass");
  EXPECT_EQ(leaf->setFlags[u"0"], 1);
}

TEST_F(TwoEditPaneTest, SeveralDevicesCheckTheEnteredPasswordOnTheFirstDevice) {
  Open(2);
  LeafTreeNode* leaf = page_.Add(76, 42, u"Card Password,Confirm");
  CSettingItemDlg_TwoEdit pane(leaf, page_.page, u"0", 0);
  pane.OnInitDialog();
  shell_.promptResult = winkit::IDOK;
  shell_.promptPassword = "wrong";
  // The scripted result decides the check, not the prompted text: the later apply succeeds with
  // the same text once the result is 0.
  shell_.passwordCheckResult = 1;
  pane.state.first = pane.state.second = u"newpass";
  ui_.AnswerMessageBox(winkit::IDOK);
  pane.OnApply();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000000111"}) << "no closing question";
  EXPECT_TRUE(pane.state.focusFirst);
  EXPECT_EQ(Names(shell_.log), (std::vector<std::string>{"RunPasswordPrompt", "CheckDevicePassword"}));
  // The address must follow directly after the call's name, which proves that the check went to
  // the first of the two devices.
  EXPECT_EQ(shell_.log.Calls().back().find("127.0.0.5 2 "), std::string("CheckDevicePassword ").size());
  EXPECT_EQ(leaf->setValues[u"0"], u"newpass") << "kept, with its flag";
  EXPECT_EQ(leaf->setFlags[u"0"], 1);

  shell_.passwordCheckResult = 0;
  pane.OnApply();
  EXPECT_EQ(Names(shell_.log).back(), "RunMultiDeviceItemSend");
  EXPECT_TRUE(leaf->setValues[u"0"].empty()) << "emptied after the send";
  EXPECT_EQ(leaf->setFlags[u"0"], 0);
  EXPECT_TRUE(pane.state.first.empty() && pane.state.second.empty());
}

// ---- WEP key pane ----

class WepKeyPaneTest : public ::testing::Test {
 protected:
  // The second constructor argument of the page and the item ids below belong together with the
  // catalog texts that each leaf is given.
  WepKeyPaneTest() : page_(kWirelessCategory, 5) {}
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    in_use_ = page_.Add(511, 4, u"Key in Use,4,1,1,2,2,3,3,4,4", u"1");
    for (int k = 0; k < kWepKeyCount; ++k) {
      // Each key takes three ids, of which the first is the key and the next its size. For k = 2
      // that is 518 and 519, and the key's text names 519 as its size item.
      const uint32_t id = 512 + 3 * k;
      const std::u16string size_id = DecimalText16(id + 1);
      keys_[k] = page_.Add(id, 63, u"Key,-1,0," + size_id, k == 0 ? u"abcde" : u"");
      // After the count of 4 come pairs of key length and size value: lengths 5 and 10 give 1,
      // lengths 13 and 26 give 2.
      sizes_[k] = page_.Add(id + 1, 64, u"Size,-1,0,4,5,1,13,2,10,1,26,2", u"0");
    }
    std::vector<LeafTreeNode*> members;
    for (int k = 0; k < kWepKeyCount; ++k) members.insert(members.end(), {keys_[k], sizes_[k]});
    TestPage::Group(in_use_, members);
    // A key that was read from the device appears as the mask, whatever its set value is. Only the
    // first key has such a text, so only its edit is masked.
    for (LeafTreeNode* key : keys_) key->readValues[u"0"] = key == keys_[0] ? u"secret-key" : u"";
  }
  static std::u16string DecimalText16(uint32_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
  plat::TestInstallation install_;
  TestPage page_;
  LeafTreeNode* in_use_ = nullptr;
  std::array<LeafTreeNode*, kWepKeyCount> keys_{}, sizes_{};
  winkit::ScriptedInteraction ui_;
  // Declared after ui_ because it is initialised with a reference to it. It is also destroyed
  // first, so the reference stays valid throughout.
  winkit::ScopedInteraction use_ui_{ui_};
};

TEST_F(WepKeyPaneTest, ReadKeysAreMaskedAndChoosingAKeyStoresOnlyTheKeyInUse) {
  CSettingitemDlg_WepKey pane(in_use_, page_.page, u"0");
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.keys[0], kWepKeyMask);
  EXPECT_EQ(pane.state.keys[1], u"");
  EXPECT_EQ(pane.state.selected, 0);
  pane.state.selected = 2;
  pane.Store();
  // The selection counts from 0 and the stored value from 1, so index 2 is stored as 3.
  EXPECT_EQ(in_use_->setValues[u"0"], u"3");
  EXPECT_EQ(in_use_->changed, 1);
  for (LeafTreeNode* key : keys_) {
    // Uses count because operator[] would insert a missing entry and hide the difference between a
    // flag of 0 and no flag at all.
    EXPECT_EQ(key->setFlags.count(u"0"), 0u);
    EXPECT_EQ(key->changed, 1) << "a group member";
  }
  EXPECT_EQ(keys_[0]->setValues[u"0"], u"abcde") << "the mask is never taken for a key";
  EXPECT_TRUE(ui_.MessageIds().empty());
}

TEST_F(WepKeyPaneTest, KeySizesAndTheFiveLineMessage) {
  struct Case {
    std::u16string key;
    bool valid;
    const char16_t* size;
  } cases[] = {
      {u"", true, u"0"},           {u"a b!c", true, u"1"},        {u"13 characters", true, u"2"},
      {u"0123456789", true, u"1"}, {u"0123456789abcdefABCDEF0123", true, u"2"},
      {u"0123456789ab", false, nullptr}, {u"0123456789abcdefABCDEF012g", false, nullptr},
  };
  // Each case opens a new pane over the same leaves, so the last accepted key carries over.
  // Lengths 5 and 13 take any of the characters tried here, while 10 and 26 need hexadecimal
  // digits: the last case has 26 characters but ends in g.
  for (const Case& c : cases) {
    CSettingitemDlg_WepKey pane(in_use_, page_.page, u"0");
    pane.OnInitDialog();
    pane.state.keys[1] = c.key;
    pane.OnKeyEdited(1);
    if (!c.valid) ui_.AnswerMessageBox(winkit::IDOK);
    // The ids accumulate over the cases, so each case compares against the count taken just before
    // its own Store.
    const size_t messages = ui_.MessageIds().size();
    pane.Store();
    EXPECT_EQ(IsValidWepKey(c.key), c.valid);
    if (c.valid) {
      EXPECT_EQ(keys_[1]->setValues[u"0"], c.key);
      // The first case sets the flag with an empty key on a leaf that was already empty, so the
      // edit itself counts and not a difference in text.
      EXPECT_EQ(keys_[1]->setFlags[u"0"], 1);
      EXPECT_EQ(sizes_[1]->setValues[u"0"], c.size) << c.key.size();
      EXPECT_EQ(sizes_[1]->changed, 1);
      EXPECT_EQ(ui_.MessageIds().size(), messages);
    } else {
      EXPECT_EQ(ui_.MessageIds().size(), messages + 1);
      EXPECT_EQ(ui_.MessageIds().back(), "MES000170103");
      // A refused key falls back to the last accepted one, here the 26 digits of the fifth case,
      // and its edited mark is cleared so that a later store does not take it for a new key.
      EXPECT_EQ(pane.state.keys[1], keys_[1]->setValues[u"0"]) << "its set value back";
      EXPECT_EQ(pane.state.focusKey, 1);
      EXPECT_FALSE(pane.keyChanged[1]);
    }
  }
}

}  // namespace
}  // namespace unitconf
