// The date, hour-and-minute, password, WEP key, IPv4 filter, LDAP attribute and notification
// panes against the simulated fleet with the real paramtool, offscreen: each pane's Qt view
// edits an item of a multifunction device's pages, the edits check their items and pages,
// the pages are sent and a fresh read shows every new value; the closing password sent at
// once to one device (the configurator closes) and to two after the password prompt and the
// check against the first device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "../../tests/model_tree.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "../../tests/shell_fleet.h"
#include "testsupport/device_lock.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/panes/check_marks.h"
#include "unitconf/panes/date_time_panes.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/panes/composite_pane_views.h"
#include "unitconf/shell/password_check.h"
#include "unitconf/values/page_items.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/screenshot.h"
#include "winkit/qt/qt_text.h"

namespace unitconf::testing_fleet {
namespace {

constexpr char kPassword[] = "mfpadmin";
// The value key of a table item's first row.
constexpr char16_t kFirstRow[] = u"1";

// The shell's password check and multi-device send as the program has them; the prompt
// answered with the test's password.
class FleetShell : public fakes::FakeShellServices {
 public:
  int CheckDevicePassword(const std::string& address, int32_t family, const std::string& password,
                          const std::string& device_key) override {
    // The fake is called first so that the call is logged; the real check then gives the result.
    // The namespace qualifier is needed because the plain name would find this member function
    // again.
    FakeShellServices::CheckDevicePassword(address, family, password, device_key);
    return unitconf::CheckDevicePassword(address, family, password, device_key);
  }
  int RunMultiDeviceItemSend(const std::vector<std::u16string>& keys, const std::vector<DeviceRecord>& records,
                             LeafTreeNode* leaf, int32_t category_id, const std::string& password) override {
    FakeShellServices::RunMultiDeviceItemSend(keys, records, leaf, category_id, password);
    CSendMultiSettingDlg dialog(keys, records, leaf, category_id, password, 1);
    // The modal dialog is driven by the answer that the test queued for it.
    return winkit::RunModal(dialog);
  }
};

// Runs panes, their Qt views and the send against simulated devices. Open locks the devices and
// fills the document, ReadPages builds and reads a tree, Select opens a row's pane with its view,
// and Type and Flip make edits. The tests then send and read into a second tree to see what the
// device holds.
class CompositePanesFleetTest : public ShellFleetListTest {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterCompositePaneViews();
  }
  void SetUp() override {
    ShellFleetListTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be tested
    // before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(LoadOidDataLibrary());
  }
  // The devices, locked for the test, as the document holds them.
  void Open(const std::vector<int>& mfps) {
    doc_.Fields().records.clear();
    doc_.Fields().deviceKeys.clear();
    for (int n : mfps) {
      // The lock is taken before the device is used and stays in locks_ until the fixture is
      // destroyed, keeping its values from being changed by another holder meanwhile.
      locks_.push_back(std::make_unique<testsupport::DeviceLock>(fleet_.Of("mfp", n).address));
      const DeviceRecord& record = Listed("mfp", n);
      // Records and keys are pushed together, so the same index means the same device in both
      // lists.
      doc_.Fields().records.push_back(record);
      doc_.Fields().deviceKeys.push_back(IdOf(record));
    }
    doc_.Fields().password = kPassword;
  }
  // The pages of the device's model with these (category, page) numbers, read; owned by root.
  std::vector<InterTreeNode*> ReadPages(const DeviceRecord& record, InterTreeNode* root,
                                        const std::vector<std::pair<int32_t, int32_t>>& wanted) {
    // The categories as the tree builder makes them (item groups marked).
    EXPECT_GE(BuildDeviceCategory({record}, root->AddChildNode(kDeviceCategory, u"", 1)), 0);
    EXPECT_GE(BuildNetworkCategory({record}, root->AddChildNode(kNetworkCategory, u"", 1)), 0);
    EXPECT_GE(BuildWirelessCategory({record}, root->AddChildNode(kWirelessCategory, u"", 1)), 0);
    std::vector<InterTreeNode*> pages, found;
    testing_tree::CollectPages(root, &pages);
    for (const auto& [category, page_id] : wanted) {
      InterTreeNode* page = nullptr;
      for (InterTreeNode* p : pages) {
        if (p->categoryId == category && p->pageId == page_id) page = p;
      }
      if (page == nullptr) {
        ADD_FAILURE() << "no page " << category << "/" << page_id;
        // A page that is not found leaves the result shorter, so callers compare its size with the
        // list they asked for before using it by index.
        continue;
      }
      int32_t total = 0, count = 0;
      EXPECT_EQ(engine_.ReadDeviceSettings(IdOf(record), record, page, &total, &count, 1), 0);
      EXPECT_EQ(page->valuesRead, 1) << category << "/" << page_id;
      found.push_back(page);
    }
    return found;
  }
  static LeafTreeNode* Item(InterTreeNode* page, uint32_t id) {
    for (auto& child : page->children) {
      if (child->AsLeaf() != nullptr && child->AsLeaf()->ItemId() == id) return child->AsLeaf();
    }
    ADD_FAILURE() << "no item " << id;
    return nullptr;
  }
  // The row's pane with its registered view, as the settings form view embeds it.
  struct OpenPane {
    // The view refers to the pane. Declared second, it is destroyed first.
    std::unique_ptr<CSettingItemDlg> pane;
    std::unique_ptr<winkit::qt::DialogView> view;
  };
  OpenPane Select(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key = u"0") {
    OpenPane open;
    open.pane = MakeItemPane(leaf, page, key);
    EXPECT_NE(open.pane, nullptr) << leaf->ItemId();
    if (!open.pane) return open;
    // Takes the place of the form's commit step: after a pane stores a value and calls OnOk, the
    // changed marks become check marks on the item, its group and the page. It is set before the
    // view exists, so no edit can miss it.
    open.pane->SetCommitHandler([page] { CheckChangedItems(page); });
    open.view.reset(winkit::qt::MakeDialogView(*open.pane, nullptr));
    EXPECT_NE(open.view, nullptr) << open.pane->Kind();
    if (open.view) open.view->Initialize();
    return open;
  }
  // value(n) gives null when there is no such edit, and Type reports that as a failure.
  static QLineEdit* Edit(const OpenPane& open, int n) { return open.view->findChildren<QLineEdit*>().value(n); }
  // Typing into an edit and leaving it.
  static void Type(QLineEdit* edit, const QString& text, bool leave = true) {
    ASSERT_NE(edit, nullptr);
    // setText does not emit textEdited, so the signal is sent separately. With leave false no
    // editingFinished follows, which leaves the pane with the keystroke signal alone.
    edit->setText(text);
    emit edit->textEdited(text);
    if (leave) emit edit->editingFinished();
  }
  // Gives a text that differs from the present one, whatever an earlier run left on the device:
  // "sn" becomes "ou", and anything else becomes "sn".
  static QString Flip(const std::u16string& now, const char* a, const char* b) {
    return winkit::qt::ToQString(now) == a ? b : a;
  }

  std::vector<std::unique_ptr<testsupport::DeviceLock>> locks_;
  fakes::FakeDocument doc_;
  fakes::FakeMainFrame frame_;
  FleetShell shell_;
  EditorPanes panes_;
  ScopedSeam<ConfiguratorDocument> use_doc_{doc_};
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<MainFrameRequests> use_frame_{frame_};
  ScopedSeam<ShellServices> use_shell_{shell_};
  ScopedSeam<PaneMaker> use_panes_{panes_};
};

// The order matters: the test below unpacks the pages it read by position.
const std::vector<std::pair<int32_t, int32_t>> kPanePages = {
    {kDeviceCategory, 27}, {kNetworkCategory, 12}, {kNetworkCategory, 22},
    {kNetworkCategory, 37}, {kNetworkCategory, 38}, {kWirelessCategory, 5}};

// Each block edits one item through its view and notes in expected what the device should hold.
// The pages are then sent and read into a new tree, and every noted value is compared.
TEST_F(CompositePanesFleetTest, EveryPaneEditsAnItemThatASendPutsOnTheDevice) {
  Open({1});
  const DeviceRecord record = doc_.Fields().records.front();
  InterTreeNode root(kRootCategory, -1, u"", 0);
  const std::vector<InterTreeNode*> pages = ReadPages(record, &root, kPanePages);
  ASSERT_EQ(pages.size(), kPanePages.size());
  InterTreeNode *clock_page = pages[0], *mask_page = pages[1], *count_page = pages[2], *ldap_page = pages[3],
                *access_page = pages[4], *wep_page = pages[5];
  std::map<uint32_t, std::u16string> expected;

  {  // Kind 8: another zone and another minute.
    LeafTreeNode* clock = Item(clock_page, 5261);
    OpenPane open = Select(clock, clock_page);
    ASSERT_EQ(open.pane->Kind(), "unitconf-pane-time");
    auto* zones = open.view->findChild<QComboBox*>();
    ASSERT_NE(zones, nullptr);
    EXPECT_FALSE(zones->isHidden());
    // Picks an index other than the current one in either case: 0 goes to 2, anything else goes to
    // 0.
    const int zone = zones->currentIndex() == 0 ? 2 : 0;
    zones->setCurrentIndex(zone);
    // setCurrentIndex emits no activated signal; that one stands for a user's choice.
    emit zones->activated(zone);
    // The edit at index 4 holds the minute, the same index as in the pane's fields.
    Type(Edit(open, 4), Flip(static_cast<CSettingItemDlg_Time&>(*open.pane).state.fields[4], "30", "45"));
    // Taken from the item, since the pane composes the full text from the fields and the zone.
    expected[5261] = clock->setValues[u"0"];
    EXPECT_EQ(clock->checked, 1);
  }
  {  // Kind 24: another hour of the first daily report time (a table row).
    LeafTreeNode* time = Item(clock_page, 5262);
    OpenPane open = Select(time, clock_page, kFirstRow);
    // The hour is read from the edit itself; 13 becomes 7 and any other hour becomes 13.
    Type(Edit(open, 0), Edit(open, 0)->text() == "13" ? "7" : "13");
    expected[5262] = time->setValues[kFirstRow];
  }
  {  // Kind 3: a password twice, then Apply.
    LeafTreeNode* password = Item(access_page, 78);
    OpenPane open = Select(password, access_page);
    const QString text = Flip(password->readValues[u"0"], "smtp-one", "smtp-two");
    Type(Edit(open, 0), text, false);
    Type(Edit(open, 1), text, false);
    auto* apply = open.view->findChild<QPushButton*>();
    // Apply is enabled only once both entries agree, so this also checks that both edits reached
    // the pane.
    ASSERT_TRUE(apply != nullptr && apply->isEnabled());
    apply->click();
    expected[78] = winkit::qt::FromQString(text);
  }
  {  // Kind 16: a new address; the mask follows.
    LeafTreeNode* mask = Item(access_page, 294);
    OpenPane open = Select(mask, access_page);
    EXPECT_EQ(Edit(open, 1)->text().toStdString(), plat::FromUtf16(mask->readValues[u"0"]));
    const QString address = Flip(Item(access_page, 293)->readValues[u"0"], "10.0.0.1", "10.0.0.2");
    Type(Edit(open, 0), "0" + address);
    EXPECT_EQ(Edit(open, 0)->text(), address);
    expected[293] = winkit::qt::FromQString(address);
    // The mask is not typed: the pane is expected to set it when the address changes.
    expected[294] = u"255.255.255.255";
  }
  {  // Kind 11: the third search key.
    LeafTreeNode* key = Item(ldap_page, 364);
    OpenPane open = Select(key, ldap_page);
    const QString name = Flip(key->readValues[u"0"], "sn", "ou");
    Type(Edit(open, 2), name);
    expected[364] = winkit::qt::FromQString(name);
    // Only item 364 was edited. The other three are checked through their group, which is why the
    // tree must come from the builder that marks groups.
    for (uint32_t id : {362u, 363u, 365u}) EXPECT_EQ(Item(ldap_page, id)->checked, 1) << id;
  }
  {  // Kind 12: the optional attribute's name.
    LeafTreeNode* name = Item(ldap_page, 353);
    OpenPane open = Select(name, ldap_page);
    const QString text = Flip(name->readValues[u"0"], "mail", "email");
    Type(Edit(open, 0), text);
    expected[353] = winkit::qt::FromQString(text);
  }
  {  // Kind 9: the fourth error type's box.
    LeafTreeNode* mask = Item(mask_page, 65);
    OpenPane open = Select(mask, mask_page);
    QList<QCheckBox*> boxes = open.view->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 4);
    boxes[3]->click();
    // The new mask depends on what the device held, so it is taken from the pane; the next line
    // makes sure that the click really changed it.
    expected[65] = mask->setValues[u"0"];
    EXPECT_NE(expected[65], mask->readValues[u"0"]);
  }
  {  // Kind 10: the count of the error type.
    LeafTreeNode* count = Item(count_page, 130);
    OpenPane open = Select(count, count_page);
    const QString text = Flip(count->readValues[u"0"], "10", "20");
    // The edit is not left, so the count has to be stored while typing.
    Type(Edit(open, 0), text, false);
    expected[130] = winkit::qt::FromQString(text);
  }
  {  // Kind 15: another key in use.
    LeafTreeNode* in_use = Item(wep_page, 511);
    OpenPane open = Select(in_use, wep_page);
    QList<QRadioButton*> radios = open.view->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 4);
    EXPECT_EQ(Edit(open, 0)->text(), "*****") << "the device's key is masked";
    // Radio index n stands for value n + 1. If the device has "3" (index 2), index 1 is clicked
    // and "2" expected; otherwise index 2 is clicked and "3" expected.
    const int key = in_use->readValues[u"0"] == u"3" ? 1 : 2;
    radios[key]->click();
    expected[511] = DecimalText(key + 1);
  }
  // The streamed front() is evaluated only if the check fails, when the list has at least one
  // entry.
  EXPECT_TRUE(ui_.MessageIds().empty()) << ui_.MessageIds().front();

  // Every page is checked by its edits; a send of each puts the values on the device.
  for (InterTreeNode* page : pages) {
    // The mark is tested before the send, so a failure points to the edit and not to the transfer.
    EXPECT_EQ(page->checked, 1) << page->categoryId << "/" << page->pageId;
    EXPECT_GE(engine_.SendAllSettings(IdOf(record), record, page, kPassword, 1, 0), 0);
  }
  // A second tree starts without the set texts of the first, so the values compared below can only
  // come from the device.
  InterTreeNode fresh(kRootCategory, -1, u"", 0);
  const std::vector<InterTreeNode*> again = ReadPages(record, &fresh, kPanePages);
  ASSERT_EQ(again.size(), pages.size());
  for (const auto& [id, value] : expected) {
    LeafTreeNode* item = nullptr;
    for (InterTreeNode* page : again) {
      for (auto& child : page->children) {
        if (child->AsLeaf()->ItemId() == id) item = child->AsLeaf();
      }
    }
    ASSERT_NE(item, nullptr) << id;
    if (id == 5261) {
      // The clock comes back without the blanks of the sent text: the same fields and zone.
      DateFields sent, read;
      int32_t sent_zone = 0, read_zone = 0;
      // Both texts go through the same conversion and are compared as fields, which makes their
      // spacing irrelevant.
      DateAndTimeToDateFields(value, 0, &sent, &sent_zone);
      DateAndTimeToDateFields(item->readValues[u"0"], 0, &read, &read_zone);
      EXPECT_EQ(read, sent);
      EXPECT_EQ(read_zone, sent_zone) << "the zone shown is the zone stored";
      EXPECT_NE(read_zone, 900);
    } else {
      // Item 5262 is a table item and was edited under its first row's key; the rest use "0".
      EXPECT_EQ(item->readValues[id == 5262 ? kFirstRow : u"0"], value) << id;
    }
  }
}

TEST_F(CompositePanesFleetTest, AClosingPasswordGoesToOneDeviceAtOnceAndTheConfiguratorCloses) {
  Open({2});
  const DeviceRecord record = doc_.Fields().records.front();
  InterTreeNode root(kRootCategory, -1, u"", 0);
  const std::vector<InterTreeNode*> pages = ReadPages(record, &root, {{kNetworkCategory, 38}});
  ASSERT_EQ(pages.size(), 1u);
  LeafTreeNode* password = Item(pages[0], 76);
  OpenPane open = Select(password, pages[0]);
  const QString text = Flip(password->readValues[u"0"], "card-one", "card-two");
  Type(Edit(open, 0), text, false);
  Type(Edit(open, 1), text, false);
  // Both answers are queued before the click because the two boxes are asked while it runs, in the
  // order checked below.
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDOK);
  open.view->findChild<QPushButton*>()->click();
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000100035", "PRO000100036"}));
  // Together with the id list this shows that no other box or dialog came up.
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(frame_.log.Calls().back(), "PostClose");
  // Read into a new tree, since the first one still holds what was typed.
  InterTreeNode fresh(kRootCategory, -1, u"", 0);
  const std::vector<InterTreeNode*> again = ReadPages(record, &fresh, {{kNetworkCategory, 38}});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(Item(again[0], 76)->readValues[u"0"], winkit::qt::FromQString(text));
}

TEST_F(CompositePanesFleetTest, AClosingPasswordGoesToTwoDevicesOnceTheFirstAcceptsThePassword) {
  Open({1, 2});
  InterTreeNode root(kRootCategory, -1, u"", 0);
  // Only the first device is read; its present password decides which new text both will receive.
  const std::vector<InterTreeNode*> pages = ReadPages(doc_.Fields().records.front(), &root, {{kNetworkCategory, 38}});
  ASSERT_EQ(pages.size(), 1u);
  LeafTreeNode* password = Item(pages[0], 76);
  OpenPane open = Select(password, pages[0]);
  const QString text = Flip(password->readValues[u"0"], "both-one", "both-two");
  // A password the first device refuses sends nothing.
  shell_.promptResult = winkit::IDOK;
  // The prompt is accepted with OK but with a wrong password, so the refusal comes from the device
  // check and not from a cancel.
  shell_.promptPassword = "not-the-password";
  Type(Edit(open, 0), text, false);
  Type(Edit(open, 1), text, false);
  // One answer, for the message about the refused password.
  ui_.AnswerMessageBox(winkit::IDOK);
  open.view->findChild<QPushButton*>()->click();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000000111"});
  // The prefix length leaves out the logged arguments. As the check is the last call, no send
  // followed it.
  EXPECT_EQ(shell_.log.Calls().back().substr(0, 19), "CheckDevicePassword");
  // The entry is still set after the refusal, so the second click below can send it without typing
  // it again.
  EXPECT_EQ(password->setFlags[u"0"], 1);

  shell_.promptPassword = kPassword;
  // Drives the modal send dialog that FleetShell opens; without this answer the dialog would have
  // nobody to run it.
  ui_.AnswerModal("unitconf-send-multi", [](winkit::DialogController& d) { return RunSendDialog(d); });
  open.view->findChild<QPushButton*>()->click();
  // A leftover answer would mean that the send dialog never opened.
  EXPECT_EQ(ui_.UnusedAnswers(), 0);
  EXPECT_EQ(shell_.log.Calls().back().substr(0, 22), "RunMultiDeviceItemSend");
  EXPECT_TRUE(password->setValues[u"0"].empty()) << "the entry is emptied after the send";
  EXPECT_TRUE(Edit(open, 0)->text().isEmpty());
  // Every device is read back, not just the one whose tree was edited.
  for (const DeviceRecord& record : doc_.Fields().records) {
    InterTreeNode fresh(kRootCategory, -1, u"", 0);
    const std::vector<InterTreeNode*> again = ReadPages(record, &fresh, {{kNetworkCategory, 38}});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(Item(again[0], 76)->readValues[u"0"], winkit::qt::FromQString(text)) << record.ipAddress;
  }
  // The whole log is searched: with several devices the program stays open, unlike the test with
  // one.
  for (const std::string& call : frame_.log.Calls()) EXPECT_NE(call, "PostClose") << "several devices";
}

}  // namespace
}  // namespace unitconf::testing_fleet
