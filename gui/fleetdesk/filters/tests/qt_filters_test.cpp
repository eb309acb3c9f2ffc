// The console's filter and column-set boxes and the Column Settings dialog offscreen, over
// the fleet's device list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "filter_test_support.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/filters/column_entrance.h"
#include "fleetdesk/filters/column_sets.h"
#include "fleetdesk/filters/column_set_editor.h"
#include "fleetdesk/filters/condition_page.h"
#include "fleetdesk/filters/current_value_list.h"
#include "fleetdesk/filters/filter_entrance.h"
#include "fleetdesk/filters/filter_area.h"
#include "fleetdesk/filters/views/filter_views.h"
#include "prefstore/prefstore_api.h"
#include "qt_console_fixture.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

// Texts come back in box order, so comparing the result checks the order of the entries as well as
// their content.
std::vector<std::u16string> Entries(QComboBox* combo) {
  std::vector<std::u16string> out;
  for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdU16String());
  return out;
}

// The tests store filters and sets through the same state classes the dialogs use, start the
// console, then work its widgets. A dialog's modal loop blocks the call that opened it, so each
// test arms a timer first and drives the dialog from inside that loop.
class QtFiltersTest : public QtConsoleFixture {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCoreViews();
    views::RegisterFilterViews();
    InstallFilterArea();
  }
  // The base class prepares the installation first, since the fleet list and the preference call
  // build on it. A fatal failure in SetUp also keeps the test body from running.
  void SetUp() override {
    QtConsoleFixture::SetUp();
    UseFleetList();
    ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(0), 1);
  }
  // The editor hook is set through a free function and would outlast this fixture object, so it is
  // cleared here before a later test can run with it.
  void TearDown() override {
    SetColumnSetEditor(nullptr);
    QtConsoleFixture::TearDown();
  }
  // Static so that the captureless lambda given to SetColumnSetEditor can call it. The store index
  // that AddColumnSet returns is dropped.
  static void AddSet(const std::u16string& name) { AddColumnSet(name); }
  // A set drops row order and repeats, so a size check on it counts distinct addresses, not rows.
  std::set<std::string> RowAddresses() {
    std::set<std::string> out;
    for (const auto& row : Window().Document().Rows()) out.insert(row.ipv4);
    return out;
  }
  // This member hides the namespace function of the same name, so the call has to be qualified.
  std::map<std::string, std::string> ColumnFiles() const {
    return fleetdesk_test::ColumnFiles(installation_->UserFolder());
  }
};

TEST_F(QtFiltersTest, TheFilterBoxListsStoredFiltersAndAFilterShowsExactlyItsDevices) {
  const std::vector<DeviceRecord> list = ReadList();
  const std::string model = Fleet().Of("mfp").model;
  const std::string first = Fleet().At(1).address, second = Fleet().At(2).address;
  // The two addresses go in as one comma-separated text and match as alternatives: the filter is
  // expected to show both devices.
  ASSERT_TRUE(MakeFilter(u"Pair", [&](FilterEditorState& s) {
    s.checked[kKindNodeAddress] = 1;
    s.texts[kKindNodeAddress] = winkit::Widen(first + "," + second);
  }));
  ASSERT_TRUE(MakeFilter(u"Multifunction", [&](FilterEditorState& s) {
    s.checked[kKindDeviceType] = 1;
    s.texts[kKindDeviceType] = winkit::Widen(model);
  }));
  AddSet(u"Narrow");
  Start();
  // Pair was stored before Multifunction but is listed after it: the default filter comes first,
  // and the others do not follow the order of creation.
  EXPECT_EQ(Entries(Window().FilterCombo()),
            (std::vector<std::u16string>{GetDefaultFilterName(), u"Multifunction", u"Pair"}));
  EXPECT_EQ(Entries(Window().ColumnSetCombo()),
            (std::vector<std::u16string>{winkit::GetCatalogString("MES000001000"), u"Narrow"}));
  EXPECT_EQ(RowAddresses().size(), list.size());

  // Must not be empty, or the Multifunction step below would accept a view without rows.
  const std::set<std::string> mfps = Addresses(list, [&](const DeviceRecord& r) { return model == r.modelName; });
  ASSERT_FALSE(mfps.empty());
  struct Step { int entry; std::set<std::string> rows; };
  // Entry numbers follow the box order checked above: 1 is Multifunction, 2 is Pair, 0 is the
  // default. Ending on 0 shows that a narrowed view gets all its devices back.
  const Step steps[] = {{1, mfps}, {2, {first, second}}, {0, Addresses(list, [](const DeviceRecord&) { return true; })}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.entry);
    Window().FilterCombo()->setCurrentIndex(step.entry);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    emit Window().FilterCombo()->activated(step.entry);
    // Waiting for the build flag alone could pass before the rebuild has begun, with the previous
    // filter's rows still shown; the rows must match too.
    ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding() && RowAddresses() == step.rows; }, 30000))
        << RowAddresses().size();
  }
  // The column-set box makes its set the document's.
  Window().ColumnSetCombo()->setCurrentIndex(1);
  emit Window().ColumnSetCombo()->activated(1);
  // A separate object loads the sets itself, so the expected index does not come from the document
  // under test.
  CColumnListData sets;
  ASSERT_TRUE(sets.LoadColumnSets());
  const uint16_t narrow = sets.FindSetIndex(u"Narrow");
  EXPECT_EQ(Window().Document().ColumnSetId(), narrow);

  // A set renamed elsewhere shows its new name when the names are read again.
  ColumnSetRecord record;
  // SelectSet makes Narrow the current set, which is the one the rename and the save below act on.
  // SaveSet gets true here, where AddColumnSet passes false for a new set.
  ASSERT_TRUE(sets.SelectSet(u"Narrow", &record));
  sets.CurrentSet().name = u"Wide";
  ASSERT_TRUE(sets.SaveSet(true));
  ASSERT_TRUE(Window().Document().LoadColumnSetNames());
  Window().Frame().ActivateFrame();
  // Only the name changes: the set keeps its place in the box, and the next check expects it to be
  // still selected.
  ASSERT_TRUE(WaitFor([&] { return Entries(Window().ColumnSetCombo()).back() == u"Wide"; }, 5000));
  EXPECT_EQ(Window().ColumnSetCombo()->currentIndex(), 1);

  // The next start shows the filter and the set chosen last.
  Window().FilterCombo()->setCurrentIndex(2);
  emit Window().FilterCombo()->activated(2);
  // Lets the list finish building before the window and the application are taken down.
  ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding(); }, 30000));
  // The order matters: the interaction lets go of its parent window before the windows are
  // destroyed, and ExitInstance runs while the application object still exists. The second Start
  // then has only stored state to work from.
  interaction_.SetParentWindow(nullptr);
  windows_.reset();
  app_->ExitInstance();
  app_.reset();
  Start();
  EXPECT_EQ(Window().FilterCombo()->currentIndex(), 2);
  EXPECT_EQ(Window().ColumnSetCombo()->currentIndex(), 1);
  EXPECT_EQ(RowAddresses(), (std::set<std::string>{first, second}));
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(interaction_.messages.empty()) << interaction_.messages.front();
}

TEST_F(QtFiltersTest, CancelInColumnSettingsRestoresTheColumnFilesByteForByte) {
  AddSet(u"Office");
  // Stands in for the set editor. It stores the new set at once, so the column files have already
  // changed when Cancel is clicked and must really be restored.
  SetColumnSetEditor([](const std::u16string&, bool new_set, int* result) {
    if (new_set) AddSet(u"Added");
    *result = winkit::IDOK;
    return 0;
  });
  Start();
  const auto before = ColumnFiles();
  // Cancel goes first, then OK. Because Cancel puts the files back, the second round starts from
  // the same sets and can add the same name again.
  for (const char* close : {"MES000161111", "MES000161110"}) {
    SCOPED_TRACE(close);
    bool clicked = false;
    QTimer::singleShot(50, [&] {
      winkit::qt::DialogView* dialog = WaitForModal("column-entrance");
      ASSERT_NE(dialog, nullptr);
      QPushButton* add = ButtonNamed(dialog, QString::fromStdU16String(winkit::GetCatalogString("MES000000105")));
      QPushButton* end = ButtonNamed(dialog, QString::fromStdU16String(winkit::GetCatalogString(close)));
      ASSERT_NE(add, nullptr);
      ASSERT_NE(end, nullptr);
      add->click();
      auto& sets = static_cast<CColumnEntrance&>(*dialog->Controller());
      // Three in both rounds: the default set, Office and the set just added. A fourth in the
      // second round would mean Cancel had left one behind.
      EXPECT_EQ(sets.state.list.items.size(), 3u);
      // An ASSERT inside the lambda leaves only the lambda, so this flag tells the test body that
      // the steps got as far as the closing click.
      clicked = true;
      end->click();
    });
    Window().Action(kCmdColumnSettings)->trigger();
    EXPECT_TRUE(clicked);
    if (std::string(close) == "MES000161111") {
      EXPECT_EQ(ColumnFiles(), before);
    }
  }
  // After OK the set stays, the box lists it and set 0 is current.
  ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding(); }, 30000));
  EXPECT_EQ(Entries(Window().ColumnSetCombo()),
            (std::vector<std::u16string>{winkit::GetCatalogString("MES000001000"), u"Added", u"Office"}));
  EXPECT_EQ(Window().Document().ColumnSetId(), 0);
  EXPECT_TRUE(interaction_.messages.empty()) << interaction_.messages.front();
}

TEST_F(QtFiltersTest, AFilterMadeInFilterSettingsBecomesCurrentAndListsOnlyItsDevices) {
  const std::vector<DeviceRecord> list = ReadList();
  std::vector<std::string> names;
  for (const DeviceRecord& r : list)
    if (r.nodeName[0] != 0 && names.size() < 2) names.push_back(r.nodeName);
  ASSERT_EQ(names.size(), 2u);
  // Takes every device that bears either name, so devices sharing a node name are expected too.
  const std::set<std::string> expected =
      Addresses(list, [&](const DeviceRecord& r) { return r.nodeName == names[0] || r.nodeName == names[1]; });
  Start();
  ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding(); }, 30000));
  bool edited = false, closed = false;
  // Four dialogs open one inside another. Each timer is armed just before the click that opens the
  // next dialog, and that click returns only once the inner dialog has closed, so the lines after
  // it see its result.
  QTimer::singleShot(50, [&] {
    winkit::qt::DialogView* filters = WaitForModal("filter-entrance");
    ASSERT_NE(filters, nullptr);
    QTimer::singleShot(50, [&] {
      winkit::qt::DialogView* editor = WaitForModal("filter-main");
      ASSERT_NE(editor, nullptr);
      editor->findChild<QLineEdit*>("filter-name")->setText("Two nodes");
      editor->findChild<QCheckBox*>(QStringLiteral("check-%1").arg(kKindNodeName))->click();
      // Setting, All Device List, the two node names, OK and OK.
      QTimer::singleShot(50, [&] {
        winkit::qt::DialogView* page = WaitForModal("filter-page-node-name");
        ASSERT_NE(page, nullptr);
        QTimer::singleShot(50, [&] {
          winkit::qt::DialogView* values = WaitForModal("current-values");
          ASSERT_NE(values, nullptr);
          auto& picker = static_cast<CListData&>(*values->Controller());
          // Picks by text instead of position, so the order in which the list shows the names does
          // not matter.
          for (size_t i = 0; i < picker.list.items.size(); ++i) {
            const std::string text = winkit::Narrow(picker.list.items[i].texts[0]);
            if (text == names[0] || text == names[1]) picker.list.Select(static_cast<int>(i));
          }
          values->accept();
        });
        page->findChild<QPushButton*>("all-devices")->click();
        // The picker has closed by now and handed its two selected names to the page's list.
        EXPECT_EQ(static_cast<CFilterPage&>(*page->Controller()).list.items.size(), 2u);
        page->accept();
      });
      editor->findChild<QPushButton*>(QStringLiteral("setting-%1").arg(kKindNodeName))->click();
      // Read after the page was accepted; the condition text must name both nodes.
      const QString text = editor->findChild<QPlainTextEdit*>(QStringLiteral("condition-%1").arg(kKindNodeName))->toPlainText();
      EXPECT_TRUE(text.contains(QString::fromStdString(names[0])) && text.contains(QString::fromStdString(names[1])))
          << text.toStdString();
      edited = true;
      ButtonNamed(editor, QString::fromStdU16String(winkit::GetCatalogString("MES000161110")))->click();
    });
    ButtonNamed(filters, QString::fromStdU16String(winkit::GetCatalogString("MES000000105")))->click();
    auto& entrance = static_cast<CFilterEntrance&>(*filters->Controller());
    // The default filter and the new one.
    EXPECT_EQ(entrance.state.list.items.size(), 2u);
    closed = true;
    ButtonNamed(filters, QString::fromStdU16String(winkit::GetCatalogString("MES000161110")))->click();
  });
  Window().Action(kCmdFilterSettings)->trigger();
  ASSERT_TRUE(edited);
  ASSERT_TRUE(closed);
  // The store holds the filter; the all-devices filter is current and the box lists the new one.
  const int16_t number = FilterNumber(u"Two nodes");
  // Number 0 belongs to the all-devices filter, so a stored filter must have a number above it.
  ASSERT_GT(number, 0);
  EXPECT_EQ(FilteredAddresses(number), expected);
  ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding(); }, 30000));
  EXPECT_EQ(Window().Document().FilterId(), 0);
  EXPECT_EQ(Entries(Window().FilterCombo()), (std::vector<std::u16string>{GetDefaultFilterName(), u"Two nodes"}));
  // Choosing it lists exactly the two devices.
  Window().FilterCombo()->setCurrentIndex(1);
  emit Window().FilterCombo()->activated(1);
  ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding() && RowAddresses() == expected; }, 30000))
      << RowAddresses().size();
  EXPECT_TRUE(interaction_.messages.empty()) << interaction_.messages.front();
}

TEST_F(QtFiltersTest, AColumnSetMadeInTheEditorBecomesTheViewsColumns) {
  Start();
  ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding(); }, 30000));
  std::vector<std::u16string> shown;  // the checked lines as the editor lists them at OK
  QTimer::singleShot(50, [&] {
    winkit::qt::DialogView* sets = WaitForModal("column-entrance");
    ASSERT_NE(sets, nullptr);
    QTimer::singleShot(50, [&] {
      winkit::qt::DialogView* editor = WaitForModal("column-set-editor");
      ASSERT_NE(editor, nullptr);
      auto& c = static_cast<CColumnUIMain&>(*editor->Controller());
      QLineEdit* name = editor->findChild<QLineEdit*>("set-name");
      name->setText("Reordered");
      // setText does not emit textEdited, which Qt keeps for typing, so the signal is sent by
      // hand.
      emit name->textEdited(name->text());
      // Moving the first line down makes the order differ from the default, so a view that ignored
      // the stored order would fail the comparison at the end.
      c.state.list.Select(0);
      editor->findChild<QPushButton*>("to-down")->click();
      // Collected after the move and before OK closes the editor; unchecked lines are left out
      // because they do not become columns.
      for (const auto& line : c.state.list.items)
        if (line.checked) shown.push_back(line.texts[0]);
      ButtonNamed(editor, QString::fromStdU16String(winkit::GetCatalogString("MES000161110")))->click();
    });
    ButtonNamed(sets, QString::fromStdU16String(winkit::GetCatalogString("MES000000105")))->click();
    ButtonNamed(sets, QString::fromStdU16String(winkit::GetCatalogString("MES000161110")))->click();
  });
  Window().Action(kCmdColumnSettings)->trigger();
  ASSERT_GE(shown.size(), 2u);
  // Two entries: the default set and Reordered.
  ASSERT_TRUE(WaitFor([&] { return Entries(Window().ColumnSetCombo()).size() == 2; }, 5000));
  EXPECT_EQ(Entries(Window().ColumnSetCombo())[1], u"Reordered");
  Window().ColumnSetCombo()->setCurrentIndex(1);
  emit Window().ColumnSetCombo()->activated(1);
  ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding(); }, 30000));
  std::vector<std::u16string> columns;
  for (const ColumnInfo& column : Window().Document().Columns().columns) columns.push_back(column.title);
  // Compares vectors, so the columns must match in order as well as in title.
  EXPECT_EQ(columns, shown);
  EXPECT_TRUE(interaction_.messages.empty()) << interaction_.messages.front();
}

TEST_F(QtFiltersTest, TheCurrentValueListReturnsThePickedValues) {
  winkit::ListState page;
  page.AddItem({u"lab"});
  // This vector is both input and output: it offers the values and, after OK, holds the picked
  // ones.
  std::vector<std::u16string> values = {u"office", u"lab", u"hall"};
  CListData dialog(&values, page, true);
  QTimer::singleShot(100, [&] {
    winkit::qt::DialogView* view = WaitForModal("current-values");
    ASSERT_NE(view, nullptr);
    auto* tree = view->findChild<QTreeWidget*>();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) tree->topLevelItem(i)->setSelected(true);
    ButtonNamed(view, "OK")->click();
  });
  EXPECT_EQ(winkit::RunModal(dialog), winkit::IDOK);
  // All three lines were selected, but lab is already on the page and is not returned. The other
  // two come back as hall, office, not in the order they were given.
  EXPECT_EQ(values, (std::vector<std::u16string>{u"hall", u"office"}));
}

}  // namespace
}  // namespace fleetdesk_test
