// The library as a whole: its exports, the counted socket start, loading and freeing it per
// check, and the batch connection (OpenSMTPConnection, SendMailSingle, CloseSMTPConnection).
#include "mail_server.h"
#include "silent_socket.h"
#include "testsupport/stage_library.h"

#include <gtest/gtest.h>

#include "platform/test_installation.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using testmail::MailPeer;
using testmail::ReceivedMail;

// Drives the loaded library against a MailPeer, which records sessions and mails, and compares the
// return codes with what the peer saw. Plain tests cover the export list, the counted starts and
// unloading; the Batch fixture starts the sockets, its tests open one connection and send through
// it, and TearDown closes it. CountEvents does the matching on the peer's side: it counts events
// that contain a space followed by the word, so a word at the very start of an event does not
// count, while a longer word with the same beginning does.
int CountEvents(const std::vector<std::string>& events, const std::string& word) {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const std::string& e) {
    return e.find(" " + word) != std::string::npos;
  }));
}

// The sets must be equal, so an added export fails this test just as a missing one does.
TEST(MailkitLibrary, ExportsExactlyItsNineEntryPoints) {
  EXPECT_EQ(testsupport::ExportedNames(std::string(PELORIN_STAGE_DIR) + "/mailkit.so"),
            (std::set<std::string>{"WinsockStart", "WinsockClose", "CheckMailServer",
                                   "CheckMailServerEx", "SendMailEx", "SendAttachedMail",
                                   "OpenSMTPConnection", "SendMailSingle",
                                   "CloseSMTPConnection"}));
}

// Two starts allow two closes that return 0; a close without a start behind it returns -1, whether
// before the first start or after the last pair.
TEST(MailkitLibrary, SocketStartsAndClosesAreCountedInPairs) {
  MailkitBinding kit;
  ASSERT_TRUE(kit.ok()) << plat::LastLibraryError();
  EXPECT_EQ(kit.WinsockClose(), -1) << "nothing started yet";
  EXPECT_EQ(kit.WinsockStart(), 1);
  EXPECT_EQ(kit.WinsockStart(), 1);
  EXPECT_EQ(kit.WinsockClose(), 0);
  EXPECT_EQ(kit.WinsockClose(), 0);
  EXPECT_EQ(kit.WinsockClose(), -1) << "a third close has no start left";
}

TEST(MailkitLibrary, LoadedAndFreedForEachCheckAsTheConsoleDoes) {
  MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  for (int round = 0; round < 3; ++round) {
    // Declared inside the loop, so its destructor frees the library at the end of each round. The
    // peer lives outside and gathers the events of all three rounds.
    MailkitBinding kit;
    ASSERT_TRUE(kit.ok()) << plat::LastLibraryError();
    EXPECT_EQ(Check(kit, ServerArguments::For(peer)), MAILKIT_OK) << "round " << round;
  }
  // Each check ended its session with QUIT.
  EXPECT_EQ(CountEvents(peer.SmtpEvents(), "quit"), 3);
}

TEST(MailkitLibrary, BatchLeftOpenEndsWhenTheLibraryIsFreed) {
  MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  {
    // The inner block frees the library while the peer is still running. Nothing here calls
    // CloseSMTPConnection, so the one QUIT counted below has to come from unloading.
    MailkitBinding kit;
    ASSERT_TRUE(kit.ok());
    ASSERT_EQ(Open(kit, ServerArguments::For(peer), "alert@example.test"), MAILKIT_OK);
  }
  EXPECT_EQ(CountEvents(peer.SmtpEvents(), "quit"), 1);
}

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.ok()) << plat::LastLibraryError();
    ASSERT_TRUE(peer_.ok()) << peer_.error();
    ASSERT_EQ(kit_.WinsockStart(), 1);
  }
  void TearDown() override {
    // Runs after each Batch test, also those that never opened a connection or closed it
    // themselves, so closing with nothing open must return MAILKIT_OK too.
    EXPECT_EQ(kit_.CloseSMTPConnection(), MAILKIT_OK);
    EXPECT_EQ(kit_.WinsockClose(), 0);
  }

  int SendSingle(const std::string& recipient, const std::string& subject,
                 const std::string& body) {
    // The buffer is always 2048 bytes, matching the size passed below: a shorter body is padded
    // with NULs, a longer one would be cut.
    std::string field = body;
    field.resize(2048, '\0');  // the queue record's body field
    return kit_.SendMailSingle(field.c_str(), subject.c_str(), recipient.c_str(), 0, nullptr,
                               2048, "Pelorin Ver.3.00.0000");
  }

  MailkitBinding kit_;
  MailPeer peer_{testmail::PeerOptions().RefuseRecipient("gone@example.test")};
};

TEST_F(Batch, EveryMailGoesOverTheOneOpenSession) {
  ASSERT_EQ(Open(kit_, ServerArguments::For(peer_), "alert@example.test"), MAILKIT_OK);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(SendSingle("admin" + std::to_string(i) + "@example.test",
                         "Toner low " + std::to_string(i), "Line 1\nLine 2\n"),
              MAILKIT_OK);
  }
  const std::vector<ReceivedMail> mails = peer_.Messages();
  ASSERT_EQ(mails.size(), 3u);
  for (const ReceivedMail& mail : mails) {
    // An equal session number shows that the mails shared one connection; the single "connect"
    // event counted at the end confirms it.
    EXPECT_EQ(mail.session, mails[0].session);
    EXPECT_EQ(mail.mail_from, "alert@example.test");
    EXPECT_EQ(mail.body, "Line 1\r\nLine 2\r\n");
    EXPECT_EQ(mail.Header("X-Mailer"), "Pelorin Ver.3.00.0000");
    EXPECT_TRUE(mail.attachments.empty());
  }
  EXPECT_EQ(mails[2].subject, "Toner low 3");
  EXPECT_EQ(CountEvents(peer_.SmtpEvents(), "connect"), 1);
}

TEST_F(Batch, RefusedMailLeavesTheBatchUsable) {
  ASSERT_EQ(Open(kit_, ServerArguments::For(peer_), "alert@example.test"), MAILKIT_OK);
  // The refusal concerns this recipient alone. The connection stays open, and the next mail goes
  // through without another Open.
  EXPECT_EQ(SendSingle("gone@example.test", "first", "x"), MAILKIT_E_RECIPIENT_REFUSED);
  EXPECT_EQ(SendSingle("admin@example.test", "second", "y"), MAILKIT_OK);
  const std::vector<ReceivedMail> mails = peer_.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].subject, "second");
}

TEST_F(Batch, NoMailWithoutAnOpenConnection) {
  EXPECT_EQ(SendSingle("admin@example.test", "s", "b"), MAILKIT_E_NOT_OPEN);
  ServerArguments closed = ServerArguments::For(peer_);
  closed.port = ClosedPort();
  // A failed Open must leave no connection behind, so the send after it gives the same code as the
  // send before it.
  EXPECT_NE(Open(kit_, closed, "alert@example.test"), MAILKIT_OK);
  EXPECT_EQ(SendSingle("admin@example.test", "s", "b"), MAILKIT_E_NOT_OPEN);
  EXPECT_EQ(kit_.CloseSMTPConnection(), MAILKIT_OK) << "closing after a failed open is fine";
  ASSERT_EQ(Open(kit_, ServerArguments::For(peer_), "alert@example.test"), MAILKIT_OK);
  EXPECT_EQ(kit_.CloseSMTPConnection(), MAILKIT_OK);
  EXPECT_EQ(SendSingle("admin@example.test", "s", "b"), MAILKIT_E_NOT_OPEN);
  EXPECT_TRUE(peer_.Messages().empty());
}

TEST_F(Batch, BadSenderOrTextsAreRefusedBeforeAnythingIsSent) {
  // The sender belongs to the whole batch and is given at Open, so its line break is refused
  // there; recipient and subject are checked with each mail.
  EXPECT_EQ(Open(kit_, ServerArguments::For(peer_), "a@example.test\r\nRCPT TO:<x@y>"),
            MAILKIT_E_ARGUMENT);
  ASSERT_EQ(Open(kit_, ServerArguments::For(peer_), "alert@example.test"), MAILKIT_OK);
  EXPECT_EQ(SendSingle("admin@example.test\r\nDATA", "s", "b"), MAILKIT_E_ARGUMENT);
  EXPECT_EQ(SendSingle("admin@example.test", "s\r\nBcc: x@y", "b"), MAILKIT_E_ARGUMENT);
  EXPECT_TRUE(peer_.Messages().empty());
}

TEST_F(Batch, LoginHappensOnceWhenTheBatchOpens) {
  plat::TestInstallation installation;  // whose choice lets the login go in clear
  ASSERT_TRUE(installation.ok());
  MailPeer::AllowLoginsInClear();
  // A peer of its own, because the fixture's peer_ is built without a login.
  MailPeer auth_peer(testmail::PeerOptions().Auth("LOGIN"));
  ASSERT_TRUE(auth_peer.ok()) << auth_peer.error();
  ServerArguments server = ServerArguments::For(auth_peer).WithSmtpAuth();
  server.password = "wrong";
  EXPECT_EQ(Open(kit_, server, "alert@example.test"), MAILKIT_E_SMTP_AUTH);
  EXPECT_EQ(SendSingle("admin@example.test", "s", "b"), MAILKIT_E_NOT_OPEN);
  server.password = testmail::kPassword;
  ASSERT_EQ(Open(kit_, server, "alert@example.test"), MAILKIT_OK);
  EXPECT_EQ(SendSingle("a@example.test", "one", "b"), MAILKIT_OK);
  EXPECT_EQ(SendSingle("b@example.test", "two", "b"), MAILKIT_OK);
  const std::vector<ReceivedMail> mails = auth_peer.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[1].auth_user, testmail::kUser);
  EXPECT_EQ(mails[0].session, mails[1].session);
  // The failed login with the wrong password is not an "ok" event. A count of 1 after two mails
  // means the second mail did not log in again.
  EXPECT_EQ(CountEvents(auth_peer.SmtpEvents(), "auth LOGIN mailtest ok"), 1);
}

}  // namespace
