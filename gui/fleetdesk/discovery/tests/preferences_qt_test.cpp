// The Preferences and its dialogs offscreen, as the administrator uses them: an SNMPv3
// profile made in the list and editor and chosen in the Preferences, which the next pollstat
// run uses to reach the fleet's SNMPv3-only devices; the refresh interval, the community
// names, the proxy server and the user-name prompt typed into their dialogs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <deque>
#include <set>

#include "fleetdesk/discovery/community_dialog.h"
#include "fleetdesk/discovery/proxy_dialog.h"
#include "fleetdesk/discovery/user_prompt.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "fleetdesk/discovery/views/preferences_views.h"
#include "preferences_test_support.h"
#include "qt_person.h"
#include "snmp_binding/community_names.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/screenshot.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;

// As a click of the mouse does, without depending on where the layout put the button.
void Click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  // Clicking a disabled Qt button does nothing, so without this check the test would go on and
  // fail somewhere less clear.
  ASSERT_TRUE(button->isEnabled());
  button->click();
}

// A click that opens a dialog: made after the step has returned.
void ClickLater(QWidget* dialog, int id) {
  // Becomes null if the dialog is destroyed before the timer fires, and the click is then dropped.
  QPointer<QWidget> in(dialog);
  // A zero timer fires once control is back in the event loop. A direct click would enter the new
  // dialog's own modal loop and hold this step open until that dialog closed.
  QTimer::singleShot(0, [in, id] {
    if (in) Click(Control<QAbstractButton>(in, id));
  });
}

void ClickOk(QWidget* dialog) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  Click(buttons->button(QDialogButtonBox::Ok));
}

void Type(QWidget* dialog, int id, const QString& text) {
  auto* edit = Control<QLineEdit>(dialog, id);
  ASSERT_NE(edit, nullptr);
  // Clears the old text first, as the person would. Key events then pass through the field's
  // validator and length limit, so what ends up there is what could really be typed.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

// Runs `then` on the dialog in front once the one in front now has gone.
void AfterClosing(std::function<void(QWidget*)> then) {
  // The delay gives the closing dialog time to go, since the one behind it is the active modal
  // widget only after that. It is meant for a dialog that comes back to the front, and is armed
  // from the step that closes the one above it.
  QTimer::singleShot(300, [then] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    then(dialog);
  });
}

class QtPreferencesTest : public PreferencesTest {
 protected:
  // The application object must exist before any widget, and the views must be registered before a
  // dialog is run. Once is enough for the whole suite.
  static void SetUpTestSuite() {
    winkit::qt::EnsureApplication();
    views::RegisterPreferencesViews();
  }
  void SetUp() override {
    PreferencesTest::SetUp();
    // The base SetUp installs its scripted interface; it is released before the Qt one takes its
    // place, so the two are never installed together.
    use_ui_.reset();
    use_qt_ = std::make_unique<winkit::ScopedInteraction>(interaction_);
  }
  void TearDown() override {
    // Released ahead of the base TearDown, the reverse of the order in SetUp.
    use_qt_.reset();
    PreferencesTest::TearDown();
  }
  int Run() {
    // Started first, because LoadSettingsLibrary returns only when the Preferences dialog has
    // closed.
    person_.Start();
    CPreferencesDlg preferences(&console_v1v2c_);
    return preferences.LoadSettingsLibrary();
  }
  // Declared before use_qt_, which is built on it, and therefore destroyed after it.
  TestInteraction interaction_;
  std::unique_ptr<winkit::ScopedInteraction> use_qt_;
  Person person_;
};

TEST_F(QtPreferencesTest, AProfileMadeInTheEditorAndChosenHereReachesTheSnmpV3OnlyDevices) {
  // With no SNMPv3-only device the loop at the end would check nothing and the test would pass
  // without proof.
  ASSERT_FALSE(fleetdesk_test::Fleet().v3_only.empty());
  UseFleetList();
  person_.Then([](QWidget* preferences) { ClickLater(preferences, kPrefEditProfiles); });
  person_.Then([](QWidget* list) {
    // One profile exists from the start, so the new one becomes index 1 in the list, in the combo
    // box and in the store.
    EXPECT_EQ(Control<QListWidget>(list, kProfileList)->count(), 1);
    EXPECT_FALSE(Control<QPushButton>(list, kProfileEdit)->isEnabled());
    ClickLater(list, kProfileAdd);
  });
  person_.Then([](QWidget* editor) {
    Type(editor, kEditName, "pelorin-sha");
    Type(editor, kEditUser, "pelorin-sha");
    Click(Control<QRadioButton>(editor, kEditSha1Radio));
    Type(editor, kEditAuthPassword, "pelorin-auth");
    Type(editor, kEditAuthConfirm, "pelorin-auth");
    Type(editor, kEditPrivacyPassword, "pelorin-priv");
    Type(editor, kEditPrivacyConfirm, "pelorin-priv");
    EXPECT_EQ(Control<QLineEdit>(editor, kEditAuthPassword)->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(Control<QLineEdit>(editor, kEditAuthKey)->isVisible());
    ClickOk(editor);
    // The editor closes onto the list and the list onto the Preferences. Each return is handled
    // from inside the step that caused it, which nests the callbacks in the order the dialogs
    // close.
    AfterClosing([](QWidget* list) {
      auto* lines = Control<QListWidget>(list, kProfileList);
      ASSERT_EQ(lines->count(), 2);
      EXPECT_EQ(lines->item(1)->text(), "pelorin-sha");
      ClickOk(list);
      AfterClosing([](QWidget* preferences) {
        auto* combo = Control<QComboBox>(preferences, kPrefProfileCombo);
        ASSERT_EQ(combo->count(), 2);
        combo->setCurrentIndex(1);
        auto* v3 = Control<QCheckBox>(preferences, kPrefV3);
        // A click toggles the box, so it is made only when the box is not ticked yet.
        if (!v3->isChecked()) Click(v3);
        ClickOk(preferences);
      });
    });
  });
  ASSERT_EQ(Run(), winkit::IDOK);
  // Every queued step was played; a dialog that never opened would leave some behind.
  EXPECT_TRUE(person_.Done());
  EXPECT_TRUE(interaction_.messages.empty());
  uint16_t current = 0;
  // These SNMP calls answer 1 for success, unlike the schedule and list calls, which answer 0.
  ASSERT_EQ(Store<PFN_GetSnmpCurrentProfile>("GetSnmpCurrentProfile")(&current), 1);
  EXPECT_EQ(current, 1);
  prefstore::SnmpProfile profile{};
  ASSERT_EQ(Store<PFN_GetSnmpProfile>("GetSnmpProfile")(1, &profile), 1);
  EXPECT_STREQ(profile.userName, "pelorin-sha");
  EXPECT_EQ(profile.authAlgorithm, kAuthSha1);
  // The secret is read by its stored length and not as a null-terminated string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(profile.privacySecret), profile.privacySecretLength),
            "pelorin-priv");
  unsigned char v1 = 0, v3 = 0;
  ASSERT_EQ(Store<PFN_GetSnmpProtocol>("GetSnmpProtocol")(&v1, &v3), 1);
  EXPECT_EQ(v3, 1);

  ASSERT_EQ(RunProgram({"pollstat", "-pro", "-map"}), 0);
  const auto answered = Answered();
  // A device with no entry makes at() throw, so one that was never polled fails the test as surely
  // as one that did not answer.
  for (const auto& device : fleetdesk_test::Fleet().v3_only) EXPECT_EQ(answered.at(device.address), 1) << device.address;
}

TEST_F(QtPreferencesTest, TheIntervalAndTheCommunityNamesThroughTheirDialogs) {
  ASSERT_EQ(AddSchedule(Interval(prefstore::kTaskStatusRefresh, prefstore::kUnitMinutes, 30)), 0);
  person_.Then([](QWidget* preferences) {
    EXPECT_TRUE(Control<QLabel>(preferences, kPrefIntervalText)->text().contains("30"));
    auto* automatic = Control<QCheckBox>(preferences, kPrefAutoRefresh);
    if (!automatic->isChecked()) Click(automatic);
    EXPECT_TRUE(Control<QPushButton>(preferences, kPrefChangeInterval)->isEnabled());
    ClickLater(preferences, kPrefChangeInterval);
  });
  person_.Then([](QWidget* refresh) {
    EXPECT_TRUE(Control<QRadioButton>(refresh, kRefreshMinutesRadio)->isChecked());
    Click(Control<QRadioButton>(refresh, kRefreshHoursRadio));
    // Choosing hours switches the minutes field off, so only the field of the chosen unit takes
    // input.
    EXPECT_FALSE(Control<QLineEdit>(refresh, kRefreshMinutes)->isEnabled());
    Type(refresh, kRefreshHours, "3");
    ClickOk(refresh);
    AfterClosing([](QWidget* preferences) {
      // The spaces around the 3 matter: a plain "3" would also be found in the old text with 30.
      EXPECT_TRUE(Control<QLabel>(preferences, kPrefIntervalText)->text().contains(" 3 "));
      ClickLater(preferences, kPrefCommunityNames);
    });
  });
  person_.Then([](QWidget* community) {
    EXPECT_EQ(Control<QLineEdit>(community, kReadCommunity)->text(), "henzor");
    Type(community, kReadCommunity, "psadmin");
    ClickOk(community);
    AfterClosing([](QWidget* preferences) { ClickOk(preferences); });
  });
  ASSERT_EQ(Run(), winkit::IDOK);
  EXPECT_TRUE(person_.Done());
  const auto schedules = Schedules(prefstore::kTaskStatusRefresh);
  // The 30-minute schedule was changed to 3 hours, not joined by a second one.
  ASSERT_EQ(schedules.size(), 1u);
  EXPECT_EQ(schedules[0].intervalUnit, prefstore::kUnitHours);
  EXPECT_EQ(schedules[0].intervalCount, 3);
  char read[kCommunityBufferSize] = {}, write[kCommunityBufferSize] = {};
  ASSERT_TRUE(Read_CommunityFile(read, sizeof read, write, sizeof write));
  EXPECT_STREQ(read, "psadmin");
  // Only the read name was typed over, so OK must write the other name back as it was.
  EXPECT_STREQ(write, "galvoset");
}

TEST_F(QtPreferencesTest, TheProxyAndUserPromptsTakeWhatIsTyped) {
  person_.Then([](QWidget* proxy) {
    Type(proxy, kProxyServerEdit, "proxy.example.test");
    Type(proxy, kProxyPortEdit, "8080");
    ClickOk(proxy);
  });
  person_.Then([](QWidget* prompt) {
    // Types 40 characters into a field that holds 32. The last 8 are dropped as they are typed,
    // and the prompt's result below has exactly 32.
    Type(prompt, kUserNameEdit, QString(40, 'u'));
    Type(prompt, kUserPasswordEdit, "download-secret");
    EXPECT_EQ(Control<QLineEdit>(prompt, kUserNameEdit)->text().size(), 32) << "a 33rd character cannot be typed";
    EXPECT_EQ(Control<QLineEdit>(prompt, kUserPasswordEdit)->echoMode(), QLineEdit::Password);
    ClickOk(prompt);
  });
  // One start serves both dialogs: the first step plays in the proxy dialog and the second waits
  // for the user prompt.
  person_.Start();
  ProxyServer proxy{};
  CProxySetting proxy_dialog;
  ASSERT_EQ(proxy_dialog.EditProxy(&proxy), winkit::IDOK);
  EXPECT_STREQ(proxy.server, "proxy.example.test");
  EXPECT_EQ(proxy.port, 8080);
  CInputUserInfo prompt;
  ASSERT_EQ(winkit::RunModal(prompt), winkit::IDOK);
  EXPECT_EQ(prompt.user_name, std::u16string(32, u'u'));
  EXPECT_EQ(prompt.password, u"download-secret");
  EXPECT_TRUE(person_.Done());
}

}  // namespace
}  // namespace discovery_test
