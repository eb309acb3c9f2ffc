// Whole runs that mail their scripts to a real SMTP server (and POP server) on loopback: both
// mail modes with every kind of login and encryption, subjects, a failing server check, a
// refused mail, a run mutex held by another process, and scripts of earlier runs.
#include <gtest/gtest.h>

#include <cstring>

#include "common/log_status_block.h"
#include "common/shared_names.h"
#include "dbexport_fixture.h"
#include "platform/named_mutex.h"
#include "platform/shared_block.h"
#include "testsupport/case_names.h"
#include "testsupport/mail_peer.h"

namespace dbexport_test {
namespace {

using testsupport::PrintTo;

// Runs the real program against a mail peer started by the test and compares what arrives with the
// script left in the user folder. The fixture writes a template and a log, MailArgs points the
// command line at the peer's ports, and the exit code, error text and received mails are then
// checked. The peer has to exist before the arguments are built, because its ports go into them.
// Some tests also hold the shared status block or the run mutex, to see when the program marks its
// phase.
const char kRecipient[] = "logs@example.test";
const char kSender[] = "pelorin@example.test";

class DbexportMail : public DbexportRun {
 protected:
  // The base SetUp comes first because it checks the installation whose user folder the two files
  // are written to. Tests that need other entries overwrite sqltemp.dat afterwards.
  void SetUp() override {
    DbexportRun::SetUp();
    testmail::MailPeer::TrustTestCa();
    // Some peers offer no TLS: the installation chose to let logins go in clear.
    testmail::MailPeer::AllowLoginsInClear();
    // The log's headings differ from the column names on purpose: "Printer Name" becomes Device
    // through the field table, and "Page Count (Total)" becomes Page_Count__Total once its
    // characters are replaced.
    WriteUser("sqltemp.dat", SqliteTemplateEntry("printlog.csv", "sql\\printlog.sql", "printlog", "NetworkDeviceList"));
    WriteUser("printlog.csv", "Printer Name,Page Count (Total),Note\r\nP1,10,first\r\nP2,20,second\r\n");
  }

  // The arguments of a mailing run to the peer; "{pop}" in extra becomes the POP port.
  std::vector<std::string> MailArgs(const testmail::MailPeer& peer, std::vector<std::string> extra) {
    // The row's own arguments go after these common ones. "{pop}" is a placeholder because the
    // case tables are built before a peer, and so a port, exists.
    std::vector<std::string> args = {"-m", "-s", "127.0.0.1", "-p", std::to_string(peer.smtp_port()),
                                     "-a", kRecipient, "-r", kSender, "-l", "1"};
    for (std::string& arg : extra) {
      if (arg == "{pop}") arg = std::to_string(peer.pop_port());
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  int32_t XmlPhase(plat::SharedBlock* block) {
    int32_t phase = -1;
    // The field is found by its offset and copied as 4 bytes, the size of phase, so no typed
    // pointer into the shared memory is needed.
    std::memcpy(&phase, static_cast<char*>(plat::BlockData(block)) + offsetof(LogStatusBlock, xml_phase), 4);
    return phase;
  }
};

// One row of the login table: how the peer behaves, what is added to the command line, and what
// the received mail must then show.
struct MailCase {
  const char* name;
  testmail::PeerOptions peer;
  std::vector<std::string> args;
  std::string subject;
  std::string auth_user;
  bool tls;
  const char* pop_login;  // the POP login the mail needed first, or null
};

// The "-" makes the program take the password from standard input, so a test using these arguments
// also passes the password as the run's input.
const std::vector<std::string> kLogin = {"-user", testmail::kUser, "-password", "-"};

// Takes the first list by value and returns it extended, so that calls can be nested inside a
// table row and the shared kLogin stays unchanged.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Expected when "-p3" is given and the entry's device type is NetworkDeviceList, as in the
// fixture's template.
const std::string kProductSubject = "Pelorin Professional 3: network device list (SQL script)";

// Must stay below kLogin and kProductSubject: objects of one source file are initialised in the
// order they are defined, and these rows copy both. The POP rows expect no SMTP user and no TLS on
// the mail, because there the login, and any encryption, belongs to the POP connection.
const MailCase kMailCases[] = {
    {"PlainModeWebEdition", testmail::PeerOptions(), {}, "Web Pelorin: network device list (SQL script)", "", false, nullptr},
    {"PlainMode", testmail::PeerOptions(), {"-p3"}, kProductSubject, "", false, nullptr},
    {"FullModeWithoutLogin", testmail::PeerOptions(), {"-p3", "-d2"}, kProductSubject, "", false, nullptr},
    {"SmtpAuthPlainOverStartTls", testmail::PeerOptions().SmtpTls("starttls").Auth("PLAIN"),
     With({"-p3", "-d2", "-auth", "1", "-s_encryption", "2", "-s_cert"}, kLogin), kProductSubject,
     testmail::kUser, true, nullptr},
    {"SmtpAuthLoginOverTls", testmail::PeerOptions().SmtpTls("implicit").Auth("LOGIN"),
     With({"-p3", "-d2", "-auth", "1", "-s_encryption", "1", "-s_cert"}, kLogin), kProductSubject,
     testmail::kUser, true, nullptr},
    {"SmtpAuthNtlm", testmail::PeerOptions().Auth("NTLM"),
     With({"-p3", "-d2", "-auth", "1", "-domain", testmail::kNtlmDomain}, kLogin), kProductSubject,
     std::string(testmail::kNtlmDomain) + "\\" + testmail::kUser, false, nullptr},
    {"PopBeforeSmtp", testmail::PeerOptions().PopBeforeSmtp(),
     With({"-p3", "-d2", "-auth", "2", "-popserv", "127.0.0.1", "-popport", "{pop}"}, kLogin),
     kProductSubject, "", false, "USER"},
    {"PopBeforeSmtpApopOverStls", testmail::PeerOptions().Pop("stls").Apop().PopBeforeSmtp(),
     With({"-p3", "-d2", "-auth", "2", "-popserv", "127.0.0.1", "-popport", "{pop}", "-apop",
           "-p_encryption", "2", "-p_cert"}, kLogin),
     kProductSubject, "", false, "APOP"},
    {"PopBeforeSmtpOverPopTls", testmail::PeerOptions().Pop("implicit").PopBeforeSmtp(),
     With({"-p3", "-d2", "-auth", "2", "-popserv", "127.0.0.1", "-popport", "{pop}", "-p_encryption", "1",
           "-p_cert"}, kLogin),
     kProductSubject, "", false, "USER"},
};

class MailModes : public DbexportMail, public ::testing::WithParamInterface<MailCase> {};

// Each row is a whole run: one mail must arrive, with the expected envelope, login and subject,
// and with an attachment equal byte for byte to the script on disk.
TEST_P(MailModes, OneMailWithTheScriptAttached) {
  const MailCase& c = GetParam();
  testmail::MailPeer peer(c.peer);
  ASSERT_TRUE(peer.ok()) << peer.error();
  bool existed = false;
  // Created before the program starts and kept open by the test, so that the phase can still be
  // read after the program has ended.
  plat::SharedBlock* block = plat::CreateSharedBlock(names::kLogStatusBlock, sizeof(LogStatusBlock), &existed);
  ASSERT_NE(block, nullptr);

  // The password is offered in every row; rows without "-password -" simply have input they do not
  // ask for.
  RunResult run = Run(MailArgs(peer, c.args), std::string(testmail::kPassword) + "\n");
  EXPECT_EQ(run.code, 0) << run.err;

  std::vector<testmail::ReceivedMail> mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u);
  const testmail::ReceivedMail& mail = mails[0];
  EXPECT_EQ(mail.subject, c.subject);
  EXPECT_EQ(mail.mail_from, kSender);
  EXPECT_EQ(mail.rcpt_to, std::vector<std::string>{kRecipient});
  EXPECT_EQ(mail.auth_user, c.auth_user);
  EXPECT_EQ(mail.tls, c.tls);
  // "-d2" selects the full mail mode, and only that mode is expected to send an X-Mailer header.
  const bool full = std::find(c.args.begin(), c.args.end(), "-d2") != c.args.end();
  EXPECT_EQ(mail.Header("X-Mailer"), full ? "Pelorin Log" : "");
  ASSERT_EQ(mail.attachments.size(), 1u);
  EXPECT_EQ(mail.attachments[0].name, "printlog.sql");
  EXPECT_EQ(mail.attachments[0].data, ReadUser("sql/printlog.sql").value_or("missing"));
  // The template's framing line ends in a bare line feed, yet the script must hold a carriage
  // return and line feed.
  EXPECT_NE(mail.attachments[0].data.find("INSERT INTO printlog (\r\n"), std::string::npos);
  if (c.pop_login != nullptr) {
    ASSERT_FALSE(peer.PopLogins().empty());
    // rfind with position 0 tests the start of the text only, so whatever the peer records after
    // the user name does not matter.
    EXPECT_EQ(peer.PopLogins()[0].rfind(std::string(c.pop_login) + " " + testmail::kUser, 0), 0u)
        << peer.PopLogins()[0];
  }
  // The product's run marks its progress block; the web edition's names are others.
  const bool product = std::find(c.args.begin(), c.args.end(), "-p3") != c.args.end();
  EXPECT_EQ(XmlPhase(block), product ? kLogPhaseFinished : kLogPhaseNotBegun);
  plat::CloseSharedBlock(block);
}

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Logins, MailModes, ::testing::ValuesIn(kMailCases),
                         [](const ::testing::TestParamInfo<MailCase>& info) { return info.param.name; });

// A TLS peer whose certificate no one vouches for gets no login and no script unless the
// command line turns the check off; by default the check is made.
TEST_F(DbexportMail, ALoginGoesOnlyToACheckedPeerUnlessTheCheckIsTurnedOff) {
  // The rows go in pairs that differ only in the switch turning the check off, so a changed
  // outcome can be put down to that switch alone.
  const struct {
    const char* what;
    testmail::PeerOptions peer;
    std::vector<std::string> args;
    bool mailed;
  } cases[] = {
      {"SMTP, default", testmail::PeerOptions().SmtpTls("starttls").Certificate("untrusted").Auth("PLAIN"),
       {"-auth", "1", "-s_encryption", "2"}, false},
      {"SMTP, -s_nocert", testmail::PeerOptions().SmtpTls("starttls").Certificate("untrusted").Auth("PLAIN"),
       {"-auth", "1", "-s_encryption", "2", "-s_nocert"}, true},
      {"POP, default", testmail::PeerOptions().Certificate("untrusted").Pop("stls").PopBeforeSmtp(),
       {"-auth", "2", "-popserv", "127.0.0.1", "-popport", "{pop}", "-p_encryption", "2"}, false},
      {"POP, -p_nocert", testmail::PeerOptions().Certificate("untrusted").Pop("stls").PopBeforeSmtp(),
       {"-auth", "2", "-popserv", "127.0.0.1", "-popport", "{pop}", "-p_encryption", "2", "-p_nocert"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testmail::MailPeer peer(c.peer);
    ASSERT_TRUE(peer.ok()) << peer.error();
    const RunResult run = Run(MailArgs(peer, With(With({"-p3", "-d2"}, c.args), kLogin)),
                              std::string(testmail::kPassword) + "\n");
    const std::vector<testmail::ReceivedMail> mails = peer.Messages();
    EXPECT_EQ(mails.size(), c.mailed ? 1u : 0u);
    EXPECT_EQ(run.code, c.mailed ? 0 : 6) << run.err;  // 6: the server check failed
    if (!c.mailed) {
      // A refused certificate must stop the run before the POP login, or the password would
      // already have reached the unchecked peer.
      EXPECT_TRUE(peer.PopLogins().empty()) << testing::PrintToString(peer.PopLogins());
    }
    if (c.mailed && !mails.empty()) {
      // In the POP rows the mail itself is not encrypted; the recorded POP login shows that the
      // run went through the unchecked connection.
      EXPECT_TRUE(mails[0].tls || !peer.PopLogins().empty());
    }
  }
}

// Three entries give two mails: the log with only a header line yields no statement and so nothing
// to mail, and the run still ends with 0. The subject follows the device type of each entry, an
// empty one giving the print log.
TEST_F(DbexportMail, OneMailPerScript) {
  WriteUser("sqltemp.dat", SqliteTemplateEntry("printlog.csv", "sql\\first.sql", "t1", "LocalDevices") +
                               SqliteTemplateEntry("printlog.csv", "sql\\second.sql", "t2", "") +
                               SqliteTemplateEntry("header-only.csv", "sql\\none.sql", "t3", ""));
  WriteUser("header-only.csv", "Printer Name,Note\n");
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  EXPECT_EQ(Run(MailArgs(peer, {"-p3"})).code, 0);
  std::vector<testmail::ReceivedMail> mails = peer.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].attachments.at(0).name, "first.sql");
  EXPECT_EQ(mails[0].subject, "Pelorin Professional 3: local devices log (SQL script)");
  EXPECT_EQ(mails[1].attachments.at(0).name, "second.sql");
  EXPECT_EQ(mails[1].subject, "Pelorin Professional 3: print log (SQL script)");
}

// A wrong password ends in code 6 and no mail, but the script was written before the check and
// stays in the user folder.
TEST_F(DbexportMail, FailedServerCheckMailsNothingAndSaysSo) {
  testmail::MailPeer peer(testmail::PeerOptions().Auth("PLAIN"));
  ASSERT_TRUE(peer.ok()) << peer.error();
  RunResult run = Run(MailArgs(peer, With({"-p3", "-d2", "-auth", "1"}, kLogin)), "wrong password\n");
  EXPECT_EQ(run.code, 6);
  EXPECT_EQ(run.err, "dbexport: the mail server check failed; \"sql\\printlog.sql\" is not mailed\n");
  EXPECT_TRUE(peer.Messages().empty());
  EXPECT_TRUE(ReadUser("sql/printlog.sql").has_value());
}

// Here the server is reached and turns down the recipient, which has its own code, 7, apart from
// the 6 of a failed check.
TEST_F(DbexportMail, RefusedMailIsAFailure) {
  testmail::MailPeer peer(testmail::PeerOptions().RefuseRecipient(kRecipient));
  ASSERT_TRUE(peer.ok()) << peer.error();
  RunResult run = Run(MailArgs(peer, {"-p3"}));
  EXPECT_EQ(run.code, 7);
  EXPECT_EQ(run.err, "dbexport: \"sql\\printlog.sql\" could not be mailed\n");
}

// Neither entry can write its script: the first has no log, the second names a folder the test
// does not create. The stale sql/old.sql sits exactly where the first would write, so mailing
// whatever is found at the output path would send old data.
TEST_F(DbexportMail, OnlyScriptsOfThisRunAreMailed) {
  WriteUser("sqltemp.dat", SqliteTemplateEntry("gone.csv", "sql\\old.sql", "t", "") +
                               SqliteTemplateEntry("printlog.csv", "nofolder\\old.sql", "t", ""));
  std::filesystem::create_directories(User("sql"));
  WriteUser("sql/old.sql", "INSERT INTO t (\r\nDevice\r\n)\r\n VALUES (\r\n'stale'\r\n);\r\n");
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  EXPECT_EQ(Run(MailArgs(peer, {"-p3"})).code, 3);
  EXPECT_TRUE(peer.Messages().empty());
}

TEST_F(DbexportMail, WithoutTheMailLibraryScriptsAreWrittenButNotMailed) {
  // With the library file gone from the private installation the run reports 5, after the script
  // has been written.
  std::filesystem::remove(installation_.folder() + "mailkit.so");
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  RunResult run = Run(MailArgs(peer, {"-p3"}));
  EXPECT_EQ(run.code, 5);
  EXPECT_TRUE(ReadUser("sql/printlog.sql").has_value());
  EXPECT_TRUE(peer.Messages().empty());
  // Without "-a" nothing is to be mailed, so the library is not needed.
  EXPECT_EQ(Run({"-p3", "-m", "-s", "127.0.0.1"}).code, 0);
}

TEST_F(DbexportMail, PhaseIsMarkedOnceTheRunningLogRunEnds) {
  bool existed = false;
  // The test plays the log run by holding its mutex. The program has to wait for it before it
  // marks the phase.
  plat::MutexHandle* log_run = plat::CreateNamedMutex(names::kLogRunLock, true, &existed);
  ASSERT_NE(log_run, nullptr);
  plat::SharedBlock* block = plat::CreateSharedBlock(names::kLogStatusBlock, sizeof(LogStatusBlock), &existed);
  ASSERT_NE(block, nullptr);
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();

  // Start is used rather than Run, because Run waits for the end, and the program cannot end while
  // this test holds the mutex.
  std::unique_ptr<testsupport::ChildProcess> program = Start(MailArgs(peer, {"-p3"}));
  ASSERT_TRUE(program->started());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !peer.Messages().empty(); }, 30000));
  // The order matters: once the mail has arrived, a program still alive 300 ms later is waiting
  // for the mutex and not for the server, and the phase must not have moved.
  EXPECT_FALSE(program->Wait(300)) << "the program did not wait for the log run";
  EXPECT_EQ(XmlPhase(block), kLogPhaseNotBegun);

  // Has to come before Finish, which would otherwise wait out its minute and return -1000.
  plat::CloseMutex(log_run);  // the log run ends
  RunResult run = Finish(program.get());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(XmlPhase(block), kLogPhaseFinished);
  plat::CloseSharedBlock(block);
}

}  // namespace
}  // namespace dbexport_test
