// The server's command line as one text (the arguments joined by one blank), searched for its
// options by plain substring search, as the callers build it.
#pragma once

#include <string>

namespace tally {

class CommandLine {
 public:
  explicit CommandLine(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  bool Has(const char* option) const { return text_.find(option) != std::string::npos; }
  // The text directly after the first occurrence of the option up to the next blank (or the
  // end); empty when the option does not occur.
  std::string ArgumentAfter(const char* option) const;
  // The argument written directly after the option or, when nothing is, the next word (a
  // word that is no other option): "-a10.0.0.5" and "-a 10.0.0.5" alike.
  std::string ArgumentAfterOrNext(const char* option) const;
  // The whole rest of the command line after the option.
  std::string RestAfter(const char* option) const;

 private:
  std::string text_;
};

}  // namespace tally
