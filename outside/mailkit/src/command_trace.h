// What a transfer got as far as: the protocol commands libcurl sent and whether the server
// answered at all. Only command names are kept, never a line's text (an AUTH, PASS or APOP
// line carries a secret).
#pragma once

#include <cstddef>

namespace mailkit {

enum class Command {
  kNone,      // nothing sent yet
  kGreeting,  // EHLO, HELO or CAPA: the server greeted
  kStartTls,  // STARTTLS or STLS
  kLogin,     // AUTH, USER, PASS or APOP (and the lines of an AUTH exchange)
  kMail,
  kRecipient,
  kData,
  kOther,     // NOOP, RSET, QUIT and the like
};

class CommandTrace {
 public:
  // libcurl's debug callback for one protocol line it sent (outgoing) or received.
  void NoteSent(const char* line, std::size_t length);
  void NoteReceived() { answered_ = true; }
  void Reset() { *this = CommandTrace(); }

  Command last() const { return last_; }
  bool answered() const { return answered_; }
  bool login_sent() const { return login_sent_; }
  // An EHLO (or CAPA) went out: this transfer opened a connection of its own rather than
  // reusing one.
  bool greeted() const { return greeted_; }

 private:
  Command last_ = Command::kNone;
  bool answered_ = false;
  bool login_sent_ = false;
  bool greeted_ = false;
};

}  // namespace mailkit
