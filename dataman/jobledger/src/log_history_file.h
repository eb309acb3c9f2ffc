// The MIB log "<id>.mbl": a CSV history of the records collected from a device, lines ending
// in CR LF. Line 1 names the columns of the last appended record (unquoted, separated by
// ","); every further line is one record of quoted values, the oldest first.
//
// Invariant kept by Append: the file never holds more than 199 lines (header and 198
// records) plus the records the history limit keeps once it has grown to 200 lines, so with
// the default limit of 100 it grows to 199 records and is then cut to the newest 100 plus the
// new one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jobledger {

class LogHistoryFile {
 public:
  explicit LogHistoryFile(int32_t history_limit) : limit_(history_limit) {}

  // Writes the new header, the kept old records and the new record in one replacement of
  // the file. -1 when an existing file cannot be read or the new one cannot be written (the
  // file is then left as it was). A damaged file (a header or record line that Append never
  // writes, or a line longer than a line may be) is kept aside under a name of its own
  // first ("<id>_damaged_<time>.mbl"), and only its sound records are kept; one that cannot
  // be kept aside is left as it is (-1).
  int Append(const std::string& path, const std::vector<std::string>& names,
             const std::vector<std::string>& values) const;
  // The header names and the newest records (as many as the limit), each split into its
  // quoted values. A missing file gives nothing and succeeds; an unreadable one fails.
  int ReadAll(const std::string& path, std::vector<std::string>* names,
              std::vector<std::vector<std::string>>* records) const;
  // The header names and the newest record lines (as many as the limit), unsplit.
  int ReadRecordLines(const std::string& path, std::vector<std::string>* names,
                      std::vector<std::string>* record_lines) const;
  // The header names and the values of the last record (none without a record).
  int ReadLast(const std::string& path, std::vector<std::string>* names,
               std::vector<std::string>* values) const;

 private:
  // The header line, the number of records and the newest `keep` record lines.
  struct Lines {
    std::string header;
    size_t recordCount = 0;
    std::vector<std::string> newest;
    bool damaged = false;    // a line that Append never writes
    bool soundOnly = false;  // asked: pass over the record lines that are not sound
  };
  static bool KeepDamagedCopy(const std::string& path);
  // 0 (a missing file reads as no lines) or -1. lines->soundOnly is read, not reset.
  static int ReadLines(const std::string& path, size_t keep, bool* exists, Lines* lines);

  size_t Limit() const { return limit_ > 0 ? static_cast<size_t>(limit_) : 0; }

  int32_t limit_;
};

}  // namespace jobledger
