// The guard dialogs against the simulated fleet with the real paramtool: the second
// generation opened from its pane on a multifunction device and worked offscreen through its
// views, the capacity check warning for the smallest of three devices, Send Settings to all
// three and a fresh read; the first generation on the printer; the third on the
// multifunction device and, as the scanner form, on the printer; the all-counter reset sent
// to three devices; the capacity check's lines, a device reached only over SNMPv3 and a
// silent device that closes the configurator while the windows keep painting.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include <cstring>
#include <memory>

#include "../../tests/engine_fleet.h"
#include "../../tests/model_tree.h"
#include "guard_page.h"
#include "platform/text.h"
#include "testsupport/device_lock.h"
#include "unitconf/dialogs/capacity_check.h"
#include "unitconf/dialogs/network_feature_dialogs.h"
#include "unitconf/dialogs/guard_v3_entry_dlgs.h"
#include "unitconf/dialogs/user_func_guard_dlg.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "unitconf/dialogs/user_func_guard_v3_dlg.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/panes/check_marks.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/panes/feature_dialog_panes.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/dialogs/guard_views.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/screenshot.h"

namespace unitconf::testing_fleet {
namespace {

using testing_guard::Play;

// Item ids, not amounts: SetInteger turns each one into an OID, and the capacity check takes them
// to know which object to ask a device for.
constexpr uint32_t kUserCapacity = 5221;
constexpr uint32_t kThirdGenerationUsers = 299;
constexpr uint32_t kThirdGenerationEntries = 297;
// This one is a row count: the user lists are expected to show 30 rows, and capacities lowered by
// a test are set back to 30.
constexpr int32_t kServedRows = 30;

// Clicks the view's push button that shows `text`.
void ClickButton(QWidget* view, const std::u16string& text) {
  // Takes the first button whose caption equals the text exactly. click() runs the button's
  // handler before it returns, so a dialog opened by the handler has been answered and closed by
  // the time the caller goes on.
  for (QPushButton* button : view->findChildren<QPushButton*>()) {
    if (winkit::qt::FromQString(button->text()) == text) {
      button->click();
      return;
    }
  }
  // Recorded without stopping the test; the caller goes on as if the button had been clicked, so
  // later expectations may fail as well.
  ADD_FAILURE() << "no button " << plat::FromUtf16(text);
}

// Adds to the engine fixture what the guard dialogs reach through seams: a document, a main frame,
// a pane maker and the feature dialogs. A typical test locks its devices, fills the document,
// reads a page, works the dialog through scripted answers, sends, reads into a fresh tree and puts
// the served values back.
class GuardFleetTest : public EngineFleetListTest {
 protected:
  static void SetUpTestSuite() {
    // Qt needs the application object before the first widget exists, so it comes ahead of the
    // views.
    winkit::qt::EnsureApplication();
    views::RegisterGuardViews();
  }
  void SetUp() override {
    EngineFleetListTest::SetUp();
    // A failed ASSERT in the base SetUp leaves just that function. Without this test the rest
    // would run on a half-built fixture.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(LoadOidDataLibrary());
  }

  // Three multifunction devices in fleet order, locked for the test.
  std::vector<DeviceRecord> ThreeMultifunction() {
    // Returns copies, so a test may alter a record without touching the device list. A device that
    // is not found is left out and the vector comes back shorter, which is why callers assert a
    // size of 3 before indexing.
    std::vector<DeviceRecord> records;
    for (int i = 0; i < 3; ++i) {
      // The lock is taken before the device is looked up and is kept in the fixture, so it holds
      // past this call until the test ends.
      locks_.push_back(std::make_unique<testsupport::DeviceLock>(fleet_.Of("mfp", i).address));
      const DeviceRecord* record = Find(fleet_.Of("mfp", i));
      EXPECT_NE(record, nullptr) << i;
      if (record != nullptr) records.push_back(*record);
    }
    return records;
  }
  static std::vector<std::u16string> IdsOf(const std::vector<DeviceRecord>& records) {
    // Keeps the order of the records: key i belongs to record i, as the document and the dialogs
    // take the two lists side by side.
    std::vector<std::u16string> ids;
    for (const DeviceRecord& r : records) ids.push_back(IdOf(r));
    return ids;
  }

  // The device's page of the guard, read through paramtool; owned by `root`.
  InterTreeNode* ReadGuardPage(const DeviceRecord& record, int32_t page_id, InterTreeNode* root) {
    // Builds the device's category under the root, then reads just the first page with the wanted
    // id. The returned page lives in that tree, so the root must outlive every use of it. Null
    // means no such page, with the failure already recorded.
    testing_tree::OidData oid;
    EXPECT_TRUE(oid.ok());
    testing_tree::AddDeviceCategory(oid, record, root);
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(root, &pages);
    for (InterTreeNode* page : pages) {
      if (page->pageId != page_id) continue;
      int32_t total = 0, count = 0;
      // A failed read is recorded but the page is still returned, so the caller's null check does
      // not catch it.
      EXPECT_EQ(engine_.ReadDeviceSettings(IdOf(record), record, page, &total, &count, 1), 0);
      EXPECT_EQ(page->valuesRead, 1);
      return page;
    }
    ADD_FAILURE() << "no page " << page_id;
    return nullptr;
  }

  // An integer object of the catalog's item set on the device over SNMP version 1.
  void SetInteger(const DeviceRecord& record, uint32_t item_id, const std::string& suffix, int32_t value) {
    // Goes straight to the device instead of through a page and the engine, so a test can prepare
    // or restore a value without changing the tree under test. The catalog supplies the OID for
    // the item id and the suffix is appended as given.
    char oid[512] = {};
    int32_t first = 0, second = 0, type = 0;
    // Inside a helper an ASSERT ends the helper alone; the calling test carries on with the value
    // unset.
    ASSERT_EQ(OidData().Get_DevOidData(static_cast<int32_t>(item_id), sizeof oid, oid, &first, &second, &type), 0);
    SNMPVarBind number(std::string(oid) + suffix, 0, 0);
    number.type = 2;
    number.integerValue = value;
    std::vector<SNMPVarBind> set = {number};
    SnmpRequestTarget target;
    target.address = record.ipAddress;
    target.sessionNumber = 300;
    target.wait = 1;
    ASSERT_EQ(snmp_.SetRequest(&set, target), 0) << oid << suffix;
  }
  void SetCapacities(const std::vector<DeviceRecord>& records, const std::vector<int32_t>& capacities) {
    // Pairs capacities with records by index, so the second list must be at least as long as the
    // first.
    for (size_t i = 0; i < records.size(); ++i) SetInteger(records[i], kUserCapacity, "", capacities[i]);
  }

  // Values put back as the fleet served them: a fresh read, the values set and sent.
  struct Served {
    // Serves both as an expected value and as one to restore. The key is a row, such as "4" for
    // user 4, or a row and a function, such as "2.11" for function 11 of entry 2. The pointers are
    // not owned; the tests pass literals.
    uint32_t item;
    const char16_t* key;
    const char16_t* value;
  };
  // The one open device, locked for the test and in the document.
  const DeviceRecord* OpenOne(const testfleet::Device& device) {
    // When the device is not found the document is left as it was and null is returned, so the
    // test must assert before using the record.
    locks_.push_back(std::make_unique<testsupport::DeviceLock>(device.address));
    const DeviceRecord* record = Find(device);
    if (record != nullptr) {
      // The document gets its own copy and the matching key; both lists must be set together,
      // since they are used as a pair.
      doc_.Fields().records = {*record};
      doc_.Fields().deviceKeys = {IdOf(*record)};
    }
    return record;
  }
  // The guard pane of an item of the page as the form makes it, at key "0" (owned here).
  CSettingItemDlg_UserFuncGuard* GuardPane(InterTreeNode* page, uint32_t item) {
    // The fixture owns the pane and hands out a plain pointer. A second call replaces the pane and
    // leaves the earlier pointer dangling. The cast gives null if the maker chose another kind of
    // pane for the item.
    pane_ = MakeItemPane(FindItem(page, item), page, u"0");
    return dynamic_cast<CSettingItemDlg_UserFuncGuard*>(pane_.get());
  }

  // Send Settings as the form does it, then a fresh read of the page showing `expected`.
  void SendAndReadAgain(const DeviceRecord& record, InterTreeNode* page, const std::vector<Served>& expected) {
    // Must come before the send: it settles which items of the page count as changed.
    CheckChangedItems(page);
    // Zero or more counts as success here, so the exact result is not pinned down.
    EXPECT_GE(engine_.SendAllSettings(IdOf(record), record, page, "", 1, 0), 0);
    // A separate tree makes the comparison meaningful: the edited page already holds the new
    // values, while this one can get them from the device alone.
    InterTreeNode fresh(kRootCategory, -1, u"", 0);
    InterTreeNode* again = ReadGuardPage(record, page->pageId, &fresh);
    ASSERT_NE(again, nullptr);
    for (const Served& v : expected) {
      EXPECT_EQ(ReadValueOf(FindItem(again, v.item), v.key), v.value) << v.item << " " << plat::FromUtf16(v.key);
    }
  }
  void PutBack(const DeviceRecord& record, int32_t page_id, const std::vector<Served>& values) {
    // Starts from what the device holds now, so the listed values are the ones that differ when
    // the page is sent.
    InterTreeNode fresh(kRootCategory, -1, u"", 0);
    InterTreeNode* again = ReadGuardPage(record, page_id, &fresh);
    ASSERT_NE(again, nullptr);
    // The values are written with the changed mark so that the check below picks them up for
    // sending.
    for (const Served& v : values) WriteSetValue(FindItem(again, v.item), v.key, v.value, ChangeRule::kMarkChanged);
    CheckChangedItems(again);
    EXPECT_GE(engine_.SendAllSettings(IdOf(record), record, again, "", 1, 0), 0);
  }

  // Declared first among these members, so it is destroyed last of them: the devices stay locked
  // while the fakes and seams are torn down.
  std::vector<std::unique_ptr<testsupport::DeviceLock>> locks_;
  std::unique_ptr<CSettingItemDlg> pane_;
  fakes::FakeDocument doc_;
  fakes::FakeMainFrame frame_;
  EditorPanes panes_;
  NetworkFeatureDialogs dialogs_;
  // The seams hold references to the fakes above and must stay declared after them. Members are
  // destroyed in reverse order, so each seam goes away before the object it points to.
  ScopedSeam<ConfiguratorDocument> use_doc_{doc_};
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<MainFrameRequests> use_frame_{frame_};
  ScopedSeam<PaneMaker> use_panes_{panes_};
  ScopedSeam<FeatureDialogs> use_dialogs_{dialogs_};
};

TEST_F(GuardFleetTest, SecondGenerationUsersGoToThreeDevicesWithAWarningForTheSmallest) {
  const std::vector<DeviceRecord> records = ThreeMultifunction();
  ASSERT_EQ(records.size(), 3u);
  // User 4 will be added below: it fits on two devices of 30 and is one too many for the device of
  // 3.
  SetCapacities(records, {kServedRows, kServedRows, 3});
  doc_.Fields().records = records;
  doc_.Fields().deviceKeys = IdsOf(records);

  InterTreeNode root(kRootCategory, -1, u"", 0);
  // The page is read from the first device alone, but its edits are later sent to all three.
  InterTreeNode* page = ReadGuardPage(records[0], 26, &root);
  ASSERT_NE(page, nullptr);
  CSettingItemDlg_UserFuncGuard* guard = GuardPane(page, 5218);
  ASSERT_NE(guard, nullptr);

  // Offscreen, through the views: a row chosen, Edit, the user's name, PIN and a function
  // typed and clicked, OK; the warning's view shows the smallest device's line.
  std::u16string warning;
  // All answers are registered before the pane's button is pressed, and they run nested: Edit
  // opens the user dialog inside this handler, and OK brings up the warning before the result is
  // returned.
  ui_.AnswerModal("unitconf-user-func-guard-v2", [](winkit::DialogController& d) {
       std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(d, nullptr));
       view->Initialize();
       auto* list = view->findChild<QTableWidget*>();
       EXPECT_EQ(list->rowCount(), kServedRows);
       // Column 1 is the name and column 2 the PIN, which the list masks instead of showing its
       // digits.
       EXPECT_EQ(list->item(0, 1)->text(), "alice");
       EXPECT_EQ(list->item(0, 2)->text(), "xxxx");
       EXPECT_EQ(list->columnCount(), 17);   // several devices: no counter columns
       // List rows count from 0 and the keys of the page from 1, so row 3 is user 4, the "4" in
       // the keys checked after the send.
       list->selectRow(3);
       // The caption comes from the dialog's state, so the test does not depend on the catalog's
       // wording.
       ClickButton(view.get(), static_cast<CSettingDlg_UserFuncGuard_v2&>(d).state.editText);
       EXPECT_EQ(list->item(3, 1)->text(), "dave");
       view->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
       return view->result();
     })
      .AnswerModal("unitconf-user-func-guard-v2-user", [](winkit::DialogController& d) {
        std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(d, nullptr));
        view->Initialize();
        // The fields are picked by position: name, PIN, PIN again. Reordering the edits in the
        // view would send the typed text to the wrong fields.
        const QList<QLineEdit*> edits = view->findChildren<QLineEdit*>();
        QTest::keyClicks(edits[0], "dave");
        QTest::keyClicks(edits[1], "4444");
        QTest::keyClicks(edits[2], "4444");
        // Copy: function 10.
        const QString copy = winkit::qt::ToQString(static_cast<CSettingDlg_UserFuncGuard2_v2&>(d).state.functions[3].label);
        for (QCheckBox* box : view->findChildren<QCheckBox*>()) {
          // A click toggles. The function is served as allowed, so one click clears it and "4.10"
          // is expected to read "0".
          if (box->text() == copy) box->click();
        }
        view->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return view->result();
      })
      .AnswerModal("unitconf-guard-user-num-warning", [&](winkit::DialogController& d) {
        std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(d, nullptr));
        view->Initialize();
        auto& dialog = static_cast<CUFGuardUserNumWarnDlg&>(d);
        // Copied out because the dialog is gone when the whole text is compared after OnButton
        // returns.
        warning = dialog.state.text;
        EXPECT_EQ(dialog.state.heading, GetCatalogString("PRO000100062"));
        // The range names the users that do not fit: the device holds 3, so it starts at 4, and
        // the highest user in use is 4, so it ends there too.
        EXPECT_TRUE(view->findChild<QPlainTextEdit*>()->toPlainText().contains("4-4"));
        view->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return view->result();
      });
  guard->OnButton();
  const std::u16string smallest = plat::ToUtf16(records[2].nodeName);
  // Comparing the whole text also proves that the two larger devices produced no line.
  EXPECT_EQ(warning, smallest + u" : " + GetCatalogString("PRO000100059") + u"4-4. ( " +
                         GetCatalogString("PRO000100060") + u" 3. )\r\n");
  EXPECT_TRUE(ui_.Unexpected().empty());

  // Send Settings: the form checks the changed items, the send goes to every device.
  CheckChangedItems(page);
  // One page serves every device; the id and record say where it goes. The warning did not hold
  // anything back, so the device with a capacity of 3 is sent user 4 as well.
  for (const DeviceRecord& record : records) {
    EXPECT_GE(engine_.SendAllSettings(IdOf(record), record, page, "", 1, 0), 0) << record.nodeName;
  }
  for (const DeviceRecord& record : records) {
    InterTreeNode fresh(kRootCategory, -1, u"", 0);
    InterTreeNode* again = ReadGuardPage(record, 26, &fresh);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ReadValueOf(FindItem(again, 5222), u"4"), u"dave") << record.nodeName;
    EXPECT_EQ(ReadValueOf(FindItem(again, 5223), u"4"), u"4444") << record.nodeName;
    EXPECT_EQ(ReadValueOf(FindItem(again, 5225), u"4.10"), u"0") << record.nodeName;
    // Function 11 was not clicked; its "1" shows that clearing function 10 left its neighbour
    // alone.
    EXPECT_EQ(ReadValueOf(FindItem(again, 5225), u"4.11"), u"1") << record.nodeName;
  }

  // Back as the fleet served it.
  for (const DeviceRecord& record : records) {
    // Each device is restored from its own fresh read, so nothing of the first device's page is
    // carried over to the others.
    InterTreeNode fresh(kRootCategory, -1, u"", 0);
    InterTreeNode* again = ReadGuardPage(record, 26, &fresh);
    ASSERT_NE(again, nullptr);
    WriteSetValue(FindItem(again, 5222), u"4", u"", ChangeRule::kMarkChanged);
    WriteSetValue(FindItem(again, 5223), u"4", u"", ChangeRule::kMarkChanged);
    WriteSetValue(FindItem(again, 5225), u"4.10", u"1", ChangeRule::kMarkChanged);
    CheckChangedItems(again);
    EXPECT_GE(engine_.SendAllSettings(IdOf(record), record, again, "", 1, 0), 0);
  }
  // The lowered capacity lives on the device, not in the fixture, so it would otherwise stay at 3
  // for whatever uses the device next.
  SetCapacities(records, {kServedRows, kServedRows, kServedRows});
}

TEST_F(GuardFleetTest, TheAllCounterResetGoesToThreeDevicesInOrderAndThePageIsReadAgain) {
  const std::vector<DeviceRecord> records = ThreeMultifunction();
  ASSERT_EQ(records.size(), 3u);
  doc_.Fields().records = records;
  doc_.Fields().deviceKeys = IdsOf(records);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  // Reads the page from the middle device, so a reset that reached just the page's own device or
  // the first one would fail the loop below.
  InterTreeNode* page = ReadGuardPage(records[1], 26, &root);
  ASSERT_NE(page, nullptr);
  CSettingItemDlg_UserFuncGuard* guard = GuardPane(page, 5226);
  ASSERT_NE(guard, nullptr);
  ui_.AnswerModal("unitconf-user-func-guard-v2", [](winkit::DialogController& d) {
       // The handler is called directly, as a press of the reset button would; the message box it
       // raises is answered with OK by the next scripted answer.
       return Play(d, [&] { static_cast<CSettingDlg_UserFuncGuard_v2&>(d).OnAllCounterReset(); });
     })
      .AnswerMessageBox(winkit::IDOK);
  // Cleared just before the button so that the comparison below sees the calls of this press and
  // none from the setup.
  frame_.log.Clear();
  guard->OnButton();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000080114"});
  EXPECT_EQ(frame_.log.Calls(), std::vector<std::string>{"ReadPage"});
  // The page is marked unread, so its old counters are not taken for current ones; the frame has
  // been asked to read it but nothing in this test does so.
  EXPECT_EQ(page->valuesRead, 0);
  for (const DeviceRecord& record : records) {
    InterTreeNode fresh(kRootCategory, -1, u"", 0);
    InterTreeNode* again = ReadGuardPage(record, 26, &fresh);
    ASSERT_NE(again, nullptr);
    // The reset travels as a write of 1 to this item, and the simulated device keeps that value.
    // It is therefore set back to 0 after the check.
    EXPECT_EQ(ReadValueOf(FindItem(again, 5226), u"0"), u"1") << record.nodeName;
    SetInteger(record, 5226, "", 0);
  }
}

TEST_F(GuardFleetTest, FirstGenerationOnThePrinterEditsAndSendsAUser) {
  const DeviceRecord* record = OpenOne(fleet_.Of("printer"));
  ASSERT_NE(record, nullptr);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* page = ReadGuardPage(*record, 13, &root);
  ASSERT_NE(page, nullptr);
  CSettingItemDlg_UserFuncGuard* guard = GuardPane(page, 5187);
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->mode, 1);
  ui_.AnswerModal("unitconf-user-func-guard", [](winkit::DialogController& d) {
       auto& dialog = static_cast<CSettingDlg_UserFuncGuard&>(d);
       return Play(dialog, [&] {
         // The size is asserted before rows are indexed. An ASSERT in this lambda leaves the
         // lambda alone, so the dialog still runs to its end.
         ASSERT_EQ(dialog.state.rows.size(), 10u);
         EXPECT_EQ(dialog.state.rows[1][1], u"bob");
         EXPECT_EQ(dialog.state.rows[1][9], u" - ");   // function 7 lacks
         // Row 4 counted from 0 is user 5, hence the "5" keys after the send.
         dialog.OnSelect(4);
         dialog.OnEdit();
       });
     })
      .AnswerModal("unitconf-user-func-guard-user", [](winkit::DialogController& d) {
        auto& user = static_cast<CSettingDlg_UserFuncGuard2&>(d);
        // This handler drives the dialog by its methods without a view: initialise first so the
        // state is filled, then change it, then OK. The boolean from OnOk is mapped to the modal
        // result, so refused input would show up as a cancel.
        user.OnInitDialog();
        user.state.name = u"erin";
        user.state.pin = user.state.pinConfirm = u"5555";
        // Position 1 is function 2, which reads back as "0" under "5.2".
        user.state.functions[1].checked = false;
        return user.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
      });
  guard->OnButton();
  CheckChangedItems(page);
  EXPECT_GE(engine_.SendAllSettings(IdOf(*record), *record, page, "", 1, 0), 0);
  InterTreeNode fresh(kRootCategory, -1, u"", 0);
  InterTreeNode* again = ReadGuardPage(*record, 13, &fresh);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ReadValueOf(FindItem(again, 5191), u"5"), u"erin");
  EXPECT_EQ(ReadValueOf(FindItem(again, 5192), u"5"), u"5555");
  EXPECT_EQ(ReadValueOf(FindItem(again, 5194), u"5.2"), u"0");
  // The same three values go back to what was served: no name, no PIN and the function allowed
  // again.
  WriteSetValue(FindItem(again, 5191), u"5", u"", ChangeRule::kMarkChanged);
  WriteSetValue(FindItem(again, 5192), u"5", u"", ChangeRule::kMarkChanged);
  WriteSetValue(FindItem(again, 5194), u"5.2", u"1", ChangeRule::kMarkChanged);
  CheckChangedItems(again);
  EXPECT_GE(engine_.SendAllSettings(IdOf(*record), *record, again, "", 1, 0), 0);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(GuardFleetTest, ThirdGenerationOnTheMultifunctionDeviceEditsAnEntryAndAUser) {
  const DeviceRecord* record = OpenOne(fleet_.Of("mfp", 0));
  ASSERT_NE(record, nullptr);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* page = ReadGuardPage(*record, 23, &root);
  ASSERT_NE(page, nullptr);
  CSettingItemDlg_UserFuncGuard* guard = GuardPane(page, 293);
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->mode, kGuardModePage23);
  // Counts how often the pane reports a change to its form; two edits in one dialog session are
  // expected to give one commit.
  int commits = 0;
  guard->SetCommitHandler([&] { ++commits; });
  ui_.AnswerModal("unitconf-user-func-guard-v3", [](winkit::DialogController& d) {
       auto& dialog = static_cast<CSettingDlg_UserFuncGuard_V3&>(d);
       return Play(dialog, [&] {
         const GuardV3State& s = dialog.state;
         ASSERT_EQ(s.entryRows.size(), 6u);   // the public mode and five entries
         EXPECT_EQ(s.entryRows[2][1], u"guests");
         EXPECT_EQ(s.entryColumns.size(), 2u + 18u);   // one device: the counter columns
         ASSERT_EQ(s.userRows.size(), static_cast<size_t>(kServedRows));
         // Users: number, name, PIN, e-mail, card id, output, entry.
         ASSERT_EQ(s.userColumns.size(), 7u);
         EXPECT_EQ(s.userRows[0][1], u"alice");
         EXPECT_EQ(s.userRows[0][3], u"alice@example.com");
         EXPECT_EQ(s.userRows[0][6], u"1:sales");
         // Entries and users are numbered differently here. Entry row 0 is the public mode, so row
         // 2 is entry 2; user rows have no such extra row, so row 3 is user 4.
         dialog.state.selectedEntry = 2;
         dialog.OnEditEntry();
         dialog.state.selectedUser = 3;
         dialog.OnEditUser();
       });
     })
      .AnswerModal("unitconf-guard-v3-restricted-functions", [](winkit::DialogController& d) {
        auto& entry = static_cast<CSettingDlg_UserFuncGuardRestFunc_V3&>(d);
        entry.OnInitDialog();
        EXPECT_TRUE(entry.showCounters);
        EXPECT_EQ(entry.totalCount, u"44");   // 40 + 4 of entry 2
        entry.name = u"visitors";
        entry.functionChecks[0] = 0;   // print: function 11
        entry.maxPagesOn = 1;
        // The handlers are called in the order a user would cause them: tick the box, type the
        // limit, leave the field. The limit then reads back as "1" for item 283 and "50" for item
        // 286.
        entry.OnPageLimitClicked();
        entry.maxPagesText = u"50";
        entry.OnPageLimitLeft();
        return entry.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
      })
      .AnswerModal("unitconf-guard-v3-user", [](winkit::DialogController& d) {
        auto& user = static_cast<CSettingDlg_UserFuncGuardUser_V3&>(d);
        user.OnInitDialog();
        EXPECT_EQ(user.outputEnabled, 1);   // the output kinds hold "mailbox-1"
        user.name = u"dave";
        user.pin = u"4444";
        user.email = u"dave@example.com";
        // The selected positions are stored as they are: output 1 reads back as "1" in item 309
        // and restriction 2 as "2" in item 292.
        user.OnOutputSelected(1);
        user.OnRestrictionSelected(2);
        return user.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
      });
  guard->OnButton();
  EXPECT_EQ(commits, 1);   // no counter reset: the form refreshes
  EXPECT_TRUE(ui_.Unexpected().empty());

  // "2.10" was not edited and is listed to show that function 10 stayed allowed when function 11
  // was cleared. For the same reason it is missing from the values put back.
  SendAndReadAgain(*record, page, {{282, u"2", u"visitors"}, {285, u"2.11", u"0"}, {285, u"2.10", u"1"},
                                    {283, u"2", u"1"}, {286, u"2", u"50"}, {289, u"4", u"dave"}, {290, u"4", u"4444"},
                                    {342, u"4", u"dave@example.com"}, {309, u"4", u"1"}, {292, u"4", u"2"}});
  PutBack(*record, 23, {{282, u"2", u"guests"}, {285, u"2.11", u"1"}, {283, u"2", u"0"}, {286, u"2", u"0"},
                        {289, u"4", u""}, {290, u"4", u""}, {342, u"4", u""}, {309, u"4", u"0"}, {292, u"4", u"0"}});
}

TEST_F(GuardFleetTest, ThirdGenerationScannerFormOnThePrinterEditsDestinationsAndAUser) {
  const DeviceRecord* record = OpenOne(fleet_.Of("printer"));
  ASSERT_NE(record, nullptr);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* page = ReadGuardPage(*record, 29, &root);
  ASSERT_NE(page, nullptr);
  CSettingItemDlg_UserFuncGuard* guard = GuardPane(page, 293);
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->mode, kGuardModePage29);
  ui_.AnswerModal("unitconf-user-func-guard-v3", [](winkit::DialogController& d) {
       auto& dialog = static_cast<CSettingDlg_UserFuncGuard_V3&>(d);
       return Play(dialog, [&] {
         const GuardV3State& s = dialog.state;
         EXPECT_EQ(s.entryColumns.size(), 2u + 10u);   // ten destinations, no limits or counters
         ASSERT_EQ(s.entryRows.size(), 6u);
         EXPECT_EQ(s.entryRows[1][1], u"sales");
         // The two leading columns are skipped first, so index 2 + 9 is the tenth and last
         // destination.
         EXPECT_EQ(s.entryRows[1][2 + 9], u" - ");   // HTTP lacks
         EXPECT_EQ(s.userColumns.size(), 5u);         // number, name, PIN, card id, entry
         // As on the multifunction device, entry row 1 is entry 1 while user row 3 is user 4.
         dialog.state.selectedEntry = 1;
         dialog.OnEditEntry();
         dialog.state.selectedUser = 3;
         dialog.OnEditUser();
       });
     })
      .AnswerModal("unitconf-guard-v3-destinations", [](winkit::DialogController& d) {
        auto& entry = static_cast<CSettingDlg_UserFuncGuardRestFunc_V3_VSK20&>(d);
        entry.OnInitDialog();
        EXPECT_FALSE(entry.httpShown);
        EXPECT_EQ(entry.destinationChecks[0], 1);
        entry.destinationChecks[0] = 0;   // web: function 12
        return entry.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
      })
      .AnswerModal("unitconf-guard-v3-user", [](winkit::DialogController& d) {
        auto& user = static_cast<CSettingDlg_UserFuncGuardUser_V3&>(d);
        user.OnInitDialog();
        // The user list of this device has no output column either, so the dialog must not offer a
        // choice.
        EXPECT_EQ(user.outputEnabled, 0);
        user.name = u"erin";
        user.pin = u"5555";
        user.cardId = u"0A1F";
        user.OnRestrictionSelected(1);
        return user.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
      });
  guard->OnButton();
  EXPECT_TRUE(ui_.Unexpected().empty());
  // "1.5" is the control value: another function of the same entry that must still read "1" after
  // "1.12" was cleared.
  SendAndReadAgain(*record, page, {{335, u"1.12", u"0"}, {335, u"1.5", u"1"}, {289, u"4", u"erin"},
                                    {290, u"4", u"5555"}, {291, u"4", u"0A1F"}, {292, u"4", u"1"}});
  PutBack(*record, 29, {{335, u"1.12", u"1"}, {289, u"4", u""}, {290, u"4", u""}, {291, u"4", u""}, {292, u"4", u"0"}});
}

TEST_F(GuardFleetTest, CapacityCheckLinesOverThreeDevicesOneOnlyOverSnmpV3) {
  std::vector<DeviceRecord> records = ThreeMultifunction();
  ASSERT_EQ(records.size(), 3u);
  locks_.push_back(std::make_unique<testsupport::DeviceLock>(fleet_.v3_only.front().address));
  const DeviceRecord* v3 = Find(fleet_.v3_only.front());
  ASSERT_NE(v3, nullptr);
  // Has to run while the third record is still the multifunction device, because SetInteger writes
  // over SNMP version 1 and the record put in its place answers version 3 alone.
  SetCapacities(records, {25, 40, kServedRows});
  records[2] = *v3;   // answers SNMPv3 only: the second access mode
  const std::vector<std::u16string> ids = IdsOf(records);
  // The highest user is given as a position from 0. With 24 there are 25 users, which just fit;
  // with 25 there are 26, so the range runs from 25 + 1 to 26.
  const struct { int32_t highest; const char16_t* line; } cases[] = {
      {24, nullptr},     // 25 users in use on a device of 25: no line
      {25, u"26-26"},   // 26 users: the range starts and ends at 26
  };
  for (const auto& c : cases) {
    std::u16string text;
    // True means that the devices could be asked, not that the users fit: the second case returns
    // true and still yields a line.
    EXPECT_TRUE(UserCapacityCheck(records, ids).CheckUsers(kUserCapacity, c.highest, &text));
    if (c.line == nullptr) {
      EXPECT_EQ(text, u"");
    } else {
      // Equality of the whole text shows that neither the device of 40 nor the SNMPv3 device added
      // a line.
      EXPECT_EQ(text, plat::ToUtf16(records[0].nodeName) + u" : " + GetCatalogString("PRO000100059") + c.line +
                          u". ( " + GetCatalogString("PRO000100060") + u" 25. )\r\n");
    }
  }
  // Two devices are enough: the third multifunction device was set to 30 above, and its place in
  // the list is now taken by another device.
  SetCapacities({records[0], records[1]}, {kServedRows, kServedRows});
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(GuardFleetTest, ThirdGenerationChecksUsersAndEntriesAndSkipsRowsADeviceCannotHold) {
  std::vector<DeviceRecord> records = ThreeMultifunction();
  ASSERT_EQ(records.size(), 3u);
  records.resize(2);
  // The first device keeps its 30 users, so each device fails for a different reason: this one on
  // users, the first on the entry a user points to.
  SetInteger(records[1], kThirdGenerationUsers, "", 2);
  const std::vector<std::u16string> ids = IdsOf(records);
  // Users 1 and 3 in use, user 3 pointing at entry 6 of 6, on devices of 5 entries.
  std::u16string text;
  UserCapacityCheck check(records, ids);
  // The 2 is user 3 counted from 0, giving "3-3" on a device of 2 users. The 6 is the highest
  // entry, giving "6-6" on a device of 5. The list holds the entry of each user: 1 for the first,
  // 0 for the second, 6 for the third.
  EXPECT_TRUE(check.CheckUsersAndEntries(kThirdGenerationUsers, kThirdGenerationEntries, 6, 2, {1, 0, 6}, &text));
  // One capacity per device, in the order of the records, kept by the check object after the call.
  EXPECT_EQ(check.UserCapacities(), (std::vector<int32_t>{kServedRows, 2}));
  const std::u16string first = plat::ToUtf16(records[0].nodeName), second = plat::ToUtf16(records[1].nodeName);
  const std::u16string users = second + u" : " + GetCatalogString("PRO000100093") + u"3-3" +
                               GetCatalogString("PRO000100095") + u" ( " + GetCatalogString("PRO000100094") + u"2" +
                               GetCatalogString("PRO000100096") + u" )\r\n";
  const std::u16string entries = first + u" : " + GetCatalogString("PRO000100086") + u"6-6" +
                                 GetCatalogString("PRO000100098") + u" ( " + GetCatalogString("PRO000100087") + u"5" +
                                 GetCatalogString("PRO000100097") + u" )\r\n";
  const std::u16string beyond = first + u" : " + GetCatalogString("PRO000100099") + u"3" +
                                GetCatalogString("PRO000100100") + u" ( " + GetCatalogString("PRO000100087") + u"5" +
                                GetCatalogString("PRO000100097") + u" )\r\n";
  // The order of lines matters: user lines come first, then for the first device the entry range
  // directly followed by the user whose entry is out of reach.
  EXPECT_EQ(text.substr(0, users.size()), users);
  EXPECT_NE(text.find(entries + beyond), std::u16string::npos) << plat::FromUtf16(text);
  // The second device's user 3 lies beyond its capacity: no line for its entry.
  EXPECT_EQ(text.find(second + u" : " + GetCatalogString("PRO000100099")), std::u16string::npos);

  // The dialog's OK: the warning in mode 3 and the rows each device skips.
  testing_guard::GuardPage page(23, {297, 299, 282, 289, 290, 292});
  page.Put(297, u"0", u"1");
  page.Put(299, u"0", u"4");
  page.Put(282, u"1", u"sales");
  // Users 1 to 3 are in use and user 4 is blank. All point to entry 1, which both devices can
  // hold, so users alone can cause a warning.
  for (int u = 1; u <= 4; ++u) {
    page.Put(289, RowKey(u), u <= 3 ? u"user" : u"");
    page.Put(290, RowKey(u), u <= 3 ? u"1111" : u"");
    page.Put(292, RowKey(u), u"1");
  }
  std::u16string heading;
  ui_.AnswerModal("unitconf-guard-user-num-warning", [&](winkit::DialogController& d) {
    d.OnInitDialog();
    heading = static_cast<CUFGuardUserNumWarnDlg&>(d).state.heading;
    return winkit::IDOK;
  });
  CSettingDlg_UserFuncGuard_V3 dialog(page.Item(289), page.page.get(), u"0", records, ids, kGuardModePage23);
  // Accepting the warning lets OK go through; the rows that do not fit are noted per device
  // instead.
  EXPECT_EQ(Play(dialog), winkit::IDOK);
  EXPECT_EQ(heading, GetCatalogString("PRO000100085"));
  // Asked with count(), because indexing would insert an empty row list for the first device.
  EXPECT_EQ(RowSkipTable().count(ids[0]), 0u);
  // The page has 4 rows and the device holds 2, so 3 and 4 are skipped, the blank user 4 included.
  EXPECT_EQ(RowSkipTable()[ids[1]], (std::vector<int32_t>{3, 4}));
  // The table is not part of the fixture, so entries left here could reach later tests in the same
  // process.
  RowSkipTable().clear();
  SetInteger(records[1], kThirdGenerationUsers, "", kServedRows);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(GuardFleetTest, ASilentDeviceFailsTheCheckAndClosesTheConfigurator) {
  std::vector<DeviceRecord> records = ThreeMultifunction();
  ASSERT_EQ(records.size(), 3u);
  // The address is swapped in the test's own copy of the record. strncpy fills the remainder with
  // zeros, so no tail of the longer old address is left behind.
  std::strncpy(records[1].ipAddress, fleet_.silent_address.c_str(), sizeof records[1].ipAddress - 1);
  std::memset(records[1].serialNumber, 0, sizeof records[1].serialNumber);   // a device the list does not know
  doc_.Fields().records = records;
  // The keys are made after the record was altered, so they match the records as the dialog sees
  // them.
  doc_.Fields().deviceKeys = IdsOf(records);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  // Read from a device that answers, so the failure can come from nowhere but the capacity check
  // behind OK.
  InterTreeNode* page = ReadGuardPage(records[0], 26, &root);
  ASSERT_NE(page, nullptr);
  // Two messages are expected, in the order of the ids compared below, and each needs its own
  // answer.
  ui_.AnswerMessageBox(winkit::IDOK).AnswerMessageBox(winkit::IDOK);
  frame_.log.Clear();
  CSettingDlg_UserFuncGuard_v2 dialog(FindItem(page, 5218), page, u"0", records, doc_.Fields().deviceKeys);
  // Window work posted before OK runs while the silent device is asked, under the wait cursor.
  int busy_while_asked = -1;
  ui_.PostToWindowThread([&] { busy_while_asked = ui_.BusyDepth(); });
  // Row 3 is user 4. The edit gives OK something to write and check; the failed check then turns
  // OK into a cancel.
  EXPECT_EQ(Play(dialog, [&] { dialog.state.rows[3][1] = u"dave"; }), winkit::IDCANCEL);
  EXPECT_GT(busy_while_asked, 0);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000010101", "PRO000100037"}));
  EXPECT_EQ(frame_.log.Calls(), std::vector<std::string>{"PostClose"});
  EXPECT_EQ(SetValueOf(FindItem(page, 5222), u"4"), u"dave");   // written before the check stays
}

}  // namespace
}  // namespace unitconf::testing_fleet
