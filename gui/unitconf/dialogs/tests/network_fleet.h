// Test support: the network dialogs' fleet tests, with the engine over the fleet's list, the
// installation's probewait, pages read from devices and the dialogs' timers ticked in place
// of their seconds.
#pragma once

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
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/panes/check_marks.h"

namespace unitconf::testing_fleet {

using namespace std::chrono_literals;

// Checks what the dialogs changed on the page, with the page's category, for Send Settings.
inline void CheckForSending(InterTreeNode* root, InterTreeNode* page) {
  CheckChangedItems(page);
  for (auto& category : root->children) {
    if (category->AsInner()->categoryId == page->categoryId) category->checked = 1;
  }
}

inline constexpr char kMailResultOid[] = "1.3.6.1.4.1.6947.2.4.3.3791.5.7.2.0";
inline constexpr char kMailOutcomeOid[] = "1.3.6.1.4.1.6947.2.4.3.3791.5.7.5.0";
inline constexpr char kWirelessInterfaceOid[] = "1.3.6.1.4.1.6947.2.4.3.3791.5.8.4.0";
inline constexpr char kAdHocAllowedOid[] = "1.3.6.1.4.1.6947.2.4.3.3791.5.9.13.0";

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

  // The wireless page as the fleet starts it, sent again for the other suites.
  void PutBackWirelessSettings(const DeviceRecord& full) {
    InterTreeNode root(kRootCategory, -1, u"", 0);
    InterTreeNode* page = ReadPage(full, kWirelessCategory, 2, &root);
    ASSERT_NE(page, nullptr);
    for (const auto& [id, value] : std::vector<std::pair<uint32_t, std::u16string>>{
             {423, u"office-net"}, {424, u"1"}, {426, u"6"}, {428, u"7"}, {430, u"3"}}) {
      WriteSetValue(FindItem(page, id), u"0", value, ChangeRule::kMarkChanged);
    }
    CheckForSending(&root, page);
    EXPECT_EQ(engine_.SendAllSettings(IdOf(full), full, &root, "", 1, 0), 0);
  }

  std::vector<std::unique_ptr<testsupport::DeviceLock>> locks_;
};


}  // namespace unitconf::testing_fleet
