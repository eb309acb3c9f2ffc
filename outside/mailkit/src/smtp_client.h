// The SMTP side: a server check, one mail over a connection of its own, and a connection
// kept open for a batch of mails.
#pragma once

#include "curl_transfer.h"
#include "message_builder.h"
#include "server_settings.h"

#include <memory>
#include <utility>

namespace mailkit {

// Connects, greets, starts TLS and logs in as the settings ask (after the POP login for POP
// before SMTP), then ends the session with QUIT. MAILKIT_OK when all of it worked.
int CheckSmtpServer(const ServerSettings& settings);

// Sends one mail with a connection of its own (after the POP login for POP before SMTP).
int SendOneMail(const ServerSettings& settings, const OutgoingMail& mail);

// A connection that stays open between mails. libcurl keeps it in the handle and reuses it
// for each mail; should the server have closed it meanwhile, the next mail logs in anew.
class SmtpConnection {
 public:
  // MAILKIT_OK with `connection` set, or the failure with `connection` empty. The
  // connection keeps the settings (the password with them) until it is closed: a mail after
  // the server dropped the connection logs in again.
  static int Open(ServerSettings settings, std::unique_ptr<SmtpConnection>& connection);

  int Send(const OutgoingMail& mail);

 private:
  explicit SmtpConnection(ServerSettings settings) : settings_(std::move(settings)) {}
  ServerSettings settings_;
  CurlTransfer transfer_;
};

}  // namespace mailkit
