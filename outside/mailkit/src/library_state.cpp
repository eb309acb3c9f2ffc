/*
 * Keeps the process-wide state behind the exports: a stack of libcurl global uses and one batch
 * connection, each guarded by its own mutex. Batch calls run one at a time, since the lock is held
 * during the whole open or send. Sending needs a successful open first.
 */
#include "library_state.h"

#include "mailkit/mailkit.h"

#include <vector>

namespace mailkit {
namespace {

struct SocketStarts {
  std::mutex lock;
  std::vector<std::unique_ptr<CurlGlobalUse>> open;
};

SocketStarts& Starts() {
  static SocketStarts starts;
  return starts;
}

}  // namespace

int StartSockets() {
  SocketStarts& starts = Starts();
  auto use = std::make_unique<CurlGlobalUse>();
  if (!use->ok()) return 0;
  std::lock_guard<std::mutex> hold(starts.lock);
  starts.open.push_back(std::move(use));
  return 1;
}

int CloseSockets() {
  SocketStarts& starts = Starts();
  // Declared outside the locked block so that libcurl's global cleanup runs after the mutex is
  // released.
  std::unique_ptr<CurlGlobalUse> closing;
  {
    std::lock_guard<std::mutex> hold(starts.lock);
    if (starts.open.empty()) return -1;
    closing = std::move(starts.open.back());
    starts.open.pop_back();
  }
  return 0;
}

BatchConnection& BatchConnection::Instance() {
  // Destroyed when the library is unloaded: an open connection then ends with QUIT.
  static BatchConnection batch;
  return batch;
}

int BatchConnection::Open(ServerSettings settings, std::string sender) {
  std::lock_guard<std::mutex> hold(lock_);
  connection_.reset();  // a new batch replaces one left open
  sender_ = std::move(sender);
  return SmtpConnection::Open(std::move(settings), connection_);
}

int BatchConnection::Send(OutgoingMail mail) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!connection_) return MAILKIT_E_NOT_OPEN;
  // Overwrites whatever sender the mail carried; the parameter is a copy, so the caller's mail
  // stays unchanged.
  mail.sender = sender_;
  return connection_->Send(mail);
}

void BatchConnection::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  connection_.reset();
}

}  // namespace mailkit
