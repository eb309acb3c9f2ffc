// The server arguments every export shares ("common arguments"): where the SMTP server is,
// how to log in (SMTP AUTH, POP before SMTP, none) and how to encrypt, read into checked
// settings before anything touches the network.
#pragma once

#include "secret_text.h"

#include <string>

namespace mailkit {

enum class Encryption { kNone, kTls, kStartTls };

// What a plain connection (encryption kNone) does about STARTTLS (POP: STLS).
enum class PlainUpgrade {
  kWhenOffered,  // TLS when the server offers it, else on in clear
  kRequired,     // a login follows: TLS, or the connection fails (80)
};

struct Endpoint {
  std::string host;                  // a name or an address (IPv6 without brackets)
  int port = 0;
  Encryption encryption = Encryption::kNone;
  bool check_certificate = false;    // chain and host name, against the system store
  PlainUpgrade upgrade = PlainUpgrade::kWhenOffered;
};

// The installation's setting MAILKIT_PLAIN_LOGIN_SETTING: true when it is 1.
bool PlainLoginAllowed();

enum class AuthMethod { kNone, kSmtpAuth, kPopBeforeSmtp };

struct ServerSettings {
  Endpoint smtp;
  int timeout_seconds = 30;
  AuthMethod auth = AuthMethod::kNone;
  bool ntlm = false;                 // SMTP AUTH NTLM, else PLAIN or LOGIN
  std::string ntlm_domain;
  std::string user;                  // SMTP AUTH: the SMTP user; POP before SMTP: the POP user
  SecretText password;
  Endpoint pop;                      // POP before SMTP only
  bool apop = false;
};

// The common arguments in the callers' order.
struct CommonArguments {
  const char* server = nullptr;
  int port = 0;
  int timeout = 0;
  int auth_method = 0;
  int ntlm_flag = 0;
  const char* ntlm_domain = nullptr;
  const char* user = nullptr;
  const char* password = nullptr;
  const char* pop_server = nullptr;
  int pop_port = 0;
  int apop_flag = 0;
  int smtp_encryption = 0;
  int smtp_certificate_check = 0;
  int pop_encryption = 0;
  int pop_certificate_check = 0;
};

// MAILKIT_OK with `settings` filled, or MAILKIT_E_ARGUMENT. Rules (README.md):
// - the server text is a host name or address, optionally followed by ":port" ("[v6]:port"
//   for an IPv6 address); that port counts when the port argument is 0; with neither, 25
//   (465 for TLS from the first byte); POP: 110 (995);
// - the time-out is in seconds; 0 or less means 30, more than 3600 means 3600;
// - authentication 0, 1 or 2 and encryption 0, 1 or 2, nothing else;
// - SMTP AUTH and POP before SMTP need a user; POP before SMTP without a POP server uses
//   the SMTP server's host;
// - no control character in a host, user, password or domain (they reach protocol lines);
// - a plain connection takes STARTTLS (STLS) when offered; one that carries a login (SMTP
//   AUTH, the POP login) requires it unless PlainLoginAllowed().
int ReadServerSettings(const CommonArguments& arguments, ServerSettings& settings);

// Splits "host", "host:port", "[v6]" or "[v6]:port"; a text with two or more colons and no
// brackets is an IPv6 address without port. False for an empty host or a bad port.
bool SplitHostAndPort(const std::string& text, std::string& host, int& port);

}  // namespace mailkit
