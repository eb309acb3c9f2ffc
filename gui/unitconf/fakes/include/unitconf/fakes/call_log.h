// What every fake keeps: the calls it received, one line each ("SendItemSettings 10 5000"),
// in order, so that a test compares them with the calls it expects.
#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "unitconf/seam_slot.h"

namespace unitconf::fakes {

class CallLog {
 public:
  // Notes one call: its name and its arguments separated by blanks.
  template <class... Args>
  void Note(const std::string& call, const Args&... args) {
    std::ostringstream line;
    line << call;
    ((line << ' ' << args), ...);
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(line.str());
  }
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

// "<category>/<page>" of a node in a call line.
inline std::string NodeText(int category_id, int page_id) {
  std::string text = std::to_string(category_id);
  text += '/';
  text += std::to_string(page_id);
  return text;
}

// 16-bit text in a call line (the fakes' texts are ASCII).
inline std::string Ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

}  // namespace unitconf::fakes
