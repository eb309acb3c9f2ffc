// The configurator's window over the fleet as a person uses it, offscreen: the tree the
// program builds from a fleet device, an edit made in the pane or feature dialog a person
// opens from a row, the form's Send Settings, and the device read back with net-snmp's own
// snmpget. The user function guard of the third generation (its group master's row), the
// wired 802.1x and wireless network dialogs of the complete multifunction device, Colour Mode, the General page's
// values as read, and the address items that can be edited and ask before they are sent
// (with the count of items in the send question); another maker's print server opened with
// the little it answers; the mail test started from its row; the PC user permission and the
// automatic counter reset opened from the second generation's guard dialog; a network picked in
// the wireless search; the network card's one-item panes (kinds 9 to 12) and the panes of
// pairs and times (the clock, a daily report time's table row, the IPv4 filter, the SMTP
// password, the WEP key in use) worked through their widgets, the device compared with what
// was typed; which rows have a check box, and a page unticked after its edit; the Help button of
// each page, which opens the page of its topic, and a box that names the page when the opener
// fails.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "testsupport/device_lock.h"
#include "unitconf/dialogs/auto_counter_reset_dlg.h"
#include "unitconf/dialogs/mail_test_dlg.h"
#include "unitconf/dialogs/pc_user_permission_dlg.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "unitconf/dialogs/network_feature_dialogs.h"
#include "unitconf/dialogs/wired_8021x_dlg.h"
#include "unitconf/dialogs/wireless_general_dlg.h"
#include "unitconf/dialogs/wireless_search_dlg.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/panes/read_only_pane.h"
#include "unitconf/values/page_items.h"
#include "window_fleet.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"

namespace unitconf::testing_fleet {
namespace {

// The fleet's communities (sim/fleet.py), for reads and writes that bypass the program.
constexpr const char* kReadCommunity = "henzor";
constexpr const char* kWriteCommunity = "galvoset";
constexpr const char* kGuard3UserName1 = "1.3.6.1.4.1.6947.2.4.3.6947.5.102.77.1.1";
constexpr const char* kGuardUserCapacity = "1.3.6.1.4.1.6947.2.4.3.6947.5.102.1.0";
constexpr const char* kColourMode = "1.3.6.1.4.1.6947.2.4.3.6947.5.33.24.0";
constexpr const char* kDot1xAuth = "1.3.6.1.4.1.6947.2.4.3.3791.5.6.1.0";
constexpr const char* kWirelessSsid = "1.3.6.1.4.1.6947.2.4.3.3791.5.9.1.0";
constexpr const char* kWirelessMode = "1.3.6.1.4.1.6947.2.4.3.3791.5.9.2.0";
constexpr const char* kWirelessChannel = "1.3.6.1.4.1.6947.2.4.3.3791.5.9.9.0";
constexpr const char* kAdHocAllowed = "1.3.6.1.4.1.6947.2.4.3.3791.5.9.13.0";
constexpr const char* kCertificatesInstalled = "1.3.6.1.4.1.6947.2.4.3.3791.5.6.6.0";
constexpr const char* kSysLocation = "1.3.6.1.2.1.1.6.0";
constexpr const char* kPcRestriction = "1.3.6.1.4.1.6947.2.4.3.6947.5.102.32.0";
constexpr const char* kPcLogin1 = "1.3.6.1.4.1.6947.2.4.3.6947.5.102.36.1.1";
constexpr const char* kResetFrequency = "1.3.6.1.4.1.6947.2.4.3.6947.5.102.39.0";
constexpr const char* kMailTestAddress = "1.3.6.1.4.1.6947.2.4.3.3791.5.7.4.0";

// The octets of a hex text as net-snmp prints them ("07 EA 0C"): two lower-case digits an
// octet.
std::string Octets(const std::string& printed) {
  std::string out;
  std::istringstream in(printed);
  for (std::string octet; in >> octet;) {
    char two[3];
    std::snprintf(two, sizeof two, "%02lx", std::strtoul(octet.c_str(), nullptr, 16) & 0xff);
    out += two;
  }
  return out;
}

// A text as an HTML page writes it.
std::string HtmlText(const std::string& text) {
  std::string html;
  for (char c : text) {
    if (c == '&') html += "&amp;";
    else if (c == '<') html += "&lt;";
    else if (c == '>') html += "&gt;";
    else html += c;
  }
  return html;
}

// The OK button of a dialog's button row, clicked.
void ClickOkButton(winkit::qt::DialogView& view) {
  auto* buttons = view.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ASSERT_NE(ok, nullptr);
  ok->click();
}

class WindowFeaturesTest : public WindowFleetListTest {
 protected:
  bool ListsFieldDevices() const override { return true; }

  std::string Agent(const DeviceRecord& record) const {
    std::string address(record.ipAddress, strnlen(record.ipAddress, sizeof record.ipAddress));
    return fleet_.port == 161 ? address : address + ":" + std::to_string(fleet_.port);
  }
  // The object's value as net-snmp reads it, quotes removed.
  std::string SnmpGet(const DeviceRecord& record, const char* oid, bool hex = false) const {
    std::string out;
    int code = -1;
    plat::RunForOutput({"snmpget", "-v1", "-c", kReadCommunity, "-t", "2", "-r", "1", hex ? "-Oqvx" : "-Oqv",
                        Agent(record), oid},
                       &out, &code);
    while (!out.empty() && (out.back() == '\n' || out.back() == '"')) out.pop_back();
    if (!out.empty() && out.front() == '"') out.erase(0, 1);
    return code == 0 ? out : "no answer: " + out;
  }
  void SnmpSet(const DeviceRecord& record, const char* oid, const char* type, const std::string& value) const {
    std::string out;
    int code = -1;
    plat::RunForOutput({"snmpset", "-v1", "-c", kWriteCommunity, "-t", "2", "-r", "1", Agent(record), oid, type, value},
                       &out, &code);
    EXPECT_EQ(code, 0) << out;
  }
  const DeviceRecord& FieldRecord(const char* personality) {
    const DeviceRecord* record = Find(fleet_.Field(personality));
    EXPECT_NE(record, nullptr) << personality;
    static DeviceRecord none{};
    return record != nullptr ? *record : none;
  }

  // The page chosen in the form, read (the form reads a page when it is chosen), chosen again.
  InterTreeNode* ReadPage(int32_t page_id, int32_t category = kDeviceCategory) {
    views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
    CunitconfSettingFormView& controller = windows_.Window()->Form();
    InterTreeNode* page = ChoosePage(form, controller, page_id, category);
    if (page == nullptr) return nullptr;
    CMainFrame& frame = windows_.Window()->Frame();
    EXPECT_TRUE(WaitFor([&] { return !frame.Busy() && !windows_.Document()->WorkerExists() && page->valuesRead == 1; },
                        120000));
    return ChoosePage(form, controller, page_id, category);
  }
  // The read value the item list shows in the row titled so (the list's second column).
  std::string ListedValue(const char* title) {
    QTreeWidget* list = windows_.Window()->SettingsArea()->List();
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      if (list->topLevelItem(r)->text(0).toStdString() == title) return list->topLevelItem(r)->text(1).toStdString();
    }
    return std::string("no row ") + title;
  }
  // The row's feature pane, its button pressed.
  void PressFeatureButton(uint32_t item) {
    winkit::qt::DialogView* view = ChooseRow(*windows_.Window()->SettingsArea(), windows_.Window()->Form(), item);
    ASSERT_NE(view, nullptr) << "no pane for item " << item;
    auto* button = view->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    button->click();
  }
  // Send Settings with the count question answered; true when the send and the read after
  // it are over.
  bool SendSettings() {
    ui_.AnswerMessageBox(winkit::IDOK);
    windows_.Window()->Action(kCmdSendSettings)->trigger();
    CMainFrame& frame = windows_.Window()->Frame();
    WaitFor([&] { return frame.Busy(); }, 20000);
    return WaitFor([&] { return !frame.Busy() && !windows_.Document()->WorkerExists(); }, 120000);
  }
  void Close() {
    windows_.Window()->close();
    windows_.Destroy();
    EXPECT_EQ(app_.ExitInstance(), 0);
  }

  // The category's tab chosen (the wireless tab's question answered) and read.
  void OpenTab(int32_t category) {
    views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
    CunitconfSettingFormView& controller = windows_.Window()->Form();
    int tab = -1;
    for (size_t t = 0; t < controller.state.tabs.size(); ++t) {
      if (controller.state.tabs[t].category->categoryId == category) tab = static_cast<int>(t);
    }
    ASSERT_GE(tab, 0) << "no tab of category " << category;
    if (tab == controller.state.currentTab) return;
    const bool wireless = category == kWirelessCategory;
    if (wireless) ui_.AnswerMessageBox(winkit::IDOK);   // the tab's question: use the wireless interface
    form.Tabs()->setCurrentIndex(tab);
    CMainFrame& frame = windows_.Window()->Frame();
    ASSERT_TRUE(WaitFor([&] { return controller.pendingReadMode == kNoPendingRead && !frame.Busy(); }, 120000));
    if (wireless) {
      EXPECT_EQ(ui_.MessageIds().back(), "PRO000100069");
    }
  }
  // The wireless tab chosen, its question answered, and its page 2 read.
  void OpenWirelessTab() {
    OpenTab(kWirelessCategory);
    if (HasFatalFailure()) return;
    ASSERT_NE(ReadPage(2, kWirelessCategory), nullptr);
  }

  EditorPanes panes_;
  ScopedSeam<PaneMaker> use_panes_{panes_};
  NetworkFeatureDialogs dialogs_;
  ScopedSeam<FeatureDialogs> use_dialogs_{dialogs_};
};

// The third generation's guard pages, page 23 of the multifunction device and the printer's
// scanner page 29: in the dialog opened from the group master's row a user is renamed through
// the widgets; the page stays checked, Send Settings sends the group and the device holds the
// name typed.
TEST_F(WindowFeaturesTest, TheThirdGenerationGuardDialogsEditReachesTheDevice) {
  const struct {
    const char* personality;
    int32_t page;
    uint32_t master;
    bool password;
  } cases[] = {{"fullmfp", 23, 301, true}, {"fullprinter", 29, 338, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.personality);
    const DeviceRecord device = FieldRecord(c.personality);
    testsupport::DeviceLock lock(device.ipAddress);
    const std::string before = SnmpGet(device, kGuard3UserName1);
    const std::string renamed = before == "dora" ? "erik" : "dora";
    ASSERT_TRUE(Start({device}, c.password));
    ASSERT_TRUE(FirstReadEnds());
    InterTreeNode* page = ReadPage(c.page);
    ASSERT_NE(page, nullptr);
    LeafTreeNode* master = PageItem(page, c.master);
    ASSERT_NE(master, nullptr);
    // Worked as a person works the dialogs: the first user chosen in the users' list, its
    // Edit button, the name typed into the user's dialog, OK in both.
    ui_.AnswerModal("unitconf-user-func-guard-v3", [&](winkit::DialogController& d) {
      std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(d, nullptr));
      EXPECT_NE(view, nullptr);
      if (view == nullptr) return winkit::IDCANCEL;
      view->Initialize();
      const QList<QTableWidget*> lists = view->findChildren<QTableWidget*>();   // entries, users
      EXPECT_EQ(lists.size(), 2);
      if (lists.size() != 2 || lists[1]->rowCount() == 0) return winkit::IDCANCEL;
      QTableWidget* users = lists[1];
      QPushButton* edit = nullptr;
      for (QPushButton* button : view->findChildren<QPushButton*>()) {
        if (button->parentWidget() == users->parentWidget()) edit = button;
      }
      EXPECT_NE(edit, nullptr);
      if (edit == nullptr) return winkit::IDCANCEL;
      users->selectRow(0);
      edit->click();
      EXPECT_EQ(users->item(0, 1)->text(), QString::fromStdString(renamed));
      ClickOkButton(*view);
      return view->result();
    });
    ui_.AnswerModal("unitconf-guard-v3-user", [&](winkit::DialogController& d) {
      std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(d, nullptr));
      EXPECT_NE(view, nullptr);
      if (view == nullptr) return winkit::IDCANCEL;
      view->Initialize();
      QLineEdit* name = view->findChildren<QLineEdit*>().value(0);
      EXPECT_NE(name, nullptr);
      if (name == nullptr) return winkit::IDCANCEL;
      const QString typed = QString::fromStdString(renamed);
      name->setText(typed);
      emit name->textEdited(typed);
      ClickOkButton(*view);
      return view->result();
    });
    PressFeatureButton(c.master);
    EXPECT_EQ(ui_.UnusedAnswers(), 0u);
    // The edit checks the group's master and the page, and they stay checked when shown.
    ChoosePage(*windows_.Window()->SettingsArea(), windows_.Window()->Form(), c.page);
    EXPECT_EQ(master->checked, 1);
    EXPECT_EQ(page->checked, 1);
    ASSERT_TRUE(SendSettings());
    EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
    EXPECT_EQ(SnmpGet(device, kGuard3UserName1), renamed);
    SnmpSet(device, kGuard3UserName1, "s", before);
    Close();
  }
}

// Two multifunction devices open together share their guard page 26: its dialog, opened from
// the master's row, checks the users against every open device's capacity, and a device
// with room for fewer users than are in use is named in the warning.
TEST_F(WindowFeaturesTest, TheGuardOfSeveralDevicesChecksEveryDevicesCapacity) {
  const DeviceRecord first = Listed("mfp", 0), second = Listed("mfp", 1);
  testsupport::DeviceLock lock_first(first.ipAddress), lock_second(second.ipAddress);
  SnmpSet(second, kGuardUserCapacity, "i", "2");   // alice, bob and carol are in use
  ASSERT_TRUE(Start({first, second}));
  ASSERT_TRUE(FirstReadEnds());
  InterTreeNode* page = ReadPage(26);
  ASSERT_NE(page, nullptr) << "page 26 is shared by several devices";
  ui_.AnswerModal("unitconf-user-func-guard-v2", [](winkit::DialogController& d) { return winkit::ClickOk(d); });
  ui_.AnswerModal("unitconf-guard-user-num-warning", [](winkit::DialogController& d) { return winkit::ClickOk(d); });
  PressFeatureButton(5218);
  EXPECT_EQ(ui_.UnusedAnswers(), 0u) << "the capacity warning was shown";
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  SnmpSet(second, kGuardUserCapacity, "i", "30");
  Close();
}

// The complete multifunction device's wired 802.1x page: its dialog, opened from the row,
// changes the authentication method, and the device has it after Send Settings.
TEST_F(WindowFeaturesTest, TheWired8021xDialogsEditReachesTheDevice) {
  const DeviceRecord device = FieldRecord("fullmfp");
  testsupport::DeviceLock lock(device.ipAddress);
  const std::string before = SnmpGet(device, kDot1xAuth);
  const int32_t method = before == "4" ? 5 : 4;   // PEAP or EAP-TTLS
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
  // The wireless tab is there too (the wireless card's setting byte).
  bool wireless_tab = false;
  for (auto& category : windows_.Document()->Root()->children) {
    wireless_tab = wireless_tab || category->AsInner()->categoryId == kWirelessCategory;
  }
  EXPECT_TRUE(wireless_tab);
  form.Tabs()->setCurrentIndex(1);
  CMainFrame& frame = windows_.Window()->Frame();
  ASSERT_TRUE(WaitFor([&] { return windows_.Window()->Form().pendingReadMode == kNoPendingRead && !frame.Busy(); }, 120000));
  ASSERT_NE(ReadPage(42, kNetworkCategory), nullptr);
  ui_.AnswerModal("unitconf-wired-8021x", [&](winkit::DialogController& d) {
    auto& dot1x = static_cast<CSettingDlg_Wired_802_1x_General&>(d);
    dot1x.OnInitDialog();
    dot1x.state.auth.SelectValue(method);
    dot1x.Refresh();
    return dot1x.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  PressFeatureButton(1000);
  EXPECT_EQ(ui_.UnusedAnswers(), 0u);
  ASSERT_TRUE(SendSettings());
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  EXPECT_EQ(SnmpGet(device, kDot1xAuth), std::to_string(method));
  SnmpSet(device, kDot1xAuth, "i", before);
  Close();
}

// The complete multifunction device's wireless tab: asked first, its network dialog opened
// from the SSID's row renames the network, and the card has the new name after the send.
TEST_F(WindowFeaturesTest, TheWirelessDialogsEditReachesTheDevice) {
  const DeviceRecord device = FieldRecord("fullmfp");
  testsupport::DeviceLock lock(device.ipAddress);
  const std::string before = SnmpGet(device, kWirelessSsid);
  const std::string renamed = before == "lab-net-2" ? "lab-net-3" : "lab-net-2";
  // Ad hoc switched off on the card; its certificates as the fleet's record has them.
  const std::string ad_hoc = SnmpGet(device, kAdHocAllowed);
  SnmpSet(device, kAdHocAllowed, "i", "0");
  const std::shared_ptr<void> put_back(nullptr, [&](void*) { SnmpSet(device, kAdHocAllowed, "i", ad_hoc); });
  ASSERT_EQ(testfleet::RecordValue(fleet_.Field("fullmfp"), kCertificatesInstalled), "1");
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  OpenTab(kWirelessCategory);
  if (HasFatalFailure()) return;
  // The tab's first page sums the interface up in words, not in the card's raw number.
  ASSERT_NE(ReadPage(1, kWirelessCategory), nullptr);
  auto* summary = dynamic_cast<CSettingItemDlg_ReadOnlyEdit*>(windows_.Window()->Form().Pane());
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->state.text, u"Wireless:\tEnabled\r\n");
  OpenWirelessTab();
  if (HasFatalFailure()) return;
  // The card's yes-or-no items read in words too.
  EXPECT_EQ(ListedValue("Ad Hoc Allowed"), "No");
  EXPECT_EQ(ListedValue("Certificates Installed"), "Yes");
  ui_.AnswerModal("unitconf-wireless-general", [&](winkit::DialogController& d) {
    auto& wireless = static_cast<CSettingDlg_WirelessGeneral&>(d);
    wireless.OnInitDialog();
    wireless.state.ssid = plat::ToUtf16(renamed);
    return wireless.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  PressFeatureButton(423);
  EXPECT_EQ(ui_.UnusedAnswers(), 0u);
  ASSERT_TRUE(SendSettings());
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  EXPECT_EQ(SnmpGet(device, kWirelessSsid), renamed);
  SnmpSet(device, kWirelessSsid, "s", before);
  Close();
}

// The wireless dialog's search, started from the SSID's row: the network picked in the
// search list is taken with its channel and mode, and the card has them after the send.
TEST_F(WindowFeaturesTest, ANetworkPickedInTheWirelessSearchReachesTheDevice) {
  const DeviceRecord device = FieldRecord("fullmfp");
  testsupport::DeviceLock lock(device.ipAddress);
  const std::string ssid = SnmpGet(device, kWirelessSsid), channel = SnmpGet(device, kWirelessChannel),
                    mode = SnmpGet(device, kWirelessMode);
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  OpenWirelessTab();
  if (HasFatalFailure()) return;
  size_t found = 0;
  // The answers in the order the modal runs come: the wireless dialog, then its search list.
  ui_.AnswerModal("unitconf-wireless-general", [&](winkit::DialogController& d) {
    auto& wireless = static_cast<CSettingDlg_WirelessGeneral&>(d);
    wireless.OnInitDialog();
    wireless.OnBrowse();
    // The search's one-second timer, every half second on the event loop.
    for (int tick = 0; tick < 60 && wireless.state.searching; ++tick) {
      QTest::qWait(500);
      wireless.OnTimer(kWirelessSearchTimer);
    }
    EXPECT_EQ(wireless.state.ssid, u"guest");
    return wireless.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  ui_.AnswerModal("unitconf-wireless-search", [&](winkit::DialogController& d) {
    auto& list = static_cast<CSettingDlg_WirelessSearch&>(d);
    list.OnInitDialog();
    found = list.state.rows.size();
    list.OnSelect(1);
    if (list.Ended()) return list.Result();
    return list.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  PressFeatureButton(423);
  EXPECT_EQ(ui_.UnusedAnswers(), 0u);
  EXPECT_EQ(found, 3u) << "the device's three networks";
  ASSERT_TRUE(SendSettings());
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  EXPECT_EQ(SnmpGet(device, kWirelessSsid), "guest");
  EXPECT_EQ(SnmpGet(device, kWirelessChannel), "11");
  EXPECT_EQ(SnmpGet(device, kWirelessMode), "1");
  SnmpSet(device, kWirelessSsid, "s", ssid);
  SnmpSet(device, kWirelessChannel, "i", channel);
  SnmpSet(device, kWirelessMode, "i", mode);
  Close();
}

// The network card's panes that edit one item each through its widgets, on the pages the
// program built: the error types' boxes (kind 9), an error type's count (10), an LDAP search
// key (11) and the optional attribute's name (12); one Send Settings puts every value on the
// device: the mask with the clicked box's bit turned over, and the texts as typed.
TEST_F(WindowFeaturesTest, TheNetworkCardsOneItemPanesReachTheDevice) {
  const DeviceRecord device = Listed("mfp", 1);
  testsupport::DeviceLock lock(device.ipAddress);
  // Types the text and gives what the device must then hold: the text itself.
  const auto type = [](QLineEdit* edit, const QString& text, bool leave) {
    EXPECT_NE(edit, nullptr);
    if (edit == nullptr) return std::string();
    edit->setText(text);
    emit edit->textEdited(text);
    if (leave) emit edit->editingFinished();
    return text.toStdString();
  };
  const auto flip = [](const std::u16string& now, const char* a, const char* b) {
    return winkit::qt::ToQString(now) == a ? QString(b) : QString(a);
  };
  // The edit works the pane and gives the value the device must hold afterwards.
  const struct {
    int32_t page;
    uint32_t item;
    std::string oid;
    std::function<std::string(winkit::qt::DialogView*, LeafTreeNode*, const std::string& before)> edit;
  } cases[] = {
      // The error types' bits: paper jam 1, toner low 2, cover open 4 and service call 8, the
      // fourth box.
      {12, 65, "1.3.6.1.4.1.6947.2.4.3.3791.5.3.65.0",
       [](winkit::qt::DialogView* view, LeafTreeNode*, const std::string& before) {
         QList<QCheckBox*> boxes = view->findChildren<QCheckBox*>();
         EXPECT_EQ(boxes.size(), 4);
         if (boxes.size() != 4) return std::string();
         boxes[3]->click();
         return std::to_string((std::atoi(before.c_str()) & 15) ^ 8);
       }},
      {22, 130, "1.3.6.1.4.1.6947.2.4.3.3791.5.3.130.0",
       [&](winkit::qt::DialogView* view, LeafTreeNode* leaf, const std::string&) {
         return type(view->findChildren<QLineEdit*>().value(0), flip(leaf->readValues[u"0"], "10", "20"), false);
       }},
      {37, 364, "1.3.6.1.4.1.6947.2.4.3.3791.5.3.364.0",
       [&](winkit::qt::DialogView* view, LeafTreeNode* leaf, const std::string&) {
         return type(view->findChildren<QLineEdit*>().value(2), flip(leaf->readValues[u"0"], "sn", "ou"), true);
       }},
      {37, 353, "1.3.6.1.4.1.6947.2.4.3.3791.5.3.353.0",
       [&](winkit::qt::DialogView* view, LeafTreeNode* leaf, const std::string&) {
         return type(view->findChildren<QLineEdit*>().value(0), flip(leaf->readValues[u"0"], "mail", "email"), true);
       }},
  };
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
  CunitconfSettingFormView& controller = windows_.Window()->Form();
  form.Tabs()->setCurrentIndex(1);
  CMainFrame& frame = windows_.Window()->Frame();
  ASSERT_TRUE(WaitFor([&] { return controller.pendingReadMode == kNoPendingRead && !frame.Busy(); }, 120000));
  std::vector<std::pair<std::string, std::string>> before, sent;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    InterTreeNode* page = ReadPage(c.page, kNetworkCategory);
    ASSERT_NE(page, nullptr);
    LeafTreeNode* leaf = PageItem(page, c.item);
    ASSERT_NE(leaf, nullptr);
    winkit::qt::DialogView* view = ChooseRow(form, controller, c.item);
    ASSERT_NE(view, nullptr);
    before.emplace_back(c.oid, SnmpGet(device, c.oid.c_str()));
    const std::string expected = c.edit(view, leaf, before.back().second);
    EXPECT_EQ(leaf->checked, 1);
    EXPECT_NE(expected, before.back().second);
    sent.emplace_back(c.oid, expected);
  }
  ASSERT_TRUE(SendSettings());
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  for (const auto& [oid, value] : sent) EXPECT_EQ(SnmpGet(device, oid.c_str()), value) << oid;
  for (const auto& [oid, value] : before) {
    const bool number = oid.find(".65.0") != std::string::npos || oid.find(".130.0") != std::string::npos;
    SnmpSet(device, oid.c_str(), number ? "i" : "s", value);
  }
  Close();
}

// The panes that edit one item or a pair without a feature dialog, on the pages the program
// built for the complete multifunction device: the clock with its zone (kind 8) and the
// report time (24) of the device settings, the IPv4 filter's address and mask (16) and the SMTP
// password typed twice (3) of the network card, the WEP key in use (15) of the wireless card.
// Each is worked through its widgets; one Send Settings a tab, and the device holds what was
// typed or chosen: the minute and the zone of the clock (the device's date and hour kept), the
// hour of the report time, the address with the mask of a single host, the password, and the
// number of the key whose button was clicked.
TEST_F(WindowFeaturesTest, ThePanesOfPairsAndTimesReachTheDevice) {
  const DeviceRecord device = FieldRecord("fullmfp");
  testsupport::DeviceLock lock(device.ipAddress);
  const auto type = [](QLineEdit* edit, const QString& text, bool leave) {
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->textEdited(text);
    if (leave) emit edit->editingFinished();
  };
  const auto edits = [](winkit::qt::DialogView* view) { return view->findChildren<QLineEdit*>(); };
  // An object the edit changes: its item, the item's value key, the object and how snmpset
  // writes its old value back.
  struct Change {
    uint32_t item;
    const char16_t* key;
    const char* oid;
    const char* type;
  };
  // What the device must hold afterwards, one value a change (octets as two lower-case digits
  // each): written by the edit from what it typed.
  using Expected = std::vector<std::string>;
  struct Case {
    int32_t category, page;
    uint32_t item;
    std::vector<Change> changes;
    std::function<void(winkit::qt::DialogView*, InterTreeNode*, Expected*)> edit;
  };
  const char* const kSettings = "1.3.6.1.4.1.6947.2.4.3.6947.5.33";
  const char* const kCard = "1.3.6.1.4.1.6947.2.4.3.3791.5";
  const std::string clock = std::string(kSettings) + ".22.0", report = std::string(kSettings) + ".27.1.1",
                    address = std::string(kCard) + ".3.293.0", mask = std::string(kCard) + ".3.294.0",
                    smtp = std::string(kCard) + ".3.78.0", wep = std::string(kCard) + ".10.1.0";
  const auto octet = [](int value) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", value & 0xff);
    return std::string(two);
  };
  // The offset octets of a zone as its label shows it ("GMT-05:00 New York", "GMT London"):
  // the sign (45 west of UTC, else 0), hours and minutes.
  const auto zone_octets = [&](const QString& label) {
    const QString offset = label.section(' ', 0, 0).mid(3);
    if (offset.isEmpty()) return octet(0) + octet(0) + octet(0);
    return octet(offset.startsWith('-') ? 45 : 0) + octet(offset.mid(1, 2).toInt()) + octet(offset.mid(4, 2).toInt());
  };
  const Case cases[] = {
      {kDeviceCategory, 27, 5261, {{5261, u"0", clock.c_str(), "x"}},
       [&](winkit::qt::DialogView* view, InterTreeNode*, Expected* expected) {
         auto* zones = view->findChild<QComboBox*>();
         ASSERT_NE(zones, nullptr);
         // Another zone than the one shown, and not the first of the list.
         ASSERT_GE(zones->count(), 3);
         const int zone = zones->currentIndex() == 2 ? 1 : 2;
         zones->setCurrentIndex(zone);
         emit zones->activated(zone);
         QLineEdit* minute = edits(view).value(4);
         ASSERT_NE(minute, nullptr);
         const QString typed = minute->text() == "30" ? "45" : "30";
         type(minute, typed, true);
         // Year, month, day and hour as the device had them, the typed minute, the zone, and
         // the two closing zero octets.
         const std::string held = Octets(SnmpGet(device, clock.c_str(), true));
         expected->push_back(held.substr(0, 10) + octet(typed.toInt()) + zone_octets(zones->itemText(zone)) + "0000");
       }},
      {kDeviceCategory, 27, 5262, {{5262, u"1", report.c_str(), "x"}},
       [&](winkit::qt::DialogView* view, InterTreeNode*, Expected* expected) {
         QLineEdit* hour = edits(view).value(0);
         ASSERT_NE(hour, nullptr);
         const QString typed = hour->text() == "13" ? "7" : "13";
         type(hour, typed, true);
         const std::string held = Octets(SnmpGet(device, report.c_str(), true));
         expected->push_back(octet(typed.toInt()) + held.substr(2, 2));   // the minute kept
       }},
      {kNetworkCategory, 38, 294, {{293, u"0", address.c_str(), "a"}, {294, u"0", mask.c_str(), "a"}},
       [&](winkit::qt::DialogView* view, InterTreeNode* page, Expected* expected) {
         const bool first = PageItem(page, 293)->readValues[u"0"] != u"127.0.0.41";
         type(edits(view).value(0), first ? "127.0.0.041" : "127.0.0.042", true);   // the leading zero goes
         *expected = {first ? "127.0.0.41" : "127.0.0.42", "255.255.255.255"};    // one host: the whole mask
       }},
      {kNetworkCategory, 38, 78, {{78, u"0", smtp.c_str(), "s"}},
       [&](winkit::qt::DialogView* view, InterTreeNode* page, Expected* expected) {
         const QString text = PageItem(page, 78)->readValues[u"0"] == u"smtp-one" ? "smtp-two" : "smtp-one";
         type(edits(view).value(0), text, false);
         type(edits(view).value(1), text, false);
         auto* apply = view->findChild<QPushButton*>();
         ASSERT_TRUE(apply != nullptr && apply->isEnabled());
         apply->click();
         expected->push_back(text.toStdString());
       }},
      {kWirelessCategory, 5, 511, {{511, u"0", wep.c_str(), "i"}},
       [&](winkit::qt::DialogView* view, InterTreeNode* page, Expected* expected) {
         QList<QRadioButton*> radios = view->findChildren<QRadioButton*>();
         ASSERT_EQ(radios.size(), 4);
         QRadioButton* chosen = radios[PageItem(page, 511)->readValues[u"0"] == u"3" ? 1 : 2];
         chosen->click();
         expected->push_back(chosen->text().toStdString());   // the key's number
       }},
  };
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
  CunitconfSettingFormView& controller = windows_.Window()->Form();
  for (int32_t category : {kDeviceCategory, kNetworkCategory, kWirelessCategory}) {
    SCOPED_TRACE(category);
    OpenTab(category);
    if (HasFatalFailure()) return;
    std::vector<std::pair<Change, std::string>> before, sent;
    for (const Case& c : cases) {
      if (c.category != category) continue;
      SCOPED_TRACE(c.item);
      InterTreeNode* page = ReadPage(c.page, c.category);
      ASSERT_NE(page, nullptr);
      winkit::qt::DialogView* view = ChooseRow(form, controller, c.item);
      ASSERT_NE(view, nullptr) << "the row of item " << c.item << " opens its pane";
      for (const Change& change : c.changes) before.emplace_back(change, SnmpGet(device, change.oid, *change.type == 'x'));
      Expected expected;
      c.edit(view, page, &expected);
      if (HasFatalFailure()) return;
      ASSERT_EQ(expected.size(), c.changes.size());
      EXPECT_EQ(page->checked, 1);
      for (size_t i = 0; i < c.changes.size(); ++i) {
        EXPECT_EQ(PageItem(page, c.changes[i].item)->setFlags[c.changes[i].key], 1) << c.changes[i].item;
        sent.emplace_back(c.changes[i], expected[i]);
      }
    }
    // The filter's items take effect after a restart: the send says so first.
    const bool notice = category == kNetworkCategory;
    if (notice) ui_.AnswerMessageBox(winkit::IDOK);
    const size_t asked_before = ui_.MessageIds().size();
    ASSERT_TRUE(SendSettings());
    EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
    const std::vector<std::string> asked = ui_.MessageIds();
    EXPECT_EQ(std::count(asked.begin() + static_cast<std::ptrdiff_t>(asked_before), asked.end(), "PRO000100011"),
              notice ? 1 : 0);
    for (const auto& [change, value] : sent) {
      const bool hex = *change.type == 'x';
      const std::string held = SnmpGet(device, change.oid, hex);
      EXPECT_EQ(hex ? Octets(held) : held, value) << change.item;
    }
    for (const auto& [change, value] : before) SnmpSet(device, change.oid, change.type, value);
  }
  Close();
}

// The rows of the complete multifunction device's pages as the form shows them: a row gets
// its check box when a send writes its item to the device, and none when the item is only
// shown (a value the device reports and does not take: the panel's version, whether it has a
// panel lock, the installed certificates, whether ad hoc networks are allowed), when it acts
// at once (the mail test's and the wireless search's buttons, the panel lock code that its
// own pane sends), or when it belongs to the group of another row whose box carries it.
TEST_F(WindowFeaturesTest, OnlyTheRowsOfItemsASendWritesHaveACheckBox) {
  const DeviceRecord device = FieldRecord("fullmfp");
  testsupport::DeviceLock lock(device.ipAddress);
  const struct {
    int32_t category, page;
    std::set<uint32_t> without_box;
  } pages[] = {
      {kDeviceCategory, 2, {}},
      {kDeviceCategory, 4, {}},
      {kDeviceCategory, 15, {5401, 5402, 20055, /* with 5338: */ 5339}},
      {kDeviceCategory, 27, {}},
      {kNetworkCategory, 1, {}},
      {kNetworkCategory, 42, {568, /* the 802.1x dialog's, with 1000: */ 1001, 1004, 1014, 1015}},
      {kNetworkCategory, 4, {470}},
      {kNetworkCategory, 37, {/* with 357: */ 353, /* with 362: */ 363, 364, 365}},
      {kNetworkCategory, 38, {/* with 79: */ 76}},
      {kWirelessCategory, 2, {462, 568, 611, /* the network dialog's, with 423: */ 424, 426, 428, 430, 2002, 2004,
                              2005, 2006}},
      {kWirelessCategory, 5, {/* the keys, with the key in use 511: */ 512, 515, 518, 521}},
  };
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
  CunitconfSettingFormView& controller = windows_.Window()->Form();
  for (const auto& p : pages) {
    SCOPED_TRACE(std::to_string(p.category) + "/" + std::to_string(p.page));
    OpenTab(p.category);
    if (HasFatalFailure()) return;
    ASSERT_NE(ReadPage(p.page, p.category), nullptr);
    QTreeWidget* list = form.List();
    ASSERT_EQ(static_cast<size_t>(list->topLevelItemCount()), controller.state.rows.size());
    ASSERT_GT(list->topLevelItemCount(), 0);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const uint32_t item = controller.state.rows[static_cast<size_t>(i)].leaf->ItemId();
      const bool box = (list->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable) != 0;
      EXPECT_EQ(box, p.without_box.count(item) == 0) << "item " << item;
    }
  }
  Close();
}

// A value the device refuses although the pane took it (the complete devices' card counts
// notifications to 99, the catalog offers 999): the send says which item the device refused,
// not that it did not answer, and the device keeps its value.
TEST_F(WindowFeaturesTest, AValueTheDeviceRefusesIsNamedAfterTheSend) {
  const DeviceRecord device = FieldRecord("fullmfp");
  testsupport::DeviceLock lock(device.ipAddress);
  const char* const count = "1.3.6.1.4.1.6947.2.4.3.3791.5.3.130.0";
  const std::string before = SnmpGet(device, count);
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  OpenTab(kNetworkCategory);
  if (HasFatalFailure()) return;
  InterTreeNode* page = ReadPage(22, kNetworkCategory);
  ASSERT_NE(page, nullptr);
  winkit::qt::DialogView* view = ChooseRow(*windows_.Window()->SettingsArea(), windows_.Window()->Form(), 130);
  ASSERT_NE(view, nullptr);
  QLineEdit* edit = view->findChildren<QLineEdit*>().value(0);
  ASSERT_NE(edit, nullptr);
  edit->setText("500");
  emit edit->textEdited("500");
  EXPECT_EQ(PageItem(page, 130)->setValues[u"0"], u"500");
  ui_.AnswerMessageBox(winkit::IDOK);   // the refusal's warning, after the count question
  ASSERT_TRUE(SendSettings());
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  const std::vector<winkit::Ask> asked = ui_.Asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().message_id, "PRO000100056");
  EXPECT_NE(asked.back().text.find(u"Notify After"), std::u16string::npos) << plat::FromUtf16(asked.back().text);
  EXPECT_EQ(SnmpGet(device, count), before);
  Close();
}

// Colour Mode is sent like any list item and the device takes it; the General page shows
// the values as read, without a unit text after them.
TEST_F(WindowFeaturesTest, ColourModeIsSentAndTheGeneralPageShowsPlainValues) {
  const DeviceRecord device = FieldRecord("fullmfp");
  testsupport::DeviceLock lock(device.ipAddress);
  const std::string before = SnmpGet(device, kColourMode);
  const int32_t wanted = before == "1" ? 0 : 1;
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
  CunitconfSettingFormView& controller = windows_.Window()->Form();
  // Page 1's items in the list, each shown as read (no " 0" after it).
  InterTreeNode* general = ChoosePage(form, controller, 1);
  ASSERT_NE(general, nullptr);
  int shown = 0;
  for (size_t i = 0; i < controller.state.rows.size(); ++i) {
    LeafTreeNode* leaf = controller.state.rows[i].leaf;
    if (leaf->ItemId() != 5000 && leaf->ItemId() != 16 && leaf->ItemId() != 5004) continue;
    ++shown;
    EXPECT_EQ(form.List()->topLevelItem(static_cast<int>(i))->text(1),
              winkit::qt::ToQString(leaf->readValues[u"0"])) << leaf->ItemId();
  }
  EXPECT_EQ(shown, 3);
  // Colour Mode chosen in its list pane.
  InterTreeNode* page = ReadPage(2);
  ASSERT_NE(page, nullptr);
  winkit::qt::DialogView* view = ChooseRow(form, controller, 5166);
  ASSERT_NE(view, nullptr);
  auto* choices = view->findChild<QListWidget*>();
  ASSERT_NE(choices, nullptr);
  choices->setCurrentRow(wanted);
  EXPECT_EQ(page->checked, 1);
  ASSERT_TRUE(SendSettings());
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  EXPECT_EQ(SnmpGet(device, kColourMode), std::to_string(wanted));
  SnmpSet(device, kColourMode, "i", before);
  Close();
}

// A page the person unticks after an edit is passed over by the send: the device takes the
// colour mode chosen on the page that stays ticked and keeps the administrator's address
// typed on the unticked one.
TEST_F(WindowFeaturesTest, APageUntickedAfterItsEditIsNotSent) {
  const DeviceRecord device = FieldRecord("fullmfp");
  testsupport::DeviceLock lock(device.ipAddress);
  const char* const admin_mail = "1.3.6.1.4.1.6947.2.4.3.99.2.5.1.2.1";
  const std::string colour_before = SnmpGet(device, kColourMode), mail_before = SnmpGet(device, admin_mail);
  const int32_t wanted = colour_before == "1" ? 0 : 1;
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
  CunitconfSettingFormView& controller = windows_.Window()->Form();
  InterTreeNode* mail_page = ReadPage(4);
  ASSERT_NE(mail_page, nullptr);
  winkit::qt::DialogView* view = ChooseRow(form, controller, 5250);
  ASSERT_NE(view, nullptr);
  QLineEdit* edit = view->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  const QString typed = mail_before == "ops@example.test" ? "desk@example.test" : "ops@example.test";
  edit->setText(typed);
  emit edit->textEdited(typed);
  emit edit->editingFinished();
  ASSERT_EQ(ChoosePage(form, controller, 4), mail_page);
  EXPECT_EQ(mail_page->checked, 1);
  form.Tree()->currentItem()->setCheckState(0, Qt::Unchecked);   // the person unticks the page
  EXPECT_EQ(mail_page->checked, 0);
  InterTreeNode* settings_page = ReadPage(2);
  ASSERT_NE(settings_page, nullptr);
  view = ChooseRow(form, controller, 5166);
  ASSERT_NE(view, nullptr);
  auto* choices = view->findChild<QListWidget*>();
  ASSERT_NE(choices, nullptr);
  choices->setCurrentRow(wanted);
  EXPECT_EQ(settings_page->checked, 1);
  ASSERT_TRUE(SendSettings());
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  EXPECT_EQ(SnmpGet(device, kColourMode), std::to_string(wanted));
  EXPECT_EQ(SnmpGet(device, admin_mail), mail_before);
  SnmpSet(device, kColourMode, "i", colour_before);
  SnmpSet(device, admin_mail, "s", mail_before);
  Close();
}

// The card's address is an edit like any other: typed in its pane it is checked and stored,
// and Send Settings asks, with the count of checked items, then asks before an address
// change; cancelled there, the device keeps its address.
TEST_F(WindowFeaturesTest, TheAddressIsEditedAndItsChangeIsAskedBeforeTheSend) {
  const DeviceRecord device = Listed("mfp", 2);
  testsupport::DeviceLock lock(device.ipAddress);
  const std::string address(device.ipAddress, strnlen(device.ipAddress, sizeof device.ipAddress));
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
  CunitconfSettingFormView& controller = windows_.Window()->Form();
  form.Tabs()->setCurrentIndex(1);
  CMainFrame& frame = windows_.Window()->Frame();
  ASSERT_TRUE(WaitFor([&] { return controller.pendingReadMode == kNoPendingRead && !frame.Busy(); }, 120000));
  InterTreeNode* page = ReadPage(1, kNetworkCategory);
  ASSERT_NE(page, nullptr);
  LeafTreeNode* ip = PageItem(page, 12);
  ASSERT_NE(ip, nullptr);
  EXPECT_EQ(ip->readValues[u"0"], plat::ToUtf16(address));
  winkit::qt::DialogView* view = ChooseRow(form, controller, 12);
  ASSERT_NE(view, nullptr) << "the address row opens an edit";
  auto* edit = view->findChild<QLineEdit*>("edit-1013");
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "127.077.0.9");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(ip->setValues[u"0"], u"127.77.0.9") << "checked and written as the device takes it";
  EXPECT_EQ(ip->checked, 1);
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDCANCEL);
  windows_.Window()->Action(kCmdSendSettings)->trigger();
  const bool answered = WaitFor([&] { return ui_.UnusedAnswers() == 0 && !frame.Busy(); }, 20000);
  std::vector<std::string> asked = ui_.MessageIds();
  std::string all;
  for (const winkit::Ask& ask : ui_.Asked()) all += ask.message_id + " \"" + plat::FromUtf16(ask.text) + "\" ";
  for (const std::string& u : ui_.Unexpected()) all += "unexpected " + u + " ";
  all += " ip set " + plat::FromUtf16(ip->setValues[u"0"]) + " read " + plat::FromUtf16(ip->readValues[u"0"]) + " result " + std::to_string(ip->resultStatus);
  ASSERT_TRUE(answered) << "asked: " << all << " busy " << frame.Busy() << " page checked " << page->checked;
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[asked.size() - 2], "PRO000100000");
  EXPECT_EQ(asked.back(), "PRO000100035");
  for (const winkit::Ask& ask : ui_.Asked()) {
    if (ask.message_id == "PRO000100000") {
      EXPECT_EQ(ask.text, u"Checked settings to send: 1\nSend to the device now?") << "the count, never \"1 settings\"";
    }
  }
  EXPECT_EQ(SnmpGet(device, "1.3.6.1.4.1.3791.2.3.4.5.2.3.0"), address);
  Close();
}

// The second generation's guard page of one multifunction device: from its dialog, opened
// from the master's row, the PC user permission turns the login-name restriction over and
// renames the first entry's login, and the automatic counter reset changes its frequency;
// after Send Settings the device holds all three.
TEST_F(WindowFeaturesTest, PcPermissionAndCounterResetFromTheGuardDialogReachTheDevice) {
  const DeviceRecord device = Listed("mfp", 0);
  testsupport::DeviceLock lock(device.ipAddress);
  const std::string restriction = SnmpGet(device, kPcRestriction), login = SnmpGet(device, kPcLogin1),
                    frequency = SnmpGet(device, kResetFrequency);
  const std::string new_login = login == "pc-desk" ? "pc-lab" : "pc-desk";
  const int32_t new_frequency = frequency == "2" ? kResetWeekly : kResetDaily;   // stored as position + 1
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  ASSERT_NE(ReadPage(26), nullptr);
  bool permission_ran = false, reset_ran = false;
  // The answers in the order the modal runs come: the guard's dialog, then the two it opens.
  ui_.AnswerModal("unitconf-user-func-guard-v2", [&](winkit::DialogController& d) {
    auto& guard = static_cast<CSettingDlg_UserFuncGuard_v2&>(d);
    guard.OnInitDialog();
    guard.OnPcUserPermission();
    guard.OnAutoCounterReset();
    return guard.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  ui_.AnswerModal("unitconf-pc-user-permission", [&](winkit::DialogController& d) {
    auto& permission = static_cast<CSettingDlg_PcUserPermission&>(d);
    permission.OnInitDialog();
    permission_ran = !permission.state.rows.empty();
    if (!permission_ran) return winkit::IDCANCEL;
    permission.state.restrictionOn_ = !permission.state.restrictionOn_;
    permission.state.rows[0].loginName = plat::ToUtf16(new_login);
    return permission.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  ui_.AnswerModal("unitconf-auto-counter-reset", [&](winkit::DialogController& d) {
    auto& reset = static_cast<CSettingDlg_AutoCounterReset&>(d);
    reset.OnInitDialog();
    reset.OnFrequency(new_frequency);
    if (reset.state.day.empty()) reset.state.day = u"1";
    reset_ran = true;
    return reset.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  PressFeatureButton(5218);
  EXPECT_EQ(ui_.UnusedAnswers(), 0u);
  EXPECT_TRUE(permission_ran);
  EXPECT_TRUE(reset_ran);
  ASSERT_TRUE(SendSettings());
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  EXPECT_NE(SnmpGet(device, kPcRestriction), restriction);
  EXPECT_EQ(SnmpGet(device, kPcLogin1), new_login);
  EXPECT_EQ(SnmpGet(device, kResetFrequency), std::to_string(new_frequency + 1));
  SnmpSet(device, kPcRestriction, "i", restriction);
  SnmpSet(device, kPcLogin1, "s", login);
  SnmpSet(device, kResetFrequency, "i", frequency);
  Close();
}

// The network card's mail page: the mail test opened from its row's button, started with a
// test mail to an address; the device is given the address with the test and reports the
// mail sent, which the dialog shows.
TEST_F(WindowFeaturesTest, TheMailTestOpenedFromItsRowSendsATestMail) {
  const DeviceRecord device = Listed("mfp", 2);
  testsupport::DeviceLock lock(device.ipAddress);
  const std::string address = SnmpGet(device, kMailTestAddress) == "ops@example.test" ? "desk@example.test"
                                                                                       : "ops@example.test";
  ASSERT_TRUE(Start({device}));
  ASSERT_TRUE(FirstReadEnds());
  views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
  form.Tabs()->setCurrentIndex(1);
  CMainFrame& frame = windows_.Window()->Frame();
  ASSERT_TRUE(WaitFor([&] { return windows_.Window()->Form().pendingReadMode == kNoPendingRead && !frame.Busy(); }, 120000));
  ASSERT_NE(ReadPage(4, kNetworkCategory), nullptr);
  bool ended = false;
  ui_.AnswerModal("unitconf-mail-test", [&](winkit::DialogController& d) {
    auto& mail = static_cast<CSettingDlg_MailTest&>(d);
    mail.OnInitDialog();
    mail.state.sendTestMail = true;
    mail.state.address = plat::ToUtf16(address);
    EXPECT_FALSE(mail.OnOk()) << "Start keeps the dialog open while the device tests";
    // The dialog's one-second timer, every half second on the event loop.
    for (int tick = 0; tick < 60 && mail.RunState() == kMailRunning; ++tick) {
      QTest::qWait(500);
      mail.OnTimer(kMailTestTimer);
    }
    ended = mail.Ended();
    return winkit::IDOK;
  });
  PressFeatureButton(470);
  EXPECT_EQ(ui_.UnusedAnswers(), 0u);
  EXPECT_TRUE(ended);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"NIC004720050"}) << "the mail was sent";
  EXPECT_EQ(SnmpGet(device, kMailTestAddress), address);
  Close();
}

// Another maker's print server (device kind 3) serves little of its maker's private objects:
// it opens as the console opens it, without a password question, with the device settings
// alone and their General page read; a location typed there reaches the device.
TEST_F(WindowFeaturesTest, AnotherMakersPrintServerOpensWithItsGeneralPage) {
  const DeviceRecord device = FieldRecord("otherps");
  ASSERT_EQ(device.deviceKind, 3);
  testsupport::DeviceLock lock(device.ipAddress);
  const std::string before = SnmpGet(device, kSysLocation);
  const std::string moved = before == "Annex 2" ? "Annex 3" : "Annex 2";
  ASSERT_TRUE(Start({device}, false));
  ASSERT_TRUE(FirstReadEnds());
  EXPECT_TRUE(ui_.MessageIds().empty()) << ui_.MessageIds().front();
  InterTreeNode* root = windows_.Document()->Root();
  ASSERT_EQ(root->children.size(), 1u) << "the device settings only";
  EXPECT_EQ(root->children.front()->AsInner()->categoryId, kDeviceCategory);
  views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
  CunitconfSettingFormView& controller = windows_.Window()->Form();
  InterTreeNode* general = ReadPage(1);
  ASSERT_NE(general, nullptr);
  LeafTreeNode* node_name = PageItem(general, 5000);
  ASSERT_NE(node_name, nullptr);
  EXPECT_EQ(node_name->readValues[u"0"], plat::ToUtf16(SnmpGet(device, "1.3.6.1.2.1.1.5.0")));
  ASSERT_NE(PageItem(general, 16), nullptr);
  EXPECT_EQ(PageItem(general, 16)->readValues[u"0"], plat::ToUtf16(before));
  winkit::qt::DialogView* view = ChooseRow(form, controller, 16);
  ASSERT_NE(view, nullptr);
  auto* edit = view->findChild<QLineEdit*>("edit-1013");
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromStdString(moved));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(general->checked, 1);
  ASSERT_TRUE(SendSettings());
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
  EXPECT_EQ(SnmpGet(device, kSysLocation), moved);
  SnmpSet(device, kSysLocation, "s", before);
  Close();
}

// The Help button of each page of the complete devices opens, through the desktop's opener,
// the page of the help topic that the device's catalog names for it (the design's topic of the
// category where it names none); the page opened names every field that the page lists.
TEST_F(WindowFeaturesTest, EachPagesHelpIsItsTopicsOwnPageAndNamesItsFields) {
  struct PageHelp {
    int32_t category, page;
    const char* help;
  };
  const struct {
    const char* personality;
    bool password;
    std::vector<PageHelp> pages;
  } devices[] = {
      {"fullmfp", true,
       {{kDeviceCategory, 1, "general_settings"},
        {kDeviceCategory, 2, "device_settings"},
        {kDeviceCategory, 3, "security_settings"},
        {kDeviceCategory, 4, "mail_settings"},
        {kDeviceCategory, 15, "PrinterSettings"},
        {kDeviceCategory, 25, "PrinterSettings"},
        {kDeviceCategory, 26, "PrinterSettings"},
        {kDeviceCategory, 23, "PrinterSettings"},
        {kDeviceCategory, 27, "SNTP"},
        {kNetworkCategory, 1, "network_tcpip"},
        {kNetworkCategory, 2, "network_protocols"},
        {kNetworkCategory, 42, "network_security"},
        {kNetworkCategory, 4, "network_mail"},
        {kNetworkCategory, 12, "Configuring_Notification_parameters"},
        {kNetworkCategory, 22, "Configuring_Notification_parameters"},
        {kNetworkCategory, 37, "LDAP"},
        {kNetworkCategory, 38, "IP_Filtering"},
        {kPrivateMibCategory, 1, "NetworkServices"},
        {kWirelessCategory, 1, "wireless_status"},
        {kWirelessCategory, 2, "wireless_basic"},
        {kWirelessCategory, 5, "WirelessSettings"}}},
      {"fullprinter", false, {{kDeviceCategory, 13, "PrinterSettings"}, {kDeviceCategory, 29, "PrinterSettings"}}},
  };
  const std::string opened = install_.UserFolder() + "help-opened.txt";
  const std::string opener = install_.UserFolder() + "help-opener.sh";
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  setenv("PELORIN_OPENER", opener.c_str(), 1);
  size_t helped = 0;
  for (const auto& d : devices) {
    const DeviceRecord device = FieldRecord(d.personality);
    testsupport::DeviceLock lock(device.ipAddress);
    ASSERT_TRUE(Start({device}, d.password));
    ASSERT_TRUE(FirstReadEnds());
    views::SettingsFormWidget& form = *windows_.Window()->SettingsArea();
    for (const PageHelp& p : d.pages) {
      SCOPED_TRACE(std::string(d.personality) + " " + std::to_string(p.category) + "/" + std::to_string(p.page));
      OpenTab(p.category);
      ASSERT_NE(ReadPage(p.page, p.category), nullptr);
      std::vector<std::string> fields;
      for (int row = 0; row < form.List()->topLevelItemCount(); ++row) {
        fields.push_back(form.List()->topLevelItem(row)->text(0).toStdString());
      }
      EXPECT_FALSE(fields.empty());
      ASSERT_TRUE(form.HelpButton()->isVisible());
      form.HelpButton()->click();
      std::vector<std::string> lines;
      ASSERT_TRUE(WaitFor([&] {
        lines.clear();
        std::ifstream in(opened);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines.size() > helped;
      }, 20000));
      ++helped;
      EXPECT_EQ(lines.back(), install_.folder() + "help/unitconf/" + p.help + ".htm");
      std::ifstream in(lines.back());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const std::string& field : fields) {
        EXPECT_NE(text.find("<td>" + HtmlText(field) + "</td>"), std::string::npos)
            << p.help << " does not name the field " << field;
      }
    }
    if (&d == &devices[std::size(devices) - 1]) {
      // An opener that starts and then fails, as xdg-open without a browser (exit 3): a box,
      // shown through the window thread, names where the page is.
      std::ofstream(opener) << "#!/bin/sh\nexit 3\n";
      const size_t asked = ui_.Asked().size();
      ui_.AnswerMessageBox(winkit::IDOK);
      form.HelpButton()->click();
      ASSERT_TRUE(WaitFor([&] {
        ui_.RunPosted();
        return ui_.Asked().size() > asked;
      }, 20000));
      const std::u16string box = ui_.Asked().back().text;
      EXPECT_NE(box.find(plat::ToUtf16(install_.folder() + "help/unitconf/PrinterSettings.htm")), std::u16string::npos)
          << plat::FromUtf16(box);
    }
    Close();
  }
  unsetenv("PELORIN_OPENER");
  EXPECT_TRUE(ui_.Unexpected().empty()) << ui_.Unexpected().front();
}

}  // namespace
}  // namespace unitconf::testing_fleet
