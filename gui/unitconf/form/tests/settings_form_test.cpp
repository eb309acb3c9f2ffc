// The settings form view's controller over a small tree and the seams' fakes: the item
// list's rules (hidden, unread and repeated items, value keys, the new-value column, the
// bound on a device's repeat count), the page tree's nesting below page 22, the hints of the
// first read and of tab and page reads, check marks carried by pages, rows and page 22's
// wait for its guard page, the pane of a row and its commit, Send, OK, Help and the layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

#include "common/user_folder.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/fakes/fake_model.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/form/settings_form_view.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/one_edit_pane.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/seam_slot.h"
#include "winkit/message_box.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

// Items listed in readOnly are read-only, those in hidden have no value to show; every other
// item is editable.
class EditStates : public fakes::FakeSettingModel {
 public:
  // The hidden set is looked at first, so an id listed in both sets counts as hidden. Tests fill
  // the sets before the page is chosen, because the rows are built from these answers.
  int32_t GetItemEditState(LeafTreeNode* item, InterTreeNode*, const std::u16string&) override {
    if (hidden.count(item->ItemId()) != 0) return kHiddenItem;
    return readOnly.count(item->ItemId()) != 0 ? kReadOnly : kEditable;
  }
  std::set<uint32_t> readOnly, hidden;
};

// A line counts when it is the bare call or the call followed by a blank and arguments. "ReadTab"
// thus matches "ReadTab 1" but not a longer name that merely starts with it.
int Count(const fakes::CallLog& log, const std::string& call) {
  int n = 0;
  for (const std::string& line : log.Calls()) n += line == call || line.rfind(call + " ", 0) == 0;
  return n;
}

// A document whose hints reach the view under test, as the real document's do.
class ViewDocument : public fakes::FakeDocument {
 public:
  // The fake handles the hint first, then the view gets it within the same call, so a test can
  // look at the view's state right after a document call. Without a view the hint ends at the
  // fake.
  void UpdateAllViews(int32_t hint) override {
    FakeDocument::UpdateAllViews(hint);
    if (view != nullptr) view->OnUpdate(hint);
  }
  CunitconfSettingFormView* view = nullptr;
};

// Member order matters here. The view is built from the document and the frame, so both stand
// before it and outlive it; the placeholder stands first because the document keeps a bare pointer
// to it. The model's seam is set last and therefore undone first, while the model still exists.
class SettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSettingTables();
    // The view is hooked to the document and the placeholder is in place before the first update,
    // so that hints and an empty list find what they need. The size given at the end is the one
    // the layout test calculates with.
    doc_.view = &form_;
    placeholder_->readValues[u"0"] = u"";
    doc_.Fields().placeholder = placeholder_.get();
    form_.OnInitialUpdate();
    form_.OnSize({0, 0, 900, 400}, FormButtonSizes{});
  }
  InterTreeNode* Tab(int32_t category, const char16_t* name = u"tab") {
    return doc_.Root().AddChildNode(category, name, 0);
  }
  static InterTreeNode* Page(InterTreeNode* tab, int32_t page, bool read = true) {
    // The name carries just the last digit of the page number, so pages 2 and 22 are both "page
    // 2". Tests therefore tell pages apart by node, id or position and not by name.
    InterTreeNode* node = tab->AddChildNode(page, u"page " + std::u16string(1, u'0' + page % 10), 0);
    node->valuesRead = read ? 1 : 0;
    return node;
  }
  // A read item with a title and a read value under `key`.
  static LeafTreeNode* Item(InterTreeNode* page, uint32_t id, int16_t gui_type = 1, std::u16string value = u"v",
                           std::u16string key = u"0") {
    OidTypeInfo type{};
    type.itemId = id;
    type.valueType = gui_type;
    LeafTreeNode* leaf = page->AddLeaf(type, u"", {}, u"", 0);
    leaf->guiData = std::make_unique<ItemGUIData>();
    // The title too keeps the last digit alone: id 104 gives "item 4" and id 130 gives "item 0".
    // Ids on one page need different last digits if a test compares titles.
    leaf->guiData->title = u"item " + std::u16string(1, u'0' + id % 10);
    leaf->readOk = 1;
    // Just the read value is filled in. A test that wants something in the new-value column adds
    // its own entry to setValues under the same key.
    leaf->readValues[key] = value;
    return leaf;
  }
  std::vector<std::u16string> Titles() const {
    std::vector<std::u16string> titles;
    for (const FormRow& row : form_.state.rows) titles.push_back(row.title);
    return titles;
  }
  // The first read is over: tabs, tree, first page.
  void FirstReadEnded() { form_.OnUpdate(kHintFirstReadEnded); }

  std::unique_ptr<LeafTreeNode> placeholder_ =
      std::make_unique<LeafTreeNode>(OidTypeInfo{}, u"", std::vector<int32_t>{}, nullptr, u"", 0);
  ViewDocument doc_;
  fakes::FakeMainFrame frame_;
  CunitconfSettingFormView form_{doc_, frame_};
  EditStates model_;
  ScopedSeam<SettingModel> use_model_{model_};
};

// Nine items go in and four rows come out: 101, 104, 107 and 108. The others drop out by type, by
// a failed read, by the model's hidden state or by the table of hidden device items.
TEST_F(SettingsFormTest, ItemListListsOnlyWhatThePageShows) {
  InterTreeNode* page = Page(Tab(kDeviceCategory), 2);
  Item(page, 101);
  Item(page, 102, 16);                                   // never listed
  Item(page, 103)->readOk = 0;                           // unread: not listed
  LeafTreeNode* unread_but_shown = Item(page, 104, 33);  // type 33 shows unread too
  unread_but_shown->readOk = 0;
  Item(page, 105, 71);                                   // only as a repeated row
  Item(page, 106);
  model_.hidden = {106};
  // The id comes from the table itself, so the test holds whichever ids are in it. The set must
  // not be empty, as its first element is taken without a check.
  const uint32_t hidden_device_item = *SettingTables().HiddenDeviceItems.begin();
  Item(page, hidden_device_item);
  LeafTreeNode* multi_line = Item(page, 107, 1, u"a\r\nb");
  // Read and set value are the same text with the same line break. The comparison has to find them
  // equal even though the row shows the read one as "a b".
  multi_line->setValues[u"0"] = u"a\r\nb";
  LeafTreeNode* changed = Item(page, 108, 1, u"old");
  changed->setValues[u"0"] = u"new";
  // Making the page current on the document is enough to fill the rows; no end-of-read hint is
  // needed for the list alone.
  doc_.SetCurrentPage(page);

  ASSERT_EQ(Titles(), (std::vector<std::u16string>{u"item 1", u"item 4", u"item 7", u"item 8"}));
  EXPECT_EQ(form_.state.rows[2].readText, u"a b") << "line breaks shown as blanks";
  EXPECT_EQ(form_.state.rows[2].newText, u"") << "the new value equals the read one";
  EXPECT_EQ(form_.state.rows[3].newText, u"new");
  EXPECT_TRUE(form_.state.listEnabled);
}

TEST_F(SettingsFormTest, PrivateMibPagesKeyTheirItemsByPageNumberExceptThePort) {
  InterTreeNode* page = Page(Tab(kPrivateMibCategory), 7);
  // The value is stored under "7" and nowhere else, so "x" can appear in the row only if the
  // lookup uses the page number. Item 204 on the same page still has to be found under "0".
  Item(page, 200, 1, u"x", u"7");
  Item(page, 204, 1, u"p", u"0");
  doc_.SetCurrentPage(page);
  ASSERT_EQ(form_.state.rows.size(), 2u);
  EXPECT_EQ(form_.state.rows[0].valueKey, u"7");
  EXPECT_EQ(form_.state.rows[0].readText, u"x");
  EXPECT_EQ(form_.state.rows[1].valueKey, u"0");
}

TEST_F(SettingsFormTest, MinimumPasswordLengthComesFromItem625) {
  InterTreeNode* page = Page(Tab(kNetworkCategory), 14);
  // Type 16 is never listed, yet the item's value is still used: "8" becomes the minimum length 8,
  // and item 1 is left as the single row.
  Item(page, 625, 16, u"8");
  Item(page, 1);
  doc_.SetCurrentPage(page);
  EXPECT_EQ(form_.minimumPasswordLength, 8);
  EXPECT_EQ(form_.state.rows.size(), 1u);
}

TEST_F(SettingsFormTest, AnEmptyPageShowsThePlaceholderRowOnly) {
  InterTreeNode* page = Page(Tab(kDeviceCategory), 2);
  // The page's one item is unread, which leaves nothing to list. The document's placeholder then
  // takes row 0, without a check box and in a disabled list.
  Item(page, 101)->readOk = 0;
  doc_.SetCurrentPage(page);
  ASSERT_EQ(form_.state.rows.size(), 1u);
  EXPECT_EQ(form_.state.rows[0].leaf, placeholder_.get());
  EXPECT_EQ(form_.state.rows[0].checkImage, kNoCheckBox);
  EXPECT_FALSE(form_.state.listEnabled);
  form_.OnRowChanged(0);
  EXPECT_EQ(form_.Pane(), nullptr) << "the placeholder row has no pane";
}

// The count is the text a device would report, and rows is the number of repetitions expected from
// it, not of list rows. PrintTo lets the test framework show a failing case by its name.
struct RepeatCase {
  const char* name;
  std::u16string count;
  size_t rows;
  friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }
};

class RepeatedRowsTest : public SettingsFormTest, public ::testing::WithParamInterface<RepeatCase> {};

// A table item lists its members once per repetition the device reports; the device's count
// never lists more than kMostRepeatedRows repetitions.
TEST_P(RepeatedRowsTest, ListsMembersPerRepetitionWithinTheBound) {
  InterTreeNode* page = Page(Tab(kDeviceCategory), 2);
  LeafTreeNode* table = Item(page, 300, 70, GetParam().count);
  auto repeat = std::make_unique<IndexOidRepeat_ItemGUIData>();
  repeat->repeatedItemIds = {301, 302};
  // This replaces the GUI data that Item made, along with the title in it. The repeat data names
  // the member ids, and those members must be on the same page as the table item.
  table->guiData = std::move(repeat);
  LeafTreeNode* first = Item(page, 301, 71);
  first->guiData->title = u"Port %d";
  Item(page, 302, 89);
  doc_.SetCurrentPage(page);
  size_t rows = 0;
  // With no repetitions the list falls back to the placeholder row. Counting it would turn the
  // expected 0 into 1, so it is left out of the sum.
  for (const FormRow& row : form_.state.rows) rows += row.leaf != placeholder_.get();
  // Two members are repeated, so "3" gives 3 x 2 = 6 rows and "1000" gives 2000.
  EXPECT_EQ(rows, GetParam().rows * 2);
}

// Zero, negative and non-numeric counts list nothing. 1000 must pass uncut, so the bound cannot be
// set lower without changing that case. A count too long for 64 bits is held to the bound like a
// billion is, and is not treated as unreadable text.
INSTANTIATE_TEST_SUITE_P(Counts, RepeatedRowsTest,
                         ::testing::Values(RepeatCase{"Three", u"3", 3}, RepeatCase{"None", u"0", 0},
                                           RepeatCase{"Negative", u"-4", 0}, RepeatCase{"NotANumber", u"abc", 0},
                                           RepeatCase{"AtTheBound", u"1000", 1000},
                                           RepeatCase{"ABillion", u"1000000000", kMostRepeatedRows},
                                           RepeatCase{"BeyondInt64", u"99999999999999999999999", kMostRepeatedRows}),
                         [](const auto& info) { return std::string(info.param.name); });

// Repetitions count from 1 and the number serves twice: it is the value key of the row and it
// fills both places in the title, hence "Key 2 of 2". The table item itself adds no row.
TEST_F(SettingsFormTest, RepeatedRowsCarryTheirIndexAndOnlyTheFirstHasACheckBox) {
  InterTreeNode* page = Page(Tab(kDeviceCategory), 2);
  LeafTreeNode* table = Item(page, 300, 70, u"3");
  auto repeat = std::make_unique<IndexOidRepeat_ItemGUIData>();
  repeat->repeatedItemIds = {268};
  table->guiData = std::move(repeat);
  // Item 268 has its values compared and shown in upper case. In repetition 2 the set "ab" becomes
  // "AB", equals the read value and leaves the column empty; in repetition 3 "cd" differs from
  // "AB" and shows as "CD".
  LeafTreeNode* hex = Item(page, 268, 71, u"ab", u"1");
  hex->guiData->title = u"Key %d of %d";
  hex->readValues[u"2"] = u"AB";
  hex->setValues[u"2"] = u"ab";   // the same once upper-cased
  hex->readValues[u"3"] = u"AB";
  hex->setValues[u"3"] = u"cd";
  doc_.SetCurrentPage(page);
  ASSERT_EQ(Titles(), (std::vector<std::u16string>{u"Key 1 of 1", u"Key 2 of 2", u"Key 3 of 3"}));
  EXPECT_EQ(form_.state.rows[0].valueKey, u"1");
  EXPECT_EQ(form_.state.rows[0].checkImage, kUnchecked);
  EXPECT_EQ(form_.state.rows[1].checkImage, kNoCheckBox);
  EXPECT_EQ(form_.state.rows[1].newText, u"") << "upper-cased it equals the read value";
  EXPECT_EQ(form_.state.rows[2].newText, u"CD");
}

TEST_F(SettingsFormTest, PagesBelowPage22HangUnderItOnlyAfterIt) {
  InterTreeNode* tab = Tab(kDeviceCategory);
  Page(tab, 23);   // before page 22: top level
  Page(tab, 1);
  Page(tab, 22);
  Page(tab, 24);
  Page(tab, 26);
  Page(tab, 25);
  Page(tab, 29);   // after another page: top level
  FirstReadEnded();
  const std::vector<FormTreeItem>& tree = form_.state.tree;
  ASSERT_EQ(tree.size(), 7u);
  std::vector<int> parents;
  for (const FormTreeItem& item : tree) parents.push_back(item.parent);
  // A parent is an index into the tree, with -1 for the top level. Page 22 stands at index 2, so
  // 24 and 26 carry 2. Page 25 does not belong below it and ends the run, which puts 29 back at
  // the top level.
  EXPECT_EQ(parents, (std::vector<int>{-1, -1, -1, 2, 2, -1, -1}));
  EXPECT_EQ(tree[1].checkImage, kNoCheckBox) << "page 1 of the device settings has no check box";
  EXPECT_EQ(tree[0].checkImage, kUnchecked);
}

TEST_F(SettingsFormTest, FirstReadHintsShowTheWaitBoxThenTheTabs) {
  InterTreeNode* device = Tab(kDeviceCategory, u"Device");
  Item(Page(device, 2), 101);
  Tab(kNetworkCategory, u"Network");   // no pages: no tab
  InterTreeNode* wireless = Tab(kWirelessCategory, u"Wireless");
  Page(wireless, 2, false);

  form_.OnUpdate(kHintSetUp);
  EXPECT_TRUE(form_.state.waitBoxShown);
  EXPECT_EQ(form_.state.waitBox.Width(), kWaitBoxWidth);
  EXPECT_FALSE(form_.state.sendEnabled);
  EXPECT_FALSE(form_.state.okEnabled);
  EXPECT_FALSE(form_.state.helpShown);

  FirstReadEnded();
  EXPECT_FALSE(form_.state.waitBoxShown);
  // Three tabs exist in the tree but the one without pages is left out, so Wireless has index 1 in
  // the view although it is the third node of the document. Tab indexes and node positions must
  // not be mixed.
  ASSERT_EQ(form_.state.tabs.size(), 2u);
  EXPECT_EQ(form_.state.tabs[1].text, u"Wireless");
  EXPECT_EQ(doc_.Fields().currentTab, device);
  EXPECT_EQ(doc_.Fields().currentPage, device->children[0]->AsInner());
  EXPECT_EQ(form_.state.rows.size(), 1u);
  EXPECT_TRUE(form_.state.helpShown && form_.state.treeShown && form_.state.listShown && form_.state.sendShown);
  EXPECT_TRUE(form_.state.sendEnabled && form_.state.okEnabled);

  // While a worker runs, Send is off and both changing handlers return false, which refuses the
  // move. The hint for the end of the read switches Send on again.
  form_.OnUpdate(kHintWorkerStarts);
  EXPECT_FALSE(form_.state.sendEnabled);
  EXPECT_FALSE(form_.OnTabChanging()) << "no tab change while a worker runs";
  EXPECT_FALSE(form_.OnPageChanging());
  form_.OnUpdate(kHintReadEnded);
  EXPECT_TRUE(form_.state.sendEnabled);
}

TEST_F(SettingsFormTest, AnUnreadTabIsReadBeforeItsTreeShows) {
  Item(Page(Tab(kDeviceCategory), 2), 101);
  InterTreeNode* network = Tab(kNetworkCategory);
  InterTreeNode* general = Page(network, 1, false);
  FirstReadEnded();
  ASSERT_TRUE(form_.OnTabChanging());
  // The document's current tab moves at once, but the tree waits: the view notes a pending tab
  // read and asks the frame for one read.
  form_.OnTabChanged(1);
  EXPECT_EQ(form_.pendingReadMode, kPendingTabRead);
  EXPECT_EQ(doc_.Fields().currentTab, network);
  EXPECT_EQ(Count(frame_.log, "ReadTab"), 1);

  form_.OnUpdate(kHintTabReadStarts);
  EXPECT_TRUE(form_.state.waitBoxShown);
  // A tab read hides the tree as well as the list, since the tree still belongs to the previous
  // tab. For a single page's read the tree stays visible.
  EXPECT_FALSE(form_.state.treeShown || form_.state.listShown || form_.state.sendShown);
  EXPECT_GE(form_.state.waitBox.left, form_.state.treeRect.left);

  Item(general, 1);
  // The test plays the worker here: the items are added and both page and tab are marked read
  // before the hint goes out. The view then selects the first page and fills its list from them.
  general->valuesRead = network->valuesRead = 1;
  form_.OnUpdate(kHintTabReadEnded);
  EXPECT_EQ(form_.pendingReadMode, kNoPendingRead);
  EXPECT_FALSE(form_.state.waitBoxShown);
  EXPECT_TRUE(form_.state.treeShown && form_.state.listShown);
  EXPECT_EQ(doc_.Fields().currentPage, general);
  EXPECT_EQ(form_.state.rows.size(), 1u);
}

TEST_F(SettingsFormTest, TheWirelessTabAsksWhenTheDeviceSaysSo) {
  Item(Page(Tab(kDeviceCategory), 2), 101);
  InterTreeNode* wireless = Tab(kWirelessCategory);
  // The tab counts as read already, so a switch to it is decided by the question alone and starts
  // no read that could blur the result.
  wireless->valuesRead = 1;
  Item(Page(wireless, 3), 1);
  FirstReadEnded();
  bool device_answer = true;
  // The lambda stands in for asking a device and reads the local variable by reference, so
  // changing that variable later changes the answer. It must not be called once the test body has
  // ended.
  form_.SetWirelessQuestion([&] { return device_answer; });
  winkit::ScriptedInteraction boxes;
  winkit::ScopedInteraction use_boxes(boxes);

  // The answer is queued before the tab change, because the message box is shown and answered
  // inside that call.
  boxes.AnswerMessageBox(winkit::IDCANCEL);
  ASSERT_TRUE(form_.OnTabChanging());
  form_.OnTabChanged(1);
  // The tab control has already moved when the question comes, so declining has to set the index
  // back to 0 and leave the document's current tab alone.
  EXPECT_EQ(form_.state.currentTab, 0) << "declined: the previous tab stays";
  EXPECT_NE(doc_.Fields().currentTab, wireless);

  boxes.AnswerMessageBox(winkit::IDOK);
  ASSERT_TRUE(form_.OnTabChanging());
  form_.OnTabChanged(1);
  EXPECT_EQ(doc_.Fields().currentTab, wireless);

  device_answer = false;   // no question at all
  form_.OnTabChanging();
  form_.OnTabChanged(0);
  form_.OnTabChanging();
  form_.OnTabChanged(1);
  EXPECT_EQ(doc_.Fields().currentTab, wireless);
  // Two boxes belong to the two switches answered above. The way back to tab 0 and the last
  // switch, with the device saying no, added none.
  EXPECT_EQ(boxes.MessageIds().size(), 2u);
}

TEST_F(SettingsFormTest, AnUnreadGuardPageIsReadWhenChosen) {
  InterTreeNode* tab = Tab(kDeviceCategory);
  Item(Page(tab, 2), 101);
  InterTreeNode* guard = Page(tab, 13, false);
  FirstReadEnded();
  // The guard page becomes the current page before its values are there. The pending mode marks
  // this as a page read, so the list is hidden until the read ends and then shows the page's new
  // item.
  form_.OnPageChanged(1);
  EXPECT_EQ(doc_.Fields().currentPage, guard);
  EXPECT_EQ(form_.pendingReadMode, kPendingPageRead);
  EXPECT_EQ(Count(frame_.log, "ReadTab"), 1);
  form_.OnUpdate(kHintTabReadStarts);
  EXPECT_FALSE(form_.state.listShown);
  EXPECT_TRUE(form_.state.treeShown);
  Item(guard, 130);
  guard->valuesRead = 1;
  form_.OnUpdate(kHintTabReadEnded);
  EXPECT_TRUE(form_.state.listShown);
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"item 0"}));
}

TEST_F(SettingsFormTest, Page22sMarkWaitsForTheUnreadGuardPage) {
  InterTreeNode* tab = Tab(kDeviceCategory);
  InterTreeNode* carrier = Page(tab, 22);
  LeafTreeNode* carried = Item(carrier, 220);
  InterTreeNode* companion = Page(tab, 24);
  LeafTreeNode* companion_item = Item(companion, 240);
  InterTreeNode* guard = Page(tab, 29, false);
  FirstReadEnded();
  ASSERT_EQ(form_.state.tree[1].parent, 0);

  // Page 22 and page 24 below it have items, which are marked at once. Page 29 is unread and has
  // no items to mark yet, so the view remembers the group mark and asks for a read.
  form_.OnPageCheckChanged(0, true);
  EXPECT_EQ(carried->checked, 1);
  EXPECT_EQ(companion_item->checked, 1);
  EXPECT_EQ(form_.pendingReadMode, kPendingCheckRead);
  EXPECT_TRUE(form_.groupCheckPending);
  EXPECT_EQ(Count(frame_.log, "ReadTab"), 1);

  LeafTreeNode* guarded = Item(guard, 290);   // the read brings the page's items
  guard->valuesRead = 1;
  // Both hints are sent, the tab read's end first, before the mark is checked. By then the pending
  // mode and the pending group flag must be cleared, or a later read could apply the mark again.
  form_.OnUpdate(kHintTabReadEnded);
  form_.OnUpdate(kHintReadEnded);
  EXPECT_EQ(guarded->checked, 1);
  EXPECT_EQ(form_.pendingReadMode, kNoPendingRead);
  EXPECT_FALSE(form_.groupCheckPending);
  EXPECT_EQ(form_.state.tree[2].checkImage, kChecked);
}

// A model of our catalog data with the pages 22 to 29 (a test copy of the installation: a
// model file of its own beside the staged ones), built by the real tree builder: the pages
// after page 22 hang below it, and page 22's mark reaches the unread last guard page (29)
// after that page's read.
TEST_F(SettingsFormTest, ACatalogModelWithPages22To29NestsAndCarriesTheMark) {
  plat::TestInstallation install(PELORIN_STAGE_DIR);
  ASSERT_TRUE(install.ok());
  std::string folder = install.folder();
  // The folder name ends in a separator, as the path of the model file below shows; the registry
  // value is written without it.
  folder.pop_back();
  plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
  // A folder remembered from an earlier test would hide the registry value just written, so the
  // cache is emptied before anything looks up the installation.
  Clear_InstallDirCache();
  // The stream is a temporary and closes at the end of the statement, so the model file is
  // complete on disk before the catalog tables are built from the folder.
  std::ofstream(install.folder() + "dev/QX-2229.dat", std::ios::binary)
      << "<Model>\nQX-2229\n<Code>\nQX2229\n<Page>\n1,5000\n22,5217\n23,5218\n24,5219\n26,5220\n28,5221\n"
         "29,5222\n<Select>\n<SendOrder>\n<End>\n";
  ProcessCatalogTables::Build();
  LoadOidDataLibrary();   // the catalog's text codec with it
  DeviceRecord record;
  // The record is cleared as a whole so that the fields not set below are zero rather than
  // leftover memory.
  std::memset(&record, 0, sizeof record);
  record.deviceKind = 1;
  std::strcpy(record.modelName, "QX-2229");
  std::strcpy(record.nicText, "3");
  InterTreeNode* tab = Tab(kDeviceCategory);
  const int built = BuildDeviceCategory({record}, tab);
  // Library and tables are released before the result is checked. A failed build would leave the
  // test at that check and otherwise keep them loaded for the tests that follow.
  FreeOidDataLibraries();
  ProcessCatalogTables::Release();
  ASSERT_EQ(built, 0);
  std::vector<int32_t> ids;
  for (auto& child : tab->children) ids.push_back(child->AsInner()->pageId);
  ASSERT_EQ(ids, (std::vector<int32_t>{1, 22, 23, 24, 26, 28, 29}));
  InterTreeNode* guard = tab->children.back()->AsInner();
  for (auto& child : tab->children) {
    InterTreeNode* page = child->AsInner();
    // Every page but the last is marked read, which makes page 29 the one that holds the group
    // mark back. The items also get GUI data of their own, as the hand-built ones have.
    page->valuesRead = page == guard ? 0 : 1;
    for (auto& item : page->children) item->AsLeaf()->guiData = std::make_unique<ItemGUIData>();
  }
  FirstReadEnded();
  std::vector<int> parents;
  for (const FormTreeItem& item : form_.state.tree) parents.push_back(item.parent);
  // Page 22 is at index 1 this time, so the five pages after it carry 1. With no other page in
  // between, the run reaches 29, unlike the hand-built tree where page 25 ends it.
  EXPECT_EQ(parents, (std::vector<int>{-1, -1, 1, 1, 1, 1, 1}));

  form_.OnPageCheckChanged(1, true);
  EXPECT_EQ(tab->children[1]->AsInner()->checked, 1);
  EXPECT_EQ(tab->children[3]->AsInner()->checked, 1) << "page 24";
  EXPECT_EQ(form_.pendingReadMode, kPendingCheckRead) << "the guard page is read first";
  EXPECT_EQ(Count(frame_.log, "ReadTab"), 1);
  // The builder has already created the page's items, so the read is played by setting the flag
  // alone.
  guard->valuesRead = 1;
  form_.OnUpdate(kHintTabReadEnded);
  form_.OnUpdate(kHintReadEnded);
  EXPECT_EQ(guard->children.front()->AsLeaf()->checked, 1);
  EXPECT_EQ(form_.pendingReadMode, kNoPendingRead);
}

TEST_F(SettingsFormTest, RowChecksCarryGroupsAndTheLastUncheckedRowUnchecksThePage) {
  InterTreeNode* page = Page(Tab(kDeviceCategory), 2);
  LeafTreeNode* master = Item(page, 101);
  LeafTreeNode* member = Item(page, 102);
  // The group is linked both ways, from the master to its members and from the member back to its
  // master. Its mark is set through the master's row, as the member has no check box.
  master->groupRole = kGroupMaster;
  master->groupMembers = {member};
  member->groupRole = kGroupMember;
  member->groupMaster = master;
  Item(page, 103);
  model_.readOnly = {103};
  FirstReadEnded();
  ASSERT_EQ(form_.state.rows.size(), 3u);
  EXPECT_EQ(form_.state.rows[1].checkImage, kNoCheckBox) << "a group member";
  EXPECT_EQ(form_.state.rows[2].checkImage, kNoCheckBox) << "read-only";

  form_.OnItemCheckChanged(0, true);
  EXPECT_EQ(member->checked, 1);
  EXPECT_EQ(page->checked, 1);
  EXPECT_EQ(form_.state.tree[0].checkImage, kChecked);
  form_.OnItemCheckChanged(2, true);
  EXPECT_EQ(page->children[2]->checked, 0) << "a click on a read-only row is swallowed";
  // Unchecking the master takes the member's mark along. No checked item is left on the page then,
  // so the page's own mark and its tree image go too.
  form_.OnItemCheckChanged(0, false);
  EXPECT_EQ(member->checked, 0);
  EXPECT_EQ(page->checked, 0);
  EXPECT_EQ(form_.state.tree[0].checkImage, kUnchecked);
}

TEST_F(SettingsFormTest, APaneCommitChecksTheItemAndShowsTheNewValue) {
  InterTreeNode* page = Page(Tab(kDeviceCategory), 2);
  // This item takes row 0, so the one under test is row 1 and an index that is wrongly taken as 0
  // would show.
  Item(page, 100);
  LeafTreeNode* contact = Item(page, 101, 1, u"old");
  contact->setValues[u"0"] = u"old";
  FirstReadEnded();
  form_.OnRowChanged(1);
  ASSERT_NE(form_.Pane(), nullptr);
  EXPECT_EQ(form_.Pane()->Kind(), "unitconf-pane-one-edit");
  EXPECT_TRUE(form_.state.paneShown);
  // The test calls the dialog's initialisation itself, and the edit text is filled by then. The
  // cast below relies on the pane kind checked above.
  form_.Pane()->OnInitDialog();
  EXPECT_EQ(static_cast<CSettingItemDlg_OneEdit*>(form_.Pane())->state.plainText, u"old");

  int shown = 0;
  form_.SetChangedHandler([&] { ++shown; });
  // A commit does more than store the text: it marks the item and its page, refreshes the row and
  // calls the changed handler once.
  form_.Pane()->StoreValue(contact, u"new");
  EXPECT_EQ(contact->checked, 1);
  EXPECT_EQ(page->checked, 1);
  EXPECT_EQ(form_.state.rows[1].newText, u"new");
  EXPECT_EQ(form_.state.rows[1].checkImage, kChecked);
  EXPECT_EQ(shown, 1);

  form_.OnUpdate(kHintCurrentDevice);
  EXPECT_EQ(form_.Pane(), nullptr) << "another device: the pane goes";
}

TEST_F(SettingsFormTest, SendSendsTheTabAndOkTheWholeTreeThenCloses) {
  InterTreeNode* tab = Tab(kDeviceCategory);
  Item(Page(tab, 2), 101);
  Item(Page(tab, 13, false), 130);
  FirstReadEnded();
  form_.OnSendSettings();
  EXPECT_EQ(Count(doc_.log, "SendSettings"), 1);
  EXPECT_EQ(doc_.Fields().progressMode, 0) << "the unread guard page is read without progress";
  EXPECT_EQ(doc_.Fields().closeAfterSend, 0);
  EXPECT_EQ(Count(frame_.log, "PostClose"), 0);

  // A nonzero result keeps the window open even though OK has already set closeAfterSend. The
  // close is posted only after a result of 0, so the count stays 0 here and reaches 1 after the
  // next OK.
  doc_.sendResult = 1;   // declined: stays open
  form_.OnOk();
  EXPECT_EQ(doc_.Fields().closeAfterSend, 1);
  EXPECT_EQ(Count(frame_.log, "PostClose"), 0);
  doc_.sendResult = 0;
  form_.OnOk();
  EXPECT_EQ(Count(frame_.log, "PostClose"), 1);
  form_.OnRefresh();
  EXPECT_EQ(Count(frame_.log, "RefreshTabValues"), 1);
}

TEST(SettingsFormSeveralDevices, NoOkButtonAndOkIsIgnored) {
  fakes::FakeDocument doc;
  fakes::FakeMainFrame frame;
  // This has to be set before the view's first update, which is why the test builds its own
  // objects instead of using the fixture, where that update has already run.
  doc.Fields().severalDevices = 1;
  CunitconfSettingFormView form(doc, frame);
  form.OnInitialUpdate();
  form.OnSize({0, 0, 800, 300}, FormButtonSizes{});
  form.OnUpdate(kHintReadEnded);
  EXPECT_FALSE(form.state.okShown);
  EXPECT_FALSE(form.state.okEnabled);
  // The call is made directly, although the button is hidden, to show that the handler itself does
  // nothing with several devices.
  form.OnOk();
  EXPECT_EQ(Count(doc.log, "SendSettings"), 0);
}

TEST(SettingsFormHelp, TopicsByCategoryAndPage) {
  struct Case {
    int32_t category, page;
    const char* topic;
  };
  // Category and page decide together: page 5 leads to different topics in categories 10 and 17,
  // as page 3 does in 15 and 17. Category 12 has no topic and gives an empty string.
  const Case cases[] = {
      {10, 5, "html\\PrinterSettings.htm"},
      {11, 19, "html\\Configuring_Netware_parameters.htm"},
      {11, 52, "html\\Configuring_Notification_parameters.htm"},
      {11, 42, "html\\Configuring_Wired802.1x_parameters.htm"},
      {11, 99, "html\\NetworkConfiguration.htm"},
      {15, 3, "html\\NetworkServices.htm"},
      {17, 5, "html\\Configuring_a_wireless_printserver.htm"},
      {17, 3, "html\\Configuring_TCP_IP_parameters.htm"},
      {17, 9, "html\\WirelessSettings.htm"},
      {12, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpTopicOf(c.category, c.page), c.topic) << c.category << "/" << c.page;
}

// A page whose catalog names its help opens that page; without a name the table decides.
TEST(SettingsFormHelp, TheCatalogsNameOfAPagesHelpComesFirst) {
  struct Case {
    int32_t category, page;
    const char* name;
    const char* topic;
  };
  // A name gets the folder in front and the extension behind, but an extension already there is
  // not doubled, as the 17/5 case shows. That case also overrides the topic the table gives for
  // the same page.
  const Case cases[] = {
      {11, 4, "network_mail", "html\\network_mail.htm"},
      {11, 4, "", "html\\Configuring_LAT_parameters.htm"},
      {11, 38, "IP_Filtering", "html\\IP_Filtering.htm"},
      {17, 5, "WirelessSettings.htm", "html\\WirelessSettings.htm"},
      {10, 2, "device_settings", "html\\device_settings.htm"},
      {12, 1, "", ""},
  };
  for (const Case& c : cases) {
    InterTreeNode page(c.category, c.page, u"", 0);
    page.helpName = c.name;
    EXPECT_EQ(HelpTopicOfPage(page), c.topic) << c.category << "/" << c.page << " " << c.name;
  }
}

// Every topic of the table (and the frame's welcome page) is one of our own pages in the
// installation's help folder.
TEST(SettingsFormHelp, EveryTopicHasItsPageInTheInstallation) {
  std::set<std::string> topics = {"html\\Welcome.htm"};
  for (int32_t category : {kDeviceCategory, kNetworkCategory, kPrivateMibCategory, kWirelessCategory}) {
    // The set drops repeated topics, so trying pages 0 to 99 in four categories, 400 lookups,
    // still leaves one entry per topic.
    for (int32_t page = 0; page <= 99; ++page) topics.insert(HelpTopicOf(category, page));
  }
  // The number includes the welcome page. A topic added to or taken from the table needs this
  // number changed as well as its help page.
  EXPECT_EQ(topics.size(), 29u);
  for (const std::string& topic : topics) {
    const std::string name = topic.substr(topic.find('\\') + 1);
    const std::string path = std::string(PELORIN_STAGE_DIR) + "/help/unitconf/" + name;
    ASSERT_TRUE(std::filesystem::exists(path)) << name;
    // A page that helps: what the page is for and its fields, not a sentence or two.
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(text.size(), 1500u) << name;
    EXPECT_NE(text.find("<h2>Fields</h2>"), std::string::npos) << name;
  }
}

TEST_F(SettingsFormTest, HelpOpensThePagesTopicThroughTheOpener) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("form-help-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "opener.sh", record = dir / "opened.txt";
  {
    // The inner block closes the script before it is run. The script appends its first argument to
    // the record file, which is how the test learns what was opened.
    std::ofstream out(script);
    out << "#!/bin/sh\necho \"$1\" >> " << record.string() << "\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  setenv("PELORIN_OPENER", script.c_str(), 1);
  // The help pages are those of the staged installation.
  setenv("PELORIN_PROGRAM_DIR", PELORIN_STAGE_DIR, 1);
  Item(Page(Tab(kNetworkCategory), 35), 1);
  FirstReadEnded();
  form_.OnHelp();
  // The variables are needed during OnHelp only. They are removed before the checks so that a
  // failure cannot pass them on to later tests in the process.
  unsetenv("PELORIN_PROGRAM_DIR");
  unsetenv("PELORIN_OPENER");
  std::string opened;
  // The opener may still be running when OnHelp returns, so the record is polled up to 100 times,
  // 20 ms apart, about two seconds in all. The first nonempty line ends the wait.
  for (int i = 0; i < 100 && opened.empty(); ++i) {
    std::ifstream in(record);
    std::getline(in, opened);
    if (opened.empty()) usleep(20000);
  }
  EXPECT_NE(opened.find("help/unitconf/IP_Filtering.htm"), std::string::npos) << opened;
  std::filesystem::remove_all(dir);
}

TEST_F(SettingsFormTest, LayoutFollowsTheClientArea) {
  const SettingsFormState& s = form_.state;
  // 900 x 400: tab 5..895 x 0..361, third (890 - 40) / 3 = 283.
  EXPECT_EQ(s.tab, (FormRect{5, 0, 895, 361}));
  // Tree, list and pane are 283 - 70 = 213, 283 + 100 = 383 and 254 wide. With four gaps of 10
  // they fill the 890 of the tab, and the pane's width takes up the pixel lost in dividing 850 by
  // 3.
  EXPECT_EQ(s.treeRect, (FormRect{15, 50, 228, 356}));
  EXPECT_EQ(s.helpRect, (FormRect{206, 25, 228, 47}));
  EXPECT_EQ(s.refreshRect, (FormRect{180, 25, 202, 47}));
  EXPECT_EQ(s.listRect, (FormRect{238, 25, 621, 356}));
  EXPECT_EQ(s.paneRect, (FormRect{631, 25, 885, 322}));
  EXPECT_EQ(s.sendRect.top, 327);
  // Cancel and OK are 75 wide with 10 between them, and end 10 from the right edge and 5 from the
  // bottom: 900 - 10 = 890 and 400 - 5 = 395.
  EXPECT_EQ(s.cancelRect, (FormRect{815, 371, 890, 395}));
  EXPECT_EQ(s.okRect, (FormRect{730, 371, 805, 395}));
}

TEST_F(SettingsFormTest, SummaryPagesShowAReadOnlyPaneInsteadOfTheList) {
  InterTreeNode* tab = Tab(kDeviceCategory);
  InterTreeNode* summary = Page(tab, 1);
  Item(summary, 10);
  Item(Page(tab, 2), 20);
  FirstReadEnded();
  EXPECT_EQ(doc_.Fields().currentPage, summary);
  EXPECT_FALSE(form_.state.listShown);
  ASSERT_NE(form_.Pane(), nullptr);
  // The pane moves to where the list would start, with its top level with the tree's. Choosing an
  // ordinary page brings the list back and drops the pane, as no row is chosen yet.
  EXPECT_EQ(form_.state.paneRect.left, form_.state.listRect.left);
  EXPECT_EQ(form_.state.paneRect.top, form_.state.tab.top + 50);
  form_.OnPageChanged(1);
  EXPECT_TRUE(form_.state.listShown);
  EXPECT_EQ(form_.Pane(), nullptr);
}

}  // namespace
}  // namespace unitconf
