// The mailed reports against the mail test peer (a real SMTP server on loopback): the network
// report in parts, the local and device list reports, the XML reports, the recipients, login
// and TLS as the settings ask, and a missing mail library.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/user_folder.h"
#include "platform/process.h"
#include "platform/text.h"
#include "rosterlib/rosterlib_api.h"
#include "report_fixture.h"
#include "report_mail.h"
#include "testsupport/mail_peer.h"

namespace ledger_test {
namespace {

using jobledger::LogDeviceManager;
using jobledger::LogSettings;

// The subject as it stands for a report that fits in one mail. A report in several mails gets a
// suffix, so part one of three ends in " (1/3)", and the tests below add that suffix to this text
// themselves.
constexpr char kCsvNetworkSubject[] = "Pelorin Professional 3: print log (CSV report)";
constexpr char kSender[] = "ledger@example.test";

// The column of the caption in a read-back CSV (its first row).
size_t ColumnOf(const Records& table, const std::string& caption) {
  // An empty table makes at(0) throw. A caption that is not there gives head.size(), so the at()
  // the callers use on a row of the same width throws instead of quietly reading a neighbouring
  // column.
  const auto& head = table.at(0);
  return static_cast<size_t>(std::find(head.begin(), head.end(), caption) - head.begin());
}

// Adds what a mailed report needs to the report fixture: settings aimed at a peer, an attachment
// parsed back into records, and program files swapped for others. The peer is left to each test,
// since its options differ, and a test has to call Point before it sends.
class MailReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // Some peers offer no TLS: the installation chose to let logins go in clear.
    testmail::MailPeer::AllowLoginsInClear();
  }
  void Point(LogDeviceManager& m, const testmail::MailPeer& peer,
             const std::string& recipients = "admin@example.test") {
    // One recipient list goes into both the CSV and the XML setting, so a single call serves
    // reports of either kind. Tests that need more settings call Change again afterwards and rely
    // on the values set here still being in place.
    Change(m, [&](LogSettings& s) {
      s.smtpServer = peer.host();
      s.smtpPort = peer.smtp_port();
      s.fromAddress = kSender;
      s.mailAddressInCsv = recipients;
      s.mailAddressInXml = recipients;
    });
  }
  // The attachment of the mail, read back.
  Records Attachment(const testmail::ReceivedMail& mail, const std::string& mode = "csv") {
    // A function that returns a value cannot use ASSERT, so the count is only noted as a failure.
    // The check after it keeps an empty list from being indexed, and the caller then gets empty
    // records and fails on its own size check.
    EXPECT_EQ(mail.attachments.size(), 1u) << mail.subject;
    if (mail.attachments.empty()) return {};
    return ReadBackText(mode, mail.attachments[0].data);
  }
  // Replaces a file of the program folder (a link to the staged one) by a file of its own.
  void ReplaceProgramFile(const std::string& name, const std::string& text) {
    const std::string path = installation_->folder() + name;
    // The link has to go first: writing through it would change the staged file it leads to, and
    // with it what other installations see.
    unlink(path.c_str());
    WriteFile(path, text);
  }
};

// The sizes in parts add up to devices, and each one but the last equals per_mail: 450 devices at
// 200 a mail give 200, 200 and 50.
struct PartsCase {
  const char* name;
  int devices;
  int per_mail;
  std::vector<int> parts;  // devices of each part
};
// GoogleTest finds this overload by argument-dependent lookup and shows a failing case by its name
// instead of a dump of its bytes.
void PrintTo(const PartsCase& c, std::ostream* out) { *out << c.name; }


class NetworkPartsTest : public MailReportTest, public ::testing::WithParamInterface<PartsCase> {};

// Two counts run side by side: the row number starts again at 1 in each mail, while device goes on
// across all mails. That is what shows that no device is lost, repeated or moved at the border
// between two parts.
TEST_P(NetworkPartsTest, EachPartCarriesItsDevicesInListOrder) {
  const PartsCase& c = GetParam();
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  MakeRecordedDevices(c.devices);
  // A value other than 3.00.0000, which ReadProductVersion gives when none is stored, so the
  // X-Mailer check below can pass only if the stored version was read.
  plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Product Version", "3.10.0042");
  auto m = LoadedManager();
  Point(*m, peer);
  Change(*m, [&](LogSettings& s) { s.mailMaxRecords = c.per_mail; });
  ASSERT_EQ(m->SendNetworkLogCsvReport(), 0);

  const auto mails = peer.Messages();
  // Must stop the test on a mismatch, because the loop uses the index of a mail to read c.parts as
  // well.
  ASSERT_EQ(mails.size(), c.parts.size());
  int device = 0;
  for (size_t p = 0; p < mails.size(); ++p) {
    const int parts = static_cast<int>(c.parts.size());
    char name[48];
    // The part number is padded to three digits, so the second part is net_prn_log_002.csv. The
    // name is built for a single mail too, but is then passed over in favour of net_prn_log.csv.
    std::snprintf(name, sizeof name, "net_prn_log_%03zu.csv", p + 1);
    const std::string subject = parts == 1 ? std::string(kCsvNetworkSubject)
                                           : std::string(kCsvNetworkSubject) + " (" +
                                                 std::to_string(p + 1) + "/" +
                                                 std::to_string(parts) + ")";
    EXPECT_EQ(mails[p].subject, subject);
    EXPECT_EQ(mails[p].mail_from, kSender);
    EXPECT_EQ(mails[p].Header("X-Mailer"), "Pelorin Ver.3.10.0042");
    ASSERT_EQ(mails[p].attachments.size(), 1u);
    EXPECT_EQ(mails[p].attachments[0].name, parts == 1 ? "net_prn_log.csv" : name);
    const Records table = Attachment(mails[p]);
    ASSERT_EQ(table.size(), static_cast<size_t>(c.parts[p]) + 1);
    const size_t number = ColumnOf(table, "No."), node = ColumnOf(table, "Node Name"),
                 pages = ColumnOf(table, "Total Page Count");
    for (size_t r = 1; r < table.size(); ++r) {
      // Advanced once per row and never reset. With 201 devices the second mail holds one row
      // numbered 1, but it belongs to device 201 and its page count is 1201.
      ++device;
      EXPECT_EQ(table[r].at(number), std::to_string(r));
      EXPECT_EQ(table[r].at(node), Device(device).name);
      EXPECT_EQ(table[r].at(pages), std::to_string(1000 + device));
    }
  }
  EXPECT_EQ(device, c.devices);
}

// 200 and 201 devices stand on either side of the limit: a mail that is exactly full must not be
// followed by an empty one, and a single device more must open a second mail.
INSTANTIATE_TEST_SUITE_P(
    MailMaxRecords, NetworkPartsTest,
    ::testing::Values(PartsCase{"FourHundredFiftyInThreeParts", 450, 200, {200, 200, 50}},
                      PartsCase{"TwoHundredInOneMail", 200, 200, {200}},
                      PartsCase{"TwoHundredOneInTwoParts", 201, 200, {200, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// One device a mail would take 1000 parts. The cap shows in the total as well, which reads 999 and
// not 1000, and the call still returns 0 although a device was left out.
TEST_F(MailReportTest, AThousandDevicesOneAMailStopAt999Parts) {
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  MakeRecordedDevices(1000);
  auto m = LoadedManager();
  Point(*m, peer);
  Change(*m, [](LogSettings& s) { s.mailMaxRecords = 1; });
  ASSERT_EQ(m->SendNetworkLogCsvReport(), 0);
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 999u);
  EXPECT_EQ(mails.back().subject, std::string(kCsvNetworkSubject) + " (999/999)");
  const Records last = Attachment(mails.back());
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].at(ColumnOf(last, "Node Name")), Device(999).name);  // 1000 is not mailed
}

// The real mail library, with a server check that fails the second time.
jobledger::MailFunctions g_real;
// Global because the replacement below is a plain function pointer and can carry no state of its
// own. A test sets it to zero before it sends.
int g_checks = 0;
// The parameters have to match the library's checkMailServerEx entry, which this function
// replaces. Only the second call fails; a third would reach the real check again, so a report that
// carried on after the failure would give itself away by a further mail and a count above 2.
int CheckFailingSecondTime(const char* server, int port, int timeout, int method, int ntlm,
                           const char* domain, const char* user, const char* password,
                           const char* pop, int pop_port, int apop, int encryption, int check,
                           int pop_encryption, int pop_check) {
  if (++g_checks == 2) return MAILKIT_E_SMTP_CONNECT;
  return g_real.checkMailServerEx(server, port, timeout, method, ntlm, domain, user, password,
                                  pop, pop_port, apop, encryption, check, pop_encryption,
                                  pop_check);
}

TEST_F(MailReportTest, AFailedServerCheckAtPartTwoLeavesTheRestUnsent) {
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  // Five devices at two a mail make parts of 2, 2 and 1, so there is still a third part to hold
  // back when the check for the second one fails.
  MakeRecordedDevices(5);
  auto m = LoadedManager();
  Point(*m, peer);
  Change(*m, [](LogSettings& s) { s.mailMaxRecords = 2; });
  // Has to be bound before the report runs, since the replaced check forwards to g_real. The copy
  // made next differs from it in that one entry, so the mails themselves still go through the real
  // library.
  ASSERT_EQ(jobledger::BindMailLibrary(&g_real), 0);
  jobledger::MailFunctions failing = g_real;
  failing.checkMailServerEx = CheckFailingSecondTime;
  g_checks = 0;
  // The result is 0 even though two parts were not sent, so the failure can be seen only in the
  // number of checks and of mails.
  EXPECT_EQ(m->MailNetworkLogCsvParts(failing), 0);
  EXPECT_EQ(g_checks, 2);
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].subject, std::string(kCsvNetworkSubject) + " (1/3)");
}

TEST_F(MailReportTest, RecipientsSortedOnceEachWithAnAtSignAndARefusalStopsNoOne) {
  testmail::MailPeer peer(testmail::PeerOptions().RefuseRecipient("refused@example.test"));
  ASSERT_TRUE(peer.ok()) << peer.error();
  MakeRecordedDevices(1);
  auto m = LoadedManager();
  Point(*m, peer,
        "b@example.test;refused@example.test;a@example.test;b@example.test;nobody;;"
        "B@example.test;");
  ASSERT_EQ(m->SendNetworkLogCsvReport(), 0);
  std::vector<std::string> tried;
  for (const std::string& event : peer.SmtpEvents())
    if (event.find(" rcpt ") != std::string::npos) tried.push_back(event.substr(event.find(" rcpt ") + 6));
  EXPECT_EQ(tried, (std::vector<std::string>{"B@example.test ok", "a@example.test ok",
                                             "b@example.test ok", "refused@example.test refused"}));
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 3u);
  // Each recipient gets a mail of its own, so no envelope names the others.
  EXPECT_EQ(mails[1].rcpt_to, std::vector<std::string>{"a@example.test"});
  EXPECT_EQ(jobledger::ReportRecipients(" a@x;a@x"),
            (std::vector<std::string>{" a@x", "a@x"}));  // a blank stays part of the address
  EXPECT_TRUE(jobledger::ReportRecipients("").empty());
}

// One connection to try: what the peer offers, what the settings ask for, and what the peer should
// have seen. When sent is false the test returns before it compares auth_user and tls, so those
// two mean nothing in such a case.
struct ServerCase {
  const char* name;
  testmail::PeerOptions peer;
  // In the cases below, method 1 logs in and 0 does not; encryption 0 is clear text, 1 is TLS from
  // the first byte and 2 is STARTTLS; certificate 1 has the server's certificate checked.
  int method, ntlm, encryption, certificate;
  const char* password;
  bool sent;
  const char* auth_user;  // as the peer saw the login
  bool tls;
};
void PrintTo(const ServerCase& c, std::ostream* out) { *out << c.name; }


class ServerSettingsTest : public MailReportTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(ServerSettingsTest, TheReportGoesOutOnlyOverTheConnectionTheSettingsAskFor) {
  const ServerCase& c = GetParam();
  // Needed by the cases that check the certificate and still expect a mail: a certificate from an
  // authority that is not trusted would be refused there.
  testmail::MailPeer::TrustTestCa();
  testmail::MailPeer peer(c.peer);
  ASSERT_TRUE(peer.ok()) << peer.error();
  MakeRecordedDevices(1);
  auto m = LoadedManager();
  Point(*m, peer);
  Change(*m, [&](LogSettings& s) {
    s.smtpServer = "localhost";  // the name the test certificates carry
    s.authenticationMethod = c.method;
    s.useNtlm = static_cast<uint8_t>(c.ntlm);
    s.smtpUserName = testmail::kUser;
    s.smtpPassword = c.password;
    // Set in every case, also with the NTLM flag off. The login the peer saw then tells whether it
    // was used: plain "mailtest" without the flag, "TESTDOM\mailtest" with it.
    s.smtpDomainName = testmail::kNtlmDomain;
    s.encryptionType = c.encryption;
    s.useCertificate = static_cast<uint8_t>(c.certificate);
  });
  EXPECT_EQ(m->SendNetworkLogCsvReport(), 0);  // a failed check is not the caller's failure
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), c.sent ? 1u : 0u);
  // An empty mailbox alone could also mean that a message was begun and then broken off. No MAIL
  // command among the events shows that the report stopped before it named a sender.
  if (!c.sent) {
    for (const std::string& event : peer.SmtpEvents())
      EXPECT_EQ(event.find(" mail "), std::string::npos) << event;
    return;
  }
  EXPECT_EQ(mails[0].auth_user, c.auth_user);
  EXPECT_EQ(mails[0].tls, c.tls);
}

// The four numbers are method, ntlm, encryption and certificate, so 0, 0, 2, 1 means no login,
// STARTTLS and a checked certificate. The last two cases differ only in the final number: the same
// certificate for another host is refused with 1 and accepted with 0.
INSTANTIATE_TEST_SUITE_P(
    Settings, ServerSettingsTest,
    ::testing::Values(
        ServerCase{"AuthPlain", testmail::PeerOptions().Auth("PLAIN"), 1, 0, 0, 0, testmail::kPassword, true, "mailtest", false},
        ServerCase{"AuthLogin", testmail::PeerOptions().Auth("LOGIN"), 1, 0, 0, 0, testmail::kPassword, true, "mailtest", false},
        ServerCase{"WrongPasswordSendsNothing", testmail::PeerOptions().Auth("PLAIN"), 1, 0, 0, 0, "wrong", false, "", false},
        ServerCase{"NtlmFlagOffPassesNoDomain", testmail::PeerOptions().Auth("PLAIN"), 1, 0, 0, 0, testmail::kPassword, true, "mailtest", false},
        ServerCase{"NtlmWithTheDomain", testmail::PeerOptions().Auth("NTLM"), 1, 1, 0, 0, testmail::kPassword, true, "TESTDOM\\mailtest", false},
        ServerCase{"StartTlsChecked", testmail::PeerOptions().SmtpTls("starttls"), 0, 0, 2, 1, "", true, "", true},
        ServerCase{"TlsFromTheFirstByteChecked", testmail::PeerOptions().SmtpTls("implicit"), 0, 0, 1, 1, "", true, "", true},
        ServerCase{"CertificateOfAnotherHostRefused", testmail::PeerOptions().SmtpTls("starttls").Certificate("other-host"), 0, 0, 2, 1, "", false, "", true},
        ServerCase{"CertificateNotCheckedWhenOff", testmail::PeerOptions().SmtpTls("starttls").Certificate("other-host"), 0, 0, 2, 0, "", true, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailReportTest, WithoutTheMailLibraryEveryReportAndLogFileFailsUntouched) {
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  MakeRecordedDevices(2);
  // Devices, tally data and an old log file are all in place, so the -1 results below cannot come
  // from having nothing to report.
  WriteFile(User("tally/printer.dat"), "NAME,IP_ADDRESS\r\n\"pc1\",\"127.0.0.1\"\r\n");
  WriteFile(Devlog("printlog.csv"), "old");
  unlink((installation_->folder() + "mailkit.so").c_str());
  auto m = LoadedManager();
  Point(*m, peer);
  EXPECT_EQ(m->SendNetworkLogCsvReport(), -1);
  EXPECT_EQ(m->SendLocalLogCsvReport(), -1);
  EXPECT_EQ(m->SendDeviceListCsvReport(), -1);
  EXPECT_EQ(m->MailNetworkXmlReport(), -1);
  EXPECT_EQ(m->MailLocalXmlReport(), -1);
  EXPECT_EQ(m->WriteDeviceLogFile(nullptr, true), -1);
  EXPECT_EQ(m->RewriteTallyLog(), -1);
  // No event at all means that the library is looked for before any connection to the server is
  // opened.
  EXPECT_TRUE(peer.SmtpEvents().empty());
  EXPECT_FALSE(Exists(Devlog("printlog.csv")));  // deleted first, as every rewrite does
  EXPECT_FALSE(Exists(User("tally/tallywaylog.csv")));
}

TEST_F(MailReportTest, TheDeviceListReportArrivesWithLineFeeds) {
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  AddToDeviceList({Device(1), Device(2)});
  auto m = LoadedManager();
  Point(*m, peer);
  ASSERT_EQ(m->SendDeviceListCsvReport(), 0);
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].subject, "Pelorin Professional 3: network device list (CSV report)");
  ASSERT_EQ(mails[0].attachments.size(), 1u);
  EXPECT_EQ(mails[0].attachments[0].name, "list.csv");
  const std::string file = ReadFile(User("list.csv"));
  // The attachment is the list file byte for byte, and the same file is left in the user folder
  // after the mail has gone.
  EXPECT_EQ(mails[0].attachments[0].data, file);
  EXPECT_EQ(ReadBackText("csv", file).size(), 3u);  // the caption row and two devices

  // A list file with CR LF ends and no end after its last line arrives with "\n" ends.
  jobledger::MailFunctions crlf_maker;
  // Fills every entry from the real library first. Only the maker of the list file is then
  // replaced, by a lambda without captures, which is what lets it convert to a function pointer.
  ASSERT_EQ(jobledger::BindMailLibrary(&crlf_maker), 0);
  crlf_maker.makeCsvListFile = [](int32_t, int32_t) -> int32_t {
    const char* folder = UserFolder::ProcessPath();
    WriteFile(std::string(folder) + "list.csv", "\"a\",\"b\"\r\n\"c\",\"d\"");
    return 0;
  };
  ASSERT_EQ(m->MailDeviceListCsv(crlf_maker), 0);
  // The peer keeps the first mail too, so the new one is the second. The list has to be fetched
  // again, since mails above is a copy taken earlier.
  ASSERT_EQ(peer.Messages().size(), 2u);
  EXPECT_EQ(peer.Messages()[1].attachments.at(0).data, "\"a\",\"b\"\n\"c\",\"d\"\n");
}

TEST_F(MailReportTest, LocalReportsFromTheTallyData) {
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  // The second name is stored with doubled quotes, the CSV way of writing pc "two". Both reports
  // have to undo that before they apply the quoting of their own format.
  WriteFile(User("tally/printer.dat"),
            "NAME,IP_ADDRESS,TOTAL_PAGE_COUNT\r\n\"pc1\",\"127.0.0.1\",\"77\"\r\n"
            "\"pc \"\"two\"\"\",\"127.0.0.2\",\"78\"\r\n");
  auto m = LoadedManager();
  Point(*m, peer);
  ASSERT_EQ(m->SendLocalLogCsvReport(), 0);
  ASSERT_EQ(m->MailLocalXmlReport(), 0);
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].subject, "Pelorin Professional 3: local devices log (CSV report)");
  EXPECT_EQ(mails[0].attachments.at(0).name, "local_prn_log.csv");
  const Records table = Attachment(mails[0]);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2].at(ColumnOf(table, "Node Name")), "pc \"two\"");
  EXPECT_EQ(table[2].at(ColumnOf(table, "Total Page Count")), "78");
  EXPECT_EQ(mails[1].subject, "Pelorin Professional 3: local devices log (XML report)");
  EXPECT_EQ(mails[1].attachments.at(0).name, "local_prn_log.xml");
  const Records blocks = Attachment(mails[1], "xml");
  // Two blocks against three table rows, because the XML report has no caption row: blocks[0] is
  // pc1, whereas table[0] holds the captions.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_NE(std::find(blocks[1].begin(), blocks[1].end(), "NAME=pc \"two\""), blocks[1].end());
  EXPECT_NE(std::find(blocks[0].begin(), blocks[0].end(), "TOTAL_PAGE_COUNT=77"), blocks[0].end());
}

TEST_F(MailReportTest, NetworkXmlReportListsEveryDeviceWithItsTextsAsUtf8) {
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  // Removal of devices with connection errors is switched on, and the third device below has such
  // an error. The three blocks expected at the end show that the XML report does not follow this
  // setting.
  plat::RegSetDword(plat::Hive::LocalMachine, LogKey(), "RemoveConnectionErrorDevice", 1);
  MakeRecordedDevices(2);
  TestDevice cafe = Device(3);
  cafe.name = "Caf\xe9";  // code page 1252
  MakeStatusLog(1, cafe);
  WriteList({{1, Device(1)}, {1, Device(2)}, {1, cafe}});
  MakeMibLog(1, cafe, {{{"DATE", "d"}, {"CONNECTION_ERROR", "*"}, {"TOTAL_PAGE_COUNT", ""}}});
  plat::SetAnsiCodePage(1252);
  auto m = LoadedManager();
  Point(*m, peer);
  const int result = m->MailNetworkXmlReport();
  // The code page holds for the whole process. It is set back before the result is asserted,
  // because a failing ASSERT leaves the test at once and the tests after it would run with 1252.
  plat::SetAnsiCodePage(plat::kCpUtf8);
  ASSERT_EQ(result, 0);
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].subject, "Pelorin Professional 3: print log (XML report)");
  EXPECT_EQ(mails[0].attachments.at(0).name, "net_prn_log.xml");
  // rfind from position 0 can match only at the very start, so this asks whether the text begins
  // with the declaration; a byte order mark in front of it would fail the check.
  EXPECT_NE(mails[0].attachments[0].data.rfind("<?xml", 0), std::string::npos);  // no BOM
  const Records blocks = Attachment(mails[0], "xml");
  ASSERT_EQ(blocks.size(), 3u);
  auto has = [](const std::vector<std::string>& block, const std::string& field) {
    return std::find(block.begin(), block.end(), field) != block.end();
  };
  EXPECT_TRUE(has(blocks[0], "@application=Pelorin Professional 3"));
  EXPECT_TRUE(has(blocks[0], "@version=3.00.0000"));
  EXPECT_TRUE(has(blocks[1], "NAME=node2"));
  EXPECT_TRUE(has(blocks[1], "TOTAL_PAGE_COUNT=1002"));
  EXPECT_TRUE(has(blocks[2], "NAME=Caf\xc3\xa9"));  // listed despite its connection error
  EXPECT_TRUE(has(blocks[2], "CONNECTION_ERROR=*"));
}

TEST_F(MailReportTest, ABrokenTemplateMailsNothing) {
  testmail::MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  MakeRecordedDevices(1);
  // The last of the four lines is written a second time as the foot, so </r> closes the root twice
  // and the finished document is refused. Unlike a failed server check, this is reported to the
  // caller as -1.
  ReplaceProgramFile("xmltemp.dat", "<?xml version=\"1.0\"?>\r\n<r>\r\n<x/>\r\n</r>\r\n");
  auto m = LoadedManager();
  Point(*m, peer);
  EXPECT_EQ(m->MailNetworkXmlReport(), -1);
  EXPECT_TRUE(peer.Messages().empty());
  ReplaceProgramFile("xmltemp.dat", "<r/>\r\n");  // fewer than four lines
  EXPECT_EQ(m->MailNetworkXmlReport(), -1);
  EXPECT_TRUE(peer.Messages().empty());
}

}  // namespace
}  // namespace ledger_test
