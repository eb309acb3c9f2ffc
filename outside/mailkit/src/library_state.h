// What the library keeps between calls of one process: the count of WinsockStart calls not
// yet closed, and the one batch connection (OpenSMTPConnection .. CloseSMTPConnection).
#pragma once

#include "curl_transfer.h"
#include "smtp_client.h"

#include <memory>
#include <mutex>
#include <string>

namespace mailkit {

// WinsockStart: 1 (started), or 0 when libcurl could not be set up. Each start holds
// libcurl's global state until its WinsockClose.
int StartSockets();
// WinsockClose: 0, or -1 when no start is left to close.
int CloseSockets();

// The process's batch connection, used under its lock.
class BatchConnection {
 public:
  static BatchConnection& Instance();
  // The sender is kept for every mail of the batch.
  int Open(ServerSettings settings, std::string sender);
  // MAILKIT_E_NOT_OPEN when no batch is open.
  int Send(OutgoingMail mail);
  void Close();

 private:
  std::mutex lock_;
  std::unique_ptr<SmtpConnection> connection_;
  std::string sender_;
};

}  // namespace mailkit
