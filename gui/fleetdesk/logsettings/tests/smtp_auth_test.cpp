// The mail server dialog for each of its three stores against the mail peer: settings the
// server takes are stored (and enciphered on disk), refused ones are not and say why; OK
// without a change checks nothing; the field checks and a missing mail library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "alertcore/alertcore_api.h"
#include "common/mail_password_placeholder.h"
#include "console_fixture.h"
#include "fleetdesk/logsettings/smtp_auth_dialog.h"
#include "jobledger/jobledger_api.h"
#include "serverini/server_ini.h"
#include "serverini/tally_mail_auth.h"
#include "testsupport/mail_peer.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using fleetdesk::CSmtpAuthSettingDlg;

struct TargetCase {
  const char* name;
  int32_t target;
};
// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class SmtpAuthTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Tests that turn the certificate check on need the test authority to be trusted before the
    // dialog connects.
    testmail::MailPeer::TrustTestCa();
    fs::create_directories(UserPath("tally"));
  }
  // The record as the target's store gives it back.
  MailAuthInfo Stored(int32_t target) {
    // Zeroed first, so that a store that fills in nothing reads as authentication type 0 and the
    // checks for a type other than 1 do not depend on leftover memory.
    MailAuthInfo info{};
    if (target == fleetdesk::kLogMail) Fn<Get_LogAuthInfo_fn>("jobledger", "Get_LogAuthInfo")(&info);
    else if (target == fleetdesk::kNotificationMail) Fn<PFN_Get_NotifyAuthInfo>("alertcore", "Get_NotifyAuthInfo")(&info);
    else LoadTallyMailAuth(TallyServerIniPath(), &info);
    return info;
  }
  // The dialog opened for the peer with SMTP-AUTH and the test user.
  void Open(CSmtpAuthSettingDlg& dialog, const testmail::MailPeer& peer, int32_t target,
            const char* password = testmail::kPassword) {
    // Server, port and target are set before OnInitDialog, which fills the form from the target's
    // store; user and password go in after it, or it could replace them.
    dialog.server_name = peer.host();
    dialog.port = peer.smtp_port();
    dialog.target = target;
    dialog.OnInitDialog();
    dialog.OnAuthMethod(1);
    dialog.form.user = u"mailtest";
    dialog.form.password = dialog.form.password_again = winkit::Widen(password);
    // Assigning to the form tells the dialog nothing, so the handler that typing would trigger is
    // called by hand.
    dialog.OnPasswordChanged();
  }
  // Whether any file of the user folder holds the text.
  bool UserFilesHold(const std::string& text) {
    for (const auto& entry : fs::recursive_directory_iterator(UserPath(""))) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      // The file is read whole, so a match cannot be missed by falling across two reads.
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

class SmtpAuthTargetTest : public SmtpAuthTest, public ::testing::WithParamInterface<TargetCase> {};

// Four dialogs run in turn against one peer, and their order matters: the wrong password must not
// switch authentication on in the store, the good one fills the store, and the last two start from
// what the good one left there.
TEST_P(SmtpAuthTargetTest, StoresWhatTheServerTookAndNothingElse) {
  const int32_t target = GetParam().target;
  testmail::MailPeer peer(testmail::PeerOptions().SmtpTls("starttls").Auth("PLAIN").Auth("LOGIN"));
  ASSERT_TRUE(peer.ok()) << peer.error();

  CSmtpAuthSettingDlg wrong;
  Open(wrong, peer, target, "not-the-password");
  wrong.OnEncryption(2);
  EXPECT_FALSE(wrong.OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000220013"});
  EXPECT_NE(Stored(target).authenticationType, 1);

  CSmtpAuthSettingDlg good;
  Open(good, peer, target);
  good.OnEncryption(2);
  good.form.check_certificate = true;
  ASSERT_TRUE(good.OnOk());
  EXPECT_TRUE(good.enabled.buttons);
  const MailAuthInfo stored = Stored(target);
  EXPECT_EQ(stored.authenticationType, 1);
  if (target != fleetdesk::kTallyServerMail) {   // the tally server keeps them in keys of its own
    EXPECT_STREQ(stored.smtpServer, peer.host());
    EXPECT_EQ(stored.smtpPort, peer.smtp_port());
  }
  EXPECT_STREQ(stored.smtpUser, testmail::kUser);
  EXPECT_STREQ(stored.smtpPassword, testmail::kPassword);
  EXPECT_EQ(stored.smtpEncryption, 2);
  EXPECT_EQ(stored.smtpCertificateCheck, 1);
  EXPECT_FALSE(UserFilesHold(testmail::kPassword));   // enciphered on disk

  // Opened again: the stored password stays out of the window and OK keeps it.
  CSmtpAuthSettingDlg again;
  // The fields are set here and not through Open, which would type a password and so count as a
  // change.
  again.server_name = peer.host();
  again.port = peer.smtp_port();
  again.target = target;
  again.OnInitDialog();
  EXPECT_EQ(winkit::Narrow(again.form.password), kMailPasswordPlaceholder);
  EXPECT_TRUE(again.enabled.ok);
  // The peer's event count tells whether a check ran: it stays equal when OK asks no server and
  // grows when it does.
  const size_t events = peer.SmtpEvents().size();
  EXPECT_FALSE(again.OnOk());                        // nothing changed: IDCANCEL, no check
  EXPECT_TRUE(again.Ended());
  EXPECT_EQ(again.Result(), winkit::IDCANCEL);
  EXPECT_EQ(peer.SmtpEvents().size(), events);

  CSmtpAuthSettingDlg certificate_only;
  certificate_only.server_name = peer.host();
  certificate_only.port = peer.smtp_port();
  certificate_only.target = target;
  certificate_only.OnInitDialog();
  // The sole change is the certificate check, stored as 1 before. The form still holds the
  // placeholder, which has to stand for the stored password and must not be saved in its place.
  certificate_only.form.check_certificate = false;
  EXPECT_TRUE(certificate_only.OnOk());              // checked with the kept password
  EXPECT_GT(peer.SmtpEvents().size(), events);
  EXPECT_EQ(Stored(target).smtpCertificateCheck, 0);
  EXPECT_STREQ(Stored(target).smtpPassword, testmail::kPassword);
  // Messages add up over the whole test, so a count of 1 means that the three later dialogs showed
  // none.
  EXPECT_EQ(ui_.MessageIds().size(), 1u);
}

// The case name becomes the end of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Targets, SmtpAuthTargetTest,
                         ::testing::Values(TargetCase{"LogMail", fleetdesk::kLogMail},
                                           TargetCase{"NotificationMail", fleetdesk::kNotificationMail},
                                           TargetCase{"TallyServer", fleetdesk::kTallyServerMail}),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// The login and the encryption fit the peer, so the host name in its certificate is the one thing
// left to refuse.
TEST_F(SmtpAuthTest, ACertificateForAnotherHostIsRefused) {
  testmail::MailPeer peer(testmail::PeerOptions().SmtpTls("implicit").Certificate("other-host").Auth("PLAIN"));
  ASSERT_TRUE(peer.ok()) << peer.error();
  CSmtpAuthSettingDlg dialog;
  Open(dialog, peer, fleetdesk::kLogMail);
  dialog.OnEncryption(1);
  dialog.form.check_certificate = true;
  EXPECT_FALSE(dialog.OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000220018"});
  EXPECT_NE(Stored(fleetdesk::kLogMail).authenticationType, 1);
}

struct RefusalCase {
  const char* name;
  std::u16string user, password, again, domain;
  bool ntlm;
  const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class SmtpAuthRefusalTest : public SmtpAuthTest, public ::testing::WithParamInterface<RefusalCase> {};

// Refused before any server is asked: nothing listens at the port.
TEST_P(SmtpAuthRefusalTest, SaysWhyAndStaysOpen) {
  const RefusalCase& c = GetParam();
  CSmtpAuthSettingDlg dialog;
  dialog.server_name = "127.0.0.1";
  // The first three rows expect a message of their own and not the one for an unreachable port,
  // which shows that the field checks come before the connection.
  dialog.port = 1;
  dialog.OnInitDialog();
  dialog.OnAuthMethod(1);
  dialog.OnNtlm(c.ntlm);
  dialog.form.user = c.user;
  dialog.form.password = c.password;
  dialog.form.password_again = c.again;
  dialog.form.domain = c.domain;
  EXPECT_FALSE(dialog.OnOk());
  // OnOk also returns false for an unchanged dialog that ends with IDCANCEL, so staying open is
  // checked on its own.
  EXPECT_FALSE(dialog.Ended());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{c.message});
}

// Each row has one cause for refusal and expects one message. The blank domain is three blanks
// with NTLM on; the last row has nothing wrong in its fields and gets as far as the port.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SmtpAuthRefusalTest,
    ::testing::Values(RefusalCase{"PasswordsDiffer", u"u", u"one", u"two", u"", false, "PRO000220002"},
                      RefusalCase{"NoUser", u"", u"pw", u"pw", u"", false, "MES000080049"},
                      RefusalCase{"BlankDomain", u"u", u"pw", u"pw", u"   ", true, "PRO000220019"},
                      RefusalCase{"PortUnreachable", u"u", u"pw", u"pw", u"", false, "PRO000220011"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(SmtpAuthTest, ThePlaceholderKeepsOkDisabledUntilBothPasswordsAreTyped) {
  // The notification store holds the placeholder while no password was ever set.
  CSmtpAuthSettingDlg dialog;
  dialog.target = fleetdesk::kNotificationMail;
  dialog.server_name = "127.0.0.1";
  dialog.OnInitDialog();
  ASSERT_EQ(winkit::Narrow(dialog.form.password), kMailPasswordPlaceholder);
  dialog.OnAuthMethod(1);
  EXPECT_FALSE(dialog.enabled.ok);
  EXPECT_FALSE(dialog.enabled.domain);
  dialog.form.password = u"new";
  dialog.OnPasswordChanged();
  // One edit now holds the new password and the other still the placeholder.
  EXPECT_FALSE(dialog.enabled.ok);
  dialog.form.password_again = u"new";
  dialog.OnPasswordChanged();
  EXPECT_TRUE(dialog.enabled.ok);
  // Without authentication no password is needed, so OK comes back on.
  dialog.OnAuthMethod(0);
  EXPECT_FALSE(dialog.enabled.smtp_auth);
  EXPECT_TRUE(dialog.enabled.ok);
}

TEST_F(SmtpAuthTest, AMissingMailLibraryStoresNothing) {
  testmail::MailPeer::AllowLoginsInClear();
  testmail::MailPeer peer(testmail::PeerOptions().Auth("PLAIN"));
  ASSERT_TRUE(peer.ok()) << peer.error();
  // Everything else would let the login succeed, so the removed library is what makes OK fail. The
  // assertion ends the test if there was no file to remove.
  ASSERT_EQ(unlink(InstallPath("mailkit.so").c_str()), 0);
  CSmtpAuthSettingDlg dialog;
  Open(dialog, peer, fleetdesk::kLogMail);
  EXPECT_FALSE(dialog.OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"PRO000000101"});
  EXPECT_NE(Stored(fleetdesk::kLogMail).authenticationType, 1);
}

}  // namespace
}  // namespace fleetdesk_test
