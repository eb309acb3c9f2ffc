// The filter list dialog and the filter editor's controller against the real settings store:
// Cancel undoing everything done in the list, the lines that are never edited or deleted,
// the editor's enabled controls and an OK whose store fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "filter_test_support.h"
#include "fleetdesk/filters/condition_page.h"
#include "fleetdesk/filters/current_value_list.h"
#include "fleetdesk/filters/filter_entrance.h"
#include "fleetdesk/filters/filter_main.h"
#include "fleetdesk/filters/log_columns.h"
#include "jobledger/jobledger_api.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

// A file that cannot be opened reads as an empty string, so a caller that compares contents must
// first check that it got some. Binary mode keeps line ends as they are on disk.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Gives a fill step for MakeFilter. The text is captured by value because the step runs after this
// call has returned. The kind is checked along with its text, since the text of an unchecked kind
// is not stored.
std::function<void(FilterEditorState&)> NodeNames(std::u16string text) {
  return [text](FilterEditorState& s) {
    s.checked[kKindNodeName] = 1;
    s.texts[kKindNodeName] = text;
  };
}

// The tests drive the dialog controllers directly. Answers for message boxes and nested dialogs
// are queued in ui_ before the call that asks for them.
class FilterDialogTest : public ConsoleTest {
 protected:
  std::string FilterFile() const { return UserPath("filter.dat"); }
  // Names come in list order, so an index into the result is also the line number to pass to
  // Select.
  std::vector<std::u16string> ListedNames(const CFilterEntrance& dialog) const {
    std::vector<std::u16string> names;
    for (size_t i = 0; i < dialog.state.list.items.size(); ++i) names.push_back(dialog.state.list.Text(static_cast<int>(i), 0));
    return names;
  }
  // The editor answers a modal run with a new node-name filter of that name.
  void AnswerEditorWithNewFilter(const std::u16string& name) {
    // The answer runs only when OnAdd opens the editor, so it must be queued first, and it holds
    // its own copy of the name. It stands in for the user: initialise, fill the fields, press OK.
    ui_.AnswerModal("filter-main", [name](winkit::DialogController& d) {
      auto& editor = static_cast<CFilterMain&>(d);
      editor.OnInitDialog();
      editor.editor.name = name;
      NodeNames(u"added-node")(editor.editor);
      // A refused OK is reported as Cancel, so a filter that was not stored shows up as a missing
      // line in the caller's count.
      return editor.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
  }
};

TEST_F(FilterDialogTest, CancelRestoresTheFilterFileByteForByteAndOkKeepsTheChanges) {
  ASSERT_TRUE(MakeFilter(u"Office", NodeNames(u"office-1")));
  ASSERT_TRUE(MakeFilter(u"Lab", NodeNames(u"lab-1")));
  const std::string before = FileBytes(FilterFile());
  // Without this, an unreadable file would make every later comparison one of empty strings, and
  // the restore checks would prove nothing.
  ASSERT_FALSE(before.empty());

  struct Case {
    const char* what;
    std::function<void(CFilterEntrance&)> act;
    int close;
    bool changed;
  };
  const Case cases[] = {
      {"add then cancel",
       [this](CFilterEntrance& d) {
         AnswerEditorWithNewFilter(u"Added");
         d.OnAdd();
         // Four lines: the all-devices line, Office, Lab and Added.
         EXPECT_EQ(ListedNames(d).size(), 4u);
       },
       winkit::IDCANCEL, true},
      {"add and delete then cancel",
       [this](CFilterEntrance& d) {
         AnswerEditorWithNewFilter(u"Added");
         d.OnAdd();
         ui_.AnswerMessageBox(winkit::IDOK);
         d.state.list.Select(1);
         d.OnSelectionChanged();
         EXPECT_TRUE(d.state.delete_enabled);
         d.OnDelete();
         EXPECT_EQ(ListedNames(d).size(), 3u);
       },
       winkit::IDCANCEL, true},
      {"delete answered Cancel", [this](CFilterEntrance& d) {
         ui_.AnswerMessageBox(winkit::IDCANCEL);
         d.state.list.Select(1);
         d.OnDelete();
         EXPECT_EQ(ListedNames(d).size(), 3u);
       },
       winkit::IDCANCEL, false},
      {"editor cancelled", [this](CFilterEntrance& d) {
         ui_.AnswerModal("filter-main", winkit::ClickCancel);
         d.OnAdd();
       },
       winkit::IDOK, false},
  };
  // Every case must end with the file as it was before, which also gives the next case the same
  // three lines to start from. The last case closes with OK but changed nothing, so the same
  // comparison holds for it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFilterEntrance dialog;
    ui_.AnswerModal("filter-entrance", [&](winkit::DialogController& d) {
      d.OnInitDialog();
      c.act(static_cast<CFilterEntrance&>(d));
      // Asked before the dialog closes, while the edits are still in the store. An Add followed by
      // a Delete still counts as a change; the file comparison after RunDialog shows that Cancel
      // undid it.
      EXPECT_EQ(static_cast<CFilterEntrance&>(d).Changed(), c.changed);
      return c.close;
    });
    int result = 0;
    // The return value tells whether the dialog ran; the button that closed it comes back through
    // result.
    EXPECT_EQ(dialog.RunDialog(&result), 0);
    EXPECT_EQ(result, c.close);
    EXPECT_EQ(FileBytes(FilterFile()), before);
  }

  // OK keeps an Add and a Delete; no backup is left behind.
  CFilterEntrance dialog;
  ui_.AnswerModal("filter-entrance", [this](winkit::DialogController& d) {
    auto& filters = static_cast<CFilterEntrance&>(d);
    filters.OnInitDialog();
    AnswerEditorWithNewFilter(u"Added");
    filters.OnAdd();
    ui_.AnswerMessageBox(winkit::IDOK);
    const std::vector<std::u16string> names = ListedNames(filters);
    // The line is looked up by name after the Add, because a new filter can shift the lines below
    // it.
    const auto lab = std::find(names.begin(), names.end(), u"Lab");
    filters.state.list.Select(static_cast<int>(lab - names.begin()));
    filters.OnDelete();
    return winkit::IDOK;
  });
  int result = 0;
  EXPECT_EQ(dialog.RunDialog(&result), 0);
  EXPECT_EQ(result, winkit::IDOK);
  // FilterNumber gives a positive number for a stored filter and -1 for a name the store does not
  // have.
  EXPECT_GT(FilterNumber(u"Added"), 0);
  EXPECT_EQ(FilterNumber(u"Lab"), -1);
  EXPECT_GT(FilterNumber(u"Office"), 0);
  // The user folder is searched by part of the file name, so a backup with anything before or
  // after that part is found too.
  for (const auto& entry : fs::directory_iterator(installation_->UserFolder()))
    EXPECT_EQ(entry.path().filename().string().find("filter_backup"), std::string::npos);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(FilterDialogTest, TheAllDevicesFilterAndNamesWithEdgeBlanksAreListedButNotEdited) {
  ASSERT_TRUE(MakeFilter(u"Office", NodeNames(u"office-1")));
  // A name with an edge blank cannot be made in the editor; the store takes it as it is.
  FilterEditorState edge;
  ASSERT_EQ(PrepareFilterEditor(&edge, u""), 0);
  // The conditions are checked under the acceptable name Edge. Only then does the model get the
  // name with the trailing blank, which StoreFilter writes without checking it again.
  edge.name = u"Edge";
  NodeNames(u"edge-1")(edge);
  ASSERT_TRUE(ValidateConditions(&edge));
  edge.model->name = u"Edge ";
  ASSERT_TRUE(StoreFilter(&edge));

  CFilterEntrance dialog;
  // The dialog is not run through RunDialog here, so the test loads the names itself before
  // OnInitDialog fills the list.
  ASSERT_TRUE(dialog.LoadNames());
  dialog.OnInitDialog();
  const std::vector<std::u16string> names = ListedNames(dialog);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], GetDefaultFilterName());
  // The all-devices line carries 0, which no stored filter has as its number.
  EXPECT_EQ(dialog.state.list.items[0].data, 0);
  EXPECT_EQ(dialog.state.list.Selected(), std::vector<int>{0});
  EXPECT_FALSE(dialog.state.edit_enabled);
  EXPECT_FALSE(dialog.state.delete_enabled);
  // Line 0: Edit and Delete ask nothing and open nothing.
  dialog.OnEdit();
  dialog.OnDelete();
  // A name that is not found gives the index 3, one past the last of the three lines, which the
  // next check catches.
  const auto edge_line = std::find(names.begin(), names.end(), u"Edge ") - names.begin();
  ASSERT_LT(edge_line, 3);
  dialog.state.list.Select(static_cast<int>(edge_line));
  dialog.OnSelectionChanged();
  // The Edit button is enabled for this line, so it is OnEdit itself that has to turn the name
  // away.
  EXPECT_TRUE(dialog.state.edit_enabled);
  dialog.OnEdit();  // no editor opens
  EXPECT_FALSE(dialog.Changed());
  // No answer was queued in this test, so an editor or a question opened by any of the calls above
  // would be listed here.
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(FilterDialogTest, EditorEnablesEachKindsButtonsAndKeepsFieldsInTheirForm) {
  FilterEditorState stored;
  ASSERT_EQ(PrepareFilterEditor(&stored, u""), 0);
  stored.name = u"Listed";
  stored.checked[kKindNodeAddress] = 1;
  stored.texts[kKindNodeAddress] = u"10.0.0.1";
  // The entries are set directly, without a list file, and have to survive the check and the store
  // to be seen in the editor below.
  stored.ip_list_entries = {u"10.0.0.9"};
  ASSERT_TRUE(ValidateConditions(&stored));
  ASSERT_TRUE(StoreFilter(&stored));

  CFilterMain editor;
  ASSERT_EQ(editor.Prepare(u"Listed"), 0);
  // A file name left in the field is cleared by OnInitDialog, while the entries already stored
  // with the filter stay.
  editor.editor.ip_list_file = u"left.txt";
  editor.OnInitDialog();
  EXPECT_TRUE(editor.editor.ip_list_file.empty());
  EXPECT_EQ(editor.editor.ip_list_entries, std::vector<std::u16string>{u"10.0.0.9"});
  EXPECT_EQ(editor.state.texts.Get(0), winkit::GetCatalogString("MES000020534"));
  // Only the node-address kind is checked in the stored filter, so only its button may be enabled.
  for (int kind = 0; kind < kFilterKinds; ++kind)
    EXPECT_EQ(editor.state.setting_enabled[kind], kind == kKindNodeAddress) << kind;
  EXPECT_TRUE(editor.state.ip_list_enabled);
  // OnCheck works out the enabled controls from the checked array, so the array is changed first,
  // as a click would do.
  editor.editor.checked[kKindNodeAddress] = 0;
  editor.OnCheck(kKindNodeAddress);
  EXPECT_FALSE(editor.state.setting_enabled[kKindNodeAddress]);
  EXPECT_FALSE(editor.state.ip_list_enabled);
  // Clearing the check box does not clear the text. The editor shows each stored item followed by
  // a comma and a blank, the last one included.
  EXPECT_EQ(editor.editor.texts[kKindNodeAddress], u"10.0.0.1, ");

  // Only the MAC text is folded to lower case; a node name keeps its capitals. The 31-character
  // name is there to be cut to the limit.
  editor.editor.texts[kKindMac] = u"00:80:77:AB:*";
  editor.editor.texts[kKindNodeName] = u"Office-A";
  editor.editor.name = std::u16string(31, u'n');
  editor.NormalizeFields();
  EXPECT_EQ(editor.editor.texts[kKindMac], u"00:80:77:ab:*");
  EXPECT_EQ(editor.editor.texts[kKindNodeName], u"Office-A");
  EXPECT_EQ(editor.editor.name.size(), kMaxFilterNameCharacters);

  // A name with a leading blank is turned away with code 4 before any editor opens, so no output
  // is needed.
  EXPECT_EQ(CFilterMain().EditFilter(u" Blank", nullptr), 4);
}

TEST_F(FilterDialogTest, OkWhoseStoreFailsStaysOpenAndKeepsTheRenamedFilter) {
  ASSERT_TRUE(MakeFilter(u"A", NodeNames(u"from-a")));
  ASSERT_TRUE(MakeFilter(u"B", NodeNames(u"from-b")));
  // The numbers and the file bytes are taken before the failure, to show afterwards that neither
  // filter was touched.
  const int16_t a = FilterNumber(u"A"), b = FilterNumber(u"B");
  const std::string before = FileBytes(FilterFile());

  CFilterMain editor;
  ASSERT_EQ(editor.Prepare(u"A"), 0);
  editor.OnInitDialog();
  editor.editor.name = u"B";
  // Answers are used in the order they are queued: Yes to replacing B, which the check asks, then
  // OK to the message of the failed store.
  ui_.AnswerMessageBox(winkit::IDYES).AnswerMessageBox(winkit::IDOK);
  ASSERT_TRUE(ValidateConditions(&editor.editor));
  // The store cannot read its filter file: a folder stands in its place.
  fs::rename(FilterFile(), FilterFile() + ".away");
  // The real file is moved aside and not damaged, so it can be put back for the second attempt.
  fs::create_directory(FilterFile());
  EXPECT_FALSE(StoreFilter(&editor.editor));
  // Removing a folder this way works only while it is empty, so this step would also fail if the
  // store had left something inside it.
  fs::remove(FilterFile());
  fs::rename(FilterFile() + ".away", FilterFile());
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000020580", "MES999990201"}));
  EXPECT_EQ(FileBytes(FilterFile()), before);
  EXPECT_EQ(FilterNumber(u"A"), a);
  EXPECT_EQ(FilterNumber(u"B"), b);

  // OK again with the store back: the conditions go to B, and only then A goes.
  EXPECT_TRUE(editor.OnOk());
  // Both queued answers are used up by now. A second question about replacing B would be reported
  // as unexpected at the end of the test.
  EXPECT_EQ(FilterNumber(u"A"), -1);
  // B keeps its number because its record is overwritten, not deleted and made anew.
  EXPECT_EQ(FilterNumber(u"B"), b);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

std::vector<std::u16string> PageStrings(const CFilterPage& page) {
  std::vector<std::u16string> out;
  for (const auto& item : page.list.items) out.push_back(item.texts[0]);
  return out;
}

TEST_F(FilterDialogTest, PagesAddWhatTheirKindAllows) {
  // A null message means that the Add has to pass without a message box.
  struct Case {
    int kind;
    bool case_sensitive;
    std::vector<std::u16string> listed;
    std::u16string typed;
    std::vector<std::u16string> after;
    const char* message;
  };
  const Case cases[] = {
      {kKindMac, false, {}, u"00:80:77:12:34:ab", {u"00:80:77:12:34:ab"}, nullptr},
      {kKindMac, false, {}, u"00:80:*", {u"00:80:*"}, nullptr},
      {kKindMac, false, {}, u"00:80:77", {}, "MES000020575"},
      {kKindMac, false, {}, u"00:80:77:12:34:ag", {}, "MES000020575"},
      {kKindNodeAddress, false, {}, u"10.0.0.9-10.0.0.1", {}, "MES000020576"},
      {kKindNodeAddress, false, {}, u"010.0.0.1", {u"10.0.0.1"}, nullptr},
      {kKindNodeAddress, false, {}, u"192.168.1.?", {u"192.168.1.?"}, nullptr},
      {kKindNodeAddress, false, {}, u"192.168.*.*", {u"192.168.*.*"}, nullptr},
      {kKindNodeAddress, false, {}, u"", {}, "MES000020576"},
      {kKindLocation, false, {u"lobby"}, u"Lobby", {u"lobby"}, nullptr},
      {kKindLocation, true, {u"lobby"}, u"Lobby", {u"lobby", u"Lobby"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winkit::Narrow(c.typed) + " on kind " + std::to_string(c.kind));
    // Each case gets its own script, which stands in for the fixture's while it is in scope, so
    // message ids do not pile up from case to case.
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    // Queued for every case, though only some ask; the list of message ids decides whether a box
    // was shown.
    ui.AnswerMessageBox(winkit::IDOK);
    CFilter model;
    model.locations = c.listed;
    CFilterPage page(c.kind, &model, {}, c.case_sensitive);
    page.OnInitDialog();
    page.edit = c.typed;
    page.OnAdd();
    EXPECT_EQ(PageStrings(page), c.after);
    EXPECT_EQ(ui.MessageIds(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
  // At 1000 strings nothing more is added.
  CFilter model;
  // Fills the page with n0 to n999, exactly the 1000 strings it may hold.
  for (int i = 0; i < 1000; ++i) model.node_names.push_back(u"n" + winkit::Widen(std::to_string(i)));
  CFilterPage full(kKindNodeName, &model, {u"new"}, false);
  full.OnInitDialog();
  full.edit = u"one more";
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDOK);
  // Typing a string and taking one from the device list are separate ways in, and each has to
  // refuse with its own message box.
  full.OnAdd();
  full.OnAllDeviceList();
  EXPECT_EQ(full.list.items.size(), 1000u);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000020583", "MES000020583"}));
}

TEST_F(FilterDialogTest, PagesRebuildTheKindsListOnOkOnlyAfterAChange) {
  struct Case {
    int kind;
    std::vector<std::u16string> added;
    std::vector<std::u16string> list;
  };
  // Contacts and node names are kept as the pieces of a text such as "a, b, c, " cut at its
  // commas: a, then b and c with a leading blank, then a single blank. Device types are kept bare,
  // with no closing piece.
  const Case cases[] = {
      {kKindContact, {u"a", u"b", u"c"}, {u"a", u" b", u" c", u" "}},
      {kKindNodeName, {u"a"}, {u"a", u" "}},
      {kKindDeviceType, {u"a", u"b"}, {u"a", u"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CFilter model;
    CFilterPage page(c.kind, &model, {}, false);
    page.OnInitDialog();
    for (const auto& text : c.added) {
      page.edit = text;
      page.OnAdd();
    }
    ASSERT_TRUE(page.OnOk());
    // Each kind fills its own list in the model, so the one to compare depends on the kind.
    const std::vector<std::u16string>& list = c.kind == kKindContact  ? model.contacts
                                              : c.kind == kKindNodeName ? model.node_names
                                                                        : model.device_types;
    EXPECT_EQ(list, c.list);
  }
  // Node-address strings become entries; a range gives start and end.
  CFilter model;
  CFilterPage page(kKindNodeAddress, &model, {}, false);
  page.OnInitDialog();
  page.edit = u"10.0.0.1-10.0.0.5";
  page.OnAdd();
  ASSERT_TRUE(page.OnOk());
  ASSERT_EQ(model.node_address_entries.size(), 1u);
  // The entry holds the end of the range first, then its start, then the text as typed.
  EXPECT_EQ(model.node_address_entries[0], (AddressConditionEntry{u"10.0.0.5", u"10.0.0.1", u"10.0.0.1-10.0.0.5"}));
  // Unchanged: OK leaves the list; an empty list keeps the page open with its message.
  CFilter kept;
  kept.locations = {u"x", u" y", u" "};
  CFilterPage unchanged(kKindLocation, &kept, {}, false);
  unchanged.OnInitDialog();
  EXPECT_TRUE(unchanged.OnOk());
  EXPECT_EQ(kept.locations, (std::vector<std::u16string>{u"x", u" y", u" "}));
  CFilter empty;
  CFilterPage nothing(kKindContact, &empty, {}, false);
  nothing.OnInitDialog();
  ui_.AnswerMessageBox(winkit::IDOK);
  // A page with no strings must not be accepted, because a checked kind needs at least one
  // condition.
  EXPECT_FALSE(nothing.OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000020573"});
}

TEST_F(FilterDialogTest, TheCurrentValueListReturnsPickedValuesThePageLacksWithinTheLimit) {
  winkit::ListState page_list;
  // The page holds v0 to v989, which leaves room for 10 more. The values offered are v985 to v999,
  // so the first five are already on the page.
  for (int i = 0; i < 990; ++i) page_list.AddItem({u"v" + winkit::Widen(std::to_string(i))});
  std::vector<std::u16string> offered;
  for (int i = 985; i < 1000; ++i) offered.push_back(u"v" + winkit::Widen(std::to_string(i)));
  std::vector<std::u16string> values = offered;
  // The vector is both input and output: it holds the offered values on the way in and the picked
  // ones after an accepted OK.
  CListData picker(&values, page_list, true);
  picker.OnInitDialog();
  // Eleven selected lines on top of 990 make 1001. The limit counts the selected lines, though
  // five of them are already on the page and would not be added.
  for (int i = 0; i < 11; ++i) picker.list.Select(i);
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_FALSE(picker.OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000020583"});
  // Ten lines stay selected, v985 to v994, and 990 + 10 is just within 1000. Dropping the five
  // known ones leaves v990 to v994.
  picker.list.Select(10, false);
  ASSERT_TRUE(picker.OnOk());
  // Sorted list: v985..v989 are on the page already; v990.. are new.
  EXPECT_EQ(values.size(), 5u);
  EXPECT_EQ(values.front(), u"v990");
  // Nothing selected closes with nothing; an empty list stays open.
  picker.list.ClearSelection();
  // The same vector is written again, so the values from the first OK must be gone and not added
  // to.
  EXPECT_TRUE(picker.OnOk());
  EXPECT_TRUE(values.empty());
  std::vector<std::u16string> none;
  CListData empty(&none, page_list, false);
  empty.OnInitDialog();
  EXPECT_FALSE(empty.OnOk());
}

TEST_F(FilterDialogTest, TheCurrentValueListKeepsThePageUnder1001ItemsAndIgnoresCaseWhenAsked) {
  winkit::ListState page;
  for (int i = 0; i < 990; ++i) page.AddItem({u"item-" + winkit::Widen(std::to_string(i))});
  std::vector<std::u16string> values;
  for (int i = 0; i < 11; ++i) values.push_back(u"value-" + winkit::Widen(std::to_string(i)));
  // Differs only in case from item-5 on the page, which matters because this list is opened with
  // case ignored.
  values.push_back(u"ITEM-5");
  {
    CListData dialog(&values, page, false);
    dialog.OnInitDialog();
    for (int i = 0; i < 11; ++i) dialog.list.Select(i);
    ui_.AnswerMessageBox(winkit::IDOK);
    EXPECT_FALSE(dialog.OnOk());
    EXPECT_EQ(ui_.MessageIds().back(), "MES000020583");
  }
  // Given out of order to show the sorting: the lines become ITEM-5, value-0, value-1. Three
  // selected lines on top of 990 stay well under the limit.
  std::vector<std::u16string> offered = {u"value-1", u"ITEM-5", u"value-0"};
  CListData dialog(&offered, page, false);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.list.Text(0, 0), u"ITEM-5");  // sorted
  dialog.list.SelectAll();
  EXPECT_TRUE(dialog.OnOk());
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"value-0", u"value-1"}));  // the page has item-5
  // Nothing selected: an empty answer; an empty list: the dialog stays.
  CListData none(&offered, page, false);
  none.OnInitDialog();
  EXPECT_TRUE(none.OnOk());
  EXPECT_TRUE(offered.empty());
  CListData empty(&offered, page, false);
  empty.OnInitDialog();
  EXPECT_FALSE(empty.OnOk());
}

TEST_F(FilterDialogTest, LogColumnsAreReadStoredAndAFailedStoreKeepsTheDialogOpen) {
  using Flags = std::array<uint8_t, kLogColumnGroups>;
  auto stored = [this] {
    // Starts from 9, which is never stored here, so a flag that the call leaves unwritten shows up
    // in the comparison.
    Flags f{9, 9, 9, 9, 9, 9};
    EXPECT_EQ(Fn<Get_LogColumnParams_Port_fn>("jobledger", "Get_LogColumnParams_Port")(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), 0);
    return f;
  };
  auto set = Fn<Set_LogColumnParams_Port_fn>("jobledger", "Set_LogColumnParams_Port");
  ASSERT_EQ(set(1, 0, 1, 0, 1, 1), 0);

  // OK without a click stores the flags as read.
  CColumnEditUI unchanged;
  unchanged.OnInitDialog();
  EXPECT_EQ(unchanged.state.flags, (Flags{1, 0, 1, 0, 1, 1}));
  EXPECT_TRUE(unchanged.OnOk());
  EXPECT_EQ(stored(), (Flags{1, 0, 1, 0, 1, 1}));

  // Jam Count cleared: OutputJC 0, the other five as they were.
  CColumnEditUI dialog;
  dialog.OnInitDialog();
  // The flags read 1, 0, 1, 0, 1, 1, and this clears the fifth of them.
  dialog.OnCheck(kLogJamCount, false);
  EXPECT_TRUE(dialog.OnOk());
  EXPECT_EQ(stored(), (Flags{1, 0, 1, 0, 0, 1}));

  // A settings file the print log manager cannot write: the message, and OK again once it can.
  const std::string list = UserPath("devlog/LogSetting.ini");
  if (fs::exists(list)) fs::rename(list, list + ".away");
  // The folder has something inside it, so it can neither be opened as the settings file nor
  // simply be replaced by one.
  fs::create_directories(list + "/blocked");
  CColumnEditUI refused;
  refused.OnInitDialog();
  refused.OnCheck(kLogStatus, false);
  ui_.AnswerMessageBox(winkit::IDOK);
  EXPECT_FALSE(refused.OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES999990202"});
  fs::remove_all(list);
  if (fs::exists(list + ".away")) fs::rename(list + ".away", list);
  // The dialog is not initialised again, so this OK has to store the choice it kept from the
  // refused attempt.
  EXPECT_TRUE(refused.OnOk());
  // Only this flag is compared, because the dialog read its flags while the settings file was out
  // of place.
  EXPECT_EQ(stored()[kLogStatus], 0);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

}  // namespace
}  // namespace fleetdesk_test
