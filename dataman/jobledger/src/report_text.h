// The text of a report as its layouts append it: kept whole (a mail's text, lines ending
// in "\n"), or passed on to a file in pieces with lines ending in CR LF, so that a large log
// file is never held whole in memory and its bytes are still warm in the cache when they are
// written. A layout ends its lines with EndLine() and appends texts that may hold a line end
// of their own (captions, catalog texts) with AppendLines(); data fields hold none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/replace_file.h"

namespace jobledger {

class ReportText {
 public:
  // The text stays in *whole.
  explicit ReportText(std::string* whole) : text_(whole), line_end_("\n") {}
  // The text goes on to the file; PassOn() before its commit passes the rest.
  explicit ReportText(plat::ReplacingFileWriter* file)
      : text_(&held_), line_end_("\r\n"), file_(file) {}
  ReportText(const ReportText&) = delete;
  ReportText& operator=(const ReportText&) = delete;

  // The text so far (of a file: of the piece being made), for appending text without line
  // ends.
  std::string& text() { return *text_; }
  // Text whose every "\n" is a line end.
  void AppendLines(std::string_view text);
  // Ends a line; passes the held text on once it fills a piece.
  void EndLine() {
    text_->append(line_end_);
    PassOnWhenFull();
  }
  // Passes the held text on once it fills a piece, for texts whose line ends are their own
  // (the XML document). False once the file failed.
  bool PassOnWhenFull() {
    return file_ == nullptr || held_.size() < kPieceBytes || PassOn();
  }
  // Room for bytes more; only a text kept whole takes it, a piece never grows past its size.
  void Expect(size_t bytes);
  // Passes what is held on to the file. False once the file failed.
  bool PassOn();

 private:
  static constexpr size_t kPieceBytes = 256 * 1024;

  std::string* text_;
  std::string_view line_end_;
  std::string held_;
  plat::ReplacingFileWriter* file_ = nullptr;
};

}  // namespace jobledger
