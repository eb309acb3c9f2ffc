// The pane models of kinds 1, 2, 4, 5, 6, 13, 22 and 23 over small pages, with the real
// dncheck and textconv of a test installation and the scripted answers of winkit's seam:
// the one-edit checks as tables, the typing filter and the first store; the radio notices,
// the radio-with-edit clamp, the slider; the list family, the multi-setting distribution,
// the response list and the index list; the read-only texts; the panel lock's submit and
// its immediate send; the secure print job's numbers.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/test_installation.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_model.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/choice_panes.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/panes/list_pane.h"
#include "unitconf/panes/one_edit_pane.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/panes/pane_samples.h"
#include "unitconf/panes/panel_lock_pane.h"
#include "unitconf/panes/read_only_pane.h"
#include "unitconf/panes/secure_print_pane.h"
#include "unitconf/seam_slot.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

using Item = SampleItem;

// Drives the pane models directly: a test builds a page of leaves, makes a pane on one of them,
// calls OnInitDialog, then plays the user by setting pane.state or calling a handler. What it
// checks afterwards is the leaf, that is its set values and flags, together with the pane's state
// and the message boxes asked for. The fixture puts a fake setting model and a scripted
// interaction into their seams for the length of one test. A box the pane is expected to raise
// needs its answer queued with AnswerMessageBox before the call that raises it.
class PaneModelTest : public ::testing::Test {
 protected:
  // The assertion is fatal, so the test body does not run without a working installation. The
  // tables are filled here, before a test adds its first leaf.
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    InitSettingTables();
  }
  // Leaves are added in the order of items, so the position in the list is the index that At
  // takes. The tree under root_ owns the page, and the returned pointer is good until the fixture
  // ends.
  InterTreeNode* Page(int32_t category, int32_t page_id, std::vector<Item> items) {
    InterTreeNode* page = root_.AddChildNode(category, u"c", 0)->AddChildNode(page_id, u"Page", 0);
    for (const Item& item : items) AddSampleItem(page, item);
    return page;
  }
  // The checked at() throws for an index past the last leaf instead of reading beyond the vector.
  static LeafTreeNode* At(InterTreeNode* page, size_t n) { return page->children.at(n)->AsLeaf(); }
  // Links both directions: the master lists its members, and each member gets its role and a
  // pointer back. The master is not put into its own member list, so a group of three leaves has
  // two members.
  static void Group(LeafTreeNode* master, std::vector<LeafTreeNode*> members) {
    master->groupRole = kGroupMaster;
    master->groupMembers = members;
    for (LeafTreeNode* m : members) {
      m->groupRole = kGroupMember;
      m->groupMaster = master;
    }
  }
  // Gives an empty text when no box was shown, so that an accepted entry compares equal to the
  // empty message of its EntryCase.
  std::string LastMessage() const { return ui_.MessageIds().empty() ? "" : ui_.MessageIds().back(); }

  // Declaration order matters from here on: each scoped seam follows the object it refers to, so
  // it is destroyed first and the seam does not outlive its fake.
  plat::TestInstallation install_;
  InterTreeNode root_{kRootCategory, -1, u"", 0};
  fakes::FakeSettingModel model_;
  ScopedSeam<SettingModel> use_model_{model_};
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
};

// ---- one-edit ----

// One entry on the first item of a page: refused with a message, or stored as a text.
struct EntryCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold letters
  // and digits without spaces.
  const char* name;
  // Category and page take part in the behaviour, not just in the tree: storing item 12 on page 3
  // of category 11 also sets item 15, as a test further down shows.
  int32_t category;
  int32_t pageId;
  // The first item is the one edited. The others are there because its check reads them, as item
  // 351 is judged together with 352.
  std::vector<Item> items;
  std::u16string entry;
  const char* message;       // "" when accepted
  std::u16string stored;     // the set value afterwards
};

class OneEditCheckTest : public PaneModelTest, public ::testing::WithParamInterface<EntryCase> {};

// One body serves accepted and refused entries; an empty message in the case selects which set of
// expectations applies.
TEST_P(OneEditCheckTest, RefusesOrStores) {
  const EntryCase& c = GetParam();
  InterTreeNode* page = Page(c.category, c.pageId, c.items);
  LeafTreeNode* leaf = At(page, 0);
  CSettingItemDlg_OneEdit pane(leaf, page, u"0");
  pane.OnInitDialog();
  // Taken after OnInitDialog and before the entry, this is the text a refused edit has to show
  // again.
  const std::u16string before = leaf->setValues[u"0"];
  // The answer is queued just for cases that expect a box, so a box in an accepted case has no
  // scripted answer and the check of Unexpected() at the end can catch it.
  if (*c.message != '\0') ui_.AnswerMessageBox(winkit::IDOK);
  (pane.state.masked ? pane.state.maskedText : pane.state.plainText) = c.entry;
  // Losing the focus is the moment of checking and storing; setting the state alone leaves the
  // leaf untouched.
  const OneEditEnd end = pane.OnEditKillFocus();
  EXPECT_EQ(LastMessage(), c.message);
  EXPECT_EQ(leaf->setValues[u"0"], c.stored);
  if (*c.message != '\0') {
    // Compares against kStored instead of naming one end, because an entry that is not stored can
    // end as kRefused or as kRestored.
    EXPECT_NE(end, OneEditEnd::kStored);
    EXPECT_EQ(pane.state.masked ? pane.state.maskedText : pane.state.plainText, before) << "the set value is back";
  } else {
    EXPECT_EQ(end, OneEditEnd::kStored);
    // The flag is expected even where the text equals the old one: EmptyNameBesidePartnerName
    // stores an empty text over an empty text and still counts as changed.
    EXPECT_EQ(leaf->changedFlags[u"0"], 1);
  }
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// An item gives its id, its type, a further number, the info text and the value. The info text
// starts with the title, and what follows depends on the type: for type 3, "Retry,1,10" means a
// range from 1 to 10.
const Item kName351{351, 1, 4, u"Attribute", u""};
const Item kName352{352, 1, 4, u"Attribute 2", u""};
const Item kDn347{347, 1, 4, u"User Name", u"old"};
const Item kDn350{350, 1, 4, u"Base Name", u"old"};
const Item kIPv6{700, 1, 7, u"IPv6 Address", u"fe80::1"};
const Item kIPv4{12, 9, 3, u"IP Address", u"10.0.0.1"};

// Numbers out of range are corrected, while bad texts are refused. So 99 in a spin of 1 to 10 is
// stored as 10 and 70000 as 65535, but 256 in item 262 brings a message and leaves 9. Some limits
// depend on neighbours: 30 characters beside a first name of 10 make 40 and pass, beside 11 they
// make 41 and fail. Item 536 wants 40 characters while item 623 is 0 and item 535 is 2, and takes
// 32 when 623 is 1.
INSTANTIATE_TEST_SUITE_P(
    Checks, OneEditCheckTest,
    ::testing::Values(
        EntryCase{"BothNamesEmpty", 11, 37, {kName351, kName352}, u"", "PRO000100173", u""},
        EntryCase{"NameWhilePartnerEmpty", 11, 37, {kName351, kName352}, u"cn2", "", u"cn2"},
        EntryCase{"NameStartingWithDigit", 11, 37, {kName351, kName352}, u"2cn", "PRO000100172", u""},
        EntryCase{"EmptyNameBesidePartnerName", 11, 37, {kName351, {352, 1, 4, u"A", u"sn"}}, u"", "", u""},
        EntryCase{"HostName", 11, 3, {{24, 1, 4, u"Host", u"h"}}, u"host_1-a", "", u"host_1-a"},
        EntryCase{"HostNameStartingWithUnderscore", 11, 3, {{24, 1, 4, u"Host", u"h"}}, u"_host", "PRO000100050", u"h"},
        EntryCase{"DistinguishedUserName", 11, 37, {kDn347}, u"cn=admin,dc=example,dc=test", "", u"cn=admin,dc=example,dc=test"},
        EntryCase{"UserAtDomain", 11, 37, {kDn347}, u"admin@example.test", "", u"admin@example.test"},
        EntryCase{"DomainBackslashUser", 11, 37, {kDn347}, u"EXAMPLE\\admin", "", u"EXAMPLE\\admin"},
        EntryCase{"NoUserNameForm", 11, 37, {kDn347}, u"admin@", "NIC003420007", u"old"},
        EntryCase{"DeviceUserNameIsToldTheSameForms", 10, 4, {{307, 1, 4, u"User", u"old"}}, u"admin@", "NIC003420007",
                  u"old"},
        EntryCase{"AtMostOfType94", 10, 4, {{806, 94, 4, u"Name,0,0,8,16", u"abc"}}, u"abcdefghi", "PRO000100177", u"abc"},
        EntryCase{"UserNameLongerThanItsBufferIsNeverCut", 11, 37, {kDn347},
                  std::u16string(126, u'\u00e9') + u"@example.test!!!", "NIC003420007", u"old"},
        EntryCase{"UserAtDomainIsNoDistinguishedName", 11, 37, {kDn350}, u"admin@example.test", "PRO000100174", u"old"},
        EntryCase{"IPv6Loopback", 11, 3, {kIPv6}, u"::1", "PRO000100049", u"fe80::1"},
        EntryCase{"IPv6Multicast", 11, 3, {kIPv6}, u"ff02::1", "PRO000100049", u"fe80::1"},
        EntryCase{"IPv6NoAddress", 11, 3, {kIPv6}, u"2001:db8:::1", "PRO000100049", u"fe80::1"},
        EntryCase{"IPv6Empty", 11, 3, {kIPv6}, u"", "", u""},
        EntryCase{"IPv6Global", 11, 3, {kIPv6}, u"2001:db8::7", "", u"2001:db8::7"},
        EntryCase{"IPv4LeadingZero", 11, 4, {kIPv4}, u"010.1.1.1", "", u"10.1.1.1"},
        EntryCase{"IPv4AllOnes", 11, 4, {kIPv4}, u"255.255.255.255", "", u"255.255.255.255"},
        EntryCase{"IPv4PartTooLarge", 11, 4, {kIPv4}, u"256.1.1.1", "PRO000100049", u"10.0.0.1"},
        EntryCase{"SpinClampsToItsMaximum", 10, 4, {{800, 3, 2, u"Retry,1,10", u"5"}}, u"99", "", u"10"},
        EntryCase{"SpinClampsToItsMinimum", 10, 4, {{800, 3, 2, u"Retry,1,10", u"5"}}, u"-4", "", u"1"},
        EntryCase{"IntegerAtMost65535", 10, 4, {{801, 1, 2, u"Port", u"80"}}, u"70000", "", u"65535"},
        EntryCase{"IntegerAtLeast0", 10, 4, {{801, 1, 2, u"Port", u"80"}}, u"-1", "", u"0"},
        EntryCase{"Item262Zero", 10, 4, {{262, 1, 4, u"Id", u"9"}}, u"0", "PRO000100081", u"9"},
        EntryCase{"Item262LeadingZero", 10, 4, {{262, 1, 4, u"Id", u"9"}}, u"07", "PRO000100081", u"9"},
        EntryCase{"Item262Above255", 10, 4, {{262, 1, 4, u"Id", u"9"}}, u"256", "PRO000100081", u"9"},
        EntryCase{"Item262Empty", 10, 4, {{262, 1, 4, u"Id", u"9"}}, u"", "", u""},
        EntryCase{"Item262One", 10, 4, {{262, 1, 4, u"Id", u"9"}}, u"1", "", u"1"},
        EntryCase{"Item262Last", 10, 4, {{262, 1, 4, u"Id", u"9"}}, u"255", "", u"255"},
        EntryCase{"Item536Needs40WithItems623And535", 11, 41,
                  {{536, 74, 4, u"Key,0,1,64", u""}, {623, 4, 2, u"Mode,2,A,0,B,1", u"0"}, {535, 4, 2, u"T,2,A,1,B,2", u"2"}},
                  std::u16string(40, u'a'), "", std::u16string(40, u'a')},
        EntryCase{"Item536Refuses32WithItems623And535", 11, 41,
                  {{536, 74, 4, u"Key,0,1,64", u""}, {623, 4, 2, u"Mode,2,A,0,B,1", u"0"}, {535, 4, 2, u"T,2,A,1,B,2", u"2"}},
                  std::u16string(32, u'a'), "PRO000000109", u""},
        EntryCase{"Item536Needs32Otherwise", 11, 41,
                  {{536, 74, 4, u"Key,0,1,64", u""}, {623, 4, 2, u"Mode,2,A,0,B,1", u"1"}},
                  std::u16string(32, u'F'), "", std::u16string(32, u'F')},
        EntryCase{"Item536HexDigitsOnly", 11, 41, {{536, 74, 4, u"Key,0,1,64", u""}},
                  std::u16string(31, u'a') + u"g", "PRO000100176", u""},
        EntryCase{"CombinedLengthAbove40", 10, 30,
                  {{5289, 79, 4, u"Last Name", u""}, {5288, 79, 4, u"First Name", u"abcdefghijk"}},
                  std::u16string(30, u'x'), "PRO000000109", u""},
        EntryCase{"CombinedLengthOf40", 10, 30,
                  {{5289, 79, 4, u"Last Name", u""}, {5288, 79, 4, u"First Name", u"abcdefghij"}},
                  std::u16string(30, u'x'), "", std::u16string(30, u'x')},
        EntryCase{"UpperCaseType33", 10, 4, {{802, 33, 4, u"Code,-1,0", u""}}, u"abc-1", "", u"ABC-1"},
        EntryCase{"SingleByteItem263", 10, 4, {{263, 1, 4, u"Name", u""}}, u"na\u00efve", "PRO000100175", u""},
        EntryCase{"LengthOfType68", 10, 4, {{803, 68, 4, u"Name,0,2,4", u"abc"}}, u"abcde", "PRO000000109", u"abc"},
        EntryCase{"EmptyAllowedByType66", 10, 4, {{804, 66, 4, u"Name,-1,0,1,2,4", u"abc"}}, u"", "", u""}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// Covers what happens while typing, which is separate from the check on leaving the edit: the
// filter judges each new text as it comes and stores nothing.
TEST_F(PaneModelTest, OneEditTypingFilterSpinAndMaskedEntry) {
  // The bounds 5 and 50 in the first info text serve twice, as the spin's range and as the numbers
  // put into "%d to %d min".
  InterTreeNode* page = Page(10, 4, {{800, 97, 2, u"Interval,5,50,%d to %d min", u"12"}, {805, 65, 4, u"Key,-1,0,0,1,8", u"k"}});
  CSettingItemDlg_OneEdit number(At(page, 0), page, u"0");
  number.OnInitDialog();
  EXPECT_TRUE(number.state.integer);
  EXPECT_EQ(number.state.spinMin, 5);
  EXPECT_EQ(number.state.spinMax, 50);
  EXPECT_EQ(number.state.afterText, u"5 to 50 min");
  number.OnPlainTextUpdate(u"-");
  EXPECT_EQ(number.state.plainText, u"-") << "a minus sign first stays";
  // The text that comes back is 12, the value the pane opened with, and not the lone minus
  // accepted just before.
  number.OnPlainTextUpdate(u"1-");
  EXPECT_EQ(number.state.plainText, u"12") << "a minus after a digit puts the last text back";
  number.OnPlainTextUpdate(u"1a");
  EXPECT_EQ(number.state.plainText, u"12");

  CSettingItemDlg_OneEdit key(At(page, 1), page, u"0");
  key.OnInitDialog();
  EXPECT_TRUE(key.state.masked);
  EXPECT_FALSE(key.state.integer);
  // No answer is queued for this step, since an empty masked entry is expected to end without a
  // box.
  key.state.maskedText = u"";
  EXPECT_EQ(key.OnEditKillFocus(), OneEditEnd::kRestored) << "an empty masked entry ends quietly";
  EXPECT_TRUE(ui_.MessageIds().empty());
  ui_.AnswerMessageBox(winkit::IDOK);
  // Nine characters against the limit of 8 that ends the info text.
  key.state.maskedText = u"123456789";
  EXPECT_EQ(key.OnEditKillFocus(), OneEditEnd::kRefused);
  EXPECT_EQ(LastMessage(), "PRO000000109");
  // The old key is back after both attempts, so neither the empty nor the overlong entry replaced
  // it.
  EXPECT_EQ(key.state.maskedText, u"k");
}

// Two effects of one store: a value that was merely read becomes a set one, and on page 41 item
// 544 follows whether either of the texts 545 and 547 holds something.
TEST_F(PaneModelTest, OneEditFirstStoreMarksTheReadValueAndPage41SetsItem544) {
  InterTreeNode* page = Page(11, 41, {{545, 1, 4, u"Text A", u"same"}, {547, 1, 4, u"Text B", u""}, {544, 4, 2, u"S,2,A,1,B,2", u"1"}});
  CSettingItemDlg_OneEdit pane(At(page, 0), page, u"0");
  int commits = 0;
  // Counts the stores reported to the pane's owner; one accepted loss of focus must give one call.
  pane.SetCommitHandler([&] { ++commits; });
  pane.OnInitDialog();
  // The text was not edited. It is stored all the same, because nothing had been set under key "0"
  // before.
  EXPECT_EQ(pane.OnEditKillFocus(), OneEditEnd::kStored);
  EXPECT_EQ(At(page, 0)->changed, 1) << "stored for the first time under the key";
  EXPECT_EQ(At(page, 0)->setFlags[u"0"], 1);
  EXPECT_EQ(commits, 1);
  // Item 545 holds "same" and 547 is empty; one filled text is enough to turn 544 from 1 to 2.
  EXPECT_EQ(At(page, 2)->setValues[u"0"], u"2");
  EXPECT_EQ(At(page, 2)->changedFlags[u"0"], 1);
  // With 547 empty from the start, clearing 545 leaves both texts empty, and 544 goes back to 1.
  pane.state.plainText.clear();
  pane.OnEditKillFocus();
  EXPECT_EQ(At(page, 2)->setValues[u"0"], u"1") << "neither text holds anything";
}

// Entering an address by hand moves item 15 from Auto to Fixed, so the two settings cannot
// contradict each other.
TEST_F(PaneModelTest, OneEditAddressOfPage3SetsItsAddressMode) {
  InterTreeNode* page = Page(11, 3, {{12, 9, 3, u"IP Address", u"10.0.0.1"}, {15, 4, 2, u"Mode,2,Auto,0,Fixed,7", u"0"}});
  CSettingItemDlg_OneEdit pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  pane.state.plainText = u"192.168.001.020";
  EXPECT_EQ(pane.OnEditKillFocus(), OneEditEnd::kStored);
  // The edit itself shows the normalized address: leading zeros go, so 001 becomes 1 and 020
  // becomes 20, read as decimal and not as octal.
  EXPECT_EQ(pane.state.plainText, u"192.168.1.20");
  // 7 is the value paired with Fixed in the info text, not its position, which is 1.
  EXPECT_EQ(At(page, 1)->setValues[u"0"], u"7");
  EXPECT_EQ(At(page, 1)->changedFlags[u"0"], 1);
}

TEST_F(PaneModelTest, OneEditWithoutDncheckStoresAfterItsMessage) {
  // The library is removed before the pane is made, so the check finds nothing to load. The folder
  // text has to end with a separator, since the file name is simply appended.
  ASSERT_EQ(::unlink((install_.folder() + "dncheck.so").c_str()), 0);
  InterTreeNode* page = Page(11, 37, {kDn347});
  CSettingItemDlg_OneEdit pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  ui_.AnswerMessageBox(winkit::IDOK);
  // With the library in place this same entry is refused with NIC003420007, as the table shows.
  // Here the failed load is reported once and the text is stored unchecked.
  pane.state.plainText = u"admin@";
  EXPECT_EQ(pane.OnEditKillFocus(), OneEditEnd::kStored);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000100026"});
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"admin@");
}

// Unlike the user name check, the address check says nothing when its library is gone: the
// loopback address, refused with PRO000100049 in the table, is stored silently.
TEST_F(PaneModelTest, OneEditWithoutTextconvTakesAnIPv6TextAsValid) {
  ASSERT_EQ(::unlink((install_.folder() + "textconv.so").c_str()), 0);
  InterTreeNode* page = Page(11, 3, {kIPv6});
  CSettingItemDlg_OneEdit pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  pane.state.plainText = u"::1";
  EXPECT_EQ(pane.OnEditKillFocus(), OneEditEnd::kStored);
  EXPECT_TRUE(ui_.MessageIds().empty()) << "no message of its own";
}

// ---- radio, radio with a number, slider ----

TEST_F(PaneModelTest, RadioStoresBeforeItsNoticeAndLooksUpTheNoticeItem) {
  // Behind the two pairs of label and value stand the notice's item id, two numbers and the notice
  // text. With id 0 the notice needs no other item; with 902 it depends on an item of the page.
  InterTreeNode* page = Page(10, 4, {{900, 2, 2, u"Mode,Off,0,On,2,0,0,2,Notice text", u"0"},
                                     {901, 2, 2, u"Other,Off,0,On,2,902,1,2,Other notice", u"0"},
                                     {903, 89, 2, u"Port %d,Off,0,On,1", u"1"}});
  CSettingItemDlg_Radio pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.label2, u"On");
  // Choosing On a second time changes no value but must bring the notice again, so each round
  // queues its own answer.
  for (int i = 0; i < 2; ++i) {
    ui_.AnswerMessageBox(winkit::IDOK);
    // OnChoice takes the position of the button, and the leaf gets the value paired with it:
    // position 1 is On, stored as 2.
    pane.OnChoice(1);
    EXPECT_EQ(At(page, 0)->setValues[u"0"], u"2");
  }
  EXPECT_EQ(ui_.Asked().size(), 2u) << "the notice each time";
  // Off has no notice, so no answer is queued and the count of boxes stays at two.
  pane.OnChoice(0);
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"0");
  EXPECT_EQ(At(page, 0)->changed, 1);
  EXPECT_EQ(ui_.Asked().size(), 2u);

  CSettingItemDlg_Radio missing(At(page, 1), page, u"0");
  missing.OnInitDialog();
  missing.OnChoice(1);
  EXPECT_EQ(ui_.Asked().size(), 2u) << "item 902 is not on the page: no notice";

  CSettingItemDlg_Radio repeated(At(page, 2), page, u"3");
  // The pane works on key "3", so the value has to be there before OnInitDialog picks the button.
  // The same key fills the %d of the title.
  At(page, 2)->setValues[u"3"] = u"1";
  repeated.OnInitDialog();
  EXPECT_EQ(repeated.title, u"Port 3");
  EXPECT_EQ(repeated.state.selected, 1);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

// The notice depends on items 910 and 911, on their values and on whether they were read. With 910
// at 1 and 911 at 0, First appears if both were read and Second if 911 was not. With 910 unread
// and 911 at 1 it is Third, and with both read and both 0 there is none.
TEST_F(PaneModelTest, RadioType81ChoosesOneOfThreeNotices) {
  // Title, judge, value1, label1, value2, label2, notice item ids, flag, value, three texts.
  const std::u16string info = u"Mode,-1,0,Off,0,On,1,910,911,1,First,Second,Third";
  // The letters belong to items 910 and 911: a and b are their values, readA and readB their
  // readOk. A null notice means that no box may appear.
  struct Case {
    const char16_t *a, *b;
    int32_t readA, readB;
    const char16_t* notice;
  } cases[] = {{u"1", u"0", 1, 0, u"Second"}, {u"0", u"1", 0, 1, u"Third"}, {u"1", u"0", 1, 1, u"First"},
               {u"0", u"0", 1, 1, nullptr}};
  for (const Case& c : cases) {
    InterTreeNode* page = Page(10, 5, {{912, 81, 2, info, u"0"}, {910, 2, 2, u"A,Off,0,On,1", c.a}, {911, 2, 2, u"B,Off,0,On,1", c.b}});
    At(page, 1)->readOk = c.readA;
    At(page, 2)->readOk = c.readB;
    CSettingItemDlg_Radio pane(At(page, 0), page, u"0");
    pane.OnInitDialog();
    // The interaction keeps its list across the rounds of the loop, so each round compares with
    // the count it started from.
    const size_t asked = ui_.Asked().size();
    if (c.notice != nullptr) ui_.AnswerMessageBox(winkit::IDOK);
    pane.OnChoice(1);
    ASSERT_EQ(ui_.Asked().size(), asked + (c.notice != nullptr ? 1 : 0)) << c.readA << c.readB;
    if (c.notice != nullptr) {
      EXPECT_EQ(ui_.Asked().back().text, std::u16string(c.notice));
    }
  }
}

// One pane edits two leaves, the radio 5338 as master and the number 5339 as its member. The
// number is held to its range whether it comes from the device or from typing.
TEST_F(PaneModelTest, RadioEditHoldsTheNumberTo1Through99) {
  InterTreeNode* page = Page(10, 15, {{5338, 2, 2, u"Stored Jobs,Keep,0,Delete after,1", u"1"}, {5339, 1, 2, u"Days", u"150"}});
  Group(At(page, 0), {At(page, 1)});
  std::unique_ptr<CSettingItemDlg> made = EditorPanes().MakePane(23, At(page, 1), page, u"0", {{At(page, 0), At(page, 1)}});
  // The unique_ptr keeps the ownership. The cast gives null if the maker returned another kind of
  // pane, and the assertion stops the test before the pointer is used.
  auto* pane = dynamic_cast<CSettingItemDlg_RadioEdit*>(made.get());
  ASSERT_NE(pane, nullptr);
  pane->OnInitDialog();
  EXPECT_TRUE(pane->state.numberEnabled);
  // By the time the pane has been shown, the 150 that was read is held to 99 in the edit and in
  // the leaf, without any typing.
  pane->OnShow();
  EXPECT_EQ(pane->state.number, u"99") << "the read value, held";
  EXPECT_EQ(At(page, 1)->setValues[u"0"], u"99");
  // An empty number is stored as the lower limit 1, so the leaf is not left without a number.
  pane->OnNumberChange(u"");
  EXPECT_EQ(At(page, 1)->setValues[u"0"], u"1");
  pane->OnNumberChange(u"42");
  EXPECT_EQ(At(page, 1)->setValues[u"0"], u"42");
  // Switching to Keep disables the number and stores 0 in the master leaf.
  pane->OnChoice(0);
  EXPECT_FALSE(pane->state.numberEnabled);
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"0");
  EXPECT_EQ(At(page, 0)->changed, 1);
}

TEST_F(PaneModelTest, SliderStoresThePosition) {
  // The info text gives the range 1 to 10 and the tick step 3; the value 40 is deliberately
  // outside it.
  InterTreeNode* page = Page(10, 15, {{5398, 6, 2, u"Brightness,1,10,3", u"40"}});
  CSettingItemDlg_Slider pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.tickStep, 3);
  EXPECT_EQ(pane.state.minText, u"1");
  EXPECT_EQ(pane.state.maxText, u"10");
  EXPECT_EQ(At(page, 0)->changed, 0) << "a value outside the range stays until the thumb moves";
  pane.OnPosition(10);
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"10");
  EXPECT_EQ(At(page, 0)->changed, 1);
}

// ---- list ----

TEST_F(PaneModelTest, ListFamilySelectsAndStores) {
  // The info text gives the number of choices and then pairs of label and value. The set value 5
  // matches the second pair, so position 1 is selected, and choosing position 2 stores 15.
  InterTreeNode* page = Page(10, 2, {{204, 4, 2, u"Sleep Timer,3,1 min,1,5 min,5,15 min,15", u"5"},
                                     {205, 4, 2, u"Other,2,A,1,B,2", u"7"},
                                     {206, 77, 2, u"Names,0,0,DEV200550002,-1,-1", u""}});
  CSettingItemDlg_List pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  EXPECT_EQ(pane.state.entries, (std::vector<std::u16string>{u"1 min", u"5 min", u"15 min"}));
  EXPECT_EQ(pane.state.selected, 1);
  pane.OnSelectionChange(2);
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"15");
  EXPECT_EQ(At(page, 0)->changed, 1);

  CSettingItemDlg_List unmatched(At(page, 1), page, u"0");
  unmatched.OnInitDialog();
  // The first entry is shown for the unknown value 7, since neither choice has it.
  EXPECT_EQ(unmatched.state.selected, 0) << "a value that matches no choice";

  // The info text offers no choices, yet the list still gets one entry and is disabled, so there
  // is nothing to pick.
  CSettingItemDlg_List empty(At(page, 2), page, u"0");
  empty.OnInitDialog();
  ASSERT_EQ(empty.state.entries.size(), 1u);
  EXPECT_FALSE(empty.state.enabled) << "a multi-list without choices";
}

TEST_F(PaneModelTest, ChannelAndSupportedListsOfferWhatTheDeviceReported) {
  InterTreeNode* page = Page(17, 3, {{600, 58, 2, u"Channel,601", u"6"}, {602, 59, 2, u"Rate,603,1,2,Low,1,High,2", u"2"}});
  // The choices as the resolver leaves them after a read.
  for (LeafTreeNode* leaf : {At(page, 0), At(page, 1)}) {
    // The descriptor's concrete type depends on the leaf's type; the assertion makes sure both
    // leaves carry a list descriptor before it is filled by hand.
    auto* d = DescriptorAs<List_ItemGUIData>(leaf->guiData.get());
    ASSERT_NE(d, nullptr) << leaf->ItemId();
    // The two maps work in sequence, from position to value and from value to label. Value 6 sits
    // at position 2, which is why the channel list opens there.
    d->labelsByValue = {{1, u"1"}, {2, u"2"}, {6, u"6"}};
    d->valuesByPosition = {{0, 1}, {1, 2}, {2, 6}};
  }
  CSettingItemDlg_List channels(At(page, 0), page, u"0");
  channels.OnInitDialog();
  EXPECT_EQ(channels.state.entries.size(), 3u);
  EXPECT_EQ(channels.state.selected, 2);
  channels.OnSelectionChange(0);
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"1");
  CSettingItemDlg_List rates(At(page, 1), page, u"0");
  rates.OnInitDialog();
  EXPECT_EQ(rates.state.selected, 1);
  // Position 2 leads to 6, a value absent from the Low and High of the info text, so the list goes
  // by the reported choices.
  rates.OnSelectionChange(2);
  EXPECT_EQ(At(page, 1)->setValues[u"0"], u"6");
}

TEST_F(PaneModelTest, MultiSettingListDistributesToItsTargets) {
  // Targets 301, 302 and 303; 303 is not on the page.
  InterTreeNode* page = Page(10, 6, {{300, 34, 2, u"Preset,3,301,302,303,2,Plain,0;0;0,Mixed,1;0;2;9", u"0"},
                                     {301, 4, 2, u"A,2,X,0,Y,1", u"0"},
                                     {302, 4, 2, u"B,2,X,0,Y,2", u"0"}});
  CSettingItemDlg_List pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  ASSERT_EQ(pane.state.entries.size(), 2u);
  EXPECT_EQ(pane.state.selected, 0) << "the read combination 0;0;0";
  // Mixed stands for 1;0;2;9, handed out in order: 1 to item 300 itself, 0 to 301 and 2 to 302.
  // The 9 is left for 303, and its absence must not disturb the others.
  pane.OnSelectionChange(1);
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"1");
  EXPECT_EQ(At(page, 1)->setValues[u"0"], u"0");
  EXPECT_EQ(At(page, 2)->setValues[u"0"], u"2");
  EXPECT_EQ(At(page, 0)->changed, 1);
  CSettingItemDlg_List again(At(page, 0), page, u"0");
  again.OnInitDialog();
  // The set values now say Mixed, but the selection is worked out from the read values, which the
  // choice left alone.
  EXPECT_EQ(again.state.selected, 0) << "opened anew it shows the read combination";
}

TEST_F(PaneModelTest, ResponseListResetsItsDependentAndTheConditionalListOffersOne) {
  // Title, judges (none), choices, then response value 1, item 401, its value 1, set 0.
  InterTreeNode* page = Page(10, 7, {{400, 95, 2, u"Mode,-1,0,-1,0,2,On,1,Off,0,1,401,1,0", u"1"},
                                     {401, 4, 2, u"Sub,2,X,0,Y,1", u"1"},
                                     {402, 78, 2, u"Cond,0,1,2,A,1,B,2", u"2"}});
  CSettingItemDlg_List pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  // Position 1 is Off with the value 0. Leaving On while item 401 stands at 1 applies the response
  // and puts 401 to 0 as well.
  pane.OnSelectionChange(1);
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"0");
  EXPECT_EQ(At(page, 1)->setValues[u"0"], u"0") << "the dependent's response";
  EXPECT_EQ(At(page, 1)->changedFlags[u"0"], 1);

  // The set value 2 belongs to the second choice, and even so just the first one is offered.
  CSettingItemDlg_List conditional(At(page, 2), page, u"0");
  conditional.OnInitDialog();
  EXPECT_EQ(conditional.state.entries.size(), 1u) << "condition item 0: the first choice only";
}

// ---- read-only ----

TEST_F(PaneModelTest, ReadOnlyShowsAnItemOrTheWholePage) {
  InterTreeNode* summary = Page(10, 1, {{5000, 1, 4, u"Node Name", u"mfp-1"}, {5008, 13, 4, u"", u"QMA1"}});
  summary->name = u"General";
  // A null leaf asks for the whole page: the title is then the page's name, and the text has one
  // line per item with title, colon, tab and value.
  CSettingItemDlg_ReadOnlyEdit whole(nullptr, summary, u"0");
  whole.OnInitDialog();
  EXPECT_EQ(whole.title, u"General");
  EXPECT_EQ(whole.state.text, u"Node Name:\tmfp-1\r\nQMA1\r\n") << "an empty title gives the value only";
  EXPECT_TRUE(whole.state.summary);

  InterTreeNode* page = Page(10, 3, {{153, 13, 4, u"Firmware Version", u"2.0.14"}});
  CSettingItemDlg_ReadOnlyEdit one(At(page, 0), page, u"0");
  one.OnInitDialog();
  EXPECT_EQ(one.title, u"Firmware Version");
  EXPECT_EQ(one.state.text, u"2.0.14");
  EXPECT_TRUE(one.state.shortEdit);
  // Just the read value changes here, which shows that the refresh takes its text from the tree
  // and not from a copy made on opening.
  At(page, 0)->readValues[u"0"] = u"2.0.15";
  one.RefreshFromTree();
  EXPECT_EQ(one.state.text, u"2.0.15");

  InterTreeNode* ranges = Page(10, 2, {{5168, 60, 2, u"Counters,Counter", u""}, {5169, 13, 2, u"A", u"12"},
                                       {5170, 13, 2, u"B", u""}, {5171, 13, 2, u"C", u"7"}});
  // The pane is opened on B, whose own value is empty. It still shows the whole run of counters
  // under the title of the leaf of type 60 before them, and leaves out the empty line.
  CSettingItemDlg_ReadOnlyEdit range(At(ranges, 2), ranges, u"0");
  range.OnInitDialog();
  EXPECT_EQ(range.title, u"Counters");
  EXPECT_EQ(range.state.text, u"12\r\n7\r\n");
}

// ---- panel lock ----

class PanelLockTest : public PaneModelTest {
 protected:
  // The item's answer as paramtool's result line leaves it.
  class ItemResultEngine : public fakes::FakeSettingsEngine {
   public:
    // Notes the leaf's status and value before passing the call on, so the test sees what the pane
    // had prepared at the moment of sending.
    int SendItemSettings(const std::u16string& device_id, const DeviceRecord& record, int32_t category_id,
                         LeafTreeNode* leaf, const std::string& password) override {
      statusBefore = leaf->resultStatus;
      sentValue = leaf->setValues[u"0"];
      return FakeSettingsEngine::SendItemSettings(device_id, record, category_id, leaf, password);
    }
    // Starts at a number other than 0, so a later 0 proves both that the send happened and that
    // the status had been reset first.
    int32_t statusBefore = -100;
    std::u16string sentValue;
  };
  // The base must run first for the installation and the tables. One record with one key makes the
  // submit a single-device send; records and keys have to grow together.
  void SetUp() override {
    PaneModelTest::SetUp();
    doc_.Fields().records.resize(1);
    doc_.Fields().deviceKeys = {std::u16string(39, u'A')};
  }
  // The id is the parameter because the end of a submit depends on it: 20100 leaves the pane open,
  // 20055 has the page read again. The 4 in the info text is the exact code length, and Submit is
  // the button's text.
  InterTreeNode* LockPage(uint32_t id) {
    return Page(10, 15, {{id, 55, 4, u"Panel Lock On,5402,1,4,Code,Submit,Lock now?", u""}, {5402, 13, 2, u"Lock", u"1"}});
  }
  ItemResultEngine engine_;
  fakes::FakeDocument doc_;
  fakes::FakeMainFrame frame_;
  fakes::FakeShellServices shell_;
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<ConfiguratorDocument> use_doc_{doc_};
  ScopedSeam<MainFrameRequests> use_frame_{frame_};
  ScopedSeam<ShellServices> use_shell_{shell_};
};

TEST_F(PanelLockTest, ChecksTheLengthAsksAndSendsAtOnce) {
  InterTreeNode* page = LockPage(20100);
  CSettingItemDlg_PanelLock pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  EXPECT_EQ(pane.title, u"Panel Lock On");
  EXPECT_EQ(pane.state.buttonText, u"Submit");
  // Three characters against the required four: the submit ends with the length message, before
  // the confirmation and before any send.
  pane.OnCodeChange(u"123");
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_EQ(pane.OnSubmit(), PanelLockEnd::kWrongLength);
  EXPECT_EQ(LastMessage(), "PRO000100178");
  EXPECT_EQ(ui_.Asked().back().text, u"Enter a panel lock code of exactly 4 characters.");
  EXPECT_TRUE(engine_.log.Calls().empty());

  pane.OnCodeChange(u"1234");
  // Declining comes after the code was stored in the leaf, so the value and its set flag remain
  // while changed stays 0 and the engine is not called.
  ui_.AnswerMessageBox(winkit::IDCANCEL);
  EXPECT_EQ(pane.OnSubmit(), PanelLockEnd::kNotConfirmed);
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"1234") << "stored and flagged, not sent";
  EXPECT_EQ(At(page, 0)->setFlags[u"0"], 1);
  EXPECT_EQ(At(page, 0)->changed, 0);
  EXPECT_TRUE(engine_.log.Calls().empty());

  // The code is still in the pane, so the second submit needs nothing but the confirmation.
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_EQ(pane.OnSubmit(), PanelLockEnd::kSent);
  EXPECT_EQ(engine_.statusBefore, 0) << "the statuses start from success";
  EXPECT_EQ(engine_.sentValue, u"1234");
  EXPECT_FALSE(pane.state.hidden);
  EXPECT_TRUE(frame_.log.Calls().empty());
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(PanelLockTest, Item20055HasItsPageReadAgainAndNeverCloses) {
  InterTreeNode* page = LockPage(20055);
  // Set to 1 first, so that the 0 afterwards shows that the submit marked the page as unread.
  page->valuesRead = 1;
  CSettingItemDlg_PanelLock pane(At(page, 0), page, u"0");
  pane.OnInitDialog();
  pane.OnCodeChange(u"4321");
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_EQ(pane.OnSubmit(), PanelLockEnd::kPageReread);
  EXPECT_TRUE(pane.state.hidden);
  EXPECT_EQ(page->valuesRead, 0);
  EXPECT_EQ(frame_.log.Calls(), std::vector<std::string>{"ReadPage"});
  EXPECT_EQ(ui_.MessageIds().size(), 1u) << "only the confirmation, no closing question";

  // Two devices: the password prompt, then the send to each.
  doc_.Fields().records.resize(2);
  doc_.Fields().deviceKeys.push_back(std::u16string(39, u'B'));
  // Sending to several devices goes through the shell, whose password prompt takes its answer from
  // here; the box queued next is the confirmation.
  shell_.promptResult = winkit::IDOK;
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_EQ(pane.OnSubmit(), PanelLockEnd::kPageReread);
  EXPECT_EQ(shell_.log.Calls().size(), 2u) << "prompt and multi-device send";
}

// ---- secure print job ----

TEST_F(PaneModelTest, SecurePrintJobHoldsItsNumbersAndFollowsTheChoice) {
  // The order of the leaves decides their roles below: Hours at index 0 becomes the master, Days
  // and the radio its members.
  InterTreeNode* page = Page(10, 25, {{311, 1, 2, u"Hours", u"12"}, {310, 1, 2, u"Days", u"3"},
                                      {312, 2, 2, u"Deletion,Never,0,After a time,1", u"1"}});
  Group(At(page, 0), {At(page, 1), At(page, 2)});
  // The pane is asked for on the member Days, not on the master, and the factory must still choose
  // the pane of the whole group.
  std::unique_ptr<CSettingItemDlg> made = MakeItemPane(At(page, 1), page, u"0");
  EXPECT_NE(dynamic_cast<CSettingItemDlg_SecurePrintJob*>(made.get()), nullptr) << "no maker installed: our own";
  EditorPanes maker;
  // Lasts to the end of the test, and being declared after the maker it is removed before the
  // maker is destroyed.
  ScopedSeam<PaneMaker> use(maker);
  made = MakeItemPane(At(page, 1), page, u"0");
  auto* pane = dynamic_cast<CSettingItemDlg_SecurePrintJob*>(made.get());
  ASSERT_NE(pane, nullptr);
  pane->OnInitDialog();
  // The title comes from the master, although the pane was made for Days.
  EXPECT_EQ(pane->title, u"Hours");
  EXPECT_EQ(pane->state.selected, 1);
  EXPECT_TRUE(pane->state.numbersEnabled);
  EXPECT_EQ(pane->state.hours, u"12");
  EXPECT_EQ(pane->state.days, u"3");
  // Each number has its own upper limit: 99 hours become 23 and 45 days become 30, both in the
  // edits and in the two leaves.
  pane->OnNumbersChange(u"99", u"45");
  EXPECT_EQ(pane->state.hours, u"23");
  EXPECT_EQ(pane->state.days, u"30");
  EXPECT_EQ(At(page, 0)->setValues[u"0"], u"23");
  EXPECT_EQ(At(page, 1)->setValues[u"0"], u"30");
  EXPECT_EQ(At(page, 0)->changed, 1);
  // Choosing Never disables both numbers and stores 0 in the radio's leaf, the third of the group.
  pane->OnChoice(0);
  EXPECT_FALSE(pane->state.numbersEnabled);
  EXPECT_EQ(At(page, 2)->setValues[u"0"], u"0");
  EXPECT_EQ(At(page, 2)->changedFlags[u"0"], 1);
}

}  // namespace
}  // namespace unitconf
