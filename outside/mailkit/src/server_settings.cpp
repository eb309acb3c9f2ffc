/*
 * Reads the callers' common arguments into checked ServerSettings without opening a mail
 * connection. ReadServerSettings settles the SMTP endpoint first, then the login, and last the POP
 * endpoint, which may borrow the SMTP host and is read only for POP before SMTP. Both endpoints go
 * through ReadEndpoint, which splits the text and picks the port. A refusal can leave the settings
 * partly filled, so they count only after MAILKIT_OK.
 */
#include "server_settings.h"

#include "mail_text.h"
#include "mailkit/mailkit.h"

#include <algorithm>

#include "platform/registry.h"

namespace mailkit {
namespace {

constexpr int kDefaultTimeout = 30;
constexpr int kMaxTimeout = 3600;
constexpr int kSmtpPort = 25;
constexpr int kSmtpsPort = 465;
constexpr int kPopPort = 110;
constexpr int kPopsPort = 995;

std::string TextOf(const char* text) { return text == nullptr ? std::string() : text; }

bool ReadEncryption(int value, Encryption& encryption) {
  switch (value) {
    case MAILKIT_ENCRYPTION_NONE: encryption = Encryption::kNone; return true;
    case MAILKIT_ENCRYPTION_TLS: encryption = Encryption::kTls; return true;
    case MAILKIT_ENCRYPTION_STARTTLS: encryption = Encryption::kStartTls; return true;
    default: return false;
  }
}

bool ReadPortNumber(const std::string& digits, int& port) {
  // The limit of five digits keeps std::stoi in range, so it cannot throw; 99999 still converts
  // and is refused by the range check below.
  if (digits.empty() || digits.size() > 5) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  port = std::stoi(digits);
  return port >= 1 && port <= 65535;
}

// The endpoint from a server text and a port argument; false when either is unusable.
bool ReadEndpoint(const std::string& text, int port_argument, int encryption,
                  int certificate_check, int plain_port, int tls_port, Endpoint& endpoint) {
  int text_port = 0;
  // A port in the text must be valid even when the port argument overrides it.
  if (!SplitHostAndPort(text, endpoint.host, text_port)) return false;
  if (!ReadEncryption(encryption, endpoint.encryption)) return false;
  if (port_argument < 0 || port_argument > 65535) return false;
  // STARTTLS begins in clear, so it shares the plain port; only TLS from the first byte takes the
  // other one.
  const int default_port = endpoint.encryption == Encryption::kTls ? tls_port : plain_port;
  // For "mail:2525", an argument of 587 wins; with 0 the port is 2525. Plain "mail" with 0 gets
  // the default.
  endpoint.port = port_argument != 0 ? port_argument : text_port != 0 ? text_port : default_port;
  endpoint.check_certificate = certificate_check != 0;
  return true;
}

PlainUpgrade UpgradeForLogin(bool login) {
  return login && !PlainLoginAllowed() ? PlainUpgrade::kRequired : PlainUpgrade::kWhenOffered;
}

}  // namespace

bool PlainLoginAllowed() {
  uint32_t allowed = 0;
  // A setting that is missing or cannot be read counts as not allowed, and so does any value but
  // 1.
  return plat::RegGetDword(plat::Hive::LocalMachine, plat::kProductKey, MAILKIT_PLAIN_LOGIN_SETTING,
                           &allowed) == plat::kRegOk &&
         allowed == 1;
}

bool SplitHostAndPort(const std::string& text, std::string& host, int& port) {
  port = 0;
  if (HasControlCharacter(text) || text.find(' ') != std::string::npos) return false;
  std::string port_text;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos) return false;
    // For "[v6]:587" the bracket closes at index 3, so the host is the two characters "v6" and the
    // rest is ":587".
    host = text.substr(1, close - 1);
    const std::string rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port_text = rest.substr(1);
      if (!ReadPortNumber(port_text, port)) return false;
    }
    return !host.empty();
  }
  const std::size_t first = text.find(':');
  // Exactly one colon separates a port. "host:" is refused, as its port has no digits.
  if (first != std::string::npos && text.find(':', first + 1) == std::string::npos) {
    host = text.substr(0, first);
    if (!ReadPortNumber(text.substr(first + 1), port)) return false;
  } else {
    host = text;
  }
  return !host.empty();
}

int ReadServerSettings(const CommonArguments& arguments, ServerSettings& settings) {
  if (!ReadEndpoint(TextOf(arguments.server), arguments.port, arguments.smtp_encryption,
                    arguments.smtp_certificate_check, kSmtpPort, kSmtpsPort, settings.smtp)) {
    return MAILKIT_E_ARGUMENT;
  }
  settings.timeout_seconds = arguments.timeout <= 0 ? kDefaultTimeout
                                                    : std::min(arguments.timeout, kMaxTimeout);
  switch (arguments.auth_method) {
    case MAILKIT_AUTH_NONE: settings.auth = AuthMethod::kNone; break;
    case MAILKIT_AUTH_SMTP: settings.auth = AuthMethod::kSmtpAuth; break;
    case MAILKIT_AUTH_POP_BEFORE_SMTP: settings.auth = AuthMethod::kPopBeforeSmtp; break;
    default: return MAILKIT_E_ARGUMENT;
  }
  // The flag counts only with SMTP AUTH; otherwise the domain is dropped and cannot cause a
  // refusal below.
  settings.ntlm = settings.auth == AuthMethod::kSmtpAuth && arguments.ntlm_flag != 0;
  settings.ntlm_domain = settings.ntlm ? TextOf(arguments.ntlm_domain) : std::string();
  settings.user = TextOf(arguments.user);
  // The move assignment wipes any password held before.
  settings.password = SecretText(arguments.password);
  settings.apop = arguments.apop_flag != 0;
  if (HasControlCharacter(settings.user) || HasControlCharacter(settings.password.text()) ||
      HasControlCharacter(settings.ntlm_domain) ||
      settings.ntlm_domain.find_first_of("\\/") != std::string::npos) {
    return MAILKIT_E_ARGUMENT;
  }
  if (settings.auth != AuthMethod::kNone && settings.user.empty()) return MAILKIT_E_ARGUMENT;
  // A password never goes in clear unless the installation chose so.
  settings.smtp.upgrade = UpgradeForLogin(settings.auth == AuthMethod::kSmtpAuth);
  if (settings.auth == AuthMethod::kPopBeforeSmtp) {
    std::string pop_server = TextOf(arguments.pop_server);
    // The host is taken after parsing, so an SMTP port in the server text does not carry over to
    // POP. A bare IPv6 address is still read whole, because it has two or more colons.
    if (pop_server.empty()) pop_server = settings.smtp.host;
    if (!ReadEndpoint(pop_server, arguments.pop_port, arguments.pop_encryption,
                      arguments.pop_certificate_check, kPopPort, kPopsPort, settings.pop)) {
      return MAILKIT_E_ARGUMENT;
    }
    // The POP login always sends credentials, hence the fixed true.
    settings.pop.upgrade = UpgradeForLogin(true);
  }
  return MAILKIT_OK;
}

}  // namespace mailkit
