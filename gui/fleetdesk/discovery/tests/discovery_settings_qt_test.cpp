// The discovery settings offscreen, as the administrator uses them: the four pages, both
// address dialogs and the schedule editor, clicked through with the real store, and a search
// over the fleet with what the sheet stored.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <set>

#include "fleetdesk/discovery/discovery_settings_sheet.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "qt_person.h"
#include "settings_test_support.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/screenshot.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;

// The check ends only this helper, so a missing button fails the test without a null pointer
// reaching QTest.
void Click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
}

void ClickOk(QWidget* dialog) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  Click(buttons->button(QDialogButtonBox::Ok));
}

// Types an address into the four fields of an IP address control.
void TypeAddress(QWidget* dialog, int id, const std::string& dotted) {
  // The keys go straight to each field, whatever has the focus, so a move of the focus while
  // typing does no harm here. In the last round find returns npos and substr takes the rest of the
  // text.
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = dotted.find('.', start);
    auto* field = dialog->findChild<QLineEdit*>(views::ControlName(id) + "." + QString::number(i));
    ASSERT_NE(field, nullptr);
    field->clear();
    QTest::keyClicks(field, QString::fromStdString(dotted.substr(start, dot - start)));
    start = dot + 1;
  }
}

// EXPECT is used because ASSERT cannot leave a function that returns a value; after a failure the
// caller gets the null pointer.
QLineEdit* Field(QWidget* dialog, int id, int index) {
  auto* field = dialog->findChild<QLineEdit*>(views::ControlName(id) + "." + QString::number(index));
  EXPECT_NE(field, nullptr) << id << "." << index;
  return field;
}

// Types as a person at the keyboard: every key goes to the widget that has the focus.
void TypeAtFocus(const QString& keys) {
  // The focus is looked up again for every key, since a dot or a full octet moves it to the next
  // field. Holding on to the first widget would put the whole address into one field.
  for (const QChar key : keys) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key.toLatin1());
  }
}

void FocusField(QWidget* dialog, int id, int index) {
  dialog->activateWindow();
  // A widget gets the keyboard focus only in the active window, so the test waits for that before
  // it sets the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  QLineEdit* field = Field(dialog, id, index);
  field->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  field->selectAll();  // the preset "0" selected, as Tab leaves it, to be typed over
}

QStringList Fields(QWidget* dialog, int id) {
  QStringList out;
  for (int i = 0; i < 4; ++i) out << Field(dialog, id, i)->text();
  return out;
}

// The page is brought to the front before it is returned, as a person would have to do before
// clicking in it. The tests use 0 for the methods, 1 for broadcast, 2 for unicast and 3 for the
// agents.
QWidget* Tab(QWidget* sheet, int index) {
  auto* tabs = sheet->findChild<QTabWidget*>();
  tabs->setCurrentIndex(index);
  return tabs->currentWidget();
}

// Replaces the scripted answers of the base fixture with real Qt dialogs, operated by the steps
// queued in person_.
class QtSettingsTest : public SettingsTest {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterDiscoverySettingsViews();
  }
  void SetUp() override {
    SettingsTest::SetUp();
    // The scripted interaction is released before the Qt one takes its place; TearDown removes the
    // Qt one before the base cleans up.
    use_ui_.reset();
    use_qt_ = std::make_unique<winkit::ScopedInteraction>(interaction_);
  }
  void TearDown() override {
    use_qt_.reset();
    SettingsTest::TearDown();
  }
  int RunSheet() {
    // RunSheet blocks until the sheet closes, so the person has to be started first, with the
    // steps already queued by the test.
    person_.Start();
    CDiscoverSettingSheet sheet(winkit::GetCatalogString("MES000000505"), true);
    return sheet.RunSheet();
  }
  // Declared before use_qt_, which refers to it, and therefore destroyed after it.
  TestInteraction interaction_;
  std::unique_ptr<winkit::ScopedInteraction> use_qt_;
  Person person_;
};

TEST_F(QtSettingsTest, RangeOverTheFleetAndAWeeklySearchStoredThroughTheSheet) {
  const std::string range = PrepareFleetSearch();
  const auto& devices = fleetdesk_test::Fleet().devices;

  // Each step gets the next dialog that opens: first the sheet, then the unicast input, then the
  // schedule editor. The last action of a step opens the dialog for the next one.
  person_.Then([](QWidget* sheet) {
    QWidget* methods = Tab(sheet, 0);
    // Unicast is left as the only method, which is why the stored method is compared with that
    // single bit at the end.
    Control<QCheckBox>(methods, kMethodCheckIpBroadcast)->setChecked(false);
    Control<QCheckBox>(methods, kMethodCheckAgentBroadcast)->setChecked(false);
    Control<QCheckBox>(methods, kMethodCheckIpUnicast)->setChecked(true);
    QWidget* unicast = Tab(sheet, 2);
    Click(Control<QPushButton>(unicast, kPageAdd));
  });
  person_.Then([&](QWidget* input) {
    Click(Control<QRadioButton>(input, kUnicastChoiceRange));
    TypeAddress(input, kUnicastRangeStart, devices.front().address);
    TypeAddress(input, kUnicastRangeEnd, devices.back().address);
    ClickOk(input);
    // The input dialog is still closing when ClickOk returns. The timer waits until the sheet is
    // the active modal window again, and only then goes on to add a schedule.
    QTimer::singleShot(300, [input] {
      QWidget* sheet = QApplication::activeModalWidget();
      ASSERT_NE(sheet, input);
      Click(Control<QPushButton>(Tab(sheet, 0), kPageAdd));
    });
  });
  person_.Then([](QWidget* editor) {
    Click(Control<QRadioButton>(editor, kSchedWeekly));
    // The same index goes to the schedule check at the end of the test.
    Control<QComboBox>(editor, kSchedDayOfWeek)->setCurrentIndex(4);
    ClickOk(editor);
    QTimer::singleShot(300, [] {
      QWidget* sheet = QApplication::activeModalWidget();
      auto* list = Control<QTreeWidget>(Tab(sheet, 0), kMethodsScheduleList);
      EXPECT_EQ(list->topLevelItemCount(), 1);
      ClickOk(sheet);
    });
  });
  // The steps run while this call waits. Done afterwards shows that none was left over, which
  // would mean that an expected dialog never opened.
  EXPECT_EQ(RunSheet(), winkit::IDOK);
  EXPECT_TRUE(person_.Done());
  EXPECT_TRUE(interaction_.messages.empty());

  // The range typed into eight fields must be stored as one line, equal to the text the fleet
  // preparation returned.
  EXPECT_EQ(ListFile("lpi.txt"), std::vector<std::string>{range});
  int32_t method = 0;
  ASSERT_EQ(Store<PFN_Get_DiscoveryMethod>("Get_DiscoveryMethod")(0, &method), 0);
  EXPECT_EQ(method, kMethodBitIpUnicast);
  ExpectSearchFindsFleetAndWeeklySchedule(4);
}

TEST_F(QtSettingsTest, BroadcastAddressAndAgentsThroughTheirPages) {
  // Stored before the sheet is created, so the agent page has one row to show when it opens.
  ASSERT_EQ(Store<PFN_Set_AgentDeviceAddressesEx>("Set_AgentDeviceAddressesEx")(
                fleetdesk_test::Fleet().silent_address.c_str(), 1, 0),
            0);
  person_.Then([](QWidget* sheet) {
    QWidget* agents = Tab(sheet, 3);
    auto* list = Control<QTreeWidget>(agents, kAgentList);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(Control<QLineEdit>(agents, kAgentPort)->text(), "11561");
    Click(Control<QPushButton>(Tab(sheet, 1), kPageAdd));
  });
  person_.Then([](QWidget* input) {
    TypeAddress(input, kInputAddress, "127.0.0.255");
    ClickOk(input);
    // Looks at the list after the input dialog has gone, then closes the sheet with OK, which is
    // what writes the address to the store.
    QTimer::singleShot(300, [] {
      QWidget* sheet = QApplication::activeModalWidget();
      auto* list = Control<QTreeWidget>(Tab(sheet, 1), kBroadcastList);
      EXPECT_EQ(list->topLevelItemCount(), 1);
      ClickOk(sheet);
    });
  });
  EXPECT_EQ(RunSheet(), winkit::IDOK);
  EXPECT_TRUE(person_.Done());
  EXPECT_EQ(ListFile("cbpi.txt"), std::vector<std::string>{"127.0.0.255"});
}

TEST_F(QtSettingsTest, AddressesTypedOrPastedWholeFillTheFourFields) {
  person_.Then([](QWidget* sheet) { Click(Control<QPushButton>(Tab(sheet, 2), kPageAdd)); });
  person_.Then([](QWidget* input) {
    // Typed in one go: the dots and the full octets move on, nothing is lost.
    FocusField(input, kUnicastSingle, 0);
    // The first three digits fill field 0 and move the focus, so the dot after them arrives in an
    // empty field and is ignored. The dot after 0 does move on, because one digit does not fill a
    // field.
    TypeAtFocus("127.0.229.1");
    EXPECT_EQ(Fields(input, kUnicastSingle), (QStringList{"127", "0", "229", "1"}));
    // Pasted into the first field of the range's start; the end typed with a dot in an
    // empty field (ignored) after the full first octet.
    Click(Control<QRadioButton>(input, kUnicastChoiceRange));
    FocusField(input, kUnicastRangeStart, 0);
    QApplication::clipboard()->setText("127.0.229.10");
    // The paste goes through the keyboard shortcut to the focused field, so the control has to
    // spread the whole address over its four fields.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Fields(input, kUnicastRangeStart), (QStringList{"127", "0", "229", "10"}));
    FocusField(input, kUnicastRangeEnd, 0);
    TypeAtFocus("127.0.229.20");
    EXPECT_EQ(Fields(input, kUnicastRangeEnd), (QStringList{"127", "0", "229", "20"}));
    ClickOk(input);
    QTimer::singleShot(300, [] { ClickOk(QApplication::activeModalWidget()); });
  });
  EXPECT_EQ(RunSheet(), winkit::IDOK);
  EXPECT_TRUE(person_.Done());
  EXPECT_TRUE(interaction_.messages.empty());
  // Only the range is stored. The single address typed first was given up when the range choice
  // was clicked.
  EXPECT_EQ(ListFile("lpi.txt"), std::vector<std::string>{"127.0.229.10-127.0.229.20"});
}

}  // namespace
}  // namespace discovery_test
