#include "log_file.h"

#include <algorithm>
#include <cstring>

namespace keysort {

namespace {
constexpr size_t kReadBlock = 64 * 1024;
}  // namespace

LOGLogFile::LOGLogFile(std::FILE* file, std::FILE* messages)
    : file_(file), messages_(messages), buffer_(kReadBlock) {
  record_.reserve(kMaxRecordLength + 1);
}

bool LOGLogFile::FillBuffer() {
  if (at_end_ || file_ == nullptr) return false;
  buffer_offset_ += buffer_end_;
  buffer_pos_ = 0;
  buffer_end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (buffer_end_ == 0) at_end_ = true;
  return buffer_end_ > 0;
}

bool LOGLogFile::ReadLine(bool* ended) {
  *ended = false;
  bool read_any = false;
  for (;;) {
    if (buffer_pos_ == buffer_end_ && !FillBuffer()) return read_any;
    read_any = true;
    const char* begin = buffer_.data() + buffer_pos_;
    const size_t available = buffer_end_ - buffer_pos_;
    const void* feed = std::memchr(begin, '\n', available);
    const size_t length = feed ? static_cast<const char*>(feed) - begin + 1 : available;
    // Most lines hold no quote at all: the scanner needs to see only lines that do, or a
    // line inside a quoted part.
    if (quotes_.InQuote() || std::memchr(begin, '"', length) != nullptr) {
      for (size_t i = 0; i < length; ++i) quotes_.Feed(begin[i]);
    }
    const size_t room = kMaxRecordLength + 1 - std::min(record_.size(), kMaxRecordLength + 1);
    record_.append(begin, std::min(length, room));
    buffer_pos_ += length;
    if (feed != nullptr) {
      *ended = true;
      return true;
    }
  }
}

bool LOGLogFile::ReadRecord() {
  for (;;) {
    record_.clear();
    quotes_.Reset();
    bool ended = false;
    bool read_any = false;
    bool first_line_ended = false;
    uint64_t first_line_end = 0;
    size_t first_line_length = 0;
    while (ReadLine(&ended)) {
      if (!read_any) {
        first_line_ended = ended;
        first_line_end = buffer_offset_ + buffer_pos_;
        first_line_length = record_.size();
      }
      read_any = true;
      if (!ended || !quotes_.InQuote()) break;
    }
    if (!read_any) return false;
    if (quotes_.InQuote()) {
      // The quote opened in the first line, and nothing closes it: that line is the damaged
      // record, and the lines it swallowed are records of their own.
      Say("Double Quotation is not closed.", std::string_view(record_).substr(0, first_line_length));
      ++passed_over_;
      if (!first_line_ended || !SeekTo(first_line_end)) return false;
      continue;
    }
    if (record_.size() > kMaxRecordLength) {
      Say("Too long line!", {});
      ++passed_over_;
      continue;
    }
    if (ended) {
      line_end_ = record_.size() >= 2 && record_[record_.size() - 2] == '\r' ? "\r\n" : "\n";
    } else {
      record_ += line_end_;  // the last line: no record may run into the next one
    }
    return true;
  }
}

bool LOGLogFile::Rewind() { return SeekTo(0); }

bool LOGLogFile::SeekTo(uint64_t offset) {
  if (file_ == nullptr || std::fseek(file_, long(offset), SEEK_SET) != 0) return false;
  buffer_pos_ = buffer_end_ = 0;
  buffer_offset_ = offset;
  at_end_ = false;
  return true;
}

void LOGLogFile::Say(const char* message, std::string_view record) const {
  if (messages_ == nullptr) return;
  std::fprintf(messages_, "%s\n", message);
  if (!record.empty()) {
    while (!record.empty() && (record.back() == '\n' || record.back() == '\r')) record.remove_suffix(1);
    std::fprintf(messages_, "LINE:%.*s\n", static_cast<int>(record.size()), record.data());
  }
}

}  // namespace keysort
