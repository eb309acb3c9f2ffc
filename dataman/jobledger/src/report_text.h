// The text of a CSV report as its layouts append it: kept whole (a mail's text), or passed
// on to a file in pieces with every "\n" written as CR LF, so that a large log file is never
// held whole in memory and its bytes are still warm in the cache when they are written.
#pragma once

#include <cstddef>
#include <string>

#include "platform/replace_file.h"

namespace jobledger {

class ReportText {
 public:
  // The text stays in *whole.
  explicit ReportText(std::string* whole) : text_(whole) {}
  // The text goes on to the file; PassOn() before its commit passes the rest.
  explicit ReportText(plat::ReplacingFileWriter* file) : text_(&held_), file_(file) {}
  ReportText(const ReportText&) = delete;
  ReportText& operator=(const ReportText&) = delete;

  std::string& text() { return *text_; }
  // Room for bytes more; only a text kept whole takes it, a piece never grows past its size.
  void Expect(size_t bytes);
  // Called where a line has ended: passes the held text on once it fills a piece.
  void LineEnded() {
    if (file_ != nullptr && held_.size() >= kPieceBytes) PassOn();
  }
  // Passes what is held on to the file. False once the file failed.
  bool PassOn();

 private:
  static constexpr size_t kPieceBytes = 256 * 1024;

  std::string* text_;
  std::string held_;
  std::string converted_;
  plat::ReplacingFileWriter* file_ = nullptr;
};

}  // namespace jobledger
