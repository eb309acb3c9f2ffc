// LOGLogFile: reads the records of a CSV log from an open file.
//
// A record that cannot be taken is reported on the message stream and passed over, so that
// one bad record never loses the records after it; passedOver() counts them:
// - a record longer than kMaxRecordLength characters: "Too long line!", and the reading goes
//   on after the record's end (where the quote rule ends it);
// - a quoted part that no later quote closes (the file ends inside it): "Double Quotation is
//   not closed." with the record's first line after "LINE:"; that line is passed over and
//   the reading goes on with the line after it, which the open quote had swallowed.
// A last line without a final line feed is a record like any other; it gets the line end of
// the record before it (CR LF when it is the first), so that written records never run into
// each other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log_record.h"

namespace keysort {

class LOGLogFile {
 public:
  // file: opened for reading, owned by the caller. messages: where read problems are said;
  // null keeps them quiet.
  LOGLogFile(std::FILE* file, std::FILE* messages);
  virtual ~LOGLogFile() = default;
  LOGLogFile(const LOGLogFile&) = delete;
  LOGLogFile& operator=(const LOGLogFile&) = delete;

  // Reads the next record that can be taken; false at the end of the file or when the file
  // cannot be read.
  bool ReadRecord();
  // The current record, line ends included.
  std::string_view CopyRecord() const { return record_; }
  std::optional<std::string_view> GetField(int position) const {
    return keysort::GetField(record_, position);
  }
  bool HasKey(const KeyColumns& keys) const { return keysort::HasKey(record_, keys); }
  // Reads the file again from its start.
  bool Rewind();
  // Records that could not be taken and were passed over.
  size_t passedOver() const { return passed_over_; }

 private:
  // Appends the next physical line (through its line feed) to record_, keeping at most
  // kMaxRecordLength + 1 characters of the record; every character passes the quote
  // scanner. *ended: the line had its line feed. false when the file had nothing more.
  bool ReadLine(bool* ended);
  bool FillBuffer();
  // Reads on from a byte offset of the file.
  bool SeekTo(uint64_t offset);
  void Say(const char* message, std::string_view record) const;

  std::FILE* file_;
  std::FILE* messages_;
  std::vector<char> buffer_;
  size_t buffer_pos_ = 0;
  size_t buffer_end_ = 0;
  uint64_t buffer_offset_ = 0;  // of buffer_[0] in the file
  size_t passed_over_ = 0;
  bool at_end_ = false;
  QuoteScanner quotes_;
  std::string record_;
  const char* line_end_ = "\r\n";  // of the last record that had one
};

}  // namespace keysort
