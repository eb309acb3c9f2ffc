// The column-set model and the set list dialog against the real settings store.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "filter_test_support.h"
#include "fleetdesk/filters/column_entrance.h"
#include "fleetdesk/filters/column_set_editor.h"
#include "fleetdesk/filters/column_sets.h"
#include "prefstore/prefstore_api.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

// Gives the tests a short way to add sets and a snapshot of the column files by name and content,
// so two states of the store can be compared as a whole.
class ColumnSetTest : public ConsoleTest {
 protected:
  static uint16_t AddSet(const std::u16string& name, std::vector<uint16_t> extra = {}) {
    return AddColumnSet(name, extra);
  }
  std::map<std::string, std::string> ColumnFiles() const {
    return fleetdesk_test::ColumnFiles(installation_->UserFolder());
  }
};

std::vector<std::u16string> Names(const CColumnListData& sets) {
  std::vector<std::u16string> names;
  for (const ColumnSetName& set : sets.Sets()) names.push_back(set.name);
  return names;
}

// The five sets get indexes 1 to 5 in the order they are added. Deleting "one", "three" and "four"
// leaves "beta" at 2 and "Alpha" at 5, with gaps between.
TEST_F(ColumnSetTest, SetsAreListedDefaultFirstThenByNameAcrossIndexGaps) {
  for (const char16_t* name : {u"one", u"beta", u"three", u"four", u"Alpha"}) AddSet(name);
  auto remove = Fn<PFN_Delete_ColumnList>("prefstore", "Delete_ColumnList");
  for (const char16_t* name : {u"one", u"three", u"four"}) {
    // Loaded anew in each round, so the index is looked up in the store's present state.
    CColumnListData sets;
    ASSERT_TRUE(sets.LoadColumnSets());
    ASSERT_GE(remove(sets.FindSetIndex(name)), 0);
  }
  CColumnListData sets;
  ASSERT_TRUE(sets.LoadColumnSets());
  const std::u16string default_name = winkit::GetCatalogString("MES000001000");
  // "Alpha" comes before "beta" although its index is higher: the list goes by name, not by index.
  EXPECT_EQ(Names(sets), (std::vector<std::u16string>{default_name, u"Alpha", u"beta"}));
  EXPECT_EQ(sets.FindSetIndex(u"beta"), 2);
  EXPECT_EQ(sets.FindSetIndex(u"Alpha"), 5);
  EXPECT_EQ(sets.FindSetIndex(default_name), 0);
  // The lookup is exact in case, and an empty name finds nothing.
  EXPECT_EQ(sets.FindSetIndex(u"alpha"), kNoColumnSet);
  EXPECT_EQ(sets.FindSetIndex(u""), kNoColumnSet);
}

TEST_F(ColumnSetTest, SetNames) {
  CColumnListData sets;
  struct Case { std::u16string name; int answer; };
  // Answer 1 is an empty name, 2 one that is too long, and 3 a comma, an outer blank or a lone
  // surrogate. The length counts bytes: 15 two-byte characters make 30 and pass, 16 make 32 and do
  // not.
  const Case cases[] = {
      {std::u16string(30, u'n'), 0}, {std::u16string(31, u'n'), 2}, {u"", 1},
      {u"a,b", 3}, {u" a", 3}, {u"a ", 3}, {std::u16string(15, u'\u00e9'), 0},
      {std::u16string(16, u'\u00e9'), 2}, {std::u16string(1, char16_t(0xD800)), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winkit::Narrow(c.name));
    EXPECT_EQ(sets.ValidateSetName(c.name), c.answer);
  }
}

TEST_F(ColumnSetTest, SelectedSetsRoundTripAndTonerColumnsFollowTheSwitch) {
  // Item 16 is one of the columns that depend on the switch passed as the second constructor
  // argument below.
  const uint16_t index = AddSet(u"Toner", {16});
  ASSERT_NE(index, kNoColumnSet);
  for (bool show : {false, true}) {
    SCOPED_TRACE(show);
    CColumnListData sets(0, show);
    ASSERT_TRUE(sets.LoadColumnSets());
    ColumnSetRecord record;
    ASSERT_TRUE(sets.SelectSet(u"Toner", &record));
    EXPECT_EQ(record.store_index, index);
    // With the switch off the item is missing from the selected columns only; `all_items` keeps
    // its full length and the item's selected mark.
    const bool shown = std::any_of(record.selected_columns.begin(), record.selected_columns.end(),
                                   [](const ColumnEntry& e) { return e.item_id == 16; });
    EXPECT_EQ(shown, show);
    ASSERT_EQ(record.all_items.size(), sets.ItemCount());
    // The item order keeps item 16 selected either way.
    for (const ColumnEntry& entry : record.all_items) {
      if (entry.item_id == 16) {
        EXPECT_EQ(entry.selected, 1);
      }
    }
  }
  // Reordered and stored again under its own index, it reads back as stored.
  CColumnListData sets;
  ASSERT_TRUE(sets.LoadColumnSets());
  ColumnSetRecord record;
  ASSERT_TRUE(sets.SelectSet(u"Toner", &record));
  // The edits go to the current set because that is what SaveSet writes; `record` is the test's
  // own object.
  auto& items = sets.CurrentSet().all_items;
  std::reverse(items.begin(), items.end());
  // Makes sure that the item moved to the front is a selected column, so the order check below
  // covers it.
  items.front().selected = 1;
  const std::vector<ColumnEntry> stored = items;
  ASSERT_TRUE(sets.SaveSet(true));
  // The switch is on here, because otherwise item 16 would be missing from `selected_columns` and
  // the two id lists would differ.
  CColumnListData again(0, true);
  ASSERT_TRUE(again.LoadColumnSets());
  ASSERT_TRUE(again.SelectSet(u"Toner", &record));
  ASSERT_EQ(record.all_items.size(), stored.size());
  std::vector<uint16_t> selected_ids;
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(record.all_items[i].item_id, stored[i].item_id);
    EXPECT_EQ(record.all_items[i].selected, stored[i].selected);
    if (stored[i].selected) selected_ids.push_back(stored[i].item_id);
  }
  std::vector<uint16_t> shown_ids;
  for (const ColumnEntry& e : record.selected_columns) shown_ids.push_back(e.item_id);
  // The selected columns have to follow the order of `all_items`, not that of the item ids.
  EXPECT_EQ(shown_ids, selected_ids);
  // Unknown names leave the current set as it was.
  EXPECT_FALSE(again.SelectSet(u"nobody", &record));
  EXPECT_EQ(again.CurrentSet().name, u"Toner");
}

// An order value is the item id plus one, negative when the item is not selected: id 7 gives 8 or
// -8. The added one lets item 0 carry a sign as well. The value 0 reads as item 0, selected.
TEST_F(ColumnSetTest, OrderValuesReadBothWays) {
  std::vector<ColumnEntry> catalog(3);
  for (uint16_t i = 0; i < 3; ++i) catalog[i].item_id = i;
  EXPECT_EQ(CColumnListData::EntryOfOrderValue(0, catalog).item_id, 0);
  EXPECT_EQ(CColumnListData::EntryOfOrderValue(0, catalog).selected, 1);
  EXPECT_EQ(CColumnListData::EntryOfOrderValue(3, catalog).item_id, 2);
  EXPECT_EQ(CColumnListData::EntryOfOrderValue(-3, catalog).item_id, 2);
  EXPECT_EQ(CColumnListData::EntryOfOrderValue(-3, catalog).selected, 0);
  ColumnEntry entry;
  entry.item_id = 7;
  EXPECT_EQ(CColumnListData::OrderValue(entry), -8);
  entry.selected = 1;
  EXPECT_EQ(CColumnListData::OrderValue(entry), 8);
}

TEST_F(ColumnSetTest, SaveSetReportsAStoreThatRefuses) {
  CColumnListData sets;
  ColumnSetRecord record;
  ASSERT_TRUE(sets.NewSetFromDefaults(&record, false));
  sets.CurrentSet().name = u"Refused";
  // Marks the set as one that has no place in the store yet.
  sets.CurrentSet().store_index = kNoColumnSet;
  // The store cannot read its item table any more.
  const std::string table = InstallPath("colitem.dat");
  ASSERT_TRUE(fs::exists(table));
  // Moving the table away makes the store's write fail. It is put back before the next save, which
  // shows that the same object can retry.
  fs::rename(table, table + ".away");
  EXPECT_FALSE(sets.SaveSet(false));
  fs::rename(table + ".away", table);
  EXPECT_TRUE(sets.SaveSet(false));
  // A set without a selected column is not stored, and that is no failure.
  for (ColumnEntry& entry : sets.CurrentSet().all_items) entry.selected = 0;
  sets.CurrentSet().name = u"Empty";
  EXPECT_TRUE(sets.SaveSet(false));
  ASSERT_TRUE(sets.LoadColumnSets());
  EXPECT_NE(sets.FindSetIndex(u"Refused"), kNoColumnSet);
  // SaveSet answered true for "Empty", so only the reloaded list shows that nothing was stored.
  EXPECT_EQ(sets.FindSetIndex(u"Empty"), kNoColumnSet);
}

TEST_F(ColumnSetTest, ListDialogUndoesEverythingOnCancelAndKeepsItOnOk) {
  AddSet(u"Office");
  AddSet(u"Lab");
  // Snapshot that every cancelled run below is compared with.
  const auto before = ColumnFiles();
  ASSERT_FALSE(before.empty());
  // Takes the place of the set editor dialog: it adds a set at once and answers OK, so OnAdd
  // changes the store without a second dialog.
  SetColumnSetEditor([this](const std::u16string& name, bool new_set, int* result) {
    *result = winkit::IDOK;
    if (new_set) AddSet(u"Added");
    (void)name;
    return 0;
  });
  struct Case { const char* what; std::function<void(CColumnEntrance&)> act; int close; bool kept; };
  const Case cases[] = {
      {"add then cancel", [](CColumnEntrance& d) { d.OnAdd(); }, winkit::IDCANCEL, false},
      {"delete then cancel",
       [this](CColumnEntrance& d) {
         // The answer is queued before OnDelete asks for confirmation.
         ui_.AnswerMessageBox(winkit::IDOK);
         d.state.list.Select(1);
         d.OnSelectionChanged();
         EXPECT_TRUE(d.state.delete_enabled);
         d.OnDelete();
       },
       winkit::IDCANCEL, false},
      {"nothing then cancel", [](CColumnEntrance&) {}, winkit::IDCANCEL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CColumnEntrance dialog;
    // Stands for the modal loop: it initializes the dialog, performs the case's action and returns
    // the closing code.
    ui_.AnswerModal("column-entrance", [&](winkit::DialogController& d) {
      d.OnInitDialog();
      c.act(static_cast<CColumnEntrance&>(d));
      return c.close;
    });
    int result = 0;
    EXPECT_EQ(dialog.RunDialog(&result), 0);
    EXPECT_EQ(result, c.close);
    // Compares names and contents, so a backup file left behind would fail here too.
    EXPECT_EQ(ColumnFiles(), before);
  }
  // OK keeps an Add, and line 0 (the default set) is never edited or deleted.
  CColumnEntrance dialog;
  ui_.AnswerModal("column-entrance", [](winkit::DialogController& d) {
    auto& sets = static_cast<CColumnEntrance&>(d);
    sets.OnInitDialog();
    // The default set, "Lab" and "Office": the cancelled add and delete have left no trace.
    EXPECT_EQ(sets.state.list.items.size(), 3u);
    EXPECT_EQ(sets.state.list.Selected(), std::vector<int>{0});
    EXPECT_FALSE(sets.state.edit_enabled);
    sets.OnDelete();  // asks nothing on line 0
    sets.OnAdd();
    EXPECT_EQ(sets.state.list.items.size(), 4u);
    return winkit::IDOK;
  });
  int result = 0;
  EXPECT_EQ(dialog.RunDialog(&result), 0);
  EXPECT_EQ(result, winkit::IDOK);
  CColumnListData sets;
  ASSERT_TRUE(sets.LoadColumnSets());
  EXPECT_NE(sets.FindSetIndex(u"Added"), kNoColumnSet);
  // After OK the backup must be gone from the user's folder as well.
  for (const auto& [name, bytes] : ColumnFiles()) EXPECT_EQ(name.find("backup"), std::string::npos) << name;
  EXPECT_TRUE(ui_.Unexpected().empty());
  // The replacement captures this fixture, so it is removed before the fixture is destroyed.
  SetColumnSetEditor(nullptr);
}

// The selected item ids of a stored set in display order.
std::vector<uint16_t> StoredColumns(const std::u16string& name) {
  CColumnListData sets;
  EXPECT_TRUE(sets.LoadColumnSets());
  ColumnSetRecord record;
  EXPECT_TRUE(sets.SelectSet(name, &record));
  std::vector<uint16_t> ids;
  for (const ColumnEntry& e : record.selected_columns) ids.push_back(e.item_id);
  return ids;
}

TEST_F(ColumnSetTest, SetEditorOffersTheRightItemsMovesThemAndStoresNewAndRenamedSets) {
  // A new set: item 11 never offered, 15 to 18 only with the switch.
  for (bool toner : {false, true}) {
    CColumnUIMain editor(0, toner);
    ASSERT_EQ(editor.Prepare(u"", true), 0);
    editor.OnInitDialog();
    bool has_toner = false;
    for (const auto& line : editor.state.list.items) {
      // A line's data is an index into `all_items`, not an item id.
      const uint16_t id = editor.Edited().all_items[static_cast<size_t>(line.data)].item_id;
      EXPECT_NE(id, kHiddenColumnItem);
      has_toner = has_toner || IsTonerInkItem(id);
    }
    EXPECT_EQ(has_toner, toner);
    EXPECT_EQ(editor.state.note_visible, toner);
  }
  // Editing an existing set needs a usable name; an empty one and one with a leading blank are
  // both refused with 3.
  EXPECT_EQ(CColumnUIMain().Prepare(u"", false), 3);
  EXPECT_EQ(CColumnUIMain().Prepare(u" Office", false), 3);

  // New set: the first two checked lines change places; stored in that order.
  CColumnUIMain editor;
  int result = 0;
  // Only queued here; it runs inside editor.Run below, after `expected` has been worked out.
  ui_.AnswerModal("column-set-editor", [](winkit::DialogController& d) {
    auto& e = static_cast<CColumnUIMain&>(d);
    e.OnInitDialog();
    e.state.list.Select(0);
    e.OnUp();  // nothing on line 0
    EXPECT_EQ(e.state.list.Selected(), std::vector<int>{0});
    e.OnDown();
    EXPECT_EQ(e.state.list.Selected(), std::vector<int>{1});
    e.state.list.Select(static_cast<int>(e.state.list.items.size()) - 1);
    e.OnDown();  // nothing on the last line
    e.state.name = u"Swapped";
    return e.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  CColumnListData defaults;
  ColumnSetRecord record;
  ASSERT_TRUE(defaults.NewSetFromDefaults(&record, false));
  std::vector<uint16_t> expected;
  for (const ColumnEntry& e : record.all_items)
    if (e.selected) expected.push_back(e.item_id);
  ASSERT_GE(expected.size(), 2u);
  // Swapping the first two lines equals swapping the first two selected ids only if both lines are
  // selected.
  ASSERT_TRUE(record.all_items[0].selected && record.all_items[1].selected);
  std::swap(expected[0], expected[1]);
  ASSERT_EQ(editor.Run(u"", true, &result), 0);
  EXPECT_EQ(result, winkit::IDOK);
  EXPECT_EQ(StoredColumns(u"Swapped"), expected);

  // Names refused on OK, and an empty choice.
  struct Refusal { const char* what; std::u16string name; bool uncheck_all; const char* message; };
  const Refusal refusals[] = {
      {"empty", u"", false, "MES000001034"},
      {"comma", u"a,b", false, "MES000001035"},
      {"default set's name", winkit::GetCatalogString("MES000001000"), false, "MES000001035"},
      {"nothing checked", u"Empty", true, "MES000001030"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    // A fresh script for each case, so MessageIds holds only the message of this refusal.
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    ui.AnswerMessageBox(winkit::IDOK);
    CColumnUIMain e;
    // Each case edits the stored "Swapped", which has to survive all the refusals because the
    // rename below starts from it.
    ASSERT_EQ(e.Prepare(u"Swapped", false), 0);
    e.OnInitDialog();
    e.state.name = r.name;
    if (r.uncheck_all)
      for (auto& line : e.state.list.items) line.checked = false;
    EXPECT_FALSE(e.OnOk());
    EXPECT_EQ(ui.MessageIds(), std::vector<std::string>{r.message});
  }

  // Rename onto an existing set: No keeps the dialog open, Yes overwrites it and keeps the
  // edited set; a rename to a free name keeps the store index.
  const uint16_t lab = AddSet(u"Lab");
  // Kept to show that overwriting "Lab" reuses its index.
  CColumnListData before;
  ASSERT_TRUE(before.LoadColumnSets());
  const uint16_t swapped = before.FindSetIndex(u"Swapped");
  ASSERT_NE(swapped, kNoColumnSet);
  {
    CColumnUIMain e;
    ASSERT_EQ(e.Prepare(u"Swapped", false), 0);
    e.OnInitDialog();
    e.state.name = u"Lab";
    ui_.AnswerMessageBox(winkit::IDNO);
    EXPECT_FALSE(e.OnOk());
    ui_.AnswerMessageBox(winkit::IDYES);
    EXPECT_TRUE(e.OnOk());
  }
  CColumnListData after;
  ASSERT_TRUE(after.LoadColumnSets());
  EXPECT_EQ(after.FindSetIndex(u"Lab"), lab);
  // "Lab" now has the columns of "Swapped", while "Swapped" itself is still stored and is opened
  // again below.
  EXPECT_EQ(StoredColumns(u"Lab"), expected);
  CColumnUIMain renamed;
  ASSERT_EQ(renamed.Prepare(u"Swapped", false), 0);
  renamed.OnInitDialog();
  renamed.OnReset();  // defaults again, name and index kept
  renamed.state.name = u"Office";
  EXPECT_TRUE(renamed.OnOk());
  ASSERT_TRUE(after.LoadColumnSets());
  // The renamed set is found under its former index, so it was rewritten in place and not added
  // anew.
  EXPECT_EQ(after.FindSetIndex(u"Office"), swapped);
  EXPECT_EQ(after.FindSetIndex(u"Swapped"), kNoColumnSet);
  // OnReset brought back the default order, so the earlier swap is undone in the expectation.
  std::swap(expected[0], expected[1]);
  EXPECT_EQ(StoredColumns(u"Office"), expected);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(ColumnSetTest, SetEditorWhoseStoreRefusesStaysOpen) {
  AddSet(u"Office");
  CColumnUIMain editor;
  ASSERT_EQ(editor.Prepare(u"Office", false), 0);
  editor.OnInitDialog();
  editor.state.list.items[0].checked = !editor.state.list.items[0].checked;
  // Keeps at least one column checked whatever the line above did; otherwise OnOk would refuse for
  // an empty choice before reaching the store.
  editor.state.list.items[1].checked = true;
  const std::string table = InstallPath("colitem.dat");
  fs::rename(table, table + ".away");
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_FALSE(editor.OnOk());
  fs::rename(table + ".away", table);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES999990203"});
  // The same editor stores its edits once the table is back, so the failed attempt did not spoil
  // its state.
  EXPECT_TRUE(editor.OnOk());
}

}  // namespace
}  // namespace fleetdesk_test
