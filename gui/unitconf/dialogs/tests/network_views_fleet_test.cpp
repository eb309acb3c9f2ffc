// The network dialogs' Qt views offscreen against the fleet's multifunction device, worked
// through their widgets with the real probewait and paramtool: the mail test run from its
// Start button to its information message; the wireless dialog's Browse, a network picked
// in the search list's table, OK, the wireless page sent and its SSID and channel read back.
// Their views drawn over the sample pages of the configurator's table too.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest/QTest>
#include <map>
#include <string>

#include "network_fleet.h"
#include "unitconf/dialogs/network_views.h"
#include "unitconf/dialogs/wireless_general_dlg.h"
#include "unitconf/dialogs/wireless_search_dlg.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/shell/configurator_dialogs.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/screenshot.h"

namespace unitconf::testing_fleet {
namespace {

// The networks of the card's search list: their SSID and communication mode columns.
const std::string kFoundSsid = "1.3.6.1.4.1.6947.2.4.3.3791.5.8.3.1.1.";
const std::string kFoundMode = "1.3.6.1.4.1.6947.2.4.3.3791.5.8.3.1.5.";

class NetworkViewsFleetTest : public NetworkFleetTest {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterNetworkViews();
  }
  static QPushButton* Button(QWidget* view, QDialogButtonBox::StandardButton which) {
    auto* box = view->findChild<QDialogButtonBox*>();
    return box != nullptr ? box->button(which) : nullptr;
  }
  static QPushButton* ButtonNamed(QWidget* view, const std::u16string& text) {
    for (QPushButton* b : view->findChildren<QPushButton*>()) {
      if (winkit::qt::FromQString(b->text()) == text) return b;
    }
    return nullptr;
  }
  // The catalog's setting model, as the program runs the dialogs: it gives the values' texts.
  CatalogSettingModel model_;
  ScopedSeam<SettingModel> use_model_{model_};
};

TEST_F(NetworkViewsFleetTest, MailTestAndWirelessSearchThroughTheirWidgets) {
  const DeviceRecord* listed = Multifunction(2);
  ASSERT_NE(listed, nullptr);

  // The mail test: Start, the timer's seconds on the event loop, the information message.
  InterTreeNode mail_root(kRootCategory, -1, u"", 0);
  InterTreeNode* mail_page = ReadPage(*listed, kNetworkCategory, 4, &mail_root);
  ASSERT_NE(mail_page, nullptr);
  CSettingDlg_MailTest mail(FindItem(mail_page, 470), mail_page, u"0", *listed, IdOf(*listed));
  std::unique_ptr<winkit::qt::DialogView> mail_view(winkit::qt::MakeDialogView(mail, nullptr));
  ASSERT_NE(mail_view, nullptr);
  mail_view->Initialize();
  mail_view->show();
  auto* address = mail_view->findChild<QLineEdit*>();
  ASSERT_NE(address, nullptr);
  QTest::keyClicks(address, "admin@example.test");
  EXPECT_EQ(mail.state.address, u"admin@example.test");
  QPushButton* start = Button(mail_view.get(), QDialogButtonBox::Ok);
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return mail.Ended(); }, 30000));
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"NIC004720050"});

  // The wireless page of the field's multifunction device; the search goes to the listed one.
  DeviceRecord full = *listed;
  std::snprintf(full.ipAddress, sizeof full.ipAddress, "%s", fleet_.Field("fullmfp").address.c_str());
  testsupport::DeviceLock full_lock(fleet_.Field("fullmfp").address);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* page = ReadPage(full, kWirelessCategory, 2, &root);
  ASSERT_NE(page, nullptr);
  CSettingDlg_WirelessGeneral wireless(page, u"0", {full}, IdOf(full));
  std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(wireless, nullptr));
  ASSERT_NE(view, nullptr);
  view->Initialize();
  view->show();
  int listed_rows = 0;
  ui_.AnswerModal("unitconf-wireless-search", [&](winkit::DialogController& d) {
    auto& list = static_cast<CSettingDlg_WirelessSearch&>(d);
    std::unique_ptr<winkit::qt::DialogView> list_view(winkit::qt::MakeDialogView(list, nullptr));
    list_view->Initialize();
    auto* table = list_view->findChild<QTableWidget*>();
    listed_rows = table->rowCount();
    // Every heading and value shows whole, and the list shows every column.
    list_view->show();
    for (int c = 0; c < table->columnCount(); ++c) {
      const int heading = table->horizontalHeader()->fontMetrics().horizontalAdvance(table->horizontalHeaderItem(c)->text());
      EXPECT_GT(table->columnWidth(c), heading) << table->horizontalHeaderItem(c)->text().toStdString();
      EXPECT_GE(table->columnWidth(c), 100);
    }
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    // The networks the card found, as the fleet's record lists them, each communication mode
    // in the catalog's words.
    int mode_column = -1;
    for (int c = 0; c < table->columnCount(); ++c) {
      if (table->horizontalHeaderItem(c)->text() == "Communication Mode") mode_column = c;
    }
    EXPECT_GE(mode_column, 0);
    const std::map<std::string, std::string> words = {{"1", "Infrastructure"}, {"2", "Ad hoc"}};
    for (int r = 0; r < table->rowCount() && mode_column >= 0; ++r) {
      const std::string network = std::to_string(r + 1);
      EXPECT_EQ(table->item(r, 0)->text().toStdString(), testfleet::RecordValue(fleet_.Field("fullmfp"), kFoundSsid + network));
      EXPECT_EQ(table->item(r, mode_column)->text().toStdString(),
                words.at(testfleet::RecordValue(fleet_.Field("fullmfp"), kFoundMode + network)));
    }
    table->selectRow(2);
    return list.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  QPushButton* browse = ButtonNamed(view.get(), wireless.state.browseText);
  ASSERT_NE(browse, nullptr);
  QTest::mouseClick(browse, Qt::LeftButton);
  EXPECT_TRUE(wireless.state.searching);
  EXPECT_FALSE(browse->isVisible());  // the form hides while the device searches
  EXPECT_TRUE(QTest::qWaitFor([&] { return !wireless.state.searching; }, 30000));
  EXPECT_EQ(listed_rows, 3);
  EXPECT_EQ(wireless.state.ssid, u"lab-adhoc");
  EXPECT_EQ(view->findChild<QLineEdit*>()->text(), "lab-adhoc");
  // The ad-hoc network's mode: only open and shared authentication remain.
  EXPECT_EQ(wireless.state.mode.SelectedValue(), kAdHocMode);
  EXPECT_EQ(wireless.state.channel.SelectedValue(), 36);
  QTest::mouseClick(Button(view.get(), QDialogButtonBox::Ok), Qt::LeftButton);
  ASSERT_EQ(view->result(), QDialog::Accepted);
  CheckForSending(&root, page);
  EXPECT_EQ(engine_.SendAllSettings(IdOf(full), full, &root, "", 1, 0), 0);

  InterTreeNode fresh(kRootCategory, -1, u"", 0);
  InterTreeNode* read = ReadPage(full, kWirelessCategory, 2, &fresh);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(ReadValueOf(FindItem(read, 423), u"0"), u"lab-adhoc");
  EXPECT_EQ(ReadValueOf(FindItem(read, 426), u"0"), u"36");
  EXPECT_EQ(ReadValueOf(FindItem(read, 424), u"0"), u"2");
  PutBackWirelessSettings(full);
}

TEST_F(NetworkViewsFleetTest, EveryNetworkDialogOfTheTableHasAView) {
  int drawn = 0;
  for (const ConfiguratorDialog& entry : ConfiguratorDialogs()) {
    if (entry.screen == nullptr || !entry.make) continue;
    const std::string kind = entry.screen;
    if (kind.find("mail-test") == std::string::npos && kind.find("wire") == std::string::npos) continue;
    std::unique_ptr<winkit::DialogController> dialog = entry.make();
    ASSERT_NE(dialog, nullptr) << kind;
    std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(*dialog, nullptr));
    ASSERT_NE(view, nullptr) << kind;
    view->Initialize();
    EXPECT_FALSE(view->windowTitle().isEmpty()) << kind;
    ++drawn;
  }
  EXPECT_EQ(drawn, 4);
}

}  // namespace
}  // namespace unitconf::testing_fleet
