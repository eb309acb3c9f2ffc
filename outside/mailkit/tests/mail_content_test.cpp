// What arrives: the envelope, the headers, the attachment (name and bytes) or the text body,
// subjects in every script, and the texts mailkit refuses to put into a message.
#include "mail_server.h"

#include <gtest/gtest.h>

#include "platform/test_installation.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testmail::MailPeer;
using testmail::ReceivedMail;

// Sends single mails through the library and compares what the peer received, field by field, with
// what was passed in. The fixture loads the library, starts a peer and fills server_ from it;
// SendAndReceive then sends one MailArguments and returns the message that arrived, and
// ExpectAsciiHeaders looks at its raw header block. Tests of refusals call Send directly, since
// they expect an error code and no message. Cases that need a login or a refusing server start a
// second peer of their own.
class MailContent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.ok()) << plat::LastLibraryError();
    ASSERT_TRUE(peer_.ok()) << peer_.error();
    // Comes after the peer's check, since host and ports are read from the running peer.
    server_ = ServerArguments::For(peer_);
  }

  // Returns the one message this send added. The count taken beforehand lets a test call it
  // repeatedly on the same peer. The checks do not abort, because a fatal assertion cannot be used
  // in a function that returns a value; on failure the caller gets an empty ReceivedMail.
  ReceivedMail SendAndReceive(const MailArguments& mail) {
    const std::size_t before = peer_.Messages().size();
    EXPECT_EQ(Send(kit_, server_, mail), MAILKIT_OK);
    const std::vector<ReceivedMail> mails = peer_.Messages();
    if (mails.size() != before + 1) {
      ADD_FAILURE() << "no message arrived";
      return ReceivedMail();
    }
    EXPECT_EQ(mails.back().defects, "");
    return mails.back();
  }

  // No byte of the header block is outside ASCII, and no header line is too long for SMTP.
  static void ExpectAsciiHeaders(const std::string& raw) {
    // The header block ends at the first empty line. Without one, find gives npos and the whole
    // message is checked.
    const std::string headers = raw.substr(0, raw.find("\r\n\r\n"));
    // The loop variable is unsigned on purpose: as a signed char, a byte such as 0xc3 would be
    // negative and pass the comparison.
    for (unsigned char c : headers) ASSERT_LT(c, 0x80) << headers;
    std::size_t start = 0;
    while (start < headers.size()) {
      std::size_t end = headers.find("\r\n", start);
      // The last header line has no CR LF left in this substring. Its end is set to the size,
      // which moves start past the end and stops the loop.
      if (end == std::string::npos) end = headers.size();
      EXPECT_LE(end - start, 998u);
      start = end + 2;
    }
  }

  MailkitBinding kit_;
  MailPeer peer_;
  ServerArguments server_;
};

TEST_F(MailContent, ReportArrivesAttachedUnderItsNameWithEnvelopeAndMailer) {
  MailArguments mail;
  mail.content = "No.,IP Address,Model\r\n1,127.0.2.1,QP-2040dn\r\n";
  mail.subject = "Network devices log report (1/3)";
  mail.attachment = "net_prn_log_001.csv";
  const ReceivedMail received = SendAndReceive(mail);
  EXPECT_EQ(received.mail_from, mail.sender);
  EXPECT_EQ(received.rcpt_to, std::vector<std::string>{mail.recipient});
  EXPECT_EQ(received.subject, mail.subject);
  EXPECT_EQ(received.Header("From"), mail.sender);
  EXPECT_EQ(received.Header("To"), mail.recipient);
  EXPECT_EQ(received.Header("X-Mailer"), "Pelorin Ver.3.00.0000");
  EXPECT_FALSE(received.Header("Date").empty());
  EXPECT_FALSE(received.Header("Message-ID").empty());
  ASSERT_EQ(received.attachments.size(), 1u);
  EXPECT_EQ(received.attachments[0].name, "net_prn_log_001.csv");
  EXPECT_EQ(received.attachments[0].data, mail.content);
  // server_ asks for no login, so the peer must not have recorded a user.
  EXPECT_EQ(received.auth_user, "");
}

TEST_F(MailContent, AttachmentBytesAndNamesSurviveTheTrip) {
  // 400 rounds of the 255 values 1 to 255 make 102,000 bytes. Zero is left out because content is
  // handed over as a C string and a NUL ends it.
  std::string every_byte;
  for (int i = 0; i < 400; ++i) {
    for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  }
  struct Case {
    const char* what;
    std::string content;
    const char* attachment;
    std::string arrived_name;
  };
  // Paths are cut to their last part with either kind of slash, while names keep quotes, blanks
  // and UTF-8. The dot lines matter because a line holding a single dot ends the message in SMTP,
  // and the empty content must still give an attachment.
  const Case cases[] = {
      {"every non-NUL byte, 100 KB", every_byte, "blob.bin", "blob.bin"},
      {"a path's last part (back slashes)", "INSERT INTO t VALUES ('a');\r\n",
       "sql\\maintenance_latest.sql", "maintenance_latest.sql"},
      {"a path's last part (slashes)", "x", "/var/tmp/out/report.xml", "report.xml"},
      {"a name outside ASCII", "\xc3\xa4", "Bericht_M\xc3\xa4rz.csv", "Bericht_M\xc3\xa4rz.csv"},
      {"a name with quotes and blanks", "y", "my \"quoted\" file.txt", "my \"quoted\" file.txt"},
      {"lines starting with dots", ".\r\n..\r\n.\r\nend\n.", "dots.txt", "dots.txt"},
      {"nothing", "", "empty.csv", "empty.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MailArguments mail;
    mail.content = c.content;
    mail.attachment = c.attachment;
    const ReceivedMail received = SendAndReceive(mail);
    ASSERT_EQ(received.attachments.size(), 1u);
    EXPECT_EQ(received.attachments[0].name, c.arrived_name);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 100 KB of binary data.
    EXPECT_TRUE(received.attachments[0].data == c.content) << "bytes differ";
    ExpectAsciiHeaders(received.raw);
  }
}

TEST_F(MailContent, WithoutAttachmentTheContentIsTheTextBodyWithCrLf) {
  struct Case {
    const char* what;
    std::string content;
    std::string body;
  };
  // LF and a lone CR both become CR LF, and an unfinished short last line gains one: "a\r\nb\rc"
  // arrives as three ended lines. The line of 2000 characters must come back in one piece, here
  // without a line end added.
  const Case cases[] = {
      {"LF lines", "Toner low\nDevice: QM-4055ci\n", "Toner low\r\nDevice: QM-4055ci\r\n"},
      {"CR LF and a lone CR", "a\r\nb\rc", "a\r\nb\r\nc\r\n"},
      {"outside ASCII", "Tonerstand niedrig: Cyan (C) \xc3\xa4\xc3\xb6\n",
       "Tonerstand niedrig: Cyan (C) \xc3\xa4\xc3\xb6\r\n"},
      {"a line longer than SMTP allows", std::string(2000, 'x'), std::string(2000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MailArguments mail;
    mail.content = c.content;
    // A null attachment name is what turns the content into the text body.
    mail.attachment = nullptr;
    const ReceivedMail received = SendAndReceive(mail);
    EXPECT_TRUE(received.attachments.empty());
    EXPECT_EQ(received.body, c.body);
    // Quotes are dropped and letters lowered, so charset="UTF-8" and charset=utf-8 both satisfy
    // the search below.
    std::string type;
    for (char ch : received.Header("Content-Type")) {
      if (ch != '"') type += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    EXPECT_NE(type.find("charset=utf-8"), std::string::npos) << type;
  }
}

TEST_F(MailContent, SubjectsOutsideAsciiAreEncodedAndReadBack) {
  // The literal is split after \xbc because a hex escape takes in every hex digit that follows,
  // and the "be" of "ber" would be two more. The mixed subject has 120 + 2 + 120 = 242 bytes, too
  // many for one encoded word; the plain one makes 959 characters with "Subject: " in front, still
  // within the 998 that ExpectAsciiHeaders allows.
  const std::string subjects[] = {
      "Bericht \xc3\xbc" "ber M\xc3\xa4rz",
      "\xe3\x83\xad\xe3\x82\xb0\xe3\x83\xac\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88 (1/2)",
      std::string(120, 'a') + "\xc3\xa9" + std::string(120, 'b'),  // folded over lines
      std::string(950, 'x'),                                       // long, plain ASCII
      "Tab\tinside",
  };
  for (const std::string& subject : subjects) {
    SCOPED_TRACE(subject.substr(0, 40));
    MailArguments mail;
    mail.subject = subject;
    const ReceivedMail received = SendAndReceive(mail);
    EXPECT_EQ(received.subject, subject);
    ExpectAsciiHeaders(received.raw);
  }
}

TEST_F(MailContent, TextsInAnotherAnsiCodePageArriveAsUtf8) {
  // The fixture has already loaded the library, so the code page has to be looked up after loading
  // for this to take effect.
  setenv("PELORIN_ANSI_CP", "1252", 1);
  MailArguments mail;
  // Each byte of code page 1252 used here becomes two in UTF-8: 0xfc turns into c3 bc, 0xe4 into
  // c3 a4, 0xa9 into c2 a9 and 0xdf into c3 9f.
  mail.subject = "Bericht \xfc" "ber M\xe4rz";
  mail.mailer = "Pelorin Ver.3.00 \xa9";
  mail.attachment = nullptr;
  mail.content = "Gr\xfc\xdf" "e\n";
  const ReceivedMail received = SendAndReceive(mail);
  // Unset before the comparisons, so that later tests in this process run without it.
  unsetenv("PELORIN_ANSI_CP");
  EXPECT_EQ(received.subject, "Bericht \xc3\xbc" "ber M\xc3\xa4rz");
  EXPECT_EQ(received.Header("X-Mailer"), "Pelorin Ver.3.00 \xc2\xa9");
  EXPECT_EQ(received.body, "Gr\xc3\xbc\xc3\x9f" "e\r\n");
}

TEST_F(MailContent, LineBreaksInAddressesSubjectsAndNamesAreRefusedBeforeConnecting) {
  struct Case {
    const char* what;
    MailArguments mail;
  };
  std::vector<Case> cases;
  // Starts from arguments that are valid as they stand and changes one field, so a refusal can be
  // put down to that field. The attachment pointers refer to string literals and stay valid in the
  // copies.
  auto with = [&](const char* what, auto change) {
    MailArguments mail;
    change(mail);
    cases.push_back({what, mail});
  };
  with("recipient", [](MailArguments& m) { m.recipient = "a@x.test>\r\nRCPT TO:<b@y.test"; });
  with("recipient LF", [](MailArguments& m) { m.recipient = "a@x.test\n"; });
  with("sender", [](MailArguments& m) { m.sender = "s@x.test\r\nRCPT TO:<b@y.test>"; });
  with("subject", [](MailArguments& m) { m.subject = "Report\r\nBcc: b@y.test"; });
  with("subject CR", [](MailArguments& m) { m.subject = "Report\rX: y"; });
  with("attachment name", [](MailArguments& m) { m.attachment = "a.csv\r\nContent-Type: text/html"; });
  with("mailer", [](MailArguments& m) { m.mailer = "Pelorin\nBcc: b@y.test"; });
  with("no recipient", [](MailArguments& m) { m.recipient = ""; });
  // Nothing follows the last back slash, so no file name is left once the path is cut off.
  with("attachment naming no file", [](MailArguments& m) { m.attachment = "sql\\"; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Send(kit_, server_, c.mail), MAILKIT_E_ARGUMENT);
  }
  EXPECT_TRUE(peer_.Messages().empty());
  // An empty event list is stronger than an empty message list: the arguments must be refused
  // before the library even connects.
  EXPECT_TRUE(peer_.SmtpEvents().empty()) << "a connection was made";
}

TEST_F(MailContent, RefusedRecipientGetsNothingAndOthersStillDo) {
  MailPeer refusing(testmail::PeerOptions().RefuseRecipient("gone@example.test"));
  ASSERT_TRUE(refusing.ok()) << refusing.error();
  const ServerArguments server = ServerArguments::For(refusing);
  MailArguments mail;
  mail.recipient = "gone@example.test";
  // The second send opens a connection of its own, so the refusal must leave nothing behind that
  // disturbs it.
  EXPECT_EQ(Send(kit_, server, mail), MAILKIT_E_RECIPIENT_REFUSED);
  mail.recipient = "admin@example.test";
  EXPECT_EQ(Send(kit_, server, mail), MAILKIT_OK);
  const std::vector<ReceivedMail> mails = refusing.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].rcpt_to, std::vector<std::string>{"admin@example.test"});
}

TEST_F(MailContent, RefusedSenderIsItsOwnFailure) {
  MailPeer refusing(testmail::PeerOptions().RefuseSender("blocked@example.test"));
  ASSERT_TRUE(refusing.ok()) << refusing.error();
  MailArguments mail;
  mail.sender = "blocked@example.test";
  EXPECT_EQ(Send(kit_, ServerArguments::For(refusing), mail), MAILKIT_E_SENDER_REFUSED);
  EXPECT_TRUE(refusing.Messages().empty());
}

TEST_F(MailContent, PlainSendingTakesThePortFromTheServerText) {
  // CheckMailServer and SendAttachedMail have no port parameter; the port travels as "host:port"
  // in the server text.
  const std::string server = std::string(peer_.host()) + ":" + std::to_string(peer_.smtp_port());
  const std::string content = "INSERT INTO log VALUES (1);\r\n";
  EXPECT_EQ(kit_.CheckMailServer(server.c_str(), 30), MAILKIT_OK);
  // The content has 29 bytes, but the size passed is 29 * 3 + 4096 = 4183. Reading must therefore
  // stop at the NUL, and the attachment must come out with the 29 bytes alone.
  EXPECT_EQ(kit_.SendAttachedMail(content.c_str(), "SQL export", "db@example.test", 0,
                                  server.c_str(), 30, nullptr, "sql\\maintenance_all.sql",
                                  static_cast<int>(content.size()) * 3 + 4096),
            MAILKIT_OK);
  const std::vector<ReceivedMail> mails = peer_.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].mail_from, "") << "no sender: the null reverse path";
  EXPECT_EQ(mails[0].Header("From"), "");
  ASSERT_EQ(mails[0].attachments.size(), 1u);
  EXPECT_EQ(mails[0].attachments[0].name, "maintenance_all.sql");
  EXPECT_EQ(mails[0].attachments[0].data, content);
  // This call has no parameter for the mailer, so no such header may appear.
  EXPECT_EQ(mails[0].Header("X-Mailer"), "");
}

TEST_F(MailContent, ContentIsReadNoFurtherThanItsDeclaredSize) {
  const char buffer[] = {'a', 'b', 'c', 'd', 'e', 'f'};  // no NUL within the size given
  // The size is 4 while the array holds six characters and no NUL. Reading stops at the size and
  // gives "abcd"; one byte too many would bring in the "e".
  EXPECT_EQ(kit_.SendMailEx(buffer, "s", "r@example.test", 1, server_.server.c_str(),
                            server_.port, 10, "s@example.test", "part.txt", 4, 0, 0, nullptr,
                            "", "", nullptr, 0, 0, 0, 0, 0, 0, "m"),
            MAILKIT_OK);
  const std::vector<ReceivedMail> mails = peer_.Messages();
  ASSERT_EQ(mails.size(), 1u);
  ASSERT_EQ(mails[0].attachments.size(), 1u);
  EXPECT_EQ(mails[0].attachments[0].data, "abcd");
}

TEST_F(MailContent, NothingIsPrintedNotEvenOnFailure) {
  plat::TestInstallation installation;  // whose choice lets the login go in clear
  ASSERT_TRUE(installation.ok());
  MailPeer::AllowLoginsInClear();
  MailPeer auth_peer(testmail::PeerOptions().Auth("PLAIN"));
  ASSERT_TRUE(auth_peer.ok()) << auth_peer.error();
  ServerArguments server = ServerArguments::For(auth_peer).WithSmtpAuth();
  // Capturing starts once the setup is done and ends before the first comparison, since a failed
  // expectation prints as well. That is why both results are kept in variables until then.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int good = Send(kit_, server, MailArguments());
  server.password = "Wrong-Secret-77";
  const int bad = Check(kit_, server);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(good, MAILKIT_OK);
  EXPECT_EQ(bad, MAILKIT_E_SMTP_AUTH);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

}  // namespace
