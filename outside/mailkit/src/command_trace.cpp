#include "command_trace.h"

#include <cctype>
#include <string>

namespace mailkit {
namespace {

struct KnownCommand {
  const char* name;
  Command command;
};

constexpr KnownCommand kKnownCommands[] = {
    {"EHLO", Command::kGreeting}, {"HELO", Command::kGreeting}, {"CAPA", Command::kGreeting},
    {"STARTTLS", Command::kStartTls}, {"STLS", Command::kStartTls},
    {"AUTH", Command::kLogin}, {"USER", Command::kLogin}, {"PASS", Command::kLogin},
    {"APOP", Command::kLogin}, {"MAIL", Command::kMail}, {"RCPT", Command::kRecipient},
    {"DATA", Command::kData}, {"NOOP", Command::kOther}, {"RSET", Command::kOther},
    {"VRFY", Command::kOther}, {"EXPN", Command::kOther},
    {"HELP", Command::kOther}, {"LIST", Command::kOther}, {"STAT", Command::kOther},
};

// The line's first word, upper-cased, at most 8 letters.
std::string FirstWord(const char* line, std::size_t length) {
  std::string word;
  for (std::size_t i = 0; i < length && word.size() <= 8; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (!std::isalpha(c)) break;
    word += static_cast<char>(std::toupper(c));
  }
  return word;
}

}  // namespace

void CommandTrace::NoteSent(const char* line, std::size_t length) {
  // The lines of an AUTH exchange (base64 answers) follow AUTH and belong to the login.
  // QUIT is not counted: libcurl sends it when it closes a connection after a refusal, and
  // the refused command is the one that tells what failed.
  const std::string word = FirstWord(line, length);
  for (const KnownCommand& known : kKnownCommands) {
    const bool whole_line = word.size() == length || line[word.size()] == ' ' ||
                            line[word.size()] == '\r' || line[word.size()] == '\n';
    if (word == known.name && whole_line) {
      last_ = known.command;
      if (known.command == Command::kLogin) login_sent_ = true;
      if (known.command == Command::kGreeting) greeted_ = true;
      return;
    }
  }
}

}  // namespace mailkit
