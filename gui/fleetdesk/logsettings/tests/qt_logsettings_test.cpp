// The log and notification dialogs in their Qt views, offscreen, over the fleet: the log
// progress dialog following a refresh to its end while the mail peer receives the CSV report,
// the mail server dialog checked against the peer, the log settings sheet storing what was
// typed on its mail page, and the notification settings adding a recipient that alertrun
// applies.
#include <QCheckBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "alertcore/alertcore_api.h"
#include "common/device_record.h"
#include "fleetdesk/logsettings/log_progress_dialog.h"
#include "fleetdesk/logsettings/log_settings_sheet.h"
#include "fleetdesk/logsettings/notification_dialogs.h"
#include "fleetdesk/logsettings/smtp_auth_dialog.h"
#include "fleetdesk/logsettings/views/logsettings_views.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "jobledger/jobledger_api.h"
#include "platform/registry.h"
#include "qt_console_fixture.h"
#include "testsupport/mail_peer.h"
#include "winkit/qt/screenshot.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// Runs the action once the modal dialog of that kind shows, without blocking the event loop
// meanwhile (the dialog's own modal loop must be above any wait of the test).
void OnModal(const char* kind, std::function<void(winkit::qt::DialogView*)> action) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, kind, action] {
    auto* view = dynamic_cast<winkit::qt::DialogView*>(QApplication::activeModalWidget());
    if (view == nullptr || view->Controller()->Kind() != kind || !view->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    action(view);
  });
  poll->start();
}

class QtLogSettingsTest : public ConsoleTest {
 protected:
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterDiscoverySettingsViews();
    views::RegisterLogSettingsViews();
  }
  void SetUp() override {
    ConsoleTest::SetUp();
    ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 1), plat::kRegOk);
    use_ui_.reset();
    use_qt_ = std::make_unique<winkit::ScopedInteraction>(interaction_);
    testmail::MailPeer::TrustTestCa();
  }
  void TearDown() override {
    use_qt_.reset();
    ConsoleTest::TearDown();
  }
  // Types the text into the dialog's edit of that object name.
  static void Type(QWidget* dialog, const QString& name, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static void Click(QWidget* dialog, const QString& name) {
    auto* button = dialog->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
  }
  std::vector<std::string> ListIds(size_t n) {
    std::vector<std::string> ids;
    for (const DeviceRecord& record : ReadList()) {
      char id[64] = {};
      BuildDeviceId(record.serialNumber, record.macAddress, record.ipAddress, sizeof id, id);
      if (record.answered != 0 && record.ipAddress != Fleet().silent_address && ids.size() < n) ids.push_back(id);
    }
    return ids;
  }

  TestInteraction interaction_;
  std::unique_ptr<winkit::ScopedInteraction> use_qt_;
};

TEST_F(QtLogSettingsTest, MailServerCheckedThenSheetStoredThenCollectedAndMailed) {
  UseFleetList();
  // The peer offers no STARTTLS: the installation chose to let the login go in clear.
  testmail::MailPeer::AllowLoginsInClear();
  testmail::MailPeer peer(testmail::PeerOptions().Auth("PLAIN").Auth("LOGIN"));
  ASSERT_TRUE(peer.ok()) << peer.error();
  const QString port = QString::number(peer.smtp_port());

  // The log devices, added behind the progress dialog, which closes by itself.
  const std::vector<std::string> ids = ListIds(3);
  ASSERT_EQ(ids.size(), 3u);
  std::vector<char> device_slots(ids.size() * kLogSlotSize, '\0');
  for (size_t i = 0; i < ids.size(); ++i) ids[i].copy(&device_slots[i * kLogSlotSize], 39);
  LogOperationRequest add{kLogAddDevices, 3, device_slots.data()};
  EXPECT_EQ(CLogProgressDlg::RunOperation(add, nullptr), winkit::IDOK);
  EXPECT_EQ(Fn<Get_PrintLogNumber_fn>("jobledger", "Get_PrintLogNumber")(), 3);

  // The sheet: the mail page typed, SMTP-AUTH checked against the peer, stored by OK.
  bool sheet_done = false;
  OnModal("log-settings", [&](winkit::qt::DialogView* sheet) {
    auto* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 4);
    tabs->setCurrentIndex(1);
    Type(sheet, views::ControlName(kIdcMailServer), "127.0.0.1");
    Type(sheet, views::ControlName(kIdcMailPort), port);
    Type(sheet, views::ControlName(kIdcMailFrom), "pelorin@example.test");
    Type(sheet, views::ControlName(kIdcCsvTo), "admin@example.test");
    auto* network_csv = sheet->findChild<QCheckBox*>(views::ControlName(kIdcNetworkLogCsv));
    ASSERT_NE(network_csv, nullptr);
    network_csv->setChecked(true);
    OnModal("smtp-auth", [&, sheet](winkit::qt::DialogView* smtp) {
      Click(smtp, "auth-smtp");
      Type(smtp, "user", testmail::kUser);
      Type(smtp, "password", testmail::kPassword);
      Type(smtp, "password-again", testmail::kPassword);
      smtp->accept();
      // Back on the sheet once the check stored the account.
      QTimer::singleShot(100, [&, sheet] {
        sheet->accept();
        sheet_done = true;
      });
    });
    Click(sheet, views::ControlName(kIdcMailServerSettings));
  });
  EXPECT_EQ(CLogSettingsDlg().PreparePages(), winkit::IDOK);
  EXPECT_TRUE(sheet_done);
  EXPECT_TRUE(interaction_.messages.empty()) << interaction_.messages[0];
  MailAuthInfo auth{};
  Fn<Get_LogAuthInfo_fn>("jobledger", "Get_LogAuthInfo")(&auth);
  EXPECT_EQ(auth.authenticationType, 1);
  EXPECT_STREQ(auth.smtpUser, testmail::kUser);

  // Log Refresh: the bar takes the log devices and the run ends with the CSV report mailed.
  int range = 0;
  OnModal("log-progress", [&](winkit::qt::DialogView* progress) {
    auto* bar = progress->findChild<QProgressBar*>();
    auto* watch = new QTimer(progress);
    QObject::connect(watch, &QTimer::timeout, [&, bar] { range = std::max(range, bar->maximum()); });
    watch->start(20);
  });
  LogOperationRequest refresh{kLogRefreshAll, 0, nullptr};
  EXPECT_EQ(CLogProgressDlg::RunOperation(refresh, nullptr), winkit::IDOK);
  EXPECT_EQ(range, 3);
  ASSERT_FALSE(peer.Messages().empty());
  EXPECT_EQ(peer.Messages()[0].auth_user, testmail::kUser);
  // The SMTP password is in no file of the installation: no setting, trace or log holds it.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(InstallPath(""))) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(testmail::kPassword), std::string::npos) << entry.path();
  }
}

TEST_F(QtLogSettingsTest, ARecipientAddedInTheDialogsIsMailedByTheNextWholeListCheck) {
  UseFleetList();
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  OnModal("notification-settings", [&](winkit::qt::DialogView* settings) {
    Type(settings, views::ControlName(kIdcNtfServer), "127.0.0.1");
    Type(settings, views::ControlName(kIdcNtfPort), QString::number(peer.smtp_port()));
    Type(settings, views::ControlName(kIdcNtfFrom), "pelorin@example.test");
    OnModal("notification-admin", [&, settings](winkit::qt::DialogView* admin) {
      EXPECT_NE(admin->windowTitle(), settings->windowTitle()) << "the recipient dialog's own title";
      for (QWidget* dialog : {static_cast<QWidget*>(settings), static_cast<QWidget*>(admin)}) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        EXPECT_TRUE(buttons != nullptr && buttons->button(QDialogButtonBox::Help) != nullptr) << "a Help button";
      }
      Type(admin, views::ControlName(kIdcAdminName), "cyan watcher");
      Type(admin, views::ControlName(kIdcAdminAddress), "cyan@example.test");
      admin->accept();
    });
    Click(settings, views::ControlName(kIdcNtfAdd));
    // Once Add is over the list shows the recipient, as the person sees it (the dialog fills
    // it once, after the runner has applied the recipient).
    auto* list = settings->findChild<QTreeWidget*>(views::ControlName(kIdcNtfAdmins));
    EXPECT_TRUE(list != nullptr && QTest::qWaitFor([list] { return list->topLevelItemCount() > 0; }, 30000));
    if (list != nullptr && list->topLevelItemCount() > 0) {
      EXPECT_EQ(list->topLevelItemCount(), 1);
      EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "cyan watcher");
      EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "cyan@example.test");
    }
    settings->accept();
  });
  EXPECT_EQ(CNtfSettingsDlg().LoadNotifyLibrary(), winkit::IDOK);
  char name[1024] = {}, address[1024] = {}, filter[1024] = {}, ignored[1024] = {}, notify[16] = {}, once[16] = {};
  char o[5] = {};
  int32_t wait[16] = {};
  int16_t filter_index = 0;
  ASSERT_EQ(Fn<PFN_Get_NotificationParams>("alertcore", "Get_NotificationParams")(
                0, name, address, notify, wait, once, &o[0], &o[1], &o[2], &filter_index, filter, &o[3], &o[4], ignored),
            0);
  EXPECT_STREQ(name, "cyan watcher");

  // The next whole-list check starts the notification run, which mails the low cyan toner.
  ASSERT_EQ(RunProgram({"pollstat", "-pro", "-map"}), 0);
  const testfleet::Device& mfp = Fleet().Of("mfp", 0);
  char node[32];
  std::snprintf(node, sizeof node, "%s-%04d", mfp.personality.c_str(), mfp.number);
  bool mailed = false;
  for (int i = 0; i < 900 && !mailed; ++i) {
    for (const testmail::ReceivedMail& mail : peer.Messages()) {
      mailed |= mail.subject.find("[Toner low (C)]") != std::string::npos && mail.subject.find(node) != std::string::npos;
    }
    if (!mailed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(mailed);
  for (const testmail::ReceivedMail& mail : peer.Messages()) {
    EXPECT_EQ(mail.rcpt_to, std::vector<std::string>{"cyan@example.test"});
  }
}

// The Help button of the notification settings opens its page, which the installation holds,
// in the desktop's browser; so do the console's other help topics.
TEST_F(QtLogSettingsTest, HelpOpensTheDialogsPageOfTheInstallation) {
  for (const char* page : {"Welcome.htm", "Preferences.htm", "LocalLogSettings.htm", "Actualemaisettings.htm"}) {
    std::ifstream in(InstallPath("help/fleetdesk/") + page);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(text.size(), 1500u) << page << ": a page with content";
  }
  const std::string opener = InstallPath("opener.sh"), record = InstallPath("opened.txt");
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > " << record << ".part && mv " << record << ".part " << record << "\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  setenv("PELORIN_OPENER", opener.c_str(), 1);
  OnModal("notification-settings", [](winkit::qt::DialogView* settings) {
    auto* buttons = settings->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Help), nullptr);
    buttons->button(QDialogButtonBox::Help)->click();
    QTimer::singleShot(100, [settings] { settings->reject(); });
  });
  EXPECT_EQ(CNtfSettingsDlg().LoadNotifyLibrary(), winkit::IDCANCEL);
  unsetenv("PELORIN_OPENER");
  std::string opened;
  for (int i = 0; i < 250 && opened.empty(); ++i) {
    std::ifstream(record) >> opened;
    if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(opened, InstallPath("help/fleetdesk/Actualemaisettings.htm"));
  EXPECT_TRUE(interaction_.messages.empty()) << "no box: the page was there and opened";
}

}  // namespace
}  // namespace fleetdesk_test
