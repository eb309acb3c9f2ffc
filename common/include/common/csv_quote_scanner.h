// The quote rule of the CSV logs the system writes: a double quote opens a quoted part, which
// ends at the next double quote that is not immediately followed by another one (a doubled
// quote stands for one quote inside the part). A quoted part may hold commas and line
// breaks, so a record can run over several lines. Every reader of those logs follows it one
// character at a time.
#pragma once

namespace common {

class CsvQuoteScanner {
 public:
  void Feed(char c) {
    if (state_ == State::kClosing) state_ = c == '"' ? State::kInside : State::kOutside;
    else if (c == '"') state_ = state_ == State::kOutside ? State::kInside : State::kClosing;
  }
  // True while a quoted part is open. A quote that would close the part counts as closing
  // when nothing follows it: the end of the text ends the part.
  bool InQuote() const { return state_ == State::kInside; }
  void Reset() { state_ = State::kOutside; }

 private:
  enum class State { kOutside, kInside, kClosing };
  State state_ = State::kOutside;
};

}  // namespace common
