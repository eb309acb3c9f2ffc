// The console's filter and column-set boxes and the Column Settings dialog offscreen, over
// the fleet's device list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "filter_test_support.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/filters/column_entrance.h"
#include "fleetdesk/filters/column_sets.h"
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

std::vector<std::u16string> Entries(QComboBox* combo) {
  std::vector<std::u16string> out;
  for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdU16String());
  return out;
}

class QtFiltersTest : public QtConsoleFixture {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCoreViews();
    views::RegisterFilterViews();
    InstallFilterArea();
  }
  void SetUp() override {
    QtConsoleFixture::SetUp();
    UseFleetList();
    ASSERT_EQ(Fn<PFN_SetRefreshOnStartUp>("prefstore", "SetRefreshOnStartUp")(0), 1);
  }
  void TearDown() override {
    SetColumnSetEditor(nullptr);
    QtConsoleFixture::TearDown();
  }
  static void AddSet(const std::u16string& name) { AddColumnSet(name); }
  std::set<std::string> RowAddresses() {
    std::set<std::string> out;
    for (const auto& row : Window().Document().Rows()) out.insert(row.ipv4);
    return out;
  }
  std::map<std::string, std::string> ColumnFiles() const {
    return fleetdesk_test::ColumnFiles(installation_->UserFolder());
  }
};

TEST_F(QtFiltersTest, TheFilterBoxListsStoredFiltersAndAFilterShowsExactlyItsDevices) {
  const std::vector<DeviceRecord> list = ReadList();
  const std::string model = Fleet().Of("mfp").model;
  const std::string first = Fleet().At(1).address, second = Fleet().At(2).address;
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
  EXPECT_EQ(Entries(Window().FilterCombo()),
            (std::vector<std::u16string>{GetDefaultFilterName(), u"Multifunction", u"Pair"}));
  EXPECT_EQ(Entries(Window().ColumnSetCombo()),
            (std::vector<std::u16string>{winkit::GetCatalogString("MES000001000"), u"Narrow"}));
  EXPECT_EQ(RowAddresses().size(), list.size());

  const std::set<std::string> mfps = Addresses(list, [&](const DeviceRecord& r) { return model == r.modelName; });
  ASSERT_FALSE(mfps.empty());
  struct Step { int entry; std::set<std::string> rows; };
  const Step steps[] = {{1, mfps}, {2, {first, second}}, {0, Addresses(list, [](const DeviceRecord&) { return true; })}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.entry);
    Window().FilterCombo()->setCurrentIndex(step.entry);
    emit Window().FilterCombo()->activated(step.entry);
    ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding() && RowAddresses() == step.rows; }, 30000))
        << RowAddresses().size();
  }
  // The column-set box makes its set the document's.
  Window().ColumnSetCombo()->setCurrentIndex(1);
  emit Window().ColumnSetCombo()->activated(1);
  CColumnListData sets;
  ASSERT_TRUE(sets.LoadColumnSets());
  const uint16_t narrow = sets.FindSetIndex(u"Narrow");
  EXPECT_EQ(Window().Document().ColumnSetId(), narrow);

  // A set renamed elsewhere shows its new name when the names are read again.
  ColumnSetRecord record;
  ASSERT_TRUE(sets.SelectSet(u"Narrow", &record));
  sets.CurrentSet().name = u"Wide";
  ASSERT_TRUE(sets.SaveSet(true));
  ASSERT_TRUE(Window().Document().LoadColumnSetNames());
  Window().Frame().ActivateFrame();
  ASSERT_TRUE(WaitFor([&] { return Entries(Window().ColumnSetCombo()).back() == u"Wide"; }, 5000));
  EXPECT_EQ(Window().ColumnSetCombo()->currentIndex(), 1);

  // The next start shows the filter and the set chosen last.
  Window().FilterCombo()->setCurrentIndex(2);
  emit Window().FilterCombo()->activated(2);
  ASSERT_TRUE(WaitFor([&] { return !Window().Document().IsBuilding(); }, 30000));
  interaction_.SetParentWindow(nullptr);
  windows_.reset();
  app_->ExitInstance();
  app_.reset();
  Start();
  EXPECT_EQ(Window().FilterCombo()->currentIndex(), 2);
  EXPECT_EQ(Window().ColumnSetCombo()->currentIndex(), 1);
  EXPECT_EQ(RowAddresses(), (std::set<std::string>{first, second}));
  EXPECT_TRUE(interaction_.messages.empty()) << interaction_.messages.front();
}

TEST_F(QtFiltersTest, CancelInColumnSettingsRestoresTheColumnFilesByteForByte) {
  AddSet(u"Office");
  SetColumnSetEditor([](const std::u16string&, bool new_set, int* result) {
    if (new_set) AddSet(u"Added");
    *result = winkit::IDOK;
    return 0;
  });
  Start();
  const auto before = ColumnFiles();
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
      auto& sets = static_cast<CColumnEntrance&>(dialog->Controller());
      EXPECT_EQ(sets.state.list.items.size(), 3u);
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

}  // namespace
}  // namespace fleetdesk_test
