// The notification settings with the real notification manager and runner: a recipient
// added through the dialogs is applied by `alertrun` and read back with its 15 kinds, Cancel
// removes it again (also after waiting for a runner that still applies), the send switches
// and Delete, texts too long for the record, and the record and key filter as tables.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "alertcore/alertcore_api.h"
#include "common/shared_names.h"
#include "console_fixture.h"
#include "fleetdesk/logsettings/notification_dialogs.h"
#include "platform/process.h"
#include "winkit/catalog_text.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

TEST(NotificationRecordTest, EntriesOneToFifteenGoToPositionsZeroToFourteen) {
  AdminSettings admin;
  admin.ResetKinds();
  admin.index = -1;
  admin.name = "admin";
  admin.wait[1] = 30;          // row 0 of the list
  admin.send_once[15] = 0;     // row 14
  admin.notify[16 - 1] = 0;
  admin.filter_index = 3;
  const NotificationParamsRecord r = MakeNotificationRecord(admin);
  EXPECT_EQ(r.adminIndex, -1);
  EXPECT_STREQ(r.name, "admin");
  for (int row = 0; row < kStatusKinds; ++row) {
    int32_t wait = 0;
    std::memcpy(&wait, reinterpret_cast<const uint8_t*>(&r) + offsetof(NotificationParamsRecord, waitMinutes) + 4 * row, 4);
    EXPECT_EQ(wait, row == 0 ? 30 : 0) << row;
    EXPECT_EQ(r.notify[row], row == 14 ? 0 : 1) << row;
    EXPECT_EQ(r.sendOnce[row], row == 14 ? 0 : 1) << row;
  }
  EXPECT_EQ(r.filterNumber, 3);
  EXPECT_EQ(r.notificationUrl, 1);
  EXPECT_EQ(r.deleteDeviceNotification, 0);
}

TEST(NotificationAddressFilterTest, BothDialogsAsTables) {
  const std::u16string local64(64, u'a');
  struct Case {
    const char* what;
    char16_t typed;
    std::u16string text;
    size_t scan;
    bool accepted;
  };
  const Case cases[] = {
      {"at sign first", u'@', u"", 256, false},
      {"dot first", u'.', u"", 512, false},
      {"65th character before the at sign", u'x', local64, 256, false},
      {"at sign after 64 characters", u'@', local64, 256, true},
      {"semicolon", u';', u"a", 512, false},
      {"comma", u',', u"a", 256, false},
      {"second at sign", u'@', u"a@b", 256, false},
      {"254th character after the at sign", u'x', u"a@" + std::u16string(252, u'b'), 256, true},
      {"256th character", u'x', u"a@" + std::u16string(253, u'b'), 256, false},
      {"backspace at the end", u'\b', u"a@" + std::u16string(253, u'b'), 512, true},
      {"an at sign only beyond what is looked at", u'@', std::u16string(300, u'a') + u"@", 256, true},
  };
  for (const Case& c : cases) EXPECT_EQ(NotificationAddressKeyFilter(c.typed, c.text, c.scan), c.accepted) << c.what;
}

class NotificationDialogsTest : public ConsoleTest {
 protected:
  int Admins() {
    auto get = Fn<PFN_Get_NotificationParams>("alertcore", "Get_NotificationParams");
    int count = 0;
    for (;; ++count) {
      char name[1024] = {}, address[1024] = {}, filter[1024] = {}, ignored[1024] = {}, notify[16] = {}, once[16] = {};
      char o[5] = {};
      int32_t wait[16] = {};
      int16_t index = 0;
      if (get(count, name, address, notify, wait, once, &o[0], &o[1], &o[2], &index, filter, &o[3], &o[4], ignored) != 0)
        break;
    }
    return count;
  }
  // The rows of the recipient list as the dialog shows them: name and address.
  static std::vector<std::vector<std::u16string>> Rows(const CNtfSettingsDlg& settings) {
    std::vector<std::vector<std::u16string>> rows;
    for (const winkit::ListItem& item : settings.admins.items) rows.push_back(item.texts);
    return rows;
  }
  // The settings runner starts its work only after a while, as on a busy machine: a list
  // filled before it has ended still shows the recipients as they were.
  void MakeRunnerLate() {
    const std::string runner = InstallPath("alertrun");
    fs::rename(runner, InstallPath("alertrun-late"));
    {
      std::ofstream script(runner);
      script << "#!/bin/sh\nsleep 1\nexec \"$(dirname \"$0\")/alertrun-late\" \"$@\"\n";
    }
    fs::permissions(runner, fs::perms::owner_all);
  }
  // The administrator dialog answered with a new recipient.
  void AnswerNewAdmin(const std::u16string& name, int wait_row0 = 0) {
    ui_.AnswerModal("notification-admin", [=, this](winkit::DialogController& d) {
      auto& admin = static_cast<CNtfAdminSettingsDlg&>(d);
      admin.OnInitDialog();
      EXPECT_FALSE(admin.filters.empty());   // the whole device list at least
      admin.name = name;
      admin.address = u"cyan@example.test";
      admin.OnNameChanged();
      if (wait_row0 != 0) {
        admin.kinds.Select(0);
        admin.OnKindSelection();
        ui_.AnswerModal("notification-kind", [=](winkit::DialogController& k) {
          auto& kind = static_cast<CNtfAdminSubDlg&>(k);
          kind.OnInitDialog();
          kind.wait = winkit::Widen(std::to_string(wait_row0));
          return kind.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
        });
        admin.OnKindSettings();
      }
      return admin.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
  }
};

// The 15 rows of the recipient dialog are the status kinds in the order the console shows
// them, each named as its status-code group in the installation's "ntfcode.dat" names it (the
// notification manager's mails of that kind carry the same text).
TEST_F(NotificationDialogsTest, KindRowsAreTheInstallationsStatusCodeGroupsInTheirOrder) {
  const char* const row_messages[kStatusKinds] = {
      "MES000090204", "MES000090205", "MES000090206", "MES000090207", "MES000090212",
      "MES000090208", "MES000090209", "MES000090210", "MES000090211", "MES000090213",
      "MES000090214", "MES000090215", "MES000090216", "MES000090217", "MES000090218"};
  std::map<int, std::string> group_messages;   // group number -> its message id
  std::ifstream groups(std::string(PELORIN_STAGE_DIR) + "/ntfcode.dat");
  std::string line;
  while (std::getline(groups, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t comma = line.find(',');
    group_messages[std::stoi(line.substr(0, comma))] = line.substr(comma + 1, line.find(',', comma + 1) - comma - 1);
  }
  ASSERT_EQ(group_messages.size(), size_t(kStatusKinds + 1));

  CNtfAdminSettingsDlg dialog;
  dialog.Prepare(-1);
  dialog.OnInitDialog();
  ASSERT_EQ(dialog.kinds.items.size(), size_t(kStatusKinds));
  for (int row = 0; row < kStatusKinds; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(group_messages[row + 1], row_messages[row]);
    ASSERT_FALSE(dialog.kinds.items[size_t(row)].texts.empty());
    EXPECT_EQ(dialog.kinds.items[size_t(row)].texts[0], winkit::GetCatalogString(row_messages[row]));
    EXPECT_EQ(dialog.kinds.items[size_t(row)].data, row);
  }
}

// The list shows the new recipient as soon as Add is over, however late the runner applies it.
TEST_F(NotificationDialogsTest, ARecipientAddedIsAppliedByTheRunnerAndKeptOnOk) {
  MakeRunnerLate();
  ui_.AnswerModal("notification-settings", [&](winkit::DialogController& d) {
    auto& settings = static_cast<CNtfSettingsDlg&>(d);
    settings.OnInitDialog();
    EXPECT_TRUE(Rows(settings).empty());
    AnswerNewAdmin(u"cyan watcher", 30);
    settings.OnAdd();
    EXPECT_EQ(Rows(settings), (std::vector<std::vector<std::u16string>>{{u"cyan watcher", u"cyan@example.test"}}));
    settings.server = u"mail.example.test";
    settings.port = u"2525";
    return settings.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  EXPECT_EQ(CNtfSettingsDlg().LoadNotifyLibrary(), winkit::IDOK);
  EXPECT_TRUE(ui_.Unexpected().empty());
  ASSERT_EQ(Admins(), 1);
  char name[1024] = {}, address[1024] = {}, filter[1024] = {}, ignored[1024] = {}, notify[16] = {}, once[16] = {};
  char o[5] = {};
  int32_t wait[16] = {};
  int16_t filter_index = -1;
  ASSERT_EQ(Fn<PFN_Get_NotificationParams>("alertcore", "Get_NotificationParams")(
                0, name, address, notify, wait, once, &o[0], &o[1], &o[2], &filter_index, filter, &o[3], &o[4], ignored),
            0);
  EXPECT_STREQ(name, "cyan watcher");
  EXPECT_STREQ(address, "cyan@example.test");
  for (int kind = 1; kind <= kStatusKinds; ++kind) {
    EXPECT_EQ(notify[kind], 1) << kind;
    EXPECT_EQ(wait[kind], kind == 1 ? 30 : 0) << kind;
    EXPECT_EQ(once[kind], 1) << kind;
  }
  EXPECT_EQ(filter_index, 0);
  char server[1024] = {};
  Fn<PFN_Get_ServerAddress>("alertcore", "Get_ServerAddress")(server);
  EXPECT_STREQ(server, "mail.example.test");
  // No parameter file is left behind.
  for (const auto& entry : fs::directory_iterator(UserPath("")))
    EXPECT_NE(entry.path().filename().string().rfind("NTF", 0), 0u) << entry.path();
}

TEST_F(NotificationDialogsTest, CancelRemovesTheRecipientAfterTheRunnerEnded) {
  plat::ProcessHandle holder;
  ui_.AnswerModal("notification-settings", [&](winkit::DialogController& d) {
    auto& settings = static_cast<CNtfSettingsDlg&>(d);
    settings.OnInitDialog();
    AnswerNewAdmin(u"temporary");
    settings.OnAdd();
    // Another settings run still applies a record when Cancel is pressed.
    const std::string ready = InstallPath("runner-held");
    EXPECT_EQ(plat::StartProcess({TestProgram("console_test_peer"), "hold-lock", names::kAlertrunSetLock, ready, "1500"},
                                 &holder, true),
              0);
    for (int i = 0; i < 200 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return winkit::IDCANCEL;
  });
  EXPECT_EQ(CNtfSettingsDlg().LoadNotifyLibrary(), winkit::IDCANCEL);
  EXPECT_FALSE(plat::ProcessRunning(&holder));   // the backup was restored only after it
  EXPECT_EQ(Admins(), 0);
  plat::WaitProcess(&holder, -1, nullptr);
}

// Cancel right after an Add restores the files only after the runner that applies the new
// recipient has ended, however late it gets to its record: here it starts its work a second
// after it was started, before it reads its file or takes its lock.
TEST_F(NotificationDialogsTest, CancelWaitsForALateRunnerAndRemovesItsRecipient) {
  MakeRunnerLate();
  ui_.AnswerModal("notification-settings", [&](winkit::DialogController& d) {
    auto& settings = static_cast<CNtfSettingsDlg&>(d);
    settings.OnInitDialog();
    AnswerNewAdmin(u"late");
    settings.OnAdd();
    return winkit::IDCANCEL;
  });
  EXPECT_EQ(CNtfSettingsDlg().LoadNotifyLibrary(), winkit::IDCANCEL);
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(Admins(), 0);
  for (const auto& entry : fs::directory_iterator(UserPath("")))
    EXPECT_NE(entry.path().filename().string().rfind("NTF", 0), 0u) << entry.path();
}

TEST_F(NotificationDialogsTest, SendSwitchesDeleteAndTextsTooLong) {
  ui_.AnswerModal("notification-settings", [&](winkit::DialogController& d) {
    auto& settings = static_cast<CNtfSettingsDlg&>(d);
    settings.OnInitDialog();
    AnswerNewAdmin(u"first");
    settings.OnAdd();
    AnswerNewAdmin(u"second");
    settings.OnAdd();
    EXPECT_EQ(settings.admins.items.size(), 2u);
    // A name of 100 characters holds 200 bytes in UTF-8: named, nothing applied.
    ui_.AnswerModal("notification-admin", [](winkit::DialogController& a) {
      auto& admin = static_cast<CNtfAdminSettingsDlg&>(a);
      admin.OnInitDialog();
      admin.name = std::u16string(100, u'\u00e9');
      EXPECT_FALSE(admin.OnOk());
      EXPECT_FALSE(admin.Ended());
      return winkit::IDCANCEL;
    });
    settings.OnAdd();
    // Delete without a selection asks and does nothing.
    ui_.AnswerMessageBox(winkit::IDOK);
    settings.OnDelete();
    EXPECT_EQ(settings.admins.items.size(), 2u);
    settings.admins.Select(0);
    ui_.AnswerMessageBox(winkit::IDOK);
    settings.OnDelete();
    EXPECT_EQ(settings.admins.items.size(), 1u);
    settings.admins.items[0].checked = false;
    return settings.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  EXPECT_EQ(CNtfSettingsDlg().LoadNotifyLibrary(), winkit::IDOK);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"", "MES010030006", "MES010030006"}));
  ASSERT_EQ(Admins(), 1);
  char mode = 1;
  Fn<PFN_Get_SendMailMode>("alertcore", "Get_SendMailMode")(0, &mode);
  EXPECT_EQ(mode, 0);
}

// A recipient renamed to another recipient's name is refused (that recipient would be
// replaced, its address gone) and the dialog stays open; an edit of the address is shown in
// the list as soon as Edit is over.
TEST_F(NotificationDialogsTest, ANameAnotherRecipientHasIsRefusedAndAnEditIsShownAtOnce) {
  MakeRunnerLate();
  ui_.AnswerModal("notification-settings", [&](winkit::DialogController& d) {
    auto& settings = static_cast<CNtfSettingsDlg&>(d);
    settings.OnInitDialog();
    AnswerNewAdmin(u"first");
    settings.OnAdd();
    ui_.AnswerModal("notification-admin", [](winkit::DialogController& a) {
      auto& admin = static_cast<CNtfAdminSettingsDlg&>(a);
      admin.OnInitDialog();
      admin.name = u"second";
      admin.address = u"magenta@example.test";
      admin.OnNameChanged();
      return admin.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
    settings.OnAdd();
    // Renamed to the first recipient's name: refused, nothing applied; then Cancel.
    ui_.AnswerModal("notification-admin", [](winkit::DialogController& a) {
      auto& admin = static_cast<CNtfAdminSettingsDlg&>(a);
      admin.OnInitDialog();
      EXPECT_EQ(admin.name, u"second");
      admin.name = u"first";
      EXPECT_FALSE(admin.OnOk());
      EXPECT_FALSE(admin.Ended());
      return winkit::IDCANCEL;
    });
    ui_.AnswerMessageBox(winkit::IDOK);
    settings.admins.Select(1);
    settings.OnEdit();
    // The second recipient's new address.
    ui_.AnswerModal("notification-admin", [](winkit::DialogController& a) {
      auto& admin = static_cast<CNtfAdminSettingsDlg&>(a);
      admin.OnInitDialog();
      admin.address = u"yellow@example.test";
      return admin.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
    });
    settings.admins.Select(1);
    settings.OnEdit();
    EXPECT_EQ(Rows(settings), (std::vector<std::vector<std::u16string>>{{u"first", u"cyan@example.test"},
                                                                        {u"second", u"yellow@example.test"}}));
    return settings.OnOk() ? winkit::IDOK : winkit::IDCANCEL;
  });
  EXPECT_EQ(CNtfSettingsDlg().LoadNotifyLibrary(), winkit::IDOK);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000090264"});
  EXPECT_TRUE(ui_.Unexpected().empty());
  EXPECT_EQ(Admins(), 2);
}

}  // namespace
}  // namespace fleetdesk_test
