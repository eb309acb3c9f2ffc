// Reaching the server: every login (none, SMTP AUTH PLAIN, LOGIN and NTLM with its domain,
// POP before SMTP with USER/PASS and APOP) over every encryption (none, TLS from the first
// byte, STARTTLS), certificate checks, and each way a server check fails.
#include "mail_server.h"
#include "silent_socket.h"

#include <gtest/gtest.h>

#include "platform/test_installation.h"

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testmail::MailPeer;
using testmail::PeerOptions;
using testmail::ReceivedMail;

// Checks logins and encryptions in both directions: combinations that must work, and settings or
// servers that must fail with a particular code. AccessCases builds a table of peers with matching
// arguments, and ServerAccess runs a check and a send for each entry. ServerCheck does the
// opposite, mostly through ExpectEachRefused, which expects one code from both calls and no mail
// at the peer. A separate test covers passwords over plain connections, which need the
// installation's choice; the other tests make that choice first wherever a login goes out in
// clear.
struct AccessCase {
  std::string name;
  PeerOptions peer;
  // A plain function pointer, so the lambdas in the tables cannot capture anything.
  void (*arguments)(ServerArguments&);
  std::string auth_user;  // as the peer records it
  bool tls;
  bool login_in_clear = false;  // a password goes over a connection without TLS
};

// Turns the encryption the client asks for into the peer's matching setting; SmtpEncryption goes
// the other way.
std::string PeerTls(int encryption) {
  return encryption == MAILKIT_ENCRYPTION_TLS        ? "implicit"
         : encryption == MAILKIT_ENCRYPTION_STARTTLS ? "starttls"
                                                     : "none";
}

// Three encryptions with six logins each give 18 entries, and the two POP encryption cases at the
// end make 20.
std::vector<AccessCase> AccessCases() {
  std::vector<AccessCase> cases;
  const struct {
    const char* name;
    int encryption;
  } encryptions[] = {{"Plain", MAILKIT_ENCRYPTION_NONE},
                     {"Tls", MAILKIT_ENCRYPTION_TLS},
                     {"StartTls", MAILKIT_ENCRYPTION_STARTTLS}};
  for (const auto& e : encryptions) {
    const bool tls = e.encryption != MAILKIT_ENCRYPTION_NONE;
    // Takes the peer options by value, since it sets the SMTP encryption on its own copy. The name
    // is joined from login and encryption, for example "AuthPlainOverTls".
    auto add = [&](const char* login, PeerOptions peer, void (*arguments)(ServerArguments&),
                   std::string user) {
      peer.smtp_tls = PeerTls(e.encryption);
      // SMTP AUTH over a plain SMTP connection, or any POP login over a plain POP one.
      const bool in_clear = (peer.pop_before_smtp || (!tls && !user.empty()));
      // The name becomes part of the test's name, so it has to be unique and made of letters and
      // digits.
      cases.push_back({std::string(login) + "Over" + e.name, peer, arguments, user, tls, in_clear});
    };
    add("NoLogin", PeerOptions(), [](ServerArguments&) {}, "");
    add("AuthPlain", PeerOptions().Auth("PLAIN"), [](ServerArguments& a) { a.WithSmtpAuth(); },
        testmail::kUser);
    add("AuthLogin", PeerOptions().Auth("LOGIN"), [](ServerArguments& a) { a.WithSmtpAuth(); },
        testmail::kUser);
    // The peer offers PLAIN too. Because it records the user as domain, back slash and user, the
    // expected text fails if PLAIN was chosen or the domain got lost.
    add("AuthNtlmWithDomain", PeerOptions().Auth("PLAIN").Auth("NTLM"),
        [](ServerArguments& a) {
          a.WithSmtpAuth();
          a.ntlm = 1;
          a.domain = testmail::kNtlmDomain;
        },
        std::string(testmail::kNtlmDomain) + "\\" + testmail::kUser);
    // The login happens at the POP server, so the SMTP session itself must show no user.
    add("PopBeforeSmtp", PeerOptions().PopBeforeSmtp(),
        [](ServerArguments& a) { a.WithPopBeforeSmtp(); }, "");
    add("ApopBeforeSmtp", PeerOptions().Apop().PopBeforeSmtp(),
        [](ServerArguments& a) { a.WithPopBeforeSmtp(1); }, "");
  }
  // The POP server's own encryption, with its certificate checked.
  cases.push_back({"PopBeforeSmtpOverPopTls",
                   PeerOptions().Pop("implicit").PopBeforeSmtp(),
                   [](ServerArguments& a) {
                     a.WithPopBeforeSmtp();
                     a.pop_encryption = MAILKIT_ENCRYPTION_TLS;
                     a.pop_certificate = 1;
                   },
                   "", false});
  cases.push_back({"PopBeforeSmtpOverPopStls",
                   PeerOptions().Pop("stls").PopBeforeSmtp(),
                   [](ServerArguments& a) {
                     a.WithPopBeforeSmtp();
                     a.pop_encryption = MAILKIT_ENCRYPTION_STARTTLS;
                     a.pop_certificate = 1;
                   },
                   "", false});
  return cases;
}

// A case stores its SMTP encryption once, in the peer options; the client's setting is derived
// from it here, so the two sides always agree.
int SmtpEncryption(const PeerOptions& peer) {
  return peer.smtp_tls == "implicit"   ? MAILKIT_ENCRYPTION_TLS
         : peer.smtp_tls == "starttls" ? MAILKIT_ENCRYPTION_STARTTLS
                                       : MAILKIT_ENCRYPTION_NONE;
}

class ServerAccess : public ::testing::TestWithParam<AccessCase> {
 protected:
  void SetUp() override {
    // Needed because the encrypted cases have their certificates checked, and the peer's comes
    // from the test CA.
    MailPeer::TrustTestCa();
    ASSERT_TRUE(kit_.ok()) << plat::LastLibraryError();
  }
  MailkitBinding kit_;
};

TEST_P(ServerAccess, CheckPassesAndTheMailArrives) {
  const AccessCase& c = GetParam();
  // A login in clear goes out only where the installation chose so.
  std::unique_ptr<plat::TestInstallation> installation;
  if (c.login_in_clear) {
    installation = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation->ok());
    MailPeer::AllowLoginsInClear();
  }
  MailPeer peer(c.peer);
  ASSERT_TRUE(peer.ok()) << peer.error();
  ServerArguments server = ServerArguments::For(peer);
  server.smtp_encryption = SmtpEncryption(c.peer);
  // Whenever SMTP is encrypted the certificate is checked too, so these cases also prove that a
  // good one is accepted.
  server.smtp_certificate = server.smtp_encryption != MAILKIT_ENCRYPTION_NONE ? 1 : 0;
  // Applied after the general settings, so a case can add its login and POP encryption on top of
  // them.
  c.arguments(server);
  ASSERT_EQ(kit_.WinsockStart(), 1);
  EXPECT_EQ(Check(kit_, server), MAILKIT_OK);
  EXPECT_EQ(Send(kit_, server, MailArguments()), MAILKIT_OK);
  EXPECT_EQ(kit_.WinsockClose(), 0);
  const std::vector<ReceivedMail> mails = peer.Messages();
  // Check and Send both succeeded, yet one message is expected: the check must not deliver
  // anything.
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].auth_user, c.auth_user);
  EXPECT_EQ(mails[0].tls, c.tls);
  if (c.peer.pop_before_smtp) {
    const std::string method = c.peer.apop ? "APOP " : "USER ";
    const std::vector<std::string> logins = peer.PopLogins();
    ASSERT_EQ(logins.size(), 2u) << "one login for the check, one for the mail";
    // Index 1 is the login made for the mail, after the one made for the check.
    EXPECT_EQ(logins[1], method + testmail::kUser + " 127.0.0.1 ok");
    const std::vector<std::string> events = peer.PopEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "127.0.0.1 quit"), 2)
        << "each POP session ends with QUIT";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLoginAndEncryption, ServerAccess,
                         ::testing::ValuesIn(AccessCases()),
                         [](const auto& info) { return info.param.name; });

// Without the installation's choice a password never goes in clear: a plain connection that
// carries a login takes STARTTLS (STLS), and fails before the login when none is offered; a
// server that offers it gets the login over TLS, its certificate checked.
TEST(LoginsInClear, NeedTheInstallationsChoice) {
  MailPeer::TrustTestCa();
  MailkitBinding kit;
  ASSERT_TRUE(kit.ok()) << plat::LastLibraryError();
  plat::TestInstallation installation;  // whose machine hive holds no choice
  ASSERT_TRUE(installation.ok());
  {
    // Each block starts its own peer, so the events and mails looked at belong to that block
    // alone.
    MailPeer peer(PeerOptions().Auth("PLAIN"));
    ASSERT_TRUE(peer.ok()) << peer.error();
    ServerArguments server = ServerArguments::For(peer).WithSmtpAuth();
    // The settings ask for no encryption. STARTTLS is still required because a password would
    // travel, and this peer offers none, hence a TLS error and not a login error.
    EXPECT_EQ(Check(kit, server), MAILKIT_E_TLS);
    EXPECT_EQ(Send(kit, server, MailArguments()), MAILKIT_E_TLS);
    EXPECT_TRUE(peer.Messages().empty());
    // The return code alone would not show whether the password had already left; the absence of
    // an "auth" event does.
    for (const std::string& event : peer.SmtpEvents()) EXPECT_EQ(event.find(" auth "), std::string::npos) << event;
  }
  {
    MailPeer peer(PeerOptions().PopBeforeSmtp());
    ASSERT_TRUE(peer.ok()) << peer.error();
    ServerArguments server = ServerArguments::For(peer).WithPopBeforeSmtp();
    EXPECT_NE(Send(kit, server, MailArguments()), MAILKIT_OK);
    // An empty login list shows that the POP session stopped before the password was sent.
    EXPECT_TRUE(peer.PopLogins().empty());
    EXPECT_TRUE(peer.Messages().empty());
  }
  {
    MailPeer peer(PeerOptions().SmtpTls("starttls").Auth("PLAIN"));
    ASSERT_TRUE(peer.ok()) << peer.error();
    // smtp_encryption is still NONE here. The expected tls flag shows that the library moved to
    // TLS on its own because the server offered it.
    ServerArguments server = ServerArguments::For(peer).WithSmtpAuth();
    server.smtp_certificate = 1;
    EXPECT_EQ(Send(kit, server, MailArguments()), MAILKIT_OK);
    const std::vector<ReceivedMail> mails = peer.Messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].tls);
    EXPECT_EQ(mails[0].auth_user, testmail::kUser);
  }
  {
    // A plain server without a login: STARTTLS when offered, else on in clear.
    MailPeer peer(PeerOptions().SmtpTls("starttls"));
    ASSERT_TRUE(peer.ok()) << peer.error();
    ServerArguments server = ServerArguments::For(peer);
    server.smtp_certificate = 1;
    EXPECT_EQ(Send(kit, server, MailArguments()), MAILKIT_OK);
    ASSERT_EQ(peer.Messages().size(), 1u);
    EXPECT_TRUE(peer.Messages()[0].tls);
  }
  // Kept for last, because the choice then holds for the rest of the test. The same kind of peer
  // and arguments gave MAILKIT_E_TLS in the first block and must now succeed, without TLS. The
  // library was loaded long before, so the choice cannot be one it read just at loading.
  MailPeer::AllowLoginsInClear();
  MailPeer peer(PeerOptions().Auth("PLAIN"));
  ASSERT_TRUE(peer.ok()) << peer.error();
  EXPECT_EQ(Send(kit, ServerArguments::For(peer).WithSmtpAuth(), MailArguments()), MAILKIT_OK);
  ASSERT_EQ(peer.Messages().size(), 1u);
  EXPECT_FALSE(peer.Messages()[0].tls);
}

// A peer, what the caller passes it, and the failure both the check and a send must give.
struct RefusalCase {
  const char* what;
  PeerOptions peer;
  void (*arguments)(ServerArguments&);
  int code;
};

// Its tests expect failures from a login or a connection, so the choice for logins in clear is
// made up front. Without it a plain peer would give MAILKIT_E_TLS before the login was tried, and
// the login codes could not be told apart. installation_ is declared before kit_ and so outlives
// the loaded library.
class ServerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    MailPeer::TrustTestCa();
    ASSERT_TRUE(kit_.ok()) << plat::LastLibraryError();
    // The refusals of plain peers: the installation lets logins go in clear.
    ASSERT_TRUE(installation_.ok());
    MailPeer::AllowLoginsInClear();
  }
  plat::TestInstallation installation_;
  // The check and a send give the case's failure, and the peer receives nothing.
  void ExpectEachRefused(const std::vector<RefusalCase>& cases) {
    // Every case gets a new peer. A peer that fails to start ends this helper and with it the
    // remaining cases.
    for (const RefusalCase& c : cases) {
      SCOPED_TRACE(c.what);
      MailPeer peer(c.peer);
      ASSERT_TRUE(peer.ok()) << peer.error();
      ServerArguments server = ServerArguments::For(peer);
      c.arguments(server);
      EXPECT_EQ(Check(kit_, server), c.code);
      EXPECT_EQ(Send(kit_, server, MailArguments()), c.code);
      EXPECT_TRUE(peer.Messages().empty());
    }
  }
  MailkitBinding kit_;
};

TEST_F(ServerCheck, WrongCredentialsFailAndNothingIsSent) {
  // The domain is part of an NTLM login: with the right user and password but no domain, the peer
  // must still refuse. Failures at the POP server have a code of their own, so the caller can tell
  // which login was wrong.
  ExpectEachRefused({
      {"PLAIN, wrong password", PeerOptions().Auth("PLAIN"),
       [](ServerArguments& a) { a.WithSmtpAuth().password = "wrong"; }, MAILKIT_E_SMTP_AUTH},
      {"LOGIN, wrong user", PeerOptions().Auth("LOGIN"),
       [](ServerArguments& a) { a.WithSmtpAuth().user = "intruder"; }, MAILKIT_E_SMTP_AUTH},
      {"NTLM, wrong password", PeerOptions().Auth("NTLM"),
       [](ServerArguments& a) {
         a.WithSmtpAuth().password = "wrong";
         a.ntlm = 1;
         a.domain = testmail::kNtlmDomain;
       },
       MAILKIT_E_SMTP_AUTH},
      {"NTLM, no domain passed", PeerOptions().Auth("NTLM"),
       [](ServerArguments& a) {
         a.WithSmtpAuth();
         a.ntlm = 1;
       },
       MAILKIT_E_SMTP_AUTH},
      {"POP, wrong password", PeerOptions().PopBeforeSmtp(),
       [](ServerArguments& a) { a.WithPopBeforeSmtp().password = "wrong"; }, MAILKIT_E_POP_LOGIN},
      {"APOP, wrong password", PeerOptions().Apop().PopBeforeSmtp(),
       [](ServerArguments& a) { a.WithPopBeforeSmtp(1).password = "wrong"; },
       MAILKIT_E_POP_LOGIN},
  });
}

TEST_F(ServerCheck, LoginTheServerDoesNotOfferFailsInsteadOfSendingWithout) {
  // A login that was asked for is never replaced by a weaker one or left out: NTLM does not fall
  // back to the PLAIN on offer, and APOP does not fall back to USER and PASS. The same holds for
  // encryption, where a server without it gives MAILKIT_E_TLS.
  ExpectEachRefused({
      {"SMTP AUTH against a server without AUTH", PeerOptions(),
       [](ServerArguments& a) { a.WithSmtpAuth(); }, MAILKIT_E_SMTP_AUTH_UNSUPPORTED},
      {"NTLM against a server with PLAIN only", PeerOptions().Auth("PLAIN"),
       [](ServerArguments& a) {
         a.WithSmtpAuth();
         a.ntlm = 1;
         a.domain = testmail::kNtlmDomain;
       },
       MAILKIT_E_SMTP_AUTH_UNSUPPORTED},
      {"APOP against a POP server without it", PeerOptions().PopBeforeSmtp(),
       [](ServerArguments& a) { a.WithPopBeforeSmtp(1); }, MAILKIT_E_POP_APOP_UNSUPPORTED},
      {"STARTTLS against a server without it", PeerOptions(),
       [](ServerArguments& a) { a.smtp_encryption = MAILKIT_ENCRYPTION_STARTTLS; },
       MAILKIT_E_TLS},
      {"TLS against a plain server", PeerOptions(),
       [](ServerArguments& a) { a.smtp_encryption = MAILKIT_ENCRYPTION_TLS; }, MAILKIT_E_TLS},
  });
}

TEST_F(ServerCheck, MailWithoutPopLoginIsRefusedByAPopBeforeSmtpServer) {
  MailPeer peer(PeerOptions().PopBeforeSmtp());
  ASSERT_TRUE(peer.ok()) << peer.error();
  // The arguments ask for no login at all, so no POP session takes place and the peer turns the
  // mail down at the sender.
  const ServerArguments server = ServerArguments::For(peer);
  EXPECT_EQ(Send(kit_, server, MailArguments()), MAILKIT_E_SENDER_REFUSED);
  EXPECT_TRUE(peer.Messages().empty());
  EXPECT_TRUE(peer.PopLogins().empty());
}

TEST_F(ServerCheck, UnreachableOrSilentServersFail) {
  // Must stay in scope through the loop, or the third case would meet a closed port and not a
  // silent server.
  LoopbackListener silent;  // takes the connection, never greets
  const int closed = ClosedPort();
  struct Case {
    const char* what;
    std::string server;
    int port;
    int code;
  };
  const Case cases[] = {
      {"nobody listening", "127.0.0.1", closed, MAILKIT_E_SMTP_CONNECT},
      {"no such host", "no-such-host.invalid", 25, MAILKIT_E_SMTP_CONNECT},
      {"no greeting within the time-out", "127.0.0.1", silent.port(), MAILKIT_E_SMTP_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServerArguments server;
    server.server = c.server;
    server.port = c.port;
    // Short, because the silent server is waited for until the time-out runs out.
    server.timeout = 2;
    EXPECT_EQ(Check(kit_, server), c.code);
  }
  MailPeer peer(PeerOptions().PopBeforeSmtp());
  ASSERT_TRUE(peer.ok()) << peer.error();
  ServerArguments pop_closed = ServerArguments::For(peer).WithPopBeforeSmtp();
  // The SMTP port still points to a running peer. The POP error shows that the POP login comes
  // first and that its failure ends the check.
  pop_closed.pop_port = closed;
  EXPECT_EQ(Check(kit_, pop_closed), MAILKIT_E_POP_CONNECT);
}

TEST_F(ServerCheck, CertificatesAreCheckedWhenAsked) {
  struct Case {
    const char* what;
    const char* certificate;
    bool trust_test_ca;
    int check_flag;
    int code;
  };
  // Two things are tested separately, the host name and the issuer: either one wrong gives
  // MAILKIT_E_CERTIFICATE, and with the flag at 0 the same certificates pass.
  const Case cases[] = {
      {"test CA, right host", "localhost", true, 1, MAILKIT_OK},
      {"test CA, another host's name", "other-host", true, 1, MAILKIT_E_CERTIFICATE},
      {"another host's name, check off", "other-host", true, 0, MAILKIT_OK},
      {"no CA vouches for it", "untrusted", true, 1, MAILKIT_E_CERTIFICATE},
      {"unknown CA, check off", "untrusted", true, 0, MAILKIT_OK},
      {"test CA not trusted: the system store alone", "localhost", false, 1,
       MAILKIT_E_CERTIFICATE},
  };
  // Both ways of starting TLS run through the six cases, which makes 12 checks.
  for (const char* tls : {"implicit", "starttls"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tls) + ": " + c.what);
      MailPeer peer(PeerOptions().SmtpTls(tls).Certificate(c.certificate));
      ASSERT_TRUE(peer.ok()) << peer.error();
      ServerArguments server = ServerArguments::For(peer);
      server.smtp_encryption = std::string(tls) == "implicit" ? MAILKIT_ENCRYPTION_TLS
                                                              : MAILKIT_ENCRYPTION_STARTTLS;
      server.smtp_certificate = c.check_flag;
      // Done after the library was loaded, so the variable has to be read anew for each
      // connection.
      if (!c.trust_test_ca) unsetenv(MAILKIT_CA_FILE_VARIABLE);
      EXPECT_EQ(Check(kit_, server), c.code);
      // Puts the test CA back for the next case. The expectation above does not abort, so this
      // line is reached even when it fails.
      MailPeer::TrustTestCa();
    }
  }
  // SMTP is plain here, so the certificate error can come from the POP side alone; switching the
  // POP flag off then lets the same peer pass.
  MailPeer pop_peer(PeerOptions().Certificate("other-host").Pop("implicit").PopBeforeSmtp());
  ASSERT_TRUE(pop_peer.ok()) << pop_peer.error();
  ServerArguments pop = ServerArguments::For(pop_peer).WithPopBeforeSmtp();
  pop.pop_encryption = MAILKIT_ENCRYPTION_TLS;
  pop.pop_certificate = 1;
  EXPECT_EQ(Check(kit_, pop), MAILKIT_E_CERTIFICATE);
  pop.pop_certificate = 0;
  EXPECT_EQ(Check(kit_, pop), MAILKIT_OK);
}

TEST_F(ServerCheck, ArgumentsThatCannotWorkAreRefusedBeforeConnecting) {
  MailPeer peer;
  ASSERT_TRUE(peer.ok()) << peer.error();
  struct Case {
    const char* what;
    void (*change)(ServerArguments&);
  };
  // One value is spoiled per case. 70000 lies above the highest port, 65535, and the SMTP AUTH
  // case fails because For leaves the user empty. The line breaks would otherwise let one value
  // carry a further protocol command such as QUIT or DELE.
  const Case cases[] = {
      {"empty server", [](ServerArguments& a) { a.server = ""; }},
      {"port out of range", [](ServerArguments& a) { a.port = 70000; }},
      {"unknown authentication", [](ServerArguments& a) { a.auth = 3; }},
      {"unknown encryption", [](ServerArguments& a) { a.smtp_encryption = 3; }},
      {"SMTP AUTH without a user", [](ServerArguments& a) { a.auth = MAILKIT_AUTH_SMTP; }},
      {"a line break in the password",
       [](ServerArguments& a) { a.WithSmtpAuth().password = "pw\r\nQUIT"; }},
      {"a line break in the POP user",
       [](ServerArguments& a) { a.WithPopBeforeSmtp().user = "u\r\nDELE 1"; }},
      {"a line break in the server", [](ServerArguments& a) { a.server += "\r\n"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so that one change does not carry over into the next.
    ServerArguments server = ServerArguments::For(peer);
    c.change(server);
    EXPECT_EQ(Check(kit_, server), MAILKIT_E_ARGUMENT);
  }
  // Covers the whole loop: none of the cases may have reached the peer.
  EXPECT_TRUE(peer.SmtpEvents().empty());
  // Null pointers come back as an argument error like an empty server text does, and must not
  // crash the library.
  EXPECT_EQ(kit_.CheckMailServerEx(nullptr, 25, 30, 0, 0, nullptr, nullptr, nullptr, nullptr, 0,
                                   0, 0, 0, 0, 0),
            MAILKIT_E_ARGUMENT);
}

}  // namespace
