// The network dialogs against the simulated fleet with the real probewait and paramtool: the
// mail test on a multifunction device to its information message, to a failure with the
// details the device reports, and refused by a result item left running; the wireless
// dialog's search whose networks come into the list, one picked, the wireless page sent and
// its SSID and channel read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "../../tests/engine_fleet.h"
#include "../../tests/model_tree.h"
#include "guard_page.h"
#include "platform/files.h"
#include "testsupport/device_lock.h"
#include "unitconf/dialogs/mail_test_dlg.h"
#include "unitconf/dialogs/network_feature_dialogs.h"
#include "unitconf/dialogs/wireless_general_dlg.h"
#include "unitconf/dialogs/wireless_search_dlg.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/panes/check_marks.h"
#include "unitconf/shell/catalog_text.h"

namespace unitconf::testing_fleet {
namespace {

using namespace std::chrono_literals;

constexpr char kMailResultOid[] = "1.3.6.1.4.1.6947.2.4.3.3791.5.7.2.0";
constexpr char kMailOutcomeOid[] = "1.3.6.1.4.1.6947.2.4.3.3791.5.7.5.0";

class NetworkFleetTest : public EngineFleetListTest {
 protected:
  void SetUp() override {
    EngineFleetListTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(LoadOidDataLibrary());
    SetProbewaitProgram(install_.Path("probewait"));
  }
  void TearDown() override {
    SetProbewaitProgram("probewait.exe");
    EngineFleetListTest::TearDown();
  }

  // The page of the category, read from the device through paramtool; owned by `root`.
  InterTreeNode* ReadPage(const DeviceRecord& record, int32_t category_id, int32_t page_id, InterTreeNode* root) {
    testing_tree::OidData oid;
    EXPECT_TRUE(oid.ok());
    testing_tree::AddModelCategories(oid, record, root);
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(root, &pages);
    for (InterTreeNode* page : pages) {
      if (page->pageId != page_id || page->categoryId != category_id) continue;
      int32_t total = 0, count = 0;
      EXPECT_EQ(engine_.ReadDeviceSettings(IdOf(record), record, page, &total, &count, 1), 0);
      return page;
    }
    ADD_FAILURE() << "no page " << category_id << "/" << page_id;
    return nullptr;
  }

  void SetInteger(const DeviceRecord& record, const char* oid, int32_t value) {
    SNMPVarBind number(oid, 0, 0);
    number.type = 2;
    number.integerValue = value;
    std::vector<SNMPVarBind> set = {number};
    SnmpRequestTarget target;
    target.address = record.ipAddress;
    target.sessionNumber = 300;
    target.wait = 1;
    ASSERT_EQ(snmp_.SetRequest(&set, target), 0) << oid;
  }

  // Ticks the dialog's timer every half second (in place of its second) until `done` holds.
  template <typename Dialog, typename Done>
  static void TickUntil(Dialog& dialog, int timer, Done done) {
    for (int i = 0; i < 50 && !done(); ++i) {
      std::this_thread::sleep_for(500ms);
      dialog.OnTimer(timer);
    }
  }

  // A mail test run on the page, from Start to its end.
  std::unique_ptr<CSettingDlg_MailTest> RunMailTest(InterTreeNode* page, const DeviceRecord& record) {
    auto dialog = std::make_unique<CSettingDlg_MailTest>(FindItem(page, 470), page, u"0", record, IdOf(record));
    dialog->OnInitDialog();
    dialog->state.sendTestMail = true;
    dialog->state.address = u"admin@example.test";
    EXPECT_FALSE(dialog->OnOk());
    EXPECT_EQ(dialog->RunState(), kMailRunning);
    TickUntil(*dialog, kMailTestTimer, [&] { return dialog->RunState() != kMailRunning; });
    return dialog;
  }

  const DeviceRecord* Multifunction(int index) {
    locks_.push_back(std::make_unique<testsupport::DeviceLock>(fleet_.Of("mfp", index).address));
    return Find(fleet_.Of("mfp", index));
  }

  std::vector<std::unique_ptr<testsupport::DeviceLock>> locks_;
};

TEST_F(NetworkFleetTest, MailTestGivesTheOutcomeAndTheDevicesDetails) {
  const DeviceRecord* record = Multifunction(2);
  ASSERT_NE(record, nullptr);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* page = ReadPage(*record, kNetworkCategory, 4, &root);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(FindItem(page, 470), nullptr);

  // Sent (0x50): the information message, the dialog closes, the files are gone.
  auto sent = RunMailTest(page, *record);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"NIC004720050"});
  EXPECT_TRUE(sent->Ended());
  EXPECT_FALSE(plat::FileExists(UserFolderPath(sent->CommandFile())));
  EXPECT_FALSE(plat::FileExists(UserFolderPath(sent->ResultFile())));

  // 0x80: the dialog stays open with the device's details.
  SetInteger(*record, kMailOutcomeOid, 0x80);
  auto failed = RunMailTest(page, *record);
  SetInteger(*record, kMailOutcomeOid, 0x50);
  EXPECT_FALSE(failed->Ended());
  EXPECT_TRUE(failed->state.detailsShown);
  EXPECT_EQ(failed->state.details, u"SMTP authentication failed: 535 5.7.8 credentials rejected");

  // A result item left at 1: the device is taken to be testing already (-8).
  SetInteger(*record, kMailResultOid, 1);
  auto refused = RunMailTest(page, *record);
  SetInteger(*record, kMailResultOid, 0);
  EXPECT_EQ(ui_.MessageIds().back(), "NIC004720003");
  EXPECT_TRUE(refused->Ended());
}

TEST_F(NetworkFleetTest, WirelessSearchPicksANetworkThatIsSentAndReadBack) {
  const DeviceRecord* listed = Multifunction(2);
  ASSERT_NE(listed, nullptr);
  // The field's multifunction device serves the wireless settings; the search goes to the
  // listed device of its model.
  DeviceRecord full = *listed;
  std::snprintf(full.ipAddress, sizeof full.ipAddress, "%s", fleet_.Field("fullmfp").address.c_str());
  testsupport::DeviceLock full_lock(fleet_.Field("fullmfp").address);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  InterTreeNode* page = ReadPage(full, kWirelessCategory, 2, &root);
  ASSERT_NE(page, nullptr);
  const std::vector<DeviceRecord> records = {full};

  CSettingDlg_WirelessGeneral dialog(page, u"0", records, IdOf(full));
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.DialogVersion(), 2);
  EXPECT_TRUE(dialog.AdHocAllowed());
  EXPECT_EQ(dialog.state.ssid, u"office-net");

  std::vector<std::vector<std::u16string>> listed_rows;
  ui_.AnswerModal("unitconf-wireless-search", [&](winkit::DialogController& d) {
    auto& list = static_cast<CSettingDlg_WirelessSearch&>(d);
    return testing_guard::Play(list, [&] {
      listed_rows = list.state.rows;
      list.OnSelect(1);
    });
  });
  dialog.OnBrowse();
  EXPECT_TRUE(dialog.state.searching);
  TickUntil(dialog, kWirelessSearchTimer, [&] { return !dialog.state.searching; });
  EXPECT_TRUE(ui_.MessageIds().empty());
  ASSERT_EQ(listed_rows.size(), 3u);
  EXPECT_EQ(listed_rows[0][0], u"office-net");
  EXPECT_EQ(listed_rows[2][0], u"lab-adhoc");
  EXPECT_EQ(dialog.state.ssid, u"guest");
  EXPECT_EQ(dialog.state.channel.SelectedValue(), 11);
  EXPECT_EQ(dialog.state.mode.SelectedValue(), 1);
  EXPECT_FALSE(plat::FileExists(UserFolderPath(dialog.ResultFile())));
  ASSERT_TRUE(dialog.OnOk());
  CheckChangedItems(page);
  for (auto& category : root.children) {
    if (category->AsInner()->categoryId == kWirelessCategory) category->checked = 1;
  }

  EXPECT_EQ(engine_.SendAllSettings(IdOf(full), full, &root, "", 1, 0), 0);
  InterTreeNode fresh(kRootCategory, -1, u"", 0);
  InterTreeNode* read = ReadPage(full, kWirelessCategory, 2, &fresh);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(ReadValueOf(FindItem(read, 423), u"0"), u"guest");
  EXPECT_EQ(ReadValueOf(FindItem(read, 426), u"0"), u"11");
  // Put back for the other suites.
  LeafTreeNode* ssid = FindItem(read, 423);
  LeafTreeNode* channel = FindItem(read, 426);
  WriteSetValue(ssid, u"0", u"office-net", ChangeRule::kMarkChanged);
  WriteSetValue(channel, u"0", u"6", ChangeRule::kMarkChanged);
  CheckChangedItems(read);
  for (auto& category : fresh.children) {
    if (category->AsInner()->categoryId == kWirelessCategory) category->checked = 1;
  }
  EXPECT_EQ(engine_.SendAllSettings(IdOf(full), full, &fresh, "", 1, 0), 0);
}

}  // namespace
}  // namespace unitconf::testing_fleet
