#include "report_text.h"

#include <cstring>

namespace jobledger {

void ReportText::Expect(size_t bytes) {
  if (file_ == nullptr) text_->reserve(text_->size() + bytes);
  else held_.reserve(kPieceBytes + kPieceBytes / 4);
}

bool ReportText::PassOn() {
  if (file_ == nullptr) return true;
  // Each "\n" becomes CR LF: the text of a piece goes over between its line ends whole.
  converted_.clear();
  const char* p = held_.data();
  const char* const end = p + held_.size();
  while (p < end) {
    const void* newline = std::memchr(p, '\n', static_cast<size_t>(end - p));
    const char* stop = newline != nullptr ? static_cast<const char*>(newline) : end;
    converted_.append(p, static_cast<size_t>(stop - p));
    if (stop == end) break;
    converted_ += "\r\n";
    p = stop + 1;
  }
  held_.clear();
  return file_->Write(converted_);
}

}  // namespace jobledger
