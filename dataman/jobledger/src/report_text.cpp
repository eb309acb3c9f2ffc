/*
 * Splits appended text at its newlines and hands the held piece to the file; a text kept whole has
 * no file, so PassOn leaves it alone.
 */
#include "report_text.h"

namespace jobledger {

void ReportText::AppendLines(std::string_view text) {
  for (size_t newline = text.find('\n'); newline != std::string_view::npos;
       newline = text.find('\n')) {
    text_->append(text.substr(0, newline));
    EndLine();
    text.remove_prefix(newline + 1);
  }
  text_->append(text);
}

void ReportText::Expect(size_t bytes) {
  if (file_ == nullptr) text_->reserve(text_->size() + bytes);
  else held_.reserve(kPieceBytes + kPieceBytes / 4);
}

bool ReportText::PassOn() {
  if (file_ == nullptr) return true;
  const bool written = file_->Write(held_);
  // Emptied even after a failed write, so the piece cannot grow on.
  held_.clear();
  return written;
}

}  // namespace jobledger
