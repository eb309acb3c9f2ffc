// The reading of the common arguments, which decides ports, time-outs and refusals before
// any connection: tested on the library's own source, since a default port cannot be
// reached from a test.
#include "mailkit/mailkit.h"
#include "server_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mailkit::CommonArguments;
using mailkit::Encryption;
using mailkit::ServerSettings;

// Each row gives one text to SplitHostAndPort with the verdict and parts expected. A port of 0
// with ok set means the text named no port, which leaves the choice to the later defaults. Port
// numbers run from 1 to 65535, so "host:0" and "host:65536" are both refused.
TEST(ServerText, HostAndOptionalPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  // A bare IPv6 address is taken whole as the host, its last group not being read as a port. To
  // name a port it needs brackets, which are dropped from the host: "[2001:db8::25]:465" gives
  // "2001:db8::25" and 465.
  const Case cases[] = {
      {"mail.example.test", true, "mail.example.test", 0},
      {"mail.example.test:2525", true, "mail.example.test", 2525},
      {"127.0.2.7:587", true, "127.0.2.7", 587},
      {"[2001:db8::25]:465", true, "2001:db8::25", 465},
      {"[2001:db8::25]", true, "2001:db8::25", 0},
      {"2001:db8::25", true, "2001:db8::25", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:25x", false, "", 0},
      {"host:", false, "", 0},
      {":25", false, "", 0},
      {"[2001:db8::25]x", false, "", 0},
      {"", false, "", 0},
      {"two words", false, "", 0},
      {"host\r\nQUIT", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string host;
    // Starts at a value no row expects, so the rows with port 0 pass only if the function really
    // writes the 0.
    int port = -1;
    EXPECT_EQ(mailkit::SplitHostAndPort(c.text, host, port), c.ok);
    // After a refusal only the return value counts; what host and port then hold is left open.
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    }
  }
}

TEST(CommonArgumentsReading, PortsAndTimeOutsDefaultAndClamp) {
  struct Case {
    const char* what;
    const char* server;
    int port;
    int encryption;
    int timeout;
    int expected_port;
    int expected_timeout;
  };
  // The port comes from the argument, else from the server text, else from the encryption:
  // "mx:2525" with 587 gives 587, with 0 gives 2525, and "mx" alone gives 465 for TLS but 25 for
  // plain and STARTTLS. Time-outs of zero or less become 30 seconds, and 1000000 is cut to 3600.
  const Case cases[] = {
      {"plain, no port", "mx", 0, MAILKIT_ENCRYPTION_NONE, 30, 25, 30},
      {"STARTTLS, no port", "mx", 0, MAILKIT_ENCRYPTION_STARTTLS, 30, 25, 30},
      {"TLS, no port", "mx", 0, MAILKIT_ENCRYPTION_TLS, 30, 465, 30},
      {"port in the text", "mx:2525", 0, MAILKIT_ENCRYPTION_NONE, 30, 2525, 30},
      {"the argument wins", "mx:2525", 587, MAILKIT_ENCRYPTION_NONE, 30, 587, 30},
      {"no time-out", "mx", 25, MAILKIT_ENCRYPTION_NONE, 0, 25, 30},
      {"negative time-out", "mx", 25, MAILKIT_ENCRYPTION_NONE, -5, 25, 30},
      {"huge time-out", "mx", 25, MAILKIT_ENCRYPTION_NONE, 1000000, 25, 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommonArguments arguments;
    arguments.server = c.server;
    arguments.port = c.port;
    arguments.smtp_encryption = c.encryption;
    arguments.timeout = c.timeout;
    ServerSettings settings;
    // Settings are compared only after a successful reading; a failure here ends the whole test,
    // later rows included.
    ASSERT_EQ(mailkit::ReadServerSettings(arguments, settings), MAILKIT_OK);
    EXPECT_EQ(settings.smtp.port, c.expected_port);
    EXPECT_EQ(settings.timeout_seconds, c.expected_timeout);
  }
}

// With no POP server given, the POP host is the SMTP host without its ":2525", and the POP port
// follows the POP encryption alone.
TEST(CommonArgumentsReading, PopBeforeSmtpTakesTheSmtpHostAndPopDefaults) {
  CommonArguments arguments;
  arguments.server = "mx.example.test:2525";
  arguments.auth_method = MAILKIT_AUTH_POP_BEFORE_SMTP;
  arguments.user = "u";
  arguments.pop_encryption = MAILKIT_ENCRYPTION_TLS;
  arguments.pop_certificate_check = 1;
  ServerSettings settings;
  ASSERT_EQ(mailkit::ReadServerSettings(arguments, settings), MAILKIT_OK);
  EXPECT_EQ(settings.pop.host, "mx.example.test");
  EXPECT_EQ(settings.pop.port, 995);
  EXPECT_EQ(settings.pop.encryption, Encryption::kTls);
  EXPECT_TRUE(settings.pop.check_certificate);
  // The second reading goes into the same settings object, so it must replace the 995 left by the
  // first.
  arguments.pop_encryption = MAILKIT_ENCRYPTION_STARTTLS;
  ASSERT_EQ(mailkit::ReadServerSettings(arguments, settings), MAILKIT_OK);
  EXPECT_EQ(settings.pop.port, 110);
}

// The domain counts only when the flag is set as well; a domain without the flag is dropped
// silently, not refused.
TEST(CommonArgumentsReading, NtlmDomainOnlyWithSmtpAuthAndTheFlag) {
  CommonArguments arguments;
  arguments.server = "mx";
  arguments.auth_method = MAILKIT_AUTH_SMTP;
  arguments.user = "u";
  arguments.ntlm_domain = "CORP";
  ServerSettings settings;
  ASSERT_EQ(mailkit::ReadServerSettings(arguments, settings), MAILKIT_OK);
  EXPECT_FALSE(settings.ntlm);
  EXPECT_EQ(settings.ntlm_domain, "") << "flag 0: no domain";
  arguments.ntlm_flag = 1;
  ASSERT_EQ(mailkit::ReadServerSettings(arguments, settings), MAILKIT_OK);
  EXPECT_TRUE(settings.ntlm);
  EXPECT_EQ(settings.ntlm_domain, "CORP");
  // With the flag still set, a backslash inside the domain makes the whole reading fail.
  arguments.ntlm_domain = "CORP\\evil";
  EXPECT_EQ(mailkit::ReadServerSettings(arguments, settings), MAILKIT_E_ARGUMENT);
}

}  // namespace
